// Entity access by name: acdbEntGet/GetX/Mod/Upd/Next/Last/Del/Make,
// acdbHandEnt, registered applications and the symbol tables.
#include <algorithm>
#include <cmath>
#include <utility>

#include "arx/host.h"
#include "db_internal.h"

using namespace arx::db;

namespace {

// Serves the entity and symbol-table calls by translating between linked resbuf lists and the
// groups stored in a drawing. Reading calls resolve a name to an Object and build a new list from
// its groups. acdbEntMod parses its list with ReadGiven, edits a copy and stores the result once
// the checks pass. acdbEntMake keeps its state between calls in drawing.pending, where an open
// BLOCK, POLYLINE or INSERT with attributes waits for its ENDBLK or SEQEND, so those calls must
// come in order. acdbTblNext and acdbTblSearch share a cursor per table in drawing.tableCursor.
AcDbDatabase* Current() { return arx::CurrentDatabase(); }

// A failed call: ERRNO tells why, the status goes back to the caller.
int Fail(int status, int code) {
  arx::SetErrno(code);
  return status;
}

// Appends buffers in constant time by keeping the address of the link to fill next. An instance
// must not be copied or moved, because tail starts out pointing at its own head.
struct ListBuilder {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  void Add(resbuf* rb) {
    // A null buffer adds nothing and leaves the list intact.
    if (!rb) return;
    *tail = rb;
    // Only one buffer is linked at a time: a chain passed in would lose what follows its first
    // buffer at the next Add.
    tail = &rb->rbnext;
  }
};

resbuf* TypeBuffer(const std::string& type) {
  resbuf* rb = acutNewRb(0);
  // The string is duplicated because the buffer owns its text and acutRelRb frees it along with
  // the list.
  rb->resval.rstring = acad_strdup(type.c_str());
  return rb;
}

resbuf* NameBuffer(int code, const AcDbDatabase* db, Handle handle) {
  resbuf* rb = acutNewRb(code);
  SetName(rb->resval.rlname, db, handle);
  return rb;
}

// Builds the list in the order -1, type, own groups, then -3 and the extended data. The buffers
// are new, so the list belongs to the caller.
resbuf* EntityList(const Object& object, const AcDbDatabase* db, const std::vector<std::string>* applications) {
  ListBuilder list;
  list.Add(NameBuffer(-1, db, object.handle));
  list.Add(TypeBuffer(object.type));
  size_t xdata = object.XDataStart();
  // Stops at the start of the extended data, which is added below under its own -3 marker and
  // filtered by application.
  for (auto it = object.groups.begin(); it != object.groups.end() && it.index() < xdata; ++it)
    list.Add(ToResbuf(*it, db));
  bool marked = false;
  ForEachXData(object, applications, [&](const GroupView& g) {
    // The marker goes in just before the first extended group that gets through, so an entity with
    // none to show has no -3 at all.
    if (!std::exchange(marked, true)) list.Add(acutNewRb(-3));
    list.Add(ToResbuf(g, db));
  });
  return list.head;
}

// The groups of a list given to acdbEntMod/acdbEntMake, split at -3 into the
// entity's own groups and its extended data.
struct GivenList {
  std::string type;
  // Null when the list has no -1 or when its name belongs to another database.
  Object* target = nullptr;  // from -1
  std::vector<Group> groups;
  std::vector<Group> xdata;
  // Kept apart from xdata because a -3 with nothing after it still counts for acdbEntMod:
  // ModifyEntity then calls ReplaceXData with an empty list.
  bool hasXData = false;
};

// Sorts the buffers into `given` in one pass. On false, `given` may be partly filled and should
// not be used.
bool ReadGiven(const resbuf* list, AcDbDatabase* db, GivenList* given) {
  for (const resbuf* rb = list; rb; rb = rb->rbnext) {
    if (rb->restype == -1) {
      AcDbDatabase* owner = nullptr;
      given->target = ObjectOfName(rb->resval.rlname, &owner);
      // Objects are changed through the drawing of `db`, so a target from elsewhere is treated as
      // not found.
      if (owner != db) given->target = nullptr;
      continue;
    }
    if (rb->restype == 0) {
      // Uppercased so that "line" and "LINE" select the same type in the comparisons that follow.
      given->type = Upper(rb->resval.rstring ? rb->resval.rstring : "");
      continue;
    }
    if (rb->restype == -3) {
      given->hasXData = true;
      continue;
    }
    // -1, 0 and -3 were handled above. Other negative codes, such as -2, and result codes from
    // RTNONE up are not entity data and refuse the whole list.
    if (rb->restype < 0 || rb->restype >= RTNONE) return false;
    Group group;
    if (!FromResbuf(rb, db, &group)) return false;
    (given->hasXData ? given->xdata : given->groups).push_back(std::move(group));
  }
  return true;
}

// Index of the n-th group with `code` among the first `end` groups.
size_t FindOccurrence(const std::vector<Group>& groups, size_t end, int code, int n) {
  // n counts down on each match: with codes 10, 40, 10 and n = 1, the first 10 lowers n to 0 and
  // the last one returns index 2. Without a match the result is groups.size(), not `end`, so
  // callers compare with the size.
  for (size_t i = 0; i < end; ++i)
    if (groups[i].code == code && n-- == 0) return i;
  return groups.size();
}

// A list with subclass markers replaces the entity's data; one without them
// changes the groups it names and adds those the entity lacks.
void ApplyGroups(Object& entity, std::vector<Group> groups) {
  bool full = false;
  // One group 100 anywhere in the list is enough to choose replacement.
  for (const auto& g : groups) full = full || g.code == 100;
  std::vector<Group> stored = entity.groups.ToVector();
  if (full) {
    // What stands before the first marker, such as the handle and owner, is kept from the stored
    // entity.
    size_t keep = 0;
    while (keep < stored.size() && stored[keep].code != 100) ++keep;
    // The list's own extended data was split off by ReadGiven, so the stored extended data is
    // carried over here. ModifyEntity replaces it afterwards if the list had a -3.
    std::vector<Group> xdata(stored.begin() + entity.XDataStart(), stored.end());
    stored.resize(keep);
    bool started = false;
    for (auto& g : groups) {
      // Given groups before the first marker are ignored, since the stored ones were kept. Stored
      // 5, 330, 100, 8 and given 5, 100, 8, 62 yield the stored 5 and 330, then the given 100, 8
      // and 62.
      started = started || g.code == 100;
      if (started) stored.push_back(std::move(g));
    }
    stored.insert(stored.end(), xdata.begin(), xdata.end());
    entity.groups = stored;
    return;
  }
  // Counts how often each code has come, so that the second 10 of the list changes the second
  // stored 10 and not the first again.
  std::unordered_map<int, int> seen;
  std::vector<Group> missing;
  for (auto& g : groups) {
    // Handles and owner are not changed through a list, so these groups are passed over without an
    // error.
    if (g.code == 5 || g.code == 105 || g.code == 330) continue;
    int n = seen[g.code]++;
    // The search ends before the extended data. entity.groups is not touched until after the loop
    // and `stored` keeps its size, so XDataStart still fits `stored`.
    size_t at = FindOccurrence(stored, entity.XDataStart(), g.code, n);
    if (at < stored.size()) stored[at] = std::move(g);
    else missing.push_back(std::move(g));
  }
  entity.groups = stored;
  // Insertion waits until the changed groups are stored, because it works on the entity itself and
  // would shift the indexes used in the loop.
  for (auto& g : missing) InsertGroupInPlace(entity, std::move(g));
}

// A change of a block's name through its block record or its BLOCK entity,
// which the rest of the block's names must follow.
struct BlockRename {
  // Stays -1 when nothing is to be renamed; ModifyEntity tests this before calling RenameBlock.
  int block = -1;
  std::string from, to;
  int refused = 0;  // ERRNO value when the name cannot change so
};

// Compares group 2 before and after the change. Objects other than a block record or BLOCK entity,
// and unchanged names, give an empty result.
BlockRename BlockRenameOf(const Drawing& drawing, const Object& target, const Object& changed) {
  BlockRename rename;
  int block = target.type == "BLOCK_RECORD" ? drawing.BlockOfRecord(target.handle)
              : target.type == "BLOCK"      ? drawing.BlockOfBegin(target.handle)
                                            : -1;
  FoundGroup before = target.Find(2), after = changed.Find(2);
  if (block < 0 || !before || (after && TextOf(*after) == TextOf(*before))) return rename;
  // A name removed by the change becomes empty text and is refused below like any other empty
  // name.
  std::string_view to = after ? TextOf(*after) : std::string_view();
  if (IsLayoutBlockName(TextOf(*before)) || to.empty() || to[0] == '*' || IsLayoutBlockName(to)) {
    rename.refused = errno_code::kBadBlockName;
  } else if (int other = drawing.FindBlock(to); other >= 0 && other != block) {
    rename.refused = errno_code::kDuplicateBlockName;
  } else {
    // The names are copied because TextOf gives views into the groups, and ModifyEntity overwrites
    // the target's groups before it uses them.
    rename = {block, std::string(TextOf(*before)), std::string(to)};
  }
  return rename;
}

int ModifyEntity(Drawing& drawing, Object& target, GivenList& given) {
  // A list may leave out its type, but one that states it must agree: an entity cannot be turned
  // into another kind.
  if (!given.type.empty() && given.type != target.type) return Fail(RTERROR, errno_code::kTypeChange);
  // The edits go to a copy, so each failed return below leaves the stored entity as it was.
  Object changed = target;
  ApplyGroups(changed, std::move(given.groups));
  EntityError error;
  if (!CheckEntity(drawing, changed, &error)) return Fail(RTERROR, error.code);
  if (given.hasXData && !ReplaceXData(&drawing, changed, given.xdata, &error)) return Fail(RTERROR, error.code);
  BlockRename rename = BlockRenameOf(drawing, target, changed);
  // This must come before the groups are stored, or a refused name would already stand in the
  // target.
  if (rename.refused) return Fail(RTERROR, rename.refused);
  target.groups = std::move(changed.groups);
  // Called after the new groups are in place; the renaming that follows carries the name to the
  // rest of the block's data.
  drawing.NoteName(target);
  if (rename.block >= 0) drawing.RenameBlock(rename.block, rename.from, rename.to);
  return RTNORM;
}

// ---- acdbEntMake -----------------------------------------------------------------------

// RTNORM, or RTERROR with ERRNO set.
int MakeObject(Drawing& drawing, GivenList& given, Object* out) {
  // The new object has its handle before it is normalized. Its groups are moved out of `given`, so
  // a failed attempt cannot be repeated with the same GivenList.
  out->handle = drawing.NewHandle();
  EntityError error;
  if (!NormalizeEntity(&drawing, given.type, std::move(given.groups), 0, out, &error) ||
      (!given.xdata.empty() && !ReplaceXData(&drawing, *out, given.xdata, &error)))
    return Fail(RTERROR, error.code);
  return RTNORM;
}

void CommitEntity(Drawing& drawing, int container, PendingEntity entity) {
  // kEntitiesSection is a marker and not an index into blocks, so it has to be told apart before
  // blocks is read.
  Handle owner = container == kEntitiesSection ? drawing.ModelSpaceRecord() : drawing.blocks[container].record;
  FoundGroup space = entity.head.Find(67);
  // Group 67 with value 1 moves the ownership to paper space. The entity still goes into the
  // entities section, and model space stays the owner if the drawing has no *Paper_Space block.
  if (container == kEntitiesSection && space && IntOf(*space) == 1) {
    int paper = drawing.FindBlock("*Paper_Space");
    if (paper >= 0) owner = drawing.blocks[paper].record;
  }
  SetOwner(entity.head, owner);
  // Sub-entities belong to their head entity, not to the block record. The owners are set now
  // because the objects are moved away in the next step.
  for (auto& sub : entity.subs) SetOwner(sub, entity.head.handle);
  drawing.AppendEntity(container, std::move(entity.head), std::move(entity.subs));
}

// While a block is open its entities are only collected; MakeBlockEnd commits them once the block
// has an index.
void Deliver(Drawing& drawing, PendingEntity entity) {
  if (drawing.pending.inBlock) drawing.pending.blockEntities.push_back(std::move(entity));
  else CommitEntity(drawing, kEntitiesSection, std::move(entity));
}

int MakeBlockBegin(Drawing& drawing, GivenList& given) {
  PendingMake& pending = drawing.pending;
  const Group* name = nullptr;
  for (const auto& g : given.groups)
    if (g.code == 2) name = &g;
  if (!name || TextOf(*name).empty() || IsLayoutBlockName(TextOf(*name)))
    return Fail(RTERROR, errno_code::kBadBlockName);
  // Names beginning with '*' pass here and are checked at ENDBLK instead.
  if (TextOf(*name)[0] != '*' && drawing.FindBlock(TextOf(*name)) >= 0)
    return Fail(RTERROR, errno_code::kDuplicateBlockName);
  // Reached only after the checks, so a refused BLOCK leaves the pending state alone while an
  // accepted one discards it. `name` points into given.groups and must not be used after the move
  // below.
  pending = PendingMake();
  pending.inBlock = true;
  pending.blockGroups = std::move(given.groups);
  return RTNORM;
}

int MakeBlockEnd(Drawing& drawing) {
  // The state is taken out and reset first, so ENDBLK ends the definition whether it succeeds or
  // fails.
  PendingMake pending = std::move(drawing.pending);
  drawing.pending = PendingMake();
  // Refuses an ENDBLK without a BLOCK, or one that comes before the SEQEND of a complex entity.
  // The collected entities are dropped with the local copy.
  if (!pending.inBlock || pending.inComplex) return Fail(RTREJ, errno_code::kIncompleteComplex);
  std::string name;
  for (const auto& g : pending.blockGroups)
    if (g.code == 2) name = TextOf(g);
  // The name cannot be empty here, since MakeBlockBegin refused that. A bare "*" skips the
  // duplicate check, while "*U3" is refused if such a block exists.
  if (name[0] == '*' && name.size() > 1 && drawing.FindBlock(name) >= 0)
    return Fail(RTERROR, errno_code::kDuplicateBlockName);
  int block = DefineBlock(drawing, name, std::move(pending.blockGroups));
  // The block must be defined first, because its index is the container and CommitEntity reads its
  // record as the owner.
  for (auto& entity : pending.blockEntities) CommitEntity(drawing, block, std::move(entity));
  return RTNORM;
}

int MakeSubEntity(Drawing& drawing, GivenList& given) {
  PendingMake& pending = drawing.pending;
  // An INSERT takes ATTRIBs and a POLYLINE takes VERTEXes; both are closed by SEQEND.
  const char* expected = pending.complex.head.type == "INSERT" ? "ATTRIB" : "VERTEX";
  if (!pending.inComplex || (given.type != expected && given.type != "SEQEND")) {
    // A sub-entity out of place abandons the complex entity, and the caller has to start again
    // from its head.
    pending.inComplex = false;
    return Fail(RTREJ, errno_code::kIncompleteComplex);
  }
  Object sub;
  // Bad data in one sub-entity leaves the complex entity open, so the caller can send a corrected
  // one.
  if (int status = MakeObject(drawing, given, &sub); status != RTNORM) return status;
  bool end = sub.type == "SEQEND";
  // SEQEND is stored too, as the last of the subs, so acdbEntNext returns it after the vertices or
  // attributes.
  pending.complex.subs.push_back(std::move(sub));
  if (end) {
    pending.inComplex = false;
    Deliver(drawing, std::move(pending.complex));
    pending.complex = PendingEntity();
  }
  return RTNORM;
}

int MakeEntity(Drawing& drawing, GivenList& given) {
  PendingMake& pending = drawing.pending;
  if (pending.inComplex) {  // a complex entity left unfinished is dropped
    pending.inComplex = false;
    pending.complex = PendingEntity();
    // The entity that interrupted the sequence is refused as well and must be sent again.
    return Fail(RTREJ, errno_code::kIncompleteComplex);
  }
  if (given.type == "ATTDEF" && !pending.inBlock) return Fail(RTERROR, errno_code::kBadEntityType);
  Object entity;
  if (int status = MakeObject(drawing, given, &entity); status != RTNORM) return status;
  FoundGroup follow = entity.Find(66);
  // An INSERT waits for attributes only when bit 1 of group 66 is set. A POLYLINE waits for
  // vertices whatever its groups say.
  bool complex = entity.type == "POLYLINE" || (entity.type == "INSERT" && follow && (IntOf(*follow) & 1));
  if (complex) {
    pending.inComplex = true;
    // RTNORM here means accepted, not stored: the entity enters the drawing or the open block when
    // its SEQEND comes.
    pending.complex = PendingEntity{std::move(entity), {}};
    return RTNORM;
  }
  Deliver(drawing, PendingEntity{std::move(entity), {}});
  return RTNORM;
}

// ---- walking ----------------------------------------------------------------------------

// The next live main entity of a container from position `from` on.
Handle NextMain(const Drawing& drawing, int container, size_t from) {
  const std::vector<Handle>& list =
      container == kEntitiesSection ? drawing.entities : drawing.blocks[container].entities;
  for (size_t i = from; i < list.size(); ++i) {
    const Object* entity = drawing.Get(list[i]);
    // Erased entities keep their place in the list, so positions held in Object::index stay valid
    // and the walk just steps over them.
    if (entity && !entity->erased) return entity->handle;
  }
  return 0;
}

// Walks depth first. For an INSERT at position 4 with one ATTRIB and a SEQEND, successive calls
// give the ATTRIB, the SEQEND and then the next live entity from position 5 on.
Handle NextEntity(const Drawing& drawing, const Object& entity) {
  if (entity.parent) {
    const Object* parent = drawing.Get(entity.parent);
    if (!parent) return 0;
    if (entity.index + 1 < parent->subs.size()) return parent->subs[entity.index + 1];
    return NextMain(drawing, parent->container, parent->index + 1);
  }
  // An erased head does not lead into its subs; the walk goes on with the next main entity.
  if (!entity.subs.empty() && !entity.erased) return entity.subs.front();
  return NextMain(drawing, entity.container, entity.index + 1);
}

// ---- symbol tables -------------------------------------------------------------------------

bool IsTableRecordGroup(const GroupView& g) {
  // Leaves out handles, markers, brackets, object references and extended data, so the list holds
  // only the record's plain values.
  return g.code != 5 && g.code != 105 && g.code != 100 && g.code != 102 && !(g.code >= 330 && g.code <= 369) &&
         g.code < 1000;
}

resbuf* RecordList(const Drawing& drawing, const Object& record, const AcDbDatabase* db) {
  ListBuilder list;
  list.Add(TypeBuffer(record.type));
  int depth = 0;
  for (const auto& g : record.groups) {
    // Counts nested brackets. For "{ACAD_REACTORS", 330, "}" the depth goes 1, 1, 0, and the
    // closing 102 is still left out because IsTableRecordGroup rejects that code.
    if (g.code == 102) depth += TextOf(g).starts_with("{") ? 1 : -1;
    if (depth == 0 && IsTableRecordGroup(g)) list.Add(ToResbuf(g, db));
  }
  return list.head;
}

resbuf* BlockList(const Drawing& drawing, int block, const AcDbDatabase* db) {
  const Object* begin = drawing.BlockEntity(block);
  ListBuilder list;
  list.Add(TypeBuffer("BLOCK"));
  // The groups come out in this fixed order whatever their stored order, and absent ones are
  // skipped.
  for (int code : {2, 70, 10, 1})
    if (FoundGroup g = begin->Find(code)) list.Add(ToResbuf(*g, db));
  // An empty block, or one whose entities are all erased, gets no -2.
  if (Handle first = NextMain(drawing, block, 0)) list.Add(NameBuffer(-2, db, first));
  return list.head;
}

// acdbTblNext walks a table in its own order (block indexes for "BLOCK",
// record positions otherwise); its cursor is the position after the last entry
// given.
size_t EntryCount(Drawing& drawing, const std::string& table) {
  if (table == "BLOCK") return drawing.blocks.size();
  const Table* t = drawing.FindTable(table);
  return t ? t->records.size() : 0;
}

// The entry at a position (a block index or a record handle); false for one
// the walk skips: the layout blocks and erased records.
bool EntryAt(Drawing& drawing, const std::string& table, size_t position, Handle* entry) {
  // The position must be below EntryCount and the table must exist, since neither is tested here.
  if (table == "BLOCK") {
    *entry = position;
    return !IsLayoutBlockName(TextOf(*drawing.BlockEntity(static_cast<int>(position))->Find(2)));
  }
  *entry = drawing.FindTable(table)->records[position];
  const Object* record = drawing.Get(*entry);
  return record && !record->erased;
}

// The entry named `name` and its position; false when there is none.
bool FindEntry(Drawing& drawing, const std::string& table, const char* name, Handle* entry, size_t* position) {
  if (table == "BLOCK") {
    int block = drawing.FindBlock(name);
    // Layout blocks are hidden from a search just as EntryAt hides them from the walk.
    if (block < 0 || IsLayoutBlockName(TextOf(*drawing.BlockEntity(block)->Find(2)))) return false;
    *entry = static_cast<Handle>(block);
    *position = static_cast<size_t>(block);
    return true;
  }
  const Object* record = drawing.FindRecord(table, name);
  if (!record) return false;
  *entry = record->handle;
  const std::vector<Handle>& records = drawing.FindTable(table)->records;
  *position = static_cast<size_t>(std::find(records.begin(), records.end(), *entry) - records.begin());
  return true;
}

resbuf* EntryList(Drawing& drawing, const std::string& table, Handle entry, const AcDbDatabase* db) {
  if (table == "BLOCK") return BlockList(drawing, static_cast<int>(entry), db);
  return RecordList(drawing, *drawing.Get(entry), db);
}

}  // namespace

