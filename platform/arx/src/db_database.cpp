// The database object, its contents and the names that address them.
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <optional>
#include <unordered_map>

#include "arx/host.h"
#include "base/safe_file.h"
#include "db_internal.h"

namespace {

// Not owned: whoever sets it keeps ownership, and the destructor of the database it points to
// resets it to null.
AcDbDatabase* g_current = nullptr;

// Live databases by tag. A tag is never reused, so the name of an entity of a
// deleted database can never reach another one.
std::unordered_map<long, AcDbDatabase*>& LiveDatabases() {
  // Built on first use, so a database created while other static objects are still being
  // initialized finds the map ready.
  static std::unordered_map<long, AcDbDatabase*> live;
  return live;
}
// Starts above zero and counts up, so the 0 that DatabaseTag gives for a null database matches no
// live one.
std::atomic<long> g_nextTag{0x10000};

}  // namespace

namespace arx {
AcDbDatabase* CurrentDatabase() { return g_current; }
void SetCurrentDatabase(AcDbDatabase* database) { g_current = database; }
}  // namespace arx

namespace arx::db {

long DatabaseTag(const AcDbDatabase* database) { return database ? database->tag() : 0; }

// Only the tag in name[1] is looked at. A name with handle 0 but a live tag still yields its
// database, and one whose database is gone yields null.
AcDbDatabase* DatabaseOfName(const ads_name name) {
  if (!name) return nullptr;
  auto it = LiveDatabases().find(name[1]);
  return it == LiveDatabases().end() ? nullptr : it->second;
}

// The database is reported even when no object is found, so a caller can tell an unknown database
// from an unknown handle. Handles of zero or below are turned away before the cast, which would
// make a huge handle of a negative number. Erased objects are returned like others; the caller
// checks the erased flag.
Object* ObjectOfName(const ads_name name, AcDbDatabase** database) {
  AcDbDatabase* db = DatabaseOfName(name);
  if (database) *database = db;
  if (!db || name[0] <= 0) return nullptr;
  return db->drawing().Get(static_cast<Handle>(name[0]));
}

// A zero handle clears both halves, so the null name is {0, 0} whichever database is passed.
// Handle 0x2A in the database with tag 0x10003 becomes {42, 0x10003}.
void SetName(ads_name name, const AcDbDatabase* database, Handle handle) {
  name[0] = static_cast<long>(handle);
  name[1] = handle ? DatabaseTag(database) : 0;
}

// Fibonacci hashing: consecutive handles spread over the whole table.
size_t HandleIndex::SlotOf(Handle handle) const {
  // The top bits of the product pick the slot. With 64 slots the shift is 58, and handles 1 and 2
  // land in slots 39 and 15. The guard is needed because shifting a 64-bit value by 64 is
  // undefined.
  return shift_ >= 64 ? 0 : static_cast<size_t>((handle * 0x9E3779B97F4A7C15ull) >> shift_);
}

// Linear probing: an empty slot on the way means the handle is absent. The loop ends because Put
// keeps at least a quarter of the slots empty, and the wrap-around mask works because the slot
// count is a power of two.
Object* HandleIndex::Find(Handle handle) const {
  if (slots_.empty()) return nullptr;
  for (size_t i = SlotOf(handle);; i = (i + 1) & (slots_.size() - 1)) {
    Object* object = slots_[i];
    if (!object || object->handle == handle) return object;
  }
}

void HandleIndex::Put(Object* object) {
  // Keeps the table at most three quarters full: 64 slots take 48 objects and the 49th doubles
  // them to 128. An empty table fails the test at once and starts with 64 slots.
  if ((count_ + 1) * 4 > slots_.size() * 3) Grow(std::max<size_t>(slots_.size() * 2, 64));
  for (size_t i = SlotOf(object->handle);; i = (i + 1) & (slots_.size() - 1)) {
    if (slots_[i] && slots_[i]->handle != object->handle) continue;
    // An object whose handle is already present replaces the old pointer and leaves the count
    // alone.
    if (!slots_[i]) ++count_;
    slots_[i] = object;
    return;
  }
}

// Finds the smallest power of two, from 64 up, that holds count objects within Put's limit. For
// 100 objects, 128 slots fall short (384 < 400), so it takes 256. It does not shrink a larger
// table.
void HandleIndex::Reserve(size_t count) {
  size_t slots = 64;
  while (slots * 3 < count * 4) slots *= 2;
  if (slots > slots_.size()) Grow(slots);
}

// The slot of a handle depends on the table size, so the objects are all placed anew. The slot
// count must be a power of two, for the shift here and for the mask in Find and Put. The count
// restarts at zero because Put counts each object again.
void HandleIndex::Grow(size_t slots) {
  std::vector<Object*> old = std::move(slots_);
  slots_.assign(slots, nullptr);
  shift_ = 64 - std::countr_zero(slots);
  count_ = 0;
  for (Object* object : old)
    if (object) Put(object);
}

Object* Drawing::Get(Handle handle) const { return byHandle.Find(handle); }

Object& Drawing::Add(Object object) {
  if (object.handle == 0) object.handle = NewHandle();
  // Keeps nextHandle above the handles stored here, so that objects read with their own handles do
  // not clash with later ones: adding 0x50 while nextHandle is 0x20 moves it to 0x51.
  if (object.handle >= nextHandle) nextHandle = object.handle + 1;
  Object& stored = store.emplace_back(std::move(object));
  // The index keeps the address of the stored object, so store must be a container whose elements
  // stay in place as it grows. If a handle is added twice, Get returns the later object.
  byHandle.Put(&stored);
  return stored;
}

Table* Drawing::FindTable(std::string_view name) {
  for (auto& table : tables)
    if (SameName(table.name, name)) return &table;
  return nullptr;
}

namespace {

// A record's or BLOCK's name (group 2); none when it has none.
std::optional<std::string_view> NameOf(const Object* object) {
  FoundGroup name = object ? object->Find(2) : nullptr;
  if (!name) return std::nullopt;
  return TextOf(*name);
}

// Picks up where the last call stopped, so records appended since then are indexed on the next
// lookup. A record without a name is passed over; if it gets one later, NoteName has to enter it.
void IndexRecords(const Drawing& drawing, const Table& table) {
  for (; table.indexed < table.records.size(); ++table.indexed)
    if (auto name = NameOf(drawing.Get(table.records[table.indexed])))
      table.byName[Upper(*name)].push_back(table.records[table.indexed]);
}

// Blocks read from a file get their BLOCK once the file is complete: the index
// stops at the first block still without one.
void IndexBlocks(const Drawing& drawing) {
  for (; drawing.blocksIndexed < drawing.blocks.size(); ++drawing.blocksIndexed) {
    const Object* begin = drawing.Get(drawing.blocks[drawing.blocksIndexed].begin);
    if (!begin) return;
    if (auto name = NameOf(begin)) drawing.blocksByName[Upper(*name)].push_back(drawing.blocksIndexed);
  }
}

// The index is only a list of candidates: a renamed record stays listed under its old name. Each
// hit is therefore checked against the record's present name and its erased flag.
Object* FindRecordIn(const Drawing& drawing, const Table& table, std::string_view name) {
  IndexRecords(drawing, table);
  auto it = table.byName.find(Upper(name));
  if (it == table.byName.end()) return nullptr;
  std::vector<Handle> live;
  for (Handle h : it->second) {
    const Object* record = drawing.Get(h);
    auto current = NameOf(record);
    if (current && !record->erased && SameName(*current, name)) live.push_back(h);
  }
  // A record renamed away and back is listed twice under one name. Equal handles still take this
  // short path; only different live records with the same name need the walk in table order.
  if (live.size() < 2 || std::adjacent_find(live.begin(), live.end(), std::not_equal_to<>()) == live.end())
    return live.empty() ? nullptr : drawing.Get(live.front());
  // Names noted by a rename come after the others: the first in the table wins.
  for (Handle h : table.records)
    if (std::find(live.begin(), live.end(), h) != live.end()) return drawing.Get(h);
  return nullptr;
}

}  // namespace

Object* Drawing::FindRecord(std::string_view table, std::string_view name) const {
  for (const auto& t : tables)
    if (SameName(t.name, table))
      if (Object* record = FindRecordIn(*this, t, name)) return record;
  return nullptr;
}

// Entries are checked against the present name, as for records, and the lowest block index wins:
// candidates 5 and 2 give 2, whatever order they were noted in. Returns -1 when no block has the
// name.
int Drawing::FindBlock(std::string_view name) const {
  IndexBlocks(*this);
  auto it = blocksByName.find(Upper(name));
  if (it == blocksByName.end()) return -1;
  int found = -1;
  for (std::uint64_t block : it->second) {
    auto current = NameOf(Get(blocks[block].begin));
    if (current && SameName(*current, name) && (found < 0 || static_cast<int>(block) < found))
      found = static_cast<int>(block);
  }
  return found;
}

int Drawing::BlockOfRecord(Handle record) const {
  // A remembered position counts only if that block still has this record; otherwise the scan
  // below finds the block and overwrites the entry. Misses are not remembered.
  auto known = blockOfRecord.find(record);
  if (known != blockOfRecord.end() && known->second < blocks.size() && blocks[known->second].record == record)
    return static_cast<int>(known->second);
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].record == record) {
      blockOfRecord[record] = i;
      return static_cast<int>(i);
    }
  return -1;
}

