// The drawing layer's own view of a drawing: objects as group-code lists,
// the containers they live in, and the helpers every db_/dxf_/selection_ file
// shares. Not part of the public interface.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "arx/ads.h"
#include "arx/database.h"

namespace arx::db {

using Handle = std::uint64_t;

struct Point {
  double x = 0, y = 0, z = 0;
  bool flat = false;  // written without its z (lightweight polyline vertices)
};

// A group's value: reals, points, integers (shorts, longs and object
// references by handle) and texts (binary chunks as their hex text).
using Value = std::variant<std::monostate, double, Point, std::int64_t, std::string>;

// A group as callers build and exchange it.
struct Group {
  short code = 0;
  Value value;
};

enum class Kind { Real, Point, Short, Long, Text, Reference, Binary };
// What a group code holds, as stored and as written to DXF.
Kind KindOf(int code);
// Codes whose value is a point made of code, code+10 and code+20 in a file.
bool IsPointCode(int code);

// A stored group read in place: what it holds, with its text viewing the
// list it came from (valid until that list changes).
struct GroupView {
  enum class Holds : std::uint8_t { Nothing, Real, Point, Integer, Text };
  GroupView() = default;
  GroupView(const Group& group);  // a view of a built group
  short code = 0;
  Holds holds = Holds::Nothing;
  double real = 0;
  std::int64_t integer = 0;
  Point point;
  std::string_view text;
};

double RealOf(const Group& group);
std::int64_t IntOf(const Group& group);
const std::string& TextOf(const Group& group);  // "" for a non-text group
Point PointOf(const Group& group);
double RealOf(const GroupView& group);
std::int64_t IntOf(const GroupView& group);
std::string_view TextOf(const GroupView& group);
Point PointOf(const GroupView& group);
Group ToGroup(const GroupView& group);

// The groups of a stored object, packed: for each its code, what it holds
// and the value's bytes (integers in as few bytes as they need, texts with
// their length). One allocation per object; every change rewrites it.
class GroupList {
 public:
  class Iterator {
   public:
    using value_type = GroupView;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const char* at, const char* end, size_t index) : at_(at), end_(end), index_(index) { Decode(); }
    const GroupView& operator*() const { return view_; }
    const GroupView* operator->() const { return &view_; }
    Iterator& operator++();
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }
    size_t index() const { return index_; }    // the group's position in its list
    const char* bytes() const { return at_; }  // where its packed bytes begin

   private:
    void Decode();
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    const char* next_ = nullptr;
    size_t index_ = 0;
    GroupView view_;
  };

  GroupList() = default;
  GroupList(std::initializer_list<Group> groups) { Assign(groups.begin(), groups.end()); }
  GroupList(const GroupList& other) { *this = other; }
  GroupList(GroupList&& other) noexcept = default;
  GroupList& operator=(const GroupList& other);
  GroupList& operator=(GroupList&& other) noexcept = default;
  GroupList& operator=(std::initializer_list<Group> groups) {
    Assign(groups.begin(), groups.end());
    return *this;
  }
  GroupList& operator=(const std::vector<Group>& groups) {
    Assign(groups.data(), groups.data() + groups.size());
    return *this;
  }

  Iterator begin() const { return {data_.get(), data_.get() + bytes_, 0}; }
  Iterator end() const { return {data_.get() + bytes_, data_.get() + bytes_, count_}; }
  size_t size() const { return count_; }
  size_t PackedBytes() const { return bytes_; }
  bool empty() const { return count_ == 0; }
  std::vector<Group> ToVector() const;
  GroupView At(size_t index) const { return *Position(index); }
  // The first group of `code`, passing over the others without reading
  // their values; end() when there is none.
  Iterator FindCode(int code) const { return FindCode(code, begin()); }
  Iterator FindCode(int code, const Iterator& from) const;  // from `from` on
  // The first of the groups of `code` or above that end the list.
  Iterator TailFrom(int code) const;

  void push_back(const Group& group) { Insert(count_, group); }
  void Insert(size_t index, const Group& group) { Insert(index, &group, &group + 1); }
  void Insert(size_t index, const Group* first, const Group* last);
  void Replace(size_t index, const Group& group);
  void Erase(size_t first, size_t last);
  // Takes groups already packed by the Pack functions.
  void AssignPacked(std::string_view packed, size_t count);

  // Packing, for builders that append many groups to a buffer of their own.
  static void Pack(std::string& out, const Group& group);
  static void PackReal(std::string& out, short code, double value);
  static void PackPoint(std::string& out, short code, const Point& point);
  static void PackInteger(std::string& out, short code, std::int64_t value);
  static void PackText(std::string& out, short code, std::string_view text);

 private:
  void Assign(const Group* first, const Group* last);
  Iterator Position(size_t index) const;
  void Splice(size_t first, size_t last, std::string_view packed, size_t count);

  std::unique_ptr<char[]> data_;
  std::uint32_t bytes_ = 0;
  std::uint32_t count_ = 0;
};

