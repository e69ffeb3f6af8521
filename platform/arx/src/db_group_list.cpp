// The compact parts of stored objects: the packed group lists (each group is
// its code in two bytes, a tag telling how its value is packed, and the
// value's bytes) and the type names shared by the usual kinds.
#include <algorithm>
#include <cstring>

#include "db_internal.h"

namespace arx::db {
namespace {

// Packs groups one after another into a single byte buffer and reads them back through iterators
// that decode one group at a time. Pack chooses the smallest tag that holds a value, Decode
// reverses it, and PastGroup skips a group by its tag, so these three must agree on the size of
// each tag. Changes build new bytes, which AssignPacked then puts in place of the old buffer, so
// iterators and text views taken earlier become invalid. TypeName saves space in a similar way by
// pointing at shared strings for the usual kinds.
enum Tag : std::uint8_t { kNothing, kReal, kPoint3, kPoint2, kFlatPoint3, kInt8, kInt32, kInt64, kText, kCommonText };

// Subclass markers and reactor brackets, which stand in nearly every object:
// packed as their place in this list.
constexpr std::string_view kCommonTexts[] = {"AcDbEntity",
                                             "AcDbText",
                                             "AcDbAttribute",
                                             "AcDbAttributeDefinition",
                                             "AcDbBlockReference",
                                             "AcDbPolyline",
                                             "AcDbLine",
                                             "AcDbCircle",
                                             "AcDbArc",
                                             "AcDbPoint",
                                             "AcDbMText",
                                             "AcDbVertex",
                                             "AcDb2dVertex",
                                             "AcDb3dPolylineVertex",
                                             "AcDb2dPolyline",
                                             "AcDb3dPolyline",
                                             "AcDbPolyFaceMesh",
                                             "AcDbPolyFaceMeshVertex",
                                             "AcDbPolygonMesh",
                                             "AcDbPolygonMeshVertex",
                                             "AcDbFaceRecord",
                                             "AcDbSequenceEnd",
                                             "AcDbBlockBegin",
                                             "AcDbBlockEnd",
                                             "AcDbSymbolTable",
                                             "AcDbSymbolTableRecord",
                                             "AcDbBlockTableRecord",
                                             "AcDbLayerTableRecord",
                                             "AcDbLinetypeTableRecord",
                                             "AcDbTextStyleTableRecord",
                                             "AcDbViewTableRecord",
                                             "AcDbViewportTableRecord",
                                             "AcDbUCSTableRecord",
                                             "AcDbRegAppTableRecord",
                                             "AcDbDimStyleTable",
                                             "AcDbDimStyleTableRecord",
                                             "AcDbDictionary",
                                             "AcDbPlotSettings",
                                             "AcDbLayout",
                                             "AcDbHatch",
                                             "AcDbDimension",
                                             "AcDbAlignedDimension",
                                             "AcDbRotatedDimension",
                                             "AcDbTrace",
                                             "AcDbFace",
                                             "AcDbSpline",
                                             "AcDbEllipse",
                                             "AcDbRasterImage",
                                             "AcDbViewport",
                                             "AcDbXrecord",
                                             "{ACAD_REACTORS",
                                             "{ACAD_XDICTIONARY",
                                             "}"};

// The place of a text in kCommonTexts, or -1.
int CommonTextIndex(short code, std::string_view text) {
  // Other codes are never looked up, so a text "}" in group 1 is stored in full.
  if (code != 100 && code != 102) return -1;
  for (size_t i = 0; i < std::size(kCommonTexts); ++i)
    if (kCommonTexts[i] == text) return static_cast<int>(i);
  return -1;
}

template <typename T>
void PutRaw(std::string& out, T value) {
  char bytes[sizeof(T)];
  // Copied byte by byte because values in the buffer are not aligned. They keep the machine's own
  // byte order.
  std::memcpy(bytes, &value, sizeof(T));
  out.append(bytes, sizeof(T));
}

template <typename T>
T GetRaw(const char*& at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  // Moves the caller's pointer past the value, so successive reads follow the order in which the
  // values were packed.
  at += sizeof(T);
  return value;
}

void PutHead(std::string& out, short code, Tag tag) {
  // The head takes three bytes: two for the code and one for the tag.
  PutRaw<std::int16_t>(out, code);
  out += static_cast<char>(tag);
}

void PutLength(std::string& out, size_t length) {
  // Writes seven bits per byte, lowest first, with the high bit meaning that more follow. Lengths
  // below 128 take one byte; 300 becomes 0xAC (44 plus the high bit) and then 0x02.
  while (length >= 0x80) {
    out += static_cast<char>(0x80 | (length & 0x7F));
    length >>= 7;
  }
  out += static_cast<char>(length);
}

size_t GetLength(const char*& at) {
  size_t length = 0;
  for (int shift = 0;; shift += 7) {
    auto byte = static_cast<unsigned char>(*at++);
    // Puts the parts together again: 0xAC gives 44, and 0x02 shifted by 7 adds 256, making 300.
    // There is no bound on the reading, so `at` must stand at a length written by PutLength.
    length |= static_cast<size_t>(byte & 0x7F) << shift;
    if (!(byte & 0x80)) return length;
  }
}

}  // namespace

GroupView::GroupView(const Group& group) : code(group.code) {
  if (auto* v = std::get_if<double>(&group.value)) {
    holds = Holds::Real;
    real = *v;
  } else if (auto* p = std::get_if<Point>(&group.value)) {
    holds = Holds::Point;
    point = *p;
  } else if (auto* i = std::get_if<std::int64_t>(&group.value)) {
    holds = Holds::Integer;
    integer = *i;
  } else if (auto* s = std::get_if<std::string>(&group.value)) {
    holds = Holds::Text;
    // Only a view of the group's string is kept, so the Group must outlive this GroupView.
    text = *s;
  }
}

Group ToGroup(const GroupView& group) {
  switch (group.holds) {
    case GroupView::Holds::Real: return {group.code, group.real};
    case GroupView::Holds::Point: return {group.code, group.point};
    case GroupView::Holds::Integer: return {group.code, group.integer};
    // The text is copied, so the result stays valid after the list it came from has changed.
    case GroupView::Holds::Text: return {group.code, std::string(group.text)};
    case GroupView::Holds::Nothing: break;
  }
  return {group.code, {}};
}

void GroupList::PackReal(std::string& out, short code, double value) {
  PutHead(out, code, kReal);
  PutRaw(out, value);
}

void GroupList::PackPoint(std::string& out, short code, const Point& point) {
  // A flat point at height 0 drops its z and takes 19 bytes instead of 27. A flat point at another
  // height keeps z but has its own tag, so the flat mark survives.
  bool flatAtZero = point.flat && point.z == 0;
  PutHead(out, code, flatAtZero ? kPoint2 : point.flat ? kFlatPoint3 : kPoint3);
  PutRaw(out, point.x);
  PutRaw(out, point.y);
  if (!flatAtZero) PutRaw(out, point.z);
}

void GroupList::PackInteger(std::string& out, short code, std::int64_t value) {
  // The narrowest width that fits is used: 127 takes 4 bytes with its head, 128 takes 7, and
  // values beyond 32 bits take 11. Reading widens them to 64 bits again, so the width is not
  // visible outside.
  if (value >= INT8_MIN && value <= INT8_MAX) {
    PutHead(out, code, kInt8);
    PutRaw(out, static_cast<std::int8_t>(value));
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    PutHead(out, code, kInt32);
    PutRaw(out, static_cast<std::int32_t>(value));
  } else {
    PutHead(out, code, kInt64);
    PutRaw(out, value);
  }
}

void GroupList::PackText(std::string& out, short code, std::string_view text) {
  if (int common = CommonTextIndex(code, text); common >= 0) {
    PutHead(out, code, kCommonText);
    // The place is stored in one byte, so kCommonTexts can have at most 256 entries. "AcDbLine" in
    // group 100 is place 6 and takes 4 bytes instead of 12.
    out += static_cast<char>(common);
    return;
  }
  PutHead(out, code, kText);
  PutLength(out, text.size());
  out.append(text);
}

void GroupList::Pack(std::string& out, const Group& group) {
  if (auto* v = std::get_if<double>(&group.value)) PackReal(out, group.code, *v);
  else if (auto* p = std::get_if<Point>(&group.value)) PackPoint(out, group.code, *p);
  else if (auto* i = std::get_if<std::int64_t>(&group.value)) PackInteger(out, group.code, *i);
  else if (auto* s = std::get_if<std::string>(&group.value)) PackText(out, group.code, *s);
  else PutHead(out, group.code, kNothing);
}

void GroupList::Iterator::Decode() {
  // At the end there is nothing to read; the view keeps what it held before and must not be used.
  if (at_ == end_) return;
  // Only the fields of what the group holds are set: the others are never read.
  const char* at = at_;
  view_.code = GetRaw<std::int16_t>(at);
  auto tag = static_cast<Tag>(*at++);
  switch (tag) {
    case kReal:
      view_.holds = GroupView::Holds::Real;
      view_.real = GetRaw<double>(at);
      break;
    case kPoint3:
    case kPoint2:
    case kFlatPoint3:
      view_.holds = GroupView::Holds::Point;
      view_.point.x = GetRaw<double>(at);
      view_.point.y = GetRaw<double>(at);
      // The missing z of a kPoint2 is given back as 0, and no bytes are read for it.
      view_.point.z = tag == kPoint2 ? 0 : GetRaw<double>(at);
      // Both shorter forms and kFlatPoint3 came from flat points; kPoint3 alone did not.
      view_.point.flat = tag != kPoint3;
      break;
    case kInt8:
    case kInt32:
    case kInt64:
      view_.holds = GroupView::Holds::Integer;
      view_.integer = tag == kInt8    ? GetRaw<std::int8_t>(at)
                      : tag == kInt32 ? GetRaw<std::int32_t>(at)
                                      : GetRaw<std::int64_t>(at);
      break;
    case kText: {
      view_.holds = GroupView::Holds::Text;
      size_t length = GetLength(at);
      // The view points straight into the packed buffer, so it holds only until the list is
      // changed or destroyed.
      view_.text = std::string_view(at, length);
      at += length;
      break;
    }
    case kCommonText:
      view_.holds = GroupView::Holds::Text;
      // The byte is read as unsigned, since a plain char could turn places from 128 up into
      // negative indexes.
      view_.text = kCommonTexts[static_cast<unsigned char>(*at++)];
      break;
    case kNothing: view_.holds = GroupView::Holds::Nothing; break;
  }
  // Remembers where the next group begins, so operator++ need not work out the size again.
  next_ = at;
}

// Where the group at `at` ends, read from its tag alone.
static const char* PastGroup(const char* at) {
  // Skips the code without reading it. For the text "abc" the steps are 2 bytes of code, 1 of tag,
  // 1 of length and 3 of text.
  at += sizeof(std::int16_t);
  switch (static_cast<Tag>(*at++)) {
    case kReal: return at + sizeof(double);
    case kPoint3:
    case kFlatPoint3: return at + 3 * sizeof(double);
    case kPoint2: return at + 2 * sizeof(double);
    case kInt8: return at + 1;
    case kInt32: return at + 4;
    case kInt64: return at + 8;
    case kText: {
      // GetLength moves `at` past the length bytes, so only the text itself remains to be added.
      size_t length = GetLength(at);
      return at + length;
    }
    case kCommonText: return at + 1;
    case kNothing: break;
  }
  return at;
}

GroupList::Iterator GroupList::FindCode(int code, const Iterator& from) const {
  const char* at = from.bytes();
  const char* end = data_.get() + bytes_;
  // The search includes the group at `from`, so to find a further match the caller must start one
  // past the last. `from` must belong to this list, as the end is taken from this list's buffer.
  for (size_t index = from.index(); at != end; ++index, at = PastGroup(at)) {
    std::int16_t stored;
    // Only the code is compared; values that do not match are skipped without being decoded.
    std::memcpy(&stored, at, sizeof stored);
    if (stored == code) return Iterator(at, end, index);
  }
  return this->end();
}

GroupList::Iterator GroupList::TailFrom(int code) const {
  const char* at = data_.get();
  const char* end = at + bytes_;
  const char* tail = end;
  size_t tailIndex = count_;
  for (size_t index = 0; at != end; ++index, at = PastGroup(at)) {
    std::int16_t stored;
    std::memcpy(&stored, at, sizeof stored);
    // A lower code discards the start found so far, and the next code that is high enough begins a
    // new run. For codes 5, 8, 1001, 1070 and a limit of 1000 the run begins at index 2.
    if (stored < code) tail = end;
    else if (tail == end) tail = at, tailIndex = index;
  }
  return Iterator(tail, end, tailIndex);
}

GroupList::Iterator& GroupList::Iterator::operator++() {
  // Relies on next_ from the last Decode, which then reads the new group and sets next_ again.
  at_ = next_;
  ++index_;
  Decode();
  return *this;
}

GroupList& GroupList::operator=(const GroupList& other) {
  if (this == &other) return *this;
  // The packed bytes are copied as they are, with no unpacking.
  AssignPacked(std::string_view(other.data_.get(), other.bytes_), other.count_);
  return *this;
}

void GroupList::AssignPacked(std::string_view packed, size_t count) {
  // An empty list holds no buffer at all, so its begin and end are both null pointers and compare
  // equal.
  auto data = packed.empty() ? nullptr : std::make_unique<char[]>(packed.size());
  if (!packed.empty()) std::memcpy(data.get(), packed.data(), packed.size());
  // The old buffer is released only after the new one is filled, so `packed` may be a view into
  // this very list.
  data_ = std::move(data);
  bytes_ = static_cast<std::uint32_t>(packed.size());
  count_ = static_cast<std::uint32_t>(count);
}

void GroupList::Assign(const Group* first, const Group* last) {
  std::string packed;
  for (const Group* g = first; g != last; ++g) Pack(packed, *g);
  // The count is passed along because the bytes alone do not tell how many groups they hold.
  AssignPacked(packed, last - first);
}

std::vector<Group> GroupList::ToVector() const {
  std::vector<Group> out;
  out.reserve(count_);
  for (const GroupView& g : *this) out.push_back(ToGroup(g));
  return out;
}

GroupList::Iterator GroupList::Position(size_t index) const {
  // Groups differ in length, so an index is reached only by walking from the start. An index past
  // the last group gives the end.
  Iterator it = begin();
  for (size_t i = 0; i < index && it != end(); ++i) ++it;
  return it;
}

// Puts `packed` (of `count` groups) in place of the groups [first, last).
void GroupList::Splice(size_t first, size_t last, std::string_view packed, size_t count) {
  // `last` must be limited before `first`, which is then limited by it. In a list of 5, a range of
  // 7 to 9 becomes 5 to 5, so the new groups are appended.
  last = std::min<size_t>(last, count_);
  first = std::min(first, last);
  // Group positions become byte offsets; the bytes before `from` and from `to` on are copied
  // unchanged around the new ones.
  size_t from = Position(first).bytes() - data_.get();
  size_t to = Position(last).bytes() - data_.get();
  std::string joined;
  joined.reserve(bytes_ - (to - from) + packed.size());
  joined.append(data_.get(), from);
  joined.append(packed);
  joined.append(data_.get() + to, bytes_ - to);
  // In a list of 5, putting 3 groups in place of [1, 3) gives a count of 5 - 2 + 3 = 6.
  AssignPacked(joined, count_ - (last - first) + count);
}

void GroupList::Insert(size_t index, const Group* first, const Group* last) {
  std::string packed;
  for (const Group* g = first; g != last; ++g) Pack(packed, *g);
  // An empty range removes nothing, and an index beyond the end appends.
  Splice(index, index, packed, last - first);
}

void GroupList::Replace(size_t index, const Group& group) {
  std::string packed;
  Pack(packed, group);
  // The new group may pack to another size than the old one, which is why the list is rebuilt
  // instead of being overwritten in place. An index at or past the end adds the group.
  Splice(index, index + 1, packed, 1);
}

void GroupList::Erase(size_t first, size_t last) { Splice(first, last, {}, 0); }

namespace {
// Ordered by how often they come in drawings.
const std::string kSharedTypes[] = {
    "ATTRIB",        "INSERT",       "SEQEND",  "LWPOLYLINE", "TEXT",   "VERTEX",  "LINE",
    "POLYLINE",      "CIRCLE",       "ARC",     "POINT",      "MTEXT",  "HATCH",   "DIMENSION",
    "SOLID",         "3DFACE",       "SPLINE",  "ELLIPSE",    "ATTDEF", "BLOCK",   "ENDBLK",
    "LAYER",         "BLOCK_RECORD", "LTYPE",   "STYLE",      "TABLE",  "VIEW",    "UCS",
    "APPID",         "DIMSTYLE",     "VPORT",   "DICTIONARY", "LAYOUT", "XRECORD", "ACDBPLACEHOLDER",
    "DICTIONARYVAR", "MLINESTYLE",   "VIEWPORT"};
}  // namespace

const std::string& TypeName::Empty() {
  // A single string that lives as long as the program, so the returned reference stays valid.
  static const std::string empty;
  return empty;
}

void TypeName::Set(std::string_view name) {
  // The comparison is exact, so "Line" does not match "LINE" and would get a string of its own.
  for (const std::string& shared : kSharedTypes)
    if (shared == name) {
      shared_ = &shared;
      return;
    }
  own_ = std::make_unique<std::string>(name);
}

TypeName& TypeName::operator=(const TypeName& other) {
  if (this == &other) return *this;
  // The pointer can be shared between objects because it refers to the constant kSharedTypes; an
  // own string has one owner and is copied instead.
  shared_ = other.shared_;
  own_ = other.own_ ? std::make_unique<std::string>(*other.own_) : nullptr;
  return *this;
}

}  // namespace arx::db
