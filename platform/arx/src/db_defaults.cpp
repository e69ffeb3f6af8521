// What every drawing holds: the standard tables with their default records,
// model and paper space, the root dictionary and the layouts.
#include <algorithm>

#include "db_internal.h"

namespace arx::db {
namespace {

using G = std::vector<Group>;

// These helpers fix the type a value is stored as: Int(70, 0) holds a 64-bit integer and Real(40,
// 0) a double, though both are written with a plain 0.
Group Text(short code, const char* text) { return {code, std::string(text)}; }
Group Int(short code, std::int64_t value) { return {code, value}; }
Group Real(short code, double value) { return {code, value}; }
Group Pt(short code, double x, double y, double z, bool flat = false) { return {code, Point{x, y, z, flat}}; }
Group Ref(short code, Handle handle) { return {code, static_cast<std::int64_t>(handle)}; }

// Missing tables are created in this order. Tables already read from a file keep their place, as
// new ones are added behind them.
const char* const kTableOrder[] = {"VPORT", "LTYPE", "LAYER",    "STYLE",       "VIEW",
                                   "UCS",   "APPID", "DIMSTYLE", "BLOCK_RECORD"};

void EnsureTable(Drawing& drawing, const char* name) {
  if (drawing.FindTable(name)) return;
  Object header;
  header.type = "TABLE";
  header.handle = drawing.NewHandle();
  header.groups = {
      Text(2, name), {5, HandleText(header.handle)}, Ref(330, 0), Text(100, "AcDbSymbolTable"), Int(70, 0)};
  // The DIMSTYLE header has a marker and a count of its own. AddRecord does not write these when
  // it creates a table, which is one reason to run EnsureTable first.
  if (std::string_view(name) == "DIMSTYLE") {
    header.groups.push_back(Text(100, "AcDbDimStyleTable"));
    header.groups.push_back(Int(71, 0));
  }
  drawing.tables.push_back({name, drawing.Add(std::move(header)).handle, {}});
}

// Adds the record only if the name is free; one read from a file keeps its values even where they
// differ from the defaults. The name goes in front, so it follows directly on the markers that
// AddRecord writes.
void EnsureRecord(Drawing& drawing, const char* table, const char* name, G groups) {
  if (drawing.FindRecord(table, name)) return;
  groups.insert(groups.begin(), Text(2, name));
  drawing.AddRecord(table, std::move(groups));
}

void EnsureStandardRecords(Drawing& drawing) {
  // All tables come before the first record, so that AddRecord finds each one instead of making a
  // plainer header in another order.
  for (const char* table : kTableOrder) EnsureTable(drawing, table);
  EnsureRecord(drawing, "VPORT", "*Active",
               {Int(70, 0),
                Pt(10, 0, 0, 0, true),
                Pt(11, 1, 1, 0, true),
                Pt(12, 0, 0, 0, true),
                Pt(13, 0, 0, 0, true),
                Pt(14, 10, 10, 0, true),
                Pt(15, 10, 10, 0, true),
                Pt(16, 0, 0, 1),
                Pt(17, 0, 0, 0),
                Real(40, 1000),
                Real(41, 1.34),
                Real(42, 50),
                Real(43, 0),
                Real(44, 0),
                Real(50, 0),
                Real(51, 0),
                Int(71, 0),
                Int(72, 100),
                Int(73, 1),
                Int(74, 3),
                Int(75, 0),
                Int(76, 0),
                Int(77, 0),
                Int(78, 0)});
  for (const char* name : {"ByBlock", "ByLayer"})
    EnsureRecord(drawing, "LTYPE", name, {Int(70, 0), Text(3, ""), Int(72, 65), Int(73, 0), Real(40, 0)});
  EnsureRecord(drawing, "LTYPE", "Continuous",
               {Int(70, 0), Text(3, "Solid line"), Int(72, 65), Int(73, 0), Real(40, 0)});
  EnsureRecord(drawing, "LAYER", "0", {Int(70, 0), Int(62, 7), Text(6, "Continuous"), Int(370, -3)});
  EnsureRecord(
      drawing, "STYLE", "Standard",
      {Int(70, 0), Real(40, 0), Real(41, 1), Real(50, 0), Int(71, 0), Real(42, 2.5), Text(3, "txt"), Text(4, "")});
  EnsureRecord(drawing, "APPID", "ACAD", {Int(70, 0)});
  EnsureRecord(drawing, "DIMSTYLE", "Standard", {Int(70, 0)});
}

// Entities of files written without subclass markers get them, so that the
// drawing is written back as a proper R2000 file.
void AddSubclassMarkers(Drawing& drawing, Object& entity, Handle owner) {
  // An entity with any marker is taken as complete, and an unknown type is left as it was read,
  // since there is no layout to rebuild it by.
  if (entity.Find(100) || !IsKnownEntityType(entity.type)) return;
  EntityError ignored;
  Object rebuilt;
  rebuilt.handle = entity.handle;
  std::vector<Group> given;
  // Group 5 is left out because the handle is passed on in rebuilt.
  for (const GroupView& g : entity.groups)
    if (g.code != 5) given.push_back(ToGroup(g));
  // If the groups cannot be normalized, the entity keeps them as they were and no error is
  // reported.
  if (NormalizeEntity(&drawing, entity.type, std::move(given), owner, &rebuilt, &ignored))
    entity.groups = std::move(rebuilt.groups);
}

// The owner reference outside the reactor lists, 0 when there is none.
Handle OwnerOf(const Object& object) {
  // The depth keeps references inside 102 lists apart from the owner. With 102 "{ACAD_REACTORS",
  // 330 1F, 102 "}", 330 20 the result is 20. The search ends at the first marker, because a 330
  // after it belongs to the data of a class.
  int depth = 0;
  for (const auto& g : object.groups) {
    if (g.code == 102) depth += TextOf(g).starts_with("{") ? 1 : -1;
    else if (g.code == 330 && depth == 0) return static_cast<Handle>(IntOf(g));
    else if (g.code == 100) break;
  }
  return 0;
}

// An entity whose owner is missing or is not what holds it gets its holder.
void RepairOwner(Drawing& drawing, Object& entity, Handle owner) {
  Handle current = OwnerOf(entity);
  if (current == owner) return;
  const Object* named = drawing.Get(current);
  // A top-level entity may keep an owner that differs from the expected one as long as it is a
  // BLOCK_RECORD, so entities of a further layout are not pulled into this one. A sub-entity has
  // to name its parent and gets no such exception.
  if (!entity.parent && named && named->type == "BLOCK_RECORD") return;
  SetOwner(entity, owner);
}

// Relies on block.record being set, so it must run after LinkRecordsToBlocks. Without a paper
// space block, paper entities would go to model space.
void CompleteEntities(Drawing& drawing) {
  Handle model = drawing.ModelSpaceRecord();
  int paperBlock = drawing.FindBlock("*Paper_Space");
  Handle paper = paperBlock < 0 ? model : drawing.blocks[paperBlock].record;
  auto complete = [&](Handle handle, Handle owner) {
    Object* entity = drawing.Get(handle);
    if (!entity) return;
    // Markers come first: rebuilding replaces the whole group list, and the owner is then checked
    // on the final one.
    AddSubclassMarkers(drawing, *entity, owner);
    RepairOwner(drawing, *entity, owner);
    for (Handle sub : entity->subs)
      if (Object* s = drawing.Get(sub)) {
        // The owner of a sub-entity is the entity that holds it, not the block record.
        AddSubclassMarkers(drawing, *s, entity->handle);
        RepairOwner(drawing, *s, entity->handle);
      }
  };
  for (Handle h : drawing.entities) {
    Object* entity = drawing.Get(h);
    // Group 67 with value 1 puts an entity of the main list into paper space; without the group it
    // belongs to model space.
    FoundGroup space = entity ? entity->Find(67) : nullptr;
    complete(h, space && IntOf(*space) == 1 ? paper : model);
  }
  for (auto& block : drawing.blocks)
    for (Handle h : block.entities) complete(h, block.record);
}

// Position after the leading handle, reactor and owner groups.
size_t AfterLeadingGroups(const Object& object) {
  // Whatever stands inside a 102 list is skipped, whichever code it has. For codes 5, 102 "{",
  // 330, 102 "}", 330, 2 the result is 5, the position of the name. If nothing else follows, it is
  // the end of the list.
  int depth = 0;
  for (auto it = object.groups.begin(); it != object.groups.end(); ++it) {
    const GroupView& g = *it;
    if (g.code == 102) depth += TextOf(g).starts_with("{") ? 1 : -1;
    else if (depth == 0 && g.code != 5 && g.code != 105 && g.code != 330 && g.code != 360) return it.index();
  }
  return object.groups.size();
}

// Table records, table headers and block ends of files written without
// subclass markers get them, and their owner.
void AddMarkers(Object& object, Handle owner, std::vector<const char*> markers, std::vector<short> beforeLast) {
  // An object with any marker is left alone, its owner too. Takes one or two markers; beforeLast
  // lists the codes that belong between them.
  if (object.Find(100)) return;
  if (!object.Find(330)) object.groups.Insert(AfterLeadingGroups(object), Ref(330, owner));
  size_t at = AfterLeadingGroups(object);
  object.groups.Insert(at, Text(100, markers[0]));
  if (markers.size() < 2) return;
  // Moves the second marker behind the run of groups that belong to the first. A BLOCK with codes
  // 5, 8, 2 gets its owner and the first marker as 5, 330, 100, 8, 2; the 8 is then stepped over,
  // giving 5, 330, 100, 8, 100, 2. With an empty beforeLast the two markers stand side by side.
  size_t last = at + 1;
  for (auto it = object.groups.begin(); it != object.groups.end(); ++it)
    if (it.index() == last && std::find(beforeLast.begin(), beforeLast.end(), it->code) != beforeLast.end()) ++last;
  object.groups.Insert(last, Text(100, markers[1]));
}

void CompleteTablesAndBlocks(Drawing& drawing) {
  for (const auto& table : drawing.tables) {
    if (Object* header = drawing.Get(table.header)) {
      AddMarkers(*header, 0, {"AcDbSymbolTable"}, {});
      size_t name = header->IndexOf(2);
      if (name != 0 && name < header->groups.size()) {  // the name leads
        // Copied before the erase, because the view refers to the group that is about to go.
        Group moved = ToGroup(header->groups.At(name));
        header->groups.Erase(name, name + 1);
        header->groups.Insert(0, moved);
      }
    }
    for (Handle h : table.records)
      if (Object* record = drawing.Get(h))
        AddMarkers(*record, table.header, {"AcDbSymbolTableRecord", RecordSubclass(table.name)}, {});
  }
  for (const auto& block : drawing.blocks) {
    // Layer (8) and paper space flag (67) are entity data, so they have to stay before the second
    // marker.
    if (Object* begin = drawing.Get(block.begin))
      AddMarkers(*begin, block.record, {"AcDbEntity", "AcDbBlockBegin"}, {8, 67});
    if (Object* end = drawing.Get(block.end)) AddMarkers(*end, block.record, {"AcDbEntity", "AcDbBlockEnd"}, {8, 67});
  }
}

// Ties each block to the record of the same name and creates the record if there is none. The
// steps after it use block.record as an owner. Each block must have its BLOCK with a name by now.
void LinkRecordsToBlocks(Drawing& drawing) {
  for (auto& block : drawing.blocks) {
    std::string name(TextOf(*drawing.Get(block.begin)->Find(2)));
    Object* record = drawing.FindRecord("BLOCK_RECORD", name);
    if (!record) record = &drawing.AddRecord("BLOCK_RECORD", {Text(2, name.c_str())});
    block.record = record->handle;
  }
}

// The handle group is put in front of the given ones. Objects are listed in the order of the
// calls, which matters for the root dictionary.
Object& AddObject(Drawing& drawing, const char* type, G groups) {
  Object object;
  object.type = type;
  object.handle = drawing.NewHandle();
  groups.insert(groups.begin(), {5, HandleText(object.handle)});
  object.groups = groups;
  Object& stored = drawing.Add(std::move(object));
  drawing.objects.push_back(stored.handle);
  return stored;
}

// The codes 1 and 70 occur twice and are told apart only by the marker before them, so the order
// must be kept. Of the 330 groups, the first is the reactor, the second the owner, and the last
// the block record that the layout shows.
G LayoutGroups(const char* name, int order, Handle owner, Handle record) {
  return {Text(102, "{ACAD_REACTORS"),
          Ref(330, owner),
          Text(102, "}"),
          Ref(330, owner),
          Text(100, "AcDbPlotSettings"),
          Text(1, ""),
          Text(2, "none_device"),
          Text(4, ""),
          Text(6, ""),
          Real(40, 0),
          Real(41, 0),
          Real(42, 0),
          Real(43, 0),
          Real(44, 0),
          Real(45, 0),
          Real(46, 0),
          Real(47, 0),
          Real(48, 0),
          Real(49, 0),
          Real(140, 0),
          Real(141, 0),
          Real(142, 1),
          Real(143, 1),
          Int(70, order == 0 ? 1712 : 688),
          Int(72, 0),
          Int(73, 0),
          Int(74, 5),
          Text(7, ""),
          Int(75, 16),
          Real(147, 1),
          Real(148, 0),
          Real(149, 0),
          Text(100, "AcDbLayout"),
          Text(1, name),
          Int(70, 1),
          Int(71, order),
          Pt(10, 0, 0, 0, true),
          Pt(11, 12, 9, 0, true),
          Pt(12, 0, 0, 0),
          Pt(14, 0, 0, 0),
          Pt(15, 0, 0, 0),
          Real(146, 0),
          Pt(13, 0, 0, 0),
          Pt(16, 1, 0, 0),
          Pt(17, 0, 1, 0),
          Int(76, 0),
          Ref(330, record)};
}

// A drawing read from a file without OBJECTS gets the root dictionary and
// the two layouts that model and paper space refer to.
void EnsureObjects(Drawing& drawing) {
  // A single object read from the file is enough to skip all of this. Otherwise the records of
  // both spaces must exist, so the blocks have to be defined and linked beforehand.
  if (!drawing.objects.empty()) return;
  // Created first because DXF readers take the first dictionary of the section as the root.
  Object& root = AddObject(drawing, "DICTIONARY", {Ref(330, 0), Text(100, "AcDbDictionary"), Int(281, 1)});
  Handle rootHandle = root.handle;
  Handle groups = AddObject(drawing, "DICTIONARY",
                            {Text(102, "{ACAD_REACTORS"), Ref(330, rootHandle), Text(102, "}"), Ref(330, rootHandle),
                             Text(100, "AcDbDictionary"), Int(281, 1)})
                      .handle;
  Object& layouts = AddObject(drawing, "DICTIONARY",
                              {Text(102, "{ACAD_REACTORS"), Ref(330, rootHandle), Text(102, "}"), Ref(330, rootHandle),
                               Text(100, "AcDbDictionary"), Int(281, 1)});
  Handle layoutsHandle = layouts.handle;
  Object* model = drawing.FindRecord("BLOCK_RECORD", "*Model_Space");
  Object* paper = drawing.FindRecord("BLOCK_RECORD", "*Paper_Space");
  Handle modelLayout = AddObject(drawing, "LAYOUT", LayoutGroups("Model", 0, layoutsHandle, model->handle)).handle;
  Handle paperLayout = AddObject(drawing, "LAYOUT", LayoutGroups("Layout1", 1, layoutsHandle, paper->handle)).handle;
  Object* root2 = drawing.Get(rootHandle);
  // Entries are pairs of a name (3) and a handle (350). They are added last because the references
  // run both ways: the children need the handle of their dictionary as owner, and the dictionary
  // needs theirs.
  const Group rootEntries[] = {Text(3, "ACAD_GROUP"), Ref(350, groups), Text(3, "ACAD_LAYOUT"),
                               Ref(350, layoutsHandle)};
  root2->groups.Insert(root2->groups.size(), std::begin(rootEntries), std::end(rootEntries));
  Object* layoutDictionary = drawing.Get(layoutsHandle);
  const Group layoutEntries[] = {Text(3, "Layout1"), Ref(350, paperLayout), Text(3, "Model"), Ref(350, modelLayout)};
  layoutDictionary->groups.Insert(layoutDictionary->groups.size(), std::begin(layoutEntries), std::end(layoutEntries));
  // The record points back to its layout through group 340; a reference that is already there is
  // kept.
  for (auto [record, layout] : {std::pair{model, modelLayout}, std::pair{paper, paperLayout}})
    if (!record->Find(340)) record->groups.push_back(Ref(340, layout));
}

}  // namespace

// Does not look for a block of the same name, so callers check with FindBlock first. A record that
// already has the name is reused. Returns the index of the new block.
int DefineBlock(Drawing& drawing, const std::string& name, std::vector<Group> beginGroups) {
  Object* record = drawing.FindRecord("BLOCK_RECORD", name);
  if (!record) record = &drawing.AddRecord("BLOCK_RECORD", {Text(2, name.c_str())});
  // The record comes before the BLOCK and ENDBLK because both name it as their owner.
  Handle recordHandle = record->handle;
  bool paper = SameName(name.substr(0, 12), "*Paper_Space");
  Object begin;
  begin.type = "BLOCK";
  begin.handle = drawing.NewHandle();
  G beginList = {{5, HandleText(begin.handle)}, Ref(330, recordHandle), Text(100, "AcDbEntity")};
  if (paper) beginList.push_back(Int(67, 1));
  beginList.push_back(Text(8, "0"));
  beginList.push_back(Text(100, "AcDbBlockBegin"));
  beginList.push_back(Text(2, name.c_str()));
  // The caller's flags and base point take the place of the defaults, while its groups 2 and 3 are
  // dropped in favour of name. Given 70 = 1 and a group 3, the BLOCK gets its name, base point
  // 0,0,0, flags 1, then group 3 with name.
  bool hasFlags = false, hasBase = false;
  for (auto& g : beginGroups) {
    hasFlags = hasFlags || g.code == 70;
    hasBase = hasBase || g.code == 10;
  }
  if (!hasFlags) beginList.push_back(Int(70, 0));
  if (!hasBase) beginList.push_back(Pt(10, 0, 0, 0));
  for (auto& g : beginGroups)
    if (g.code != 2 && g.code != 3) beginList.push_back(std::move(g));
  beginList.push_back(Text(3, name.c_str()));
  beginList.push_back(Text(1, ""));
  begin.groups = beginList;
  Object end;
  end.type = "ENDBLK";
  end.handle = drawing.NewHandle();
  G endList = {{5, HandleText(end.handle)}, Ref(330, recordHandle), Text(100, "AcDbEntity")};
  if (paper) endList.push_back(Int(67, 1));
  endList.push_back(Text(8, "0"));
  endList.push_back(Text(100, "AcDbBlockEnd"));
  end.groups = endList;
  Block block;
  block.begin = drawing.Add(std::move(begin)).handle;
  block.end = drawing.Add(std::move(end)).handle;
  block.record = recordHandle;
  // Added with its BLOCK already in place, because IndexBlocks stops at a block without one. The
  // next FindBlock then enters the new name.
  drawing.blocks.push_back(std::move(block));
  return static_cast<int>(drawing.blocks.size() - 1);
}

// Files of R12 name the layout blocks "$Model_Space" and "$Paper_Space"; the
// drawing is saved in a later version, whose names begin with "*".
void RenameLegacyLayoutBlocks(Drawing& drawing) {
  for (const char* space : {"*Model_Space", "*Paper_Space"}) {
    // Skipping the first character turns "*Model_Space" into "$Model_Space".
    std::string legacy = std::string("$") + (space + 1);
    int block = drawing.FindBlock(legacy);
    // If the drawing already has a block with the current name, that one stays in use and the
    // legacy block is left as an ordinary one.
    if (block < 0 || drawing.FindBlock(space) >= 0) continue;
    Object* begin = drawing.BlockEntity(block);
    G groups = begin->groups.ToVector();
    for (Group& group : groups)
      if ((group.code == 2 || group.code == 3) && SameName(TextOf(group), legacy)) group.value = std::string(space);
    begin->groups = groups;
    // Without this FindBlock would miss the new name, and CompleteDrawing would define a second,
    // empty layout block.
    drawing.NoteName(*begin);
  }
}

// The order matters. Renaming precedes the search for missing layout blocks, linking gives the
// blocks the records that the later steps use as owners, and EnsureObjects needs the records of
// both spaces. Entities come last, when their owners are known.
void CompleteDrawing(Drawing& drawing) {
  RenameLegacyLayoutBlocks(drawing);
  EnsureStandardRecords(drawing);
  for (const char* space : {"*Model_Space", "*Paper_Space"})
    if (drawing.FindBlock(space) < 0) DefineBlock(drawing, space, {});
  LinkRecordsToBlocks(drawing);
  CompleteTablesAndBlocks(drawing);
  EnsureObjects(drawing);
  CompleteEntities(drawing);
}

void BuildDefaultDrawing(Drawing& drawing) {
  // A group 9 names a variable and the group after it holds the value, so entries must be added in
  // pairs. Tables, blocks and objects are left to CompleteDrawing, which finds none and creates
  // them all.
  drawing.header = {Text(9, "$ACADVER"), Text(1, "AC1021"), Text(9, "$DWGCODEPAGE"), Text(3, "ANSI_1252"),
                    Text(9, "$INSBASE"), Pt(10, 0, 0, 0),   Text(9, "$EXTMIN"),      Pt(10, 0, 0, 0),
                    Text(9, "$EXTMAX"),  Pt(10, 0, 0, 0),   Text(9, "$TEXTSIZE"),    Real(40, 2.5),
                    Text(9, "$CLAYER"),  Text(8, "0"),      Text(9, "$HANDSEED"),    Text(5, "0")};
  CompleteDrawing(drawing);
}

}  // namespace arx::db