// ---- the interface ----------------------------------------------------------------------

resbuf* acdbEntGet(const ads_name entity) { return acdbEntGetX(entity, nullptr); }

resbuf* acdbEntGetX(const ads_name entity, const resbuf* applications) {
  AcDbDatabase* db = nullptr;
  Object* object = ObjectOfName(entity, &db);
  if (!object || object->erased) {
    // A name that resolves to an erased entity is reported differently from one that resolves to
    // nothing.
    arx::SetErrno(object ? errno_code::kDeletedEntity : errno_code::kBadName);
    return nullptr;
  }
  std::vector<std::string> names;
  for (const resbuf* rb = applications; rb; rb = rb->rbnext)
    if (rb->restype == RTSTR && rb->resval.rstring) names.push_back(rb->resval.rstring);
  // No filter at all is passed on as null, and a filter without strings as an empty vector, so
  // ForEachXData can tell the two apart.
  return EntityList(*object, db, applications ? &names : nullptr);
}

int acdbEntMod(const resbuf* list) {
  AcDbDatabase* db = nullptr;
  // The database comes from the name in the list, not from the current drawing, and must be known
  // before ReadGiven converts the groups. If -1 is repeated, the last one decides.
  for (const resbuf* rb = list; rb; rb = rb->rbnext)
    if (rb->restype == -1) db = DatabaseOfName(rb->resval.rlname);
  if (!db) return Fail(RTERROR, errno_code::kBadName);
  GivenList given;
  if (!ReadGiven(list, db, &given) || !given.target) return Fail(RTERROR, errno_code::kBadName);
  if (given.target->erased) return Fail(RTERROR, errno_code::kModifyDeleted);
  return ModifyEntity(db->drawing(), *given.target, given);
}