// Must be called after an object's name has changed, or lookups by the new name miss it. The old
// entry stays, since lookups filter it out.
void Drawing::NoteName(const Object& object) {
  auto name = NameOf(&object);
  if (!name || object.IsEntity()) return;
  if (object.type == "BLOCK") {
    // Brings the index up to date first. A block past the indexed part needs no entry now, as it
    // is read with its new name later. A block entered twice does no harm to FindBlock.
    IndexBlocks(*this);
    for (size_t i = 0; i < blocksIndexed; ++i)
      if (blocks[i].begin == object.handle) blocksByName[Upper(*name)].push_back(i);
    return;
  }
  for (const auto& table : tables) {
    IndexRecords(*this, table);
    if (std::find(table.records.begin(), table.records.begin() + table.indexed, object.handle) !=
        table.records.begin() + table.indexed)
      table.byName[Upper(*name)].push_back(object.handle);
  }
}

bool IsLayoutBlockName(std::string_view name) {
  // "*Paper_Space" has 12 characters, so the prefix test also accepts numbered paper spaces such
  // as "*Paper_Space3". Model space has to match in full.
  return SameName(name, "*Model_Space") || SameName(name.substr(0, 12), "*Paper_Space");
}

int Drawing::BlockOfBegin(Handle begin) const {
  for (size_t i = 0; i < blocks.size(); ++i)
    if (blocks[i].begin == begin) return static_cast<int>(i);
  return -1;
}

