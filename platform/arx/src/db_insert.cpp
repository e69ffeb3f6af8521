// A drawing brought into another as a block definition: its model space
// becomes the block, with the layers, styles, applications and blocks it uses.
#include "arx/dbobjects.h"
#include "db_internal.h"

using namespace arx::db;

namespace {

// An object's groups without its handle, its reactors and its references
// into the drawing it came from; without the subclass markers too when asked.
std::vector<Group> OwnGroups(const Object& object, bool keepMarkers) {
  std::vector<Group> out;
  int depth = 0;
  for (const GroupView& g : object.groups) {
    // The brackets go along with what they enclose, so a whole reactor list leaves nothing behind.
    if (g.code == 102) {
      depth += TextOf(g).starts_with("{") ? 1 : -1;
      continue;
    }
    // Handles and references would name objects of the source drawing, or unrelated ones in the
    // target.
    bool foreign = g.code == 5 || g.code == 105 || (g.code >= 330 && g.code <= 369) || (g.code == 100 && !keepMarkers);
    if (depth == 0 && !foreign) out.push_back(ToGroup(g));
  }
  return out;
}

// A record already in the target under the same name wins and is left as it is. Markers are left
// out because AddRecord takes its groups without handle and owner, in the form it builds records
// from.
void CopyMissingRecords(const Drawing& from, Drawing& to, const char* table) {
  for (const auto& t : from.tables) {
    if (t.name != table) continue;
    for (Handle h : t.records) {
      const Object* record = from.Get(h);
      FoundGroup name = record ? record->Find(2) : nullptr;
      if (name && !record->erased && !to.FindRecord(table, TextOf(*name)))
        to.AddRecord(table, OwnGroups(*record, false));
    }
  }
}

// Handle, parent and subs stay at their defaults; BlockCopier gives the copy its new identity.
Object CopyForInsert(const Object& entity) {
  Object copy;
  copy.type = entity.type;
  copy.groups = OwnGroups(entity, true);
  return copy;
}

class BlockCopier {
 public:
  BlockCopier(const Drawing& from, Drawing& to) : from_(from), to_(to) {}

  // Defines `name` in the target from the entities of a source container.
  int Define(const std::string& name, const std::vector<Handle>& entities, std::vector<Group> begin) {
    // Nested blocks come first: if A inserts B, B is defined before A's entities are added. This
    // recurses through EnsureBlock and Define.
    for (Handle h : entities)
      if (const Object* e = from_.Get(h); e && !e->erased && e->type == "INSERT")
        EnsureBlock(std::string(TextOf(*e->Find(2))));
    int block = DefineBlock(to_, name, std::move(begin));
    Handle record = to_.blocks[block].record;
    for (Handle h : entities) {
      const Object* entity = from_.Get(h);
      if (!entity || entity->erased) continue;
      // A 67 of 1 marks a paper-space entity, which is left out.
      if (FoundGroup space = entity->Find(67); space && IntOf(*space) == 1) continue;
      // The head needs its new handle before the loop below, since its subs are given that handle
      // as their owner.
      Object head = Own(CopyForInsert(*entity), record);
      std::vector<Object> subs;
      for (Handle s : entity->subs)
        if (const Object* sub = from_.Get(s)) subs.push_back(Own(CopyForInsert(*sub), head.handle));
      to_.AppendEntity(block, std::move(head), std::move(subs));
    }
    return block;
  }

 private:
  // The handle goes in front first, so that SetOwner, finding no 330 left by OwnGroups, puts the
  // owner between it and the first marker.
  Object Own(Object copy, Handle owner) {
    copy.handle = to_.NewHandle();
    copy.groups.Insert(0, Group{5, HandleText(copy.handle)});
    SetOwner(copy, owner);
    return copy;
  }

  // A block the target already has is used as it stands, even if its contents differ. A name
  // unknown to the source is passed over silently.
  void EnsureBlock(const std::string& name) {
    if (to_.FindBlock(name) >= 0) return;
    int source = from_.FindBlock(name);
    if (source < 0) return;
    const Object* begin = from_.BlockEntity(source);
    std::vector<Group> groups;
    // Only the flags and the base point are carried over; the name is passed to Define separately.
    for (int code : {70, 10})
      if (FoundGroup g = begin->Find(code)) groups.push_back(ToGroup(*g));
    Define(name, from_.blocks[source].entities, std::move(groups));
  }

  const Drawing& from_;
  Drawing& to_;
};

// Header variables are a 9 group with the name followed by the value, so the loop stops one short
// of the end. Without the variable the base is the origin.
Point InsertionBase(const Drawing& drawing) {
  for (size_t i = 0; i + 1 < drawing.header.size(); ++i)
    if (drawing.header[i].code == 9 && TextOf(drawing.header[i]) == "$INSBASE") return PointOf(drawing.header[i + 1]);
  return {};
}

}  // namespace

// Every refusal comes before the first change, so a failed call leaves the target as it was and
// blockId null.
Acad::ErrorStatus AcDbDatabase::insert(AcDbObjectId& blockId, const char* blockName, AcDbDatabase* source, bool) {
  blockId = AcDbObjectId();
  if (!source || source == this || !blockName || !*blockName) return Acad::eInvalidInput;
  for (const char* c = blockName; *c; ++c)
    if (std::string_view("<>/\\\":;?*|,=`").find(*c) != std::string_view::npos) return Acad::eInvalidInput;
  Drawing& to = drawing();
  if (to.FindBlock(blockName) >= 0) return Acad::eDuplicateKey;
  const Drawing& from = source->drawing();
  // Done before the entities arrive, so that the layers they name keep the source's properties.
  for (const char* table : {"LAYER", "LTYPE", "STYLE", "APPID"}) CopyMissingRecords(from, to, table);
  Point base = InsertionBase(from);
  int block = BlockCopier(from, to).Define(blockName, from.entities, {{10, Point{base.x, base.y, base.z}}});
  blockId = AcDbObjectId(this, to.blocks[block].record);
  return Acad::eOk;
}