int acdbEntUpd(const ads_name entity) {
  Object* object = ObjectOfName(entity);
  // Only the name is checked; nothing is regenerated.
  return object && !object->erased ? RTNORM : Fail(RTERROR, errno_code::kBadName);
}

int acdbEntNext(const ads_name entity, ads_name next) {
  if (!next) return RTERROR;
  AcDbDatabase* db = nullptr;
  Handle found = 0;
  int end = errno_code::kEndOfEntities;
  // A null or zero name starts the walk at the first entity of the current drawing. Otherwise the
  // walk stays in the database of the given entity.
  if (!entity || entity[0] == 0) {
    db = Current();
    if (!db) return RTERROR;
    found = NextMain(db->drawing(), kEntitiesSection, 0);
  } else {
    Object* object = ObjectOfName(entity, &db);
    // An erased entity is accepted as a starting point, so a caller may delete an entity and then
    // step on from it.
    if (!object || !object->IsEntity()) return Fail(RTERROR, errno_code::kBadName);
    found = NextEntity(db->drawing(), *object);
    if (object->container != kEntitiesSection) end = errno_code::kEndOfBlock;
  }
  if (!found) return Fail(RTERROR, end);
  // Written only on success and after `entity` has been read, so both arguments may be the same
  // variable.
  SetName(next, db, found);
  return RTNORM;
}