// The first group of a code in an object, or none; reads like a pointer.
class FoundGroup {
 public:
  FoundGroup() = default;
  FoundGroup(std::nullptr_t) {}
  explicit FoundGroup(const GroupView& view) : view_(view), found_(true) {}
  explicit operator bool() const { return found_; }
  const GroupView& operator*() const { return view_; }
  const GroupView* operator->() const { return &view_; }

 private:
  GroupView view_;
  bool found_ = false;
};

constexpr int kEntitiesSection = -1;
constexpr int kNotAnEntity = -2;

// An object's type (group 0). The kinds most drawings are made of point to
// one shared copy of their name; any other name is the object's own.
class TypeName {
 public:
  TypeName() = default;
  TypeName(std::string_view name) { Set(name); }
  TypeName(const char* name) : TypeName(std::string_view(name)) {}
  TypeName(const std::string& name) : TypeName(std::string_view(name)) {}
  TypeName(const TypeName& other) { *this = other; }
  TypeName(TypeName&& other) noexcept = default;
  TypeName& operator=(const TypeName& other);
  TypeName& operator=(TypeName&& other) noexcept = default;

  const std::string& str() const { return own_ ? *own_ : *shared_; }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  size_t size() const { return str().size(); }
  friend bool operator==(const TypeName& a, std::string_view b) { return a.str() == b; }

 private:
  const std::string* shared_ = &Empty();
  std::unique_ptr<std::string> own_;
  void Set(std::string_view name);
  static const std::string& Empty();
};

// The sub-entities of a complex entity, SEQEND last. Most objects have none
// and hold only a null pointer.
class HandleList {
 public:
  HandleList() = default;
  HandleList(const HandleList& other) { *this = other; }
  HandleList(HandleList&& other) noexcept = default;
  HandleList& operator=(const HandleList& other) {
    if (this != &other) list_ = other.list_ ? std::make_unique<std::vector<Handle>>(*other.list_) : nullptr;
    return *this;
  }
  HandleList& operator=(HandleList&& other) noexcept = default;

  const Handle* begin() const { return list_ ? list_->data() : nullptr; }
  const Handle* end() const { return begin() + size(); }
  size_t size() const { return list_ ? list_->size() : 0; }
  bool empty() const { return size() == 0; }
  Handle operator[](size_t index) const { return (*list_)[index]; }
  Handle& operator[](size_t index) { return (*list_)[index]; }
  Handle front() const { return list_->front(); }
  Handle back() const { return list_->back(); }
  void push_back(Handle handle) { Own().push_back(handle); }
  void insert(const Handle* at, Handle handle) {
    size_t index = at - begin();
    Own().insert(Own().begin() + static_cast<std::ptrdiff_t>(index), handle);
  }

 private:
  std::vector<Handle>& Own() {
    if (!list_) list_ = std::make_unique<std::vector<Handle>>();
    return *list_;
  }
  std::unique_ptr<std::vector<Handle>> list_;
};

struct Object {
  Handle handle = 0;
  TypeName type;                 // group 0
  GroupList groups;              // every group after group 0; extended data (>= 1000) last
  Handle parent = 0;             // the INSERT or POLYLINE an ATTRIB, VERTEX or SEQEND belongs to
  HandleList subs;               // sub-entities of a complex entity, SEQEND last
  int container = kNotAnEntity;  // kEntitiesSection or the index of a block
  std::uint32_t index = 0;       // position in its container (or in its parent's subs)
  bool erased = false;

  bool IsEntity() const { return container != kNotAnEntity; }
  FoundGroup Find(int code) const;
  // Gives the first group of `code` a new value; false when there is none.
  bool Set(int code, Value value);
  size_t IndexOf(int code) const;  // of the first group of `code`, or groups.size()
  size_t XDataStart() const;       // index of the first group >= 1000, or groups.size()
};

struct Block {
  Handle begin = 0;   // the BLOCK entity (name, base point, flags)
  Handle end = 0;     // ENDBLK
  Handle record = 0;  // its BLOCK_RECORD
  std::vector<Handle> entities;
};