void Drawing::RenameBlock(int block, std::string_view from, std::string_view to) {
  // Copied first, because the views may point into the very groups that are rewritten below.
  std::string name(to), old(from);
  auto rename = [&](Object& object, std::initializer_list<int> codes) {
    // A code is rewritten only where it holds the old name, so a differing group 3, or an INSERT
    // of another block, stays as it is.
    for (int code : codes)
      if (FoundGroup g = object.Find(code); g && SameName(TextOf(*g), old)) object.Set(code, name);
  };
  if (Object* begin = BlockEntity(block)) {
    rename(*begin, {2, 3});
    NoteName(*begin);
  }
  if (Object* record = Get(blocks[block].record)) {
    record->Set(2, name);
    NoteName(*record);
  }
  auto renameInserts = [&](const std::vector<Handle>& list) {
    for (Handle h : list)
      if (Object* entity = Get(h); entity && entity->type == "INSERT") rename(*entity, {2});
  };
  // References can stand in the main entity list or inside any block, nested blocks included, so
  // both are searched.
  renameInserts(entities);
  for (const Block& each : blocks) renameInserts(each.entities);
}

Handle Drawing::ModelSpaceRecord() const {
  int block = FindBlock("*Model_Space");
  return block < 0 ? 0 : blocks[block].record;
}

const char* RecordSubclass(std::string_view table) {
  static const std::pair<const char*, const char*> names[] = {
      {"LAYER", "AcDbLayerTableRecord"},       {"LTYPE", "AcDbLinetypeTableRecord"},
      {"STYLE", "AcDbTextStyleTableRecord"},   {"VIEW", "AcDbViewTableRecord"},
      {"UCS", "AcDbUCSTableRecord"},           {"APPID", "AcDbRegAppTableRecord"},
      {"DIMSTYLE", "AcDbDimStyleTableRecord"}, {"BLOCK_RECORD", "AcDbBlockTableRecord"},
      {"VPORT", "AcDbViewportTableRecord"}};
  // The comparison is exact, so table names must be in upper case to find their own marker; others
  // get the general one.
  for (const auto& [name, subclass] : names)
    if (table == name) return subclass;
  return "AcDbSymbolTableRecord";
}