int acdbEntLast(ads_name entity) {
  AcDbDatabase* db = Current();
  if (!db || !entity) return RTERROR;
  const auto& list = db->drawing().entities;
  // The test decrements i before the body uses it, so the unsigned index visits 0 and the loop
  // ends without wrapping.
  for (size_t i = list.size(); i-- > 0;) {
    const Object* object = db->drawing().Get(list[i]);
    if (object && !object->erased) {
      SetName(entity, db, object->handle);
      return RTNORM;
    }
  }
  return Fail(RTERROR, errno_code::kNoLastEntity);
}

int acdbEntDel(const ads_name entity) {
  Object* object = ObjectOfName(entity);
  if (!object || !object->IsEntity()) return Fail(RTERROR, errno_code::kBadName);
  if (object->parent) return Fail(RTERROR, errno_code::kModifySubEntity);
  // A second call brings the entity back. Just the flag changes, so its place in the list and its
  // sub-entities remain.
  object->erased = !object->erased;
  return RTNORM;
}

int acdbHandEnt(const char* handle, ads_name entity) {
  AcDbDatabase* db = Current();
  Handle value = 0;
  if (!db || !handle || !entity) return RTERROR;
  // Erased entities are found as well, which lets acdbEntDel restore one by its handle. Handles of
  // other objects, such as layers, are refused.
  Object* object = ParseHandle(handle, &value) ? db->drawing().Get(value) : nullptr;
  if (!object || !object->IsEntity()) return Fail(RTERROR, errno_code::kBadHandle);
  SetName(entity, db, value);
  return RTNORM;
}