// Entries (record handles or block indices) by case-folded name, in the order
// they were noted. A lookup checks each entry's current name and state, so an
// entry left behind by a rename or an erase is harmless; a new name is noted.
using NameIndex = std::unordered_map<std::string, std::vector<std::uint64_t>>;

struct Table {
  Table(std::string tableName, Handle tableHeader, std::vector<Handle> tableRecords = {})
      : name(std::move(tableName)), header(tableHeader), records(std::move(tableRecords)) {}
  std::string name;   // "LAYER", "BLOCK_RECORD", ...
  Handle header = 0;  // the TABLE object
  std::vector<Handle> records;
  mutable NameIndex byName;  // records[0, indexed) by name, kept up by lookups
  mutable size_t indexed = 0;
};

struct RawSection {
  std::string name;
  std::vector<Group> groups;
};

// A block definition or a complex entity being built by acdbEntMake.
struct PendingEntity {
  Object head;
  std::vector<Object> subs;
};
struct PendingMake {
  bool inBlock = false;
  std::vector<Group> blockGroups;            // of the BLOCK
  std::vector<PendingEntity> blockEntities;  // made since the BLOCK
  bool inComplex = false;
  PendingEntity complex;  // INSERT/POLYLINE and the subs so far
};

// Stored objects by handle: an open-addressed table of pointers, each
// entry's key read from its object (a few bytes per object, no node each).
class HandleIndex {
 public:
  Object* Find(Handle handle) const;
  void Put(Object* object);  // in place of an entry with the same handle
  void Reserve(size_t count);

 private:
  size_t SlotOf(Handle handle) const;
  void Grow(size_t slots);
  std::vector<Object*> slots_;
  size_t count_ = 0;
  int shift_ = 64;
};

struct Drawing {
  std::deque<Object> store;
  HandleIndex byHandle;
  std::vector<Group> header;   // HEADER variables, in order
  std::vector<Group> classes;  // CLASSES section, kept as read
  std::vector<Table> tables;
  std::vector<Block> blocks;
  std::vector<Handle> entities;  // ENTITIES section
  std::vector<Handle> objects;   // OBJECTS section
  std::vector<RawSection> otherSections;
  Handle nextHandle = 1;
  PendingMake pending;
  std::unordered_map<std::string, size_t> tableCursor;  // acdbTblNext position per table
  struct OpenState {
    int readers = 0;
    bool writer = false;
  };
  std::unordered_map<Handle, OpenState> openStates;  // objects opened through views
  std::unordered_set<Handle> highlighted;            // by acedRedraw mode 3, until mode 4
  mutable NameIndex blocksByName;                    // blocks[0, blocksIndexed) by name, kept up by lookups
  mutable size_t blocksIndexed = 0;
  mutable std::unordered_map<Handle, size_t> blockOfRecord;  // last found, checked before use

  Object* Get(Handle handle) const;
  Object& Add(Object object);  // gives it a handle when it has none and indexes it
  Handle NewHandle() { return nextHandle++; }

  Table* FindTable(std::string_view name);
  Object* FindRecord(std::string_view table, std::string_view name) const;
  int FindBlock(std::string_view name) const;  // block index, -1 when unknown
  int BlockOfRecord(Handle record) const;      // the block of a block record, -1 when none
  // Keeps the lookups by name right after a table record or a BLOCK got a new
  // name (group 2) in place; records and blocks added are found without it.
  void NoteName(const Object& object);
  Object* BlockEntity(int block) const { return Get(blocks[block].begin); }
  Handle ModelSpaceRecord() const;
  // Gives a block named `from` the name `to` everywhere it is written: its
  // BLOCK, its block record and every INSERT of it.
  void RenameBlock(int block, std::string_view from, std::string_view to);
  int BlockOfBegin(Handle begin) const;  // the block a BLOCK entity begins, -1 when none
  std::vector<Handle>& Container(int container) {
    return container == kEntitiesSection ? entities : blocks[container].entities;
  }
  // Adds a table record (groups after group 0, without handle and owner).
  Object& AddRecord(std::string_view table, std::vector<Group> groups);
  // Puts a made entity (and its subs) at the end of a container.
  Object& AppendEntity(int container, Object entity, std::vector<Object> subs = {});
  std::string EnsureLayer(std::string_view name);  // creates it when missing
};

// The drawing of the live database whose tag is in name[1], and the object
// name[0] names; null when either is unknown.
AcDbDatabase* DatabaseOfName(const ads_name name);
Object* ObjectOfName(const ads_name name, AcDbDatabase** database = nullptr);
void SetName(ads_name name, const AcDbDatabase* database, Handle handle);
long DatabaseTag(const AcDbDatabase* database);