// Creates the table if it is missing. The handle, owner and markers are written here, so groups
// holds just what follows them, beginning with the name. Duplicate names are not checked;
// EnsureLayer, for one, looks the name up first.
Object& Drawing::AddRecord(std::string_view tableName, std::vector<Group> groups) {
  Table* table = FindTable(tableName);
  if (!table) {
    Object header;
    header.type = "TABLE";
    header.handle = NewHandle();
    header.groups = {{2, std::string(tableName)},
                     {5, HandleText(header.handle)},
                     {330, std::int64_t{0}},
                     {100, std::string("AcDbSymbolTable")},
                     {70, std::int64_t{0}}};
    tables.push_back({std::string(tableName), Add(std::move(header)).handle, {}});
    table = &tables.back();
  }
  Object record;
  record.type = std::string(tableName);
  record.handle = NewHandle();
  // DXF puts the handle of a DIMSTYLE record in group 105, and that of other records in group 5.
  record.groups = {{static_cast<short>(tableName == "DIMSTYLE" ? 105 : 5), HandleText(record.handle)},
                   {330, static_cast<std::int64_t>(table->header)},
                   {100, std::string("AcDbSymbolTableRecord")},
                   {100, std::string(RecordSubclass(tableName))}};
  for (auto& g : groups) record.groups.push_back(std::move(g));
  Object& stored = Add(std::move(record));
  table->records.push_back(stored.handle);
  // Group 70 of the table header holds the number of records and has to follow each addition.
  if (Object* header = Get(table->header)) header->Set(70, static_cast<std::int64_t>(table->records.size()));
  return stored;
}

Object& Drawing::AppendEntity(int container, Object entity, std::vector<Object> subs) {
  std::vector<Handle>& list = Container(container);
  entity.container = container;
  entity.index = static_cast<std::uint32_t>(list.size());
  // The handle is settled before the subs are stored, since each of them records it as its parent.
  if (entity.handle == 0) entity.handle = NewHandle();
  for (size_t i = 0; i < subs.size(); ++i) {
    subs[i].container = container;
    subs[i].parent = entity.handle;
    subs[i].index = static_cast<std::uint32_t>(i);
    entity.subs.push_back(Add(std::move(subs[i])).handle);
  }
  // An ATTDEF sets bit 2 in the flags of its BLOCK, which tells readers that the block has
  // attributes. Flags of 1 become 3, and further ATTDEFs change nothing.
  if (container >= 0 && entity.type == "ATTDEF")
    if (Object* begin = BlockEntity(container))
      if (FoundGroup flags = begin->Find(70)) begin->Set(70, IntOf(*flags) | 2);
  Object& stored = Add(std::move(entity));
  list.push_back(stored.handle);
  return stored;
}

// Returns the name as the layer spells it: with "Walls" present, asking for "WALLS" gives "Walls".
std::string Drawing::EnsureLayer(std::string_view name) {
  if (Object* layer = FindRecord("LAYER", name)) return std::string(TextOf(*layer->Find(2)));
  AddRecord("LAYER", {{2, std::string(name)},
                      {70, std::int64_t{0}},
                      {62, std::int64_t{7}},
                      {6, std::string("Continuous")},
                      {370, std::int64_t{-3}}});
  return std::string(name);
}

// ---- extended data ------------------------------------------------------------------

// [begin, end) of each application's groups in the extended data of an object.
static std::vector<std::pair<size_t, size_t>> XDataBlocks(const std::vector<Group>& groups, size_t start) {
  std::vector<std::pair<size_t, size_t>> blocks;
  // Groups before the first 1001 belong to no application and are left out. Codes 1001, 1000, 1001
  // give [0, 2) and [2, 3).
  for (size_t i = start; i < groups.size(); ++i) {
    if (groups[i].code == 1001) blocks.push_back({i, i + 1});
    else if (!blocks.empty()) blocks.back().second = i + 1;
  }
  return blocks;
}

// A pattern without wildcard characters names one application: compared as
// it is, without the matcher (asked for every object an export reads).
bool ApplicationWanted(std::string_view app, const std::vector<std::string>& patterns) {
  std::string upper;
  for (const auto& pattern : patterns) {
    if (pattern.find_first_of("*?#@.[]~`,") == std::string::npos) {
      if (SameName(app, pattern)) return true;
      continue;
    }
    // Upper-cased at the first pattern with wildcards, then kept for the others. An empty pattern
    // list matches nothing.
    if (upper.empty()) upper = Upper(app);
    if (acutWcMatch(upper.c_str(), Upper(pattern).c_str()) == RTNORM) return true;
  }
  return false;
}