int acdbEntMake(const resbuf* list) {
  AcDbDatabase* db = Current();
  // The type must come first in the list, although ReadGiven would accept it in another place.
  if (!db || !list || list->restype != 0) return RTERROR;
  GivenList given;
  Drawing& drawing = db->drawing();
  if (!ReadGiven(list, db, &given)) return Fail(RTERROR, errno_code::kBadName);
  if (given.type == "BLOCK") return MakeBlockBegin(drawing, given);
  if (given.type == "ENDBLK") return MakeBlockEnd(drawing);
  if (given.type == "ATTRIB" || given.type == "VERTEX" || given.type == "SEQEND") return MakeSubEntity(drawing, given);
  return MakeEntity(drawing, given);
}

int acdbRegApp(const char* application) {
  AcDbDatabase* db = Current();
  if (!db || !application || !*application) return RTERROR;
  // One forbidden character is enough to refuse the name, and ERRNO is not set for it.
  for (const char* c = application; *c; ++c)
    if (std::string_view("<>/\\\":;?*|,=`").find(*c) != std::string_view::npos) return RTERROR;
  if (db->drawing().FindRecord("APPID", application)) return RTERROR;  // already registered
  db->drawing().AddRecord("APPID", {{2, std::string(application)}, {70, std::int64_t{0}}});
  return RTNORM;
}