std::string HandleText(Handle handle);
bool ParseHandle(std::string_view text, Handle* handle);

// Case-insensitive comparison of names (layers, blocks, applications).
bool SameName(std::string_view a, std::string_view b);
std::string Upper(std::string_view text);
// "*Model_Space" and the "*Paper_Space" blocks, in any case.
bool IsLayoutBlockName(std::string_view name);

// Group lists <-> result-buffer chains. A group whose code a result buffer
// cannot carry gives null (it stays in the drawing).
resbuf* ToResbuf(const GroupView& group, const AcDbDatabase* database);
// false when a reference names no object of the database, or the code
// carries no value.
bool FromResbuf(const resbuf* rb, const AcDbDatabase* database, Group* group);

// ERRNO values the host reports for failed entity, table and selection calls.
namespace errno_code {
constexpr int kBadName = 2, kEndOfEntities = 8, kEndOfBlock = 9, kNoLastEntity = 10, kBadHandle = 13,
              kDeletedEntity = 17, kBadTable = 18, kTypeChange = 24, kBadLayer = 25, kModifyDeleted = 31,
              kModifySubEntity = 32, kBadEntityType = 36, kIncompleteComplex = 38, kBadBlockName = 39,
              kDuplicateBlockName = 41, kMandatoryMissing = 47, kBadXData = 48, kBadXDataNesting = 49,
              kBadApplication = 50, kFilterEnd = 56, kFilterOperand = 57, kFilterOpcode = 58, kFilterNesting = 59,
              kFilterArguments = 61, kFilterGroup = 63;
}

// Why an entity was refused: the ERRNO value and a text for people.
struct EntityError {
  int code = 0;
  std::string text;
};

// Builds the stored group list of a new entity of `type` from the groups a
// caller gave (any order, subclass markers optional): handle, owner, subclass
// markers in their places, defaults for missing groups. `error` tells what is
// wrong when it returns false.
// Without a drawing (an entity not yet in a database) the references are
// checked later, by CheckEntity when it is appended; without a handle the
// handle group is left out.
bool NormalizeEntity(Drawing* drawing, const std::string& type, std::vector<Group> given, Handle owner, Object* out,
                     EntityError* error);
// True for the entity kinds whose group layout the drawing knows.
bool IsKnownEntityType(std::string_view type);
// Puts a group into a known entity at the end of the subclass it belongs to.
void InsertGroupInPlace(Object& entity, Group group);
// Sets the owner reference (the 330 group outside the reactor lists).
void SetOwner(Object& object, Handle owner);
// The groups a made or modified entity of a known kind must have, and the
// references it must keep valid (layer, block); false with *error otherwise.
bool CheckEntity(Drawing& drawing, Object& entity, EntityError* error);

// Extended data: visiting the groups of the named applications ("*" for all;
// null for none), and replacing the data of each application named in `xdata`
// (groups from 1001 on). ReplaceXData fails on an unregistered application.
bool ApplicationWanted(std::string_view application, const std::vector<std::string>& patterns);
template <typename Visit>
void ForEachXData(const Object& object, const std::vector<std::string>* applications, Visit visit) {
  if (!applications) return;
  bool wanted = false;
  for (auto it = object.groups.TailFrom(1000); it != object.groups.end(); ++it) {
    if (it->code == 1001) wanted = ApplicationWanted(TextOf(*it), *applications);
    if (wanted) visit(*it);
  }
}
// A null drawing skips the check of the applications (an object not yet in
// any database).
bool ReplaceXData(const Drawing* drawing, Object& object, const std::vector<Group>& xdata, EntityError* error);

// Builds the drawing of a new, empty database.
void BuildDefaultDrawing(Drawing& drawing);
// Adds what every drawing has and a file may lack: the standard tables and
// their default records, model and paper space, a block record for every
// block, the root dictionary with the layouts; subclass markers for entities
// of files written without them.
void CompleteDrawing(Drawing& drawing);
// The subclass marker of a table's records ("AcDbLayerTableRecord").
const char* RecordSubclass(std::string_view table);
// A new, empty block definition and its block record; returns its index.
int DefineBlock(Drawing& drawing, const std::string& name, std::vector<Group> beginGroups);

// DXF text <-> drawing.
// On failure *error says why (with the line number for a malformed file).
bool ReadDxfFile(std::FILE* file, Drawing& drawing, std::string* error);
std::string WriteDxfText(const Drawing& drawing);

}  // namespace arx::db