// Braces may nest, but none may close before it was opened and none may stay open at the end of
// the block. Each application is checked by itself, so a brace cannot span two of them.
static bool CheckXDataBlock(const std::vector<Group>& xdata, size_t begin, size_t end, EntityError* error) {
  int depth = 0;
  for (size_t i = begin + 1; i < end; ++i) {
    if (xdata[i].code < 1000) {
      *error = {errno_code::kBadXData, "group " + std::to_string(xdata[i].code) + " inside extended data"};
      return false;
    }
    if (xdata[i].code == 1001) continue;
    if (xdata[i].code == 1002) {
      const std::string& brace = TextOf(xdata[i]);
      if (brace == "{") ++depth;
      else if (brace == "}" && depth > 0) --depth;
      else {
        *error = {errno_code::kBadXDataNesting, "unbalanced braces in extended data"};
        return false;
      }
    }
  }
  if (depth != 0) *error = {errno_code::kBadXDataNesting, "unbalanced braces in extended data"};
  return depth == 0;
}

// Checks all the data before touching the object, so a refusal leaves it unchanged. Applications
// not named in xdata keep their data. Without a drawing the APPID check is skipped.
bool ReplaceXData(const Drawing* drawing, Object& object, const std::vector<Group>& xdata, EntityError* error) {
  if (!xdata.empty() && xdata.front().code != 1001) {
    *error = {errno_code::kBadApplication, "extended data must start with an application name (1001)"};
    return false;
  }
  auto blocks = XDataBlocks(xdata, 0);
  for (auto [begin, end] : blocks) {
    const std::string& app = TextOf(xdata[begin]);
    if (drawing && !drawing->FindRecord("APPID", app)) {
      *error = {errno_code::kBadApplication, "application \"" + app + "\" is not registered"};
      return false;
    }
    if (!CheckXDataBlock(xdata, begin, end, error)) return false;
  }
  std::vector<Group> groups = object.groups.ToVector();
  for (auto [begin, end] : blocks) {
    const std::string& app = TextOf(xdata[begin]);
    // Found again for each application, because the previous round shifted the positions.
    // XDataStart stays valid, as the edits touch only what lies behind it.
    auto existing = XDataBlocks(groups, object.XDataStart());
    // Erases from the back, so the ranges still to be visited keep their positions.
    for (auto it = existing.rbegin(); it != existing.rend(); ++it)
      if (SameName(TextOf(groups[it->first]), app))
        groups.erase(groups.begin() + it->first, groups.begin() + it->second);
    // A block holding only its 1001 adds nothing, which is how a caller deletes the data of one
    // application.
    if (end - begin > 1) groups.insert(groups.end(), xdata.begin() + begin, xdata.begin() + end);
  }
  object.groups = groups;
  return true;
}

}  // namespace arx::db

// ---- the database -------------------------------------------------------------------

using arx::db::Drawing;

AcDbDatabase::AcDbDatabase(bool buildDefaultDrawing, bool) : drawing_(std::make_unique<Drawing>()), tag_(g_nextTag++) {
  LiveDatabases()[tag_] = this;
  if (buildDefaultDrawing) arx::db::BuildDefaultDrawing(*drawing_);
}

// Once the tag is gone, names of this database's objects resolve to null instead of reaching freed
// memory.
AcDbDatabase::~AcDbDatabase() {
  LiveDatabases().erase(tag_);
  if (g_current == this) g_current = nullptr;
}

bool AcDbDatabase::readDxf(const std::string& path, std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    *error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  // Reads into a fresh drawing and swaps it in only on success, so a failed read keeps the old
  // contents. After a successful one, pointers to the old objects are invalid. The tag stays the
  // same, so names kept from before are looked up by handle in the new drawing.
  auto fresh = std::make_unique<Drawing>();
  std::string reason;
  if (!arx::db::ReadDxfFile(file.get(), *fresh, &reason)) {
    *error = path + ": " + reason;
    return false;
  }
  drawing_ = std::move(fresh);
  return true;
}

bool AcDbDatabase::writeDxf(const std::string& path, std::string* error) const {
  // The whole text is built in memory before the file is touched.
  return base::ReplaceFileSafely(path, arx::db::WriteDxfText(*drawing_), error);
}