resbuf* acdbTblNext(const char* table, int rewind) {
  AcDbDatabase* db = Current();
  if (!db || !table) return nullptr;
  Drawing& drawing = db->drawing();
  std::string name = Upper(table);
  if (name != "BLOCK" && !drawing.FindTable(name)) {
    arx::SetErrno(errno_code::kBadTable);
    return nullptr;
  }
  // A reference, so the advance below is kept for the next call.
  size_t& cursor = drawing.tableCursor[name];
  if (rewind) cursor = 0;
  // The cursor moves on before the entry is judged. With position 0 erased, a rewound call tries
  // 0, returns 1 and leaves the cursor at 2. The test is EntryAt's result and not `entry`, because
  // 0 is a valid block index.
  for (size_t count = EntryCount(drawing, name); cursor < count;)
    if (Handle entry = 0; EntryAt(drawing, name, cursor++, &entry)) return EntryList(drawing, name, entry, db);
  return nullptr;
}

resbuf* acdbTblSearch(const char* table, const char* name, int setNext) {
  AcDbDatabase* db = Current();
  if (!db || !table || !name) return nullptr;
  Drawing& drawing = db->drawing();
  std::string tableName = Upper(table);
  if (tableName != "BLOCK" && !drawing.FindTable(tableName)) {
    arx::SetErrno(errno_code::kBadTable);
    return nullptr;
  }
  Handle entry = 0;
  size_t position = 0;
  if (!FindEntry(drawing, tableName, name, &entry, &position)) return nullptr;
  // The next acdbTblNext continues behind the entry found. A failed search returned earlier and
  // leaves the cursor alone.
  if (setNext) drawing.tableCursor[tableName] = position + 1;
  return EntryList(drawing, tableName, entry, db);
}

