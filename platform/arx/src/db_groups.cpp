// Group codes: what each holds, conversion to and from result buffers, and
// the subclass layout of the entity kinds the drawing builds itself.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

#include "base/text.h"
#include "db_internal.h"

namespace arx::db {

// Only the codes that open a point match. Its y and z codes do not: 10 is a point, while 20 and 30
// come out of KindOfCode as plain reals.
bool IsPointCode(int code) {
  return (code >= 10 && code <= 18) || (code >= 110 && code <= 112) || code == 210 || (code >= 1010 && code <= 1013);
}

// The ranges the drawing decides for itself are tested first, and only codes outside them are left
// to the host's acutValueKind. The point test has to lead, so that a code it accepts cannot be
// claimed by a later range.
static Kind KindOfCode(int code) {
  if (IsPointCode(code)) return Kind::Point;
  if (code >= 19 && code <= 59) return Kind::Real;  // lone y/z, elevation, thickness, sizes
  if (code >= 1014 && code <= 1059) return Kind::Real;
  if (code >= 330 && code <= 369) return Kind::Reference;
  if (code == 1004 || (code >= 310 && code <= 319)) return Kind::Binary;
  switch (acutValueKind(code)) {
    case ResbufValueKind::Real: return Kind::Real;
    case ResbufValueKind::Short: return Kind::Short;
    case ResbufValueKind::Long: return Kind::Long;
    // A code that reaches this line was refused by IsPointCode, so whatever the host calls it, it
    // is stored as a single coordinate.
    case ResbufValueKind::Point: return Kind::Real;
    default: return Kind::Text;  // kept as text, so that nothing unknown is altered
  }
}

// Looked up for every group read or written: the codes files use come from a table.
Kind KindOf(int code) {
  // Covers codes 0 to 1199, extended data included. Negative codes and codes from 1200 up are
  // worked out again on each call.
  constexpr int kTabled = 1200;
  static const auto table = [] {
    std::array<Kind, kTabled> kinds{};
    for (int c = 0; c < kTabled; ++c) kinds[c] = KindOfCode(c);
    return kinds;
  }();
  return code >= 0 && code < kTabled ? table[code] : KindOfCode(code);
}

// Points, texts and empty values give 0, so a result of 0 does not prove that the group holds a
// number.
double RealOf(const Group& group) {
  if (auto* v = std::get_if<double>(&group.value)) return *v;
  if (auto* v = std::get_if<std::int64_t>(&group.value)) return static_cast<double>(*v);
  return 0;
}

// Reals are cut toward zero, so 2.9 gives 2 and -2.9 gives -2. Texts are not parsed; they give 0
// like any other non-number.
std::int64_t IntOf(const Group& group) {
  if (auto* v = std::get_if<std::int64_t>(&group.value)) return *v;
  if (auto* v = std::get_if<double>(&group.value)) {
    // Saturated: a real beyond 64 bits has no integer of its own.
    if (std::isnan(*v)) return 0;
    // Both bounds lie just inside the 64-bit range of about 9.223e18, which keeps the cast defined
    // for infinities too. NaN has to be gone by now, because clamp would pass it through
    // unchanged.
    return static_cast<std::int64_t>(std::clamp(*v, -9.2e18, 9.2e18));
  }
  return 0;
}

// Returns a reference into the group, or to one shared empty string, so the result must not
// outlive a group that holds text.
const std::string& TextOf(const Group& group) {
  static const std::string empty;
  auto* v = std::get_if<std::string>(&group.value);
  return v ? *v : empty;
}

Point PointOf(const Group& group) {
  if (auto* v = std::get_if<Point>(&group.value)) return *v;
  return {};
}

double RealOf(const GroupView& group) {
  if (group.holds == GroupView::Holds::Real) return group.real;
  if (group.holds == GroupView::Holds::Integer) return static_cast<double>(group.integer);
  return 0;
}

std::int64_t IntOf(const GroupView& group) {
  if (group.holds == GroupView::Holds::Integer) return group.integer;
  // Goes through a temporary Group so that stored reals get the same NaN and saturation handling
  // as built ones.
  if (group.holds == GroupView::Holds::Real) return IntOf(Group{group.code, group.real});
  return 0;
}

std::string_view TextOf(const GroupView& group) {
  return group.holds == GroupView::Holds::Text ? group.text : std::string_view();
}

Point PointOf(const GroupView& group) { return group.holds == GroupView::Holds::Point ? group.point : Point{}; }

// The result holds a copy of the view, but its text still points into the packed list. Read or
// copy the text before changing the object's groups.
FoundGroup Object::Find(int code) const {
  auto it = groups.FindCode(code);
  return it == groups.end() ? FoundGroup() : FoundGroup(*it);
}

size_t Object::IndexOf(int code) const {
  auto it = groups.FindCode(code);
  return it == groups.end() ? groups.size() : it.index();
}

// Replaces the first match only and never adds a group. The value is stored as given, without a
// check against KindOf(code), so the caller must pass the alternative that suits the code.
bool Object::Set(int code, Value value) {
  size_t at = IndexOf(code);
  if (at == groups.size()) return false;
  groups.Replace(at, Group{static_cast<short>(code), std::move(value)});
  return true;
}

// Relies on extended data standing last in the list, since only the closing run of groups from
// 1000 up is found.
size_t Object::XDataStart() const { return groups.TailFrom(1000).index(); }

bool SameName(std::string_view a, std::string_view b) { return base::EqualsIgnoringCase(a, b); }

std::string Upper(std::string_view text) { return base::UpperAscii(text); }

// A 64-bit handle needs at most 16 hex digits, so the buffer cannot run out. to_chars writes lower
// case and no terminator, hence the explicit length and the upper-casing: 255 becomes "FF".
std::string HandleText(Handle handle) {
  char buffer[20];
  auto r = std::to_chars(buffer, buffer + sizeof buffer, handle, 16);
  return base::UpperAscii(std::string_view(buffer, r.ptr - buffer));
}

// The whole trimmed text must be hex digits. On false *handle may already have changed: "1G"
// stores 1 and then fails because the G is left over, so callers must look at the result first.
bool ParseHandle(std::string_view text, Handle* handle) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.remove_suffix(1);
  if (text.empty() || text.size() > 16) return false;
  auto r = std::from_chars(text.data(), text.data() + text.size(), *handle, 16);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// ---- result buffers ------------------------------------------------------------

static std::string HexOf(const char* bytes, int length) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(length * 2);
  for (int i = 0; i < length; ++i) {
    // Made unsigned first, since a negative char would shift to a negative index into the digits.
    auto b = static_cast<unsigned char>(bytes[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Gives -1 for anything that is not a hex digit; ToResbuf turns that into 0.
static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Whether a result buffer can carry the group: the host's reading of the
// code must agree with what the drawing keeps, or the buffer would be read,
// or released, as something else.
static bool Representable(int code) {
  ResbufValueKind kind = acutValueKind(code);
  if (kind == ResbufValueKind::None) return false;
  switch (KindOf(code)) {
    case Kind::Text: return kind == ResbufValueKind::String;
    case Kind::Binary: return kind == ResbufValueKind::Binary;
    case Kind::Reference: return kind == ResbufValueKind::Name;
    // Numbers and points own no memory and name no object, so it is enough that the host does not
    // see the code as text, binary data or an entity name.
    default: return kind != ResbufValueKind::String && kind != ResbufValueKind::Binary && kind != ResbufValueKind::Name;
  }
}

// Which member of the union is filled follows KindOf, the same choice FromResbuf makes when
// reading. The two switches must stay in step, or a value would be written as one type and read
// back as another.
resbuf* ToResbuf(const GroupView& group, const AcDbDatabase* database) {
  if (!Representable(group.code)) return nullptr;
  resbuf* rb = acutNewRb(group.code);
  switch (KindOf(group.code)) {
    case Kind::Point: {
      Point p = PointOf(group);
      rb->resval.rpoint[0] = p.x;
      rb->resval.rpoint[1] = p.y;
      rb->resval.rpoint[2] = p.z;
      break;
    }
    case Kind::Real: rb->resval.rreal = RealOf(group); break;
    case Kind::Short: rb->resval.rint = static_cast<short>(IntOf(group)); break;
    case Kind::Long: rb->resval.rlong = static_cast<long>(IntOf(group)); break;
    // References are stored as bare handles; the database is needed to turn one into a name that
    // the host can use.
    case Kind::Reference: SetName(rb->resval.rlname, database, static_cast<Handle>(IntOf(group))); break;
    case Kind::Binary: {
      std::string_view hex = TextOf(group);
      // Two digits make one byte, so an odd last digit is dropped: "ABC" gives a length of 1.
      int length = static_cast<int>(hex.size() / 2);
      rb->resval.rbinary.clen = static_cast<short>(length);
      rb->resval.rbinary.buf = static_cast<char*>(acad_malloc(length));
      // The first digit of each pair is the high half: "1F" gives 1 * 16 + 15 = 31. A character
      // that is no hex digit counts as 0.
      for (int i = 0; i < length; ++i)
        rb->resval.rbinary.buf[i] =
            static_cast<char>(std::max(0, HexDigit(hex[2 * i])) * 16 + std::max(0, HexDigit(hex[2 * i + 1])));
      break;
    }
    case Kind::Text: {
      std::string_view text = TextOf(group);
      // The view has no terminator of its own, so one byte more is allocated and the zero is set
      // by hand. The memory comes from acad_malloc because the host's allocator is the one that
      // deals with result-buffer strings.
      rb->resval.rstring = static_cast<char*>(acad_malloc(text.size() + 1));
      std::memcpy(rb->resval.rstring, text.data(), text.size());
      rb->resval.rstring[text.size()] = '\0';
      break;
    }
  }
  return rb;
}

bool FromResbuf(const resbuf* rb, const AcDbDatabase* database, Group* group) {
  // Code 0 is let through without the Representable test and is then read by whatever KindOf gives
  // for it.
  if (rb->restype != 0 && !Representable(rb->restype)) return false;
  // Set before the reference checks below, so after a false result the group may carry the new
  // code together with its old value.
  group->code = rb->restype;
  switch (KindOf(rb->restype)) {
    case Kind::Point:
      group->value = Point{rb->resval.rpoint[0], rb->resval.rpoint[1], rb->resval.rpoint[2]};
      return true;
    case Kind::Real: group->value = rb->resval.rreal; return true;
    case Kind::Short: group->value = static_cast<std::int64_t>(rb->resval.rint); return true;
    case Kind::Long: group->value = static_cast<std::int64_t>(rb->resval.rlong); return true;
    case Kind::Reference: {
      // A null name is a valid empty reference and becomes handle 0 rather than a failure.
      if (rb->resval.rlname[0] == 0) {
        group->value = std::int64_t{0};
        return true;
      }
      // A handle means something only in its own drawing, so a name carrying another database's
      // tag is refused even if the same handle exists here.
      if (rb->resval.rlname[1] != DatabaseTag(database)) return false;
      Object* target = ObjectOfName(rb->resval.rlname);
      if (!target) return false;
      group->value = static_cast<std::int64_t>(target->handle);
      return true;
    }
    case Kind::Binary:
      // The inverse of the binary case in ToResbuf: a byte of 31 becomes "1F". A null buffer gives
      // an empty text.
      group->value = rb->resval.rbinary.buf ? HexOf(rb->resval.rbinary.buf, rb->resval.rbinary.clen) : std::string();
      return true;
    case Kind::Text: group->value = std::string(rb->resval.rstring ? rb->resval.rstring : ""); return true;
  }
  return true;
}

// ---- the entity kinds the drawing builds ------------------------------------------

namespace {

// One subclass of an entity kind: its marker and the codes it holds; an empty
// code list holds every code no other subclass of the kind claims.
struct Subclass {
  const char* marker;
  std::vector<short> codes;
};

struct EntityLayout {
  const char* type;
  std::vector<Subclass> subclasses;
  std::vector<short> required;
};

// Subclasses stand in the order in which their markers are written. The first one of VERTEX lists
// only -100, a code NormalizeEntity throws away, so its marker is written with no groups after it
// and the rest goes to the second subclass.
const std::vector<EntityLayout>& Layouts() {
  static const std::vector<EntityLayout> layouts = {
      {"LINE", {{"AcDbLine", {}}}, {10, 11}},
      {"POINT", {{"AcDbPoint", {}}}, {10}},
      {"CIRCLE", {{"AcDbCircle", {}}}, {10, 40}},
      {"ARC", {{"AcDbCircle", {}}, {"AcDbArc", {50, 51}}}, {10, 40, 50, 51}},
      {"TEXT", {{"AcDbText", {}}, {"AcDbText", {73}}}, {10, 1}},
      {"ATTDEF", {{"AcDbText", {}}, {"AcDbAttributeDefinition", {3, 2, 70, 73, 74, 280}}}, {10, 2}},
      {"ATTRIB", {{"AcDbText", {}}, {"AcDbAttribute", {2, 70, 73, 74, 280}}}, {10, 2}},
      {"MTEXT", {{"AcDbMText", {}}}, {10}},
      {"INSERT", {{"AcDbBlockReference", {}}}, {2, 10}},
      {"POLYLINE", {{"AcDb2dPolyline", {}}}, {}},
      {"VERTEX", {{"AcDbVertex", {-100}}, {"AcDb2dVertex", {}}}, {10}},
      {"SEQEND", {}, {}},
      {"LWPOLYLINE", {{"AcDbPolyline", {}}}, {}},
  };
  return layouts;
}

// Types are compared exactly, case included. The pointer stays valid for the whole run, as the
// layouts are built once and never changed.
const EntityLayout* LayoutOf(std::string_view type) {
  for (const auto& layout : Layouts())
    if (type == layout.type) return &layout;
  return nullptr;
}

// Groups of the AcDbEntity subclass: layer, linetype, colour, space, ...
bool IsCommonEntityCode(int code) {
  // Callers test this set before they ask SubclassOf, so a code added here moves to AcDbEntity for
  // every kind, even if a layout lists it.
  static const std::set<int> codes = {6, 8, 48, 60, 62, 67, 92, 160, 284, 347, 348, 370, 380, 390, 410, 420, 430, 440};
  return codes.count(code) != 0;
}

// The subclass markers of a kind whose marker depends on its flags.
const char* MarkerFor(const std::string& type, size_t subclass, const std::vector<Group>& groups,
                      const char* fallback) {
  // The last 70 group wins. With none the flags stay 0, which selects the plain 2D markers.
  int flags = 0;
  for (const auto& g : groups)
    if (g.code == 70) flags = static_cast<int>(IntOf(g));
  if (type == "POLYLINE") {
    // The tests run in order of precedence, and bits without a test are ignored: flags 9, which is
    // 8 + 1, give AcDb3dPolyline.
    if (flags & 64) return "AcDbPolyFaceMesh";
    if (flags & 16) return "AcDbPolygonMesh";
    return (flags & 8) ? "AcDb3dPolyline" : "AcDb2dPolyline";
  }
  // Only the second marker of a VERTEX varies. Bit 128 alone marks a face record, while 128 + 64 =
  // 192 is a mesh vertex.
  if (type == "VERTEX" && subclass == 1) {
    if (flags & 128) return (flags & 64) ? "AcDbPolyFaceMeshVertex" : "AcDbFaceRecord";
    if (flags & 64) return "AcDbPolyFaceMeshVertex";
    return (flags & 32) ? "AcDb3dPolylineVertex" : "AcDb2dVertex";
  }
  return fallback;
}

// A code listed by a subclass beats the catch-all: in ATTDEF 73 gives 1, while 10 is listed
// nowhere and gives 0. A layout without subclasses also gives 0, which is then no valid index, so
// NormalizeEntity tests for that case beforehand.
size_t SubclassOf(const EntityLayout& layout, int code) {
  size_t rest = 0;
  for (size_t i = 0; i < layout.subclasses.size(); ++i) {
    const auto& codes = layout.subclasses[i].codes;
    if (codes.empty()) rest = i;
    else if (std::find(codes.begin(), codes.end(), code) != codes.end()) return i;
  }
  return rest;
}

// Adds only what is absent and never overwrites a caller's group. It has to run before the groups
// are sorted, as the defaults are simply appended and rely on the sorting to reach their subclass.
void AddDefaults(const std::string& type, std::vector<Group>& groups) {
  auto has = [&](int code) {
    return std::any_of(groups.begin(), groups.end(), [&](const Group& g) { return g.code == code; });
  };
  if (!has(8)) groups.push_back({8, std::string("0")});
  if ((type == "TEXT" || type == "ATTDEF" || type == "ATTRIB" || type == "MTEXT") && !has(40))
    groups.push_back({40, 2.5});
  if ((type == "ATTDEF" || type == "ATTRIB") && !has(1)) groups.push_back({1, std::string()});
  if (type == "ATTDEF" && !has(3)) groups.push_back({3, std::string()});
  if ((type == "ATTDEF" || type == "ATTRIB") && !has(70)) groups.push_back({70, std::int64_t{0}});
  if (type == "POLYLINE") {
    if (!has(66)) groups.push_back({66, std::int64_t{1}});
    if (!has(10)) groups.push_back({10, Point{}});
    if (!has(70)) groups.push_back({70, std::int64_t{0}});
  }
  if (type == "LWPOLYLINE" && !has(70)) groups.push_back({70, std::int64_t{0}});
}

// The count comes from the 10 groups themselves; a 90 given by the caller is overwritten, not
// believed.
void SetVertexCount(std::vector<Group>& groups) {
  std::int64_t count = 0;
  for (auto& g : groups)
    if (g.code == 10) {
      ++count;
      // The z is cleared and the point marked flat, so that it is written without a z.
      if (auto* p = std::get_if<Point>(&g.value)) *p = Point{p->x, p->y, 0, true};
    }
  for (auto& g : groups)
    if (g.code == 90) {
      g.value = count;
      return;
    }
  // With no 90 present the count goes before the first 10 or 70, which puts it inside the subclass
  // that holds them. If neither exists it goes to the end.
  auto first = std::find_if(groups.begin(), groups.end(), [](const Group& g) { return g.code == 10 || g.code == 70; });
  // Built in place: a moved-in temporary trips the compiler's uninitialised-value warning.
  Group& vertexCount = *groups.emplace(first);
  vertexCount.code = 90;
  vertexCount.value = count;
}

}  // namespace

bool IsKnownEntityType(std::string_view type) { return LayoutOf(type) != nullptr; }

// Sorts the given groups into piles and joins these again as handle, reactors, owner, common
// groups, subclasses and extended data. Groups in the same pile keep the order the caller gave
// them.
bool NormalizeEntity(Drawing* drawing, const std::string& type, std::vector<Group> given, Handle owner, Object* out,
                     EntityError* error) {
  const EntityLayout* layout = LayoutOf(type);
  if (!layout) {
    *error = {errno_code::kBadEntityType, "cannot make an entity of type " + type};
    return false;
  }
  std::vector<Group> common, xdata, reactors;
  std::vector<std::vector<Group>> parts(layout->subclasses.size());
  AddDefaults(type, given);
  for (auto& g : given) {
    // Markers and handles are written afresh below and the type lives outside the list, so copies
    // from the caller would only be duplicates.
    if (g.code == 100 || g.code == 5 || g.code == 105 || g.code == 0 || g.code < 0) continue;
    // With an owner given, the caller's 330 groups make way for the one written below.
    if (g.code == 330 && owner) continue;
    if (g.code >= 1000) xdata.push_back(std::move(g));
    else if (g.code == 102 || g.code == 330 || g.code == 360) reactors.push_back(std::move(g));
    else if (IsCommonEntityCode(g.code) || parts.empty()) common.push_back(std::move(g));
    else parts[SubclassOf(*layout, g.code)].push_back(std::move(g));
  }
  out->type = type;
  std::vector<Group> groups;
  if (out->handle) groups.push_back({5, HandleText(out->handle)});
  for (auto& g : reactors) groups.push_back(std::move(g));
  if (owner) {
    Group& ownerGroup = groups.emplace_back();
    ownerGroup.code = 330;
    ownerGroup.value = static_cast<std::int64_t>(owner);
  }
  groups.push_back({100, std::string("AcDbEntity")});
  for (auto& g : common) groups.push_back(std::move(g));
  // Collected before the parts are moved out, so that MarkerFor can see the flags whichever
  // subclass holds them.
  std::vector<Group> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  for (size_t i = 0; i < parts.size(); ++i) {
    groups.push_back({100, std::string(MarkerFor(type, i, all, layout->subclasses[i].marker))});
    for (auto& g : parts[i]) groups.push_back(std::move(g));
  }
  for (auto& g : xdata) groups.push_back(std::move(g));
  out->groups = groups;
  // Without a drawing nothing is checked here, not even the required groups. When the check fails,
  // *out has already been filled.
  return !drawing || CheckEntity(*drawing, *out, error);
}

// Not a pure test: on the way it can replace the layer name by the one EnsureLayer returns, and it
// recounts the vertices of an LWPOLYLINE. Kinds without a layout pass untouched.
bool CheckEntity(Drawing& drawing, Object& entity, EntityError* error) {
  const EntityLayout* layout = LayoutOf(entity.type);
  if (!layout) return true;
  for (short code : layout->required)
    if (!entity.Find(code)) {
      *error = {errno_code::kMandatoryMissing, entity.type.str() + " needs group " + std::to_string(code)};
      return false;
    }
  // The text of `layer` views the packed list, so it must not be read again once the layer has
  // been set below.
  FoundGroup layer = entity.Find(8);
  if (layer && TextOf(*layer).empty()) {
    *error = {errno_code::kBadLayer, "empty layer name"};
    return false;
  }
  if (entity.type == "INSERT") {
    // Find(2) cannot be empty here, because the layout of INSERT requires group 2 and the loop
    // above has checked it.
    std::string name(TextOf(*entity.Find(2)));
    int block = drawing.FindBlock(name);
    if (block < 0 || IsLayoutBlockName(name)) {
      *error = {errno_code::kBadBlockName, "no block \"" + name + "\""};
      return false;
    }
  }
  // Only a valid entity creates its layer.
  if (layer) entity.Set(8, drawing.EnsureLayer(TextOf(*layer)));
  if (entity.type == "LWPOLYLINE") {
    // Unpacked, edited and packed again in one go, since every change to a packed list rewrites
    // it.
    std::vector<Group> groups = entity.groups.ToVector();
    SetVertexCount(groups);
    entity.groups = groups;
  }
  return true;
}

void SetOwner(Object& object, Handle owner) {
  // The alternative is named because a Handle is unsigned and would not select the signed integer
  // by itself.
  Group ownerGroup{330, Value(std::in_place_type<std::int64_t>, owner)};
  int depth = 0;
  for (auto it = object.groups.begin(); it != object.groups.end(); ++it) {
    const GroupView& g = *it;
    // Tracks the 102 brackets: "{ACAD_REACTORS" raises the depth to 1 and "}" brings it back to 0.
    // A 330 in between is a reactor, not the owner.
    if (g.code == 102) depth += TextOf(g).starts_with("{") ? 1 : -1;
    else if (g.code == 330 && depth == 0) {
      // The change invalidates the iterator and the view `g`, so the function must return at once;
      // the same holds for the insertion below.
      object.groups.Replace(it.index(), ownerGroup);
      return;
    } else if (g.code == 100 || g.code >= 1000) {
      // No owner can follow the first marker, as a 330 there is subclass data. So 5, 100 becomes
      // 5, 330, 100.
      object.groups.Insert(it.index(), ownerGroup);
      return;
    }
  }
  object.groups.push_back(ownerGroup);
}

void InsertGroupInPlace(Object& entity, Group group) {
  // The fallback position: after all the entity's own groups and ahead of its extended data.
  size_t end = entity.XDataStart();
  const EntityLayout* layout = LayoutOf(entity.type);
  if (!layout || group.code >= 1000) {
    entity.groups.Insert(end, group);
    return;
  }
  // The subclass the code belongs to: AcDbEntity for common codes, else by
  // the layout; the group goes before the next subclass marker.
  size_t wanted = IsCommonEntityCode(group.code) ? 0 : SubclassOf(*layout, group.code) + 1;
  // `seen` counts the markers passed. In an ARC, code 40 has wanted = 1 and stops at the third
  // marker, AcDbArc, when seen is 2. Code 50 has wanted = 2, finds no further marker and keeps
  // `end`.
  size_t seen = 0, position = end;
  for (auto it = entity.groups.begin(); it != entity.groups.end() && it.index() < end; ++it) {
    if (it->code != 100) continue;
    if (seen == wanted + 1) {
      position = it.index();
      break;
    }
    ++seen;
  }
  entity.groups.Insert(position, group);
}

}  // namespace arx::db