int acdbNameClear(ads_name name) {
  name[0] = name[1] = 0;
  return RTNORM;
}

int acdbNameSet(const ads_name from, ads_name to) {
  to[0] = from[0];
  to[1] = from[1];
  return RTNORM;
}

int acdbNameNil(const ads_name name) { return name[0] == 0 && name[1] == 0 ? 1 : 0; }

// There is no screen: redrawing does nothing, highlighting is remembered.
int acedRedraw(const ads_name entity, int mode) {
  // Modes 0 to 4 are accepted, but only 3 (highlight) and 4 (unhighlight) change anything.
  if (mode < 0 || mode > 4) return RTERROR;
  if (!entity || entity[0] == 0) return RTNORM;
  AcDbDatabase* db = nullptr;
  Object* object = ObjectOfName(entity, &db);
  if (!object || object->erased) return RTERROR;
  if (mode == 3) db->drawing().highlighted.insert(object->handle);
  else if (mode == 4) db->drawing().highlighted.erase(object->handle);
  return RTNORM;
}

bool arx::IsHighlighted(const ads_name entity) {
  AcDbDatabase* db = nullptr;
  Object* object = ObjectOfName(entity, &db);
  // Goes by the remembered handle alone, so an entity deleted while highlighted still reports
  // true.
  return object && db->drawing().highlighted.count(object->handle) != 0;
}

ads_real acutDistance(const ads_point a, const ads_point b) {
  // Measures in three dimensions: (0,0,0) to (3,4,12) gives 13. Both points must have their z set.
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}
