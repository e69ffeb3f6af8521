// Object views over the stored group-code lists.
#include <algorithm>
#include <cstring>

#include "arx/dbobjects.h"
#include "arx/host.h"
#include "db_internal.h"

using namespace arx::db;

namespace {

// Angles cross this constant at the interface: rotations and obliques are radians in the methods
// but degrees in the stored groups.
constexpr double kPi = 3.14159265358979323846;

// Passes a missing database on as a missing drawing, so setXData can hand the result straight to
// ReplaceXData without a test of its own.
Drawing* DrawingOf(AcDbDatabase* database) { return database ? &database->drawing() : nullptr; }

// The database a view looks names up in: its own, or for a new object the
// working database.
AcDbDatabase* LookupDatabase(const AcDbObject& object) {
  // The result can still be null when there is no working database either, which is why callers
  // such as layerId() and textStyle() test it before looking anything up.
  return object.database() ? object.database() : arx::CurrentDatabase();
}

// Finds the owner by the first 330 group outside any 102 bracket, and only before the first 100
// marker. With 102 "{ACAD_REACTORS", 330 1F, 102 "}", 330 2A, the depth is 1 at 1F, so that one is
// passed over, and 2A is returned. Without such a group the parent handle recorded in memory is
// used.
Handle OwnerHandle(const Object& object) {
  int depth = 0;
  for (const auto& g : object.groups) {
    // A 102 text beginning with a brace opens a bracket and any other 102 text closes one; the 330
    // groups inside are not the owner.
    if (g.code == 102) depth += TextOf(g).starts_with("{") ? 1 : -1;
    else if (g.code == 330 && depth == 0) return static_cast<Handle>(IntOf(g));
    else if (g.code == 100) break;
  }
  return object.parent;
}

// A new entity's group list, laid out as the drawing stores it.
std::unique_ptr<Object> NewEntity(const char* type, std::vector<Group> groups) {
  // The entity belongs to no drawing yet, so it is normalized against a null one and the error is
  // dropped. Checks against a real drawing come later, when appendAcDbEntity() or AppendSub() runs
  // CheckEntity.
  auto object = std::make_unique<Object>();
  EntityError ignored;
  NormalizeEntity(nullptr, type, std::move(groups), 0, object.get(), &ignored);
  return object;
}

// Pt, Re, In and Tx fix the variant type a group holds: point, real, integer or text. Using In for
// an integer code matters because a plain double would be stored as a real.
Group Pt(short code, const AcGePoint3d& p) { return {code, Point{p.x, p.y, p.z}}; }
Group Re(short code, double v) { return {code, v}; }
Group In(short code, std::int64_t v) { return {code, v}; }
Group Tx(short code, std::string v) { return {code, std::move(v)}; }

// Turns a record id into the name that entities store, since styles and blocks are referred to by
// name in groups 7 and 2 and not by handle. An invalid id or a record without group 2 gives an
// empty string, which the setters treat as invalid input.
std::string RecordName(const AcDbObjectId& id) {
  if (!id.isValid()) return "";
  const Object* record = id.database()->drawing().Get(id.handle());
  FoundGroup name = record ? record->Find(2) : nullptr;
  return name ? std::string(TextOf(*name)) : "";
}

// Accepts 1 to 255 bytes with none of the listed characters. The asterisk is among them, so a name
// such as *Model_Space cannot be given through setName() or add().
bool ValidSymbolName(const char* name) {
  if (!name || !*name || std::strlen(name) > 255) return false;
  for (const char* c = name; *c; ++c)
    if (std::string_view("<>/\\\":;?*|,=`").find(*c) != std::string_view::npos) return false;
  return true;
}

// Each class gets one descriptor, built the first time desc() is called. Asking for Parent::desc()
// inside the initializer builds the base descriptor first, so the chain is complete whatever class
// is asked for first, and repeated calls return the same address.
#define DEFINE_DESC(Class, Parent)                         \
  const AcRxClass* Class::desc() {                         \
    static const AcRxClass kClass(#Class, Parent::desc()); \
    return &kClass;                                        \
  }

// These four add nothing to their bases; OpenView() creates them for stored types that have no
// view class of their own, so that such objects can still be opened, read and erased.
class GenericObject : public AcDbObject {};
class GenericEntity : public AcDbEntity {};
class GenericRecord : public AcDbSymbolTableRecord {};
class GenericTable : public AcDbSymbolTable {};

}  // namespace

// ---- geometry -------------------------------------------------------------------------

const AcGeVector3d AcGeVector3d::kXAxis{1, 0, 0}, AcGeVector3d::kYAxis{0, 1, 0}, AcGeVector3d::kZAxis{0, 0, 1},
    AcGeVector3d::kIdentity{0, 0, 0};
const AcGePoint3d AcGePoint3d::kOrigin{0, 0, 0};
const AcGeMatrix3d AcGeMatrix3d::kIdentity;
const AcDbObjectId AcDbObjectId::kNull;

// A zero vector comes back unchanged, which avoids dividing by zero; callers cannot count on the
// result having length 1.
AcGeVector3d AcGeVector3d::normal() const {
  double l = length();
  return l == 0 ? *this : AcGeVector3d(x / l, y / l, z / l);
}

// Uses only the 3 by 3 part, because a direction has no position: translating by (5, 0, 0) leaves
// the vector (1, 0, 0) as it is.
AcGeVector3d& AcGeVector3d::transformBy(const AcGeMatrix3d& m) {
  // The copy is needed because x is overwritten before y and z are computed from the old values.
  AcGeVector3d v = *this;
  x = m.entry[0][0] * v.x + m.entry[0][1] * v.y + m.entry[0][2] * v.z;
  y = m.entry[1][0] * v.x + m.entry[1][1] * v.y + m.entry[1][2] * v.z;
  z = m.entry[2][0] * v.x + m.entry[2][1] * v.y + m.entry[2][2] * v.z;
  return *this;
}

// Unlike the vector version this adds the fourth column, the translation. The bottom row is not
// read, so the matrix is taken to be affine, with no perspective division.
AcGePoint3d& AcGePoint3d::transformBy(const AcGeMatrix3d& m) {
  AcGePoint3d p = *this;
  x = m.entry[0][0] * p.x + m.entry[0][1] * p.y + m.entry[0][2] * p.z + m.entry[0][3];
  y = m.entry[1][0] * p.x + m.entry[1][1] * p.y + m.entry[1][2] * p.z + m.entry[1][3];
  z = m.entry[2][0] * p.x + m.entry[2][1] * p.y + m.entry[2][2] * p.z + m.entry[2][3];
  return *this;
}

AcGeMatrix3d::AcGeMatrix3d() { setToIdentity(); }

AcGeMatrix3d& AcGeMatrix3d::setToIdentity() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) entry[r][c] = r == c ? 1 : 0;
  return *this;
}

// In a product A * B applied to a point, B acts first; blockTransform() depends on this order. The
// result is built in a separate matrix, so multiplying a matrix by itself works.
AcGeMatrix3d AcGeMatrix3d::operator*(const AcGeMatrix3d& m) const {
  AcGeMatrix3d out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += entry[r][k] * m.entry[k][c];
      out.entry[r][c] = sum;
    }
  return out;
}

AcGeMatrix3d& AcGeMatrix3d::setToTranslation(const AcGeVector3d& v) {
  setToIdentity();
  entry[0][3] = v.x;
  entry[1][3] = v.y;
  entry[2][3] = v.z;
  return *this;
}

// Builds the axis-angle (Rodrigues) rotation, in radians and counterclockwise when looking against
// the axis. The axis may have any nonzero length, since it is normalized first.
AcGeMatrix3d& AcGeMatrix3d::setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center) {
  AcGeVector3d u = axis.normal();
  double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  setToIdentity();
  double r[3][3] = {{t * u.x * u.x + c, t * u.x * u.y - s * u.z, t * u.x * u.z + s * u.y},
                    {t * u.x * u.y + s * u.z, t * u.y * u.y + c, t * u.y * u.z - s * u.x},
                    {t * u.x * u.z - s * u.y, t * u.y * u.z + s * u.x, t * u.z * u.z + c}};
  double p[3] = {center.x, center.y, center.z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) entry[i][j] = r[i][j];
    // The translation p - R*p keeps the center fixed. For 90 degrees about z around (1, 0, 0), R*p
    // is (0, 1, 0), so the translation is (1, -1, 0) and the center maps to (0, 1, 0) + (1, -1,
    // 0), itself again.
    entry[i][3] = p[i] - (r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2]);
  }
  return *this;
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(double scale, const AcGePoint3d& center) {
  return setToScaling(AcGeScale3d(scale), center);
}

AcGeMatrix3d& AcGeMatrix3d::setToScaling(const AcGeScale3d& scale, const AcGePoint3d& center) {
  setToIdentity();
  double s[3] = {scale.sx, scale.sy, scale.sz}, p[3] = {center.x, center.y, center.z};
  for (int i = 0; i < 3; ++i) {
    entry[i][i] = s[i];
    // Keeps the center in place: scaling by 2 about x = 3 gives 3 * (1 - 2) = -3, and 2 * 3 - 3 is
    // 3 again.
    entry[i][3] = p[i] * (1 - s[i]);
  }
  return *this;
}

// The tolerance is absolute and applies to each cell on its own, translations included; a
// difference exactly equal to it still counts as equal.
bool AcGeMatrix3d::isEqualTo(const AcGeMatrix3d& m, double tolerance) const {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(entry[r][c] - m.entry[r][c]) > tolerance) return false;
  return true;
}

// ---- ids ------------------------------------------------------------------------------------

bool AcDbObjectId::isValid() const {
  // The null test comes first because building the name needs a database. isErased() and the
  // openErased handling in acdbOpenAcDbObject() both rely on an erased object still being valid
  // here, as they look at its erased mark only afterwards.
  if (isNull()) return false;
  ads_name name;
  SetName(name, database_, handle_);
  return ObjectOfName(name) != nullptr;
}

bool AcDbObjectId::isErased() const {
  // An id that resolves to nothing counts as not erased. The test also guards the dereference of
  // Get() on the next line.
  if (!isValid()) return false;
  return database_->drawing().Get(handle_)->erased;
}

Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name) {
  AcDbDatabase* db = nullptr;
  Object* object = ObjectOfName(name, &db);
  if (!object) {
    // The output is reset on failure, so a caller that ignores the status does not go on with a
    // previous id.
    id = AcDbObjectId();
    return Acad::eInvalidInput;
  }
  id = AcDbObjectId(db, object->handle);
  return Acad::eOk;
}

Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id) {
  // On failure the name is left as the caller had it, unlike acdbGetObjectId(), which clears its
  // output.
  if (!id.isValid()) return Acad::eNullObjectId;
  SetName(name, id.database(), id.handle());
  return Acad::eOk;
}

// ---- AcDbObject -------------------------------------------------------------------------------

DEFINE_DESC(AcDbObject, AcRxObject)
DEFINE_DESC(AcDbEntity, AcDbObject)
DEFINE_DESC(AcDbText, AcDbEntity)
DEFINE_DESC(AcDbAttributeDefinition, AcDbText)
DEFINE_DESC(AcDbAttribute, AcDbText)
DEFINE_DESC(AcDbBlockReference, AcDbEntity)
DEFINE_DESC(AcDbLine, AcDbEntity)
DEFINE_DESC(AcDbCircle, AcDbEntity)
DEFINE_DESC(AcDbPolyline, AcDbEntity)
DEFINE_DESC(AcDb2dVertex, AcDbEntity)
DEFINE_DESC(AcDb3dPolylineVertex, AcDbEntity)
DEFINE_DESC(AcDb2dPolyline, AcDbEntity)
DEFINE_DESC(AcDb3dPolyline, AcDbEntity)
DEFINE_DESC(AcDbSymbolTableRecord, AcDbObject)
DEFINE_DESC(AcDbLayerTableRecord, AcDbSymbolTableRecord)
DEFINE_DESC(AcDbBlockTableRecord, AcDbSymbolTableRecord)
DEFINE_DESC(AcDbSymbolTable, AcDbObject)
DEFINE_DESC(AcDbBlockTable, AcDbSymbolTable)
DEFINE_DESC(AcDbLayerTable, AcDbSymbolTable)

AcDbObject::AcDbObject(const char* type) : own_(std::make_unique<Object>()) {
  // A new object starts as an empty group list with only its type set, owned by this view. Entity
  // constructors then replace it through SetNewData() with a normalized list.
  own_->type = type;
  object_ = own_.get();
}

AcDbObject::AcDbObject() = default;
// Deleting a view gives back its open state, so an object does not stay locked after its view is
// gone.
AcDbObject::~AcDbObject() { Release(); }

// Points the view at stored data and records the open in the drawing's openStates, keyed by
// handle. It makes no conflict check: callers must have made sure that the mode is allowed, or
// that the object is new.
void AcDbObject::Attach(AcDbDatabase* database, Object* object, AcDb::OpenMode mode) {
  database_ = database;
  object_ = object;
  mode_ = mode;
  auto& state = database->drawing().openStates[object->handle];
  if (mode == AcDb::kForWrite) state.writer = true;
  else if (mode == AcDb::kForRead) ++state.readers;
}

// Undoes what Attach() counted, according to the current mode_, so upgradeOpen() and
// downgradeOpen() must keep mode_ and the state in step. Clearing database_ at the end makes a
// second call do nothing.
void AcDbObject::Release() {
  if (!database_) return;
  auto& states = database_->drawing().openStates;
  auto it = states.find(object_->handle);
  if (it != states.end()) {
    if (mode_ == AcDb::kForWrite) it->second.writer = false;
    else if (mode_ == AcDb::kForRead && it->second.readers > 0) --it->second.readers;
    // Entries without a reader or writer are dropped, so the map holds only objects that are open.
    if (!it->second.writer && it->second.readers == 0) states.erase(it);
  }
  database_ = nullptr;
}

// Last step of adding a new object: the view lets go of its private data and continues on the
// stored copy, open for write. The caller still has to close() it before others can open the
// object.
void AcDbObject::BecomeResident(AcDbDatabase* database, Object* stored) {
  own_.reset();
  ownedByParent_ = false;
  Attach(database, stored, AcDb::kForWrite);
}

// Moves object_ along with own_, because replacing own_ destroys the data object_ pointed to.
void AcDbObject::SetNewData(std::unique_ptr<Object> data) {
  own_ = std::move(data);
  object_ = own_.get();
}

// Hands the private data to the caller and leaves object_ null. Until SetNewData(),
// BecomeResident() or a direct assignment sets object_ again, the view's accessors must not be
// used, since they dereference it.
std::unique_ptr<Object> AcDbObject::TakeNew() {
  std::unique_ptr<Object> taken = std::move(own_);
  object_ = nullptr;
  return taken;
}

// Chooses the view class from the stored type and attaches it. It does not look at existing
// readers or writers; acdbOpenAcDbObject() does that before calling.
AcDbObject* AcDbObject::OpenView(AcDbDatabase* database, Object* object, AcDb::OpenMode mode) {
  const std::string& type = object->type;
  // Group 70 tells the two kinds of POLYLINE and VERTEX apart: bit 8 marks a 3D polyline and bit
  // 32 a 3D polyline vertex, the same bits the constructors below write. A missing group reads as
  // 0 and gives the 2D classes.
  FoundGroup flags = object->Find(70);
  int bits = flags ? static_cast<int>(IntOf(*flags)) : 0;
  AcDbObject* view = nullptr;
  if (type == "INSERT") view = new AcDbBlockReference(0);
  else if (type == "TEXT") view = new AcDbText(0);
  else if (type == "ATTDEF") view = new AcDbAttributeDefinition(0);
  else if (type == "ATTRIB") view = new AcDbAttribute(0);
  else if (type == "LINE") view = new AcDbLine(0);
  else if (type == "CIRCLE") view = new AcDbCircle(0);
  else if (type == "LWPOLYLINE") view = new AcDbPolyline(0);
  else if (type == "POLYLINE")
    view = (bits & 8) ? static_cast<AcDbObject*>(new AcDb3dPolyline(0)) : new AcDb2dPolyline(0);
  else if (type == "VERTEX")
    view = (bits & 32) ? static_cast<AcDbObject*>(new AcDb3dPolylineVertex(0)) : new AcDb2dVertex(0);
  else if (type == "LAYER") view = new AcDbLayerTableRecord(0);
  else if (type == "BLOCK_RECORD") view = new AcDbBlockTableRecord(0);
  else if (type == "TABLE") {
    // All tables share the type TABLE, so group 2, the table's name, decides which view is made.
    FoundGroup name = object->Find(2);
    std::string table = name ? std::string(TextOf(*name)) : "";
    if (table == "BLOCK_RECORD") view = new AcDbBlockTable(0);
    else if (table == "LAYER") view = new AcDbLayerTable(0);
    else view = new GenericTable();
  } else if (object->IsEntity()) view = new GenericEntity();
  else if (database->drawing().Get(OwnerHandle(*object)) &&
           database->drawing().Get(OwnerHandle(*object))->type == "TABLE")
    view = new GenericRecord();
  else view = new GenericObject();
  view->Attach(database, object, mode);
  return view;
}

// A new object has no handle in a drawing, so its id is null until it has been added.
AcDbObjectId AcDbObject::objectId() const {
  return resident() ? AcDbObjectId(database_, object_->handle) : AcDbObjectId();
}

AcDbObjectId AcDbObject::ownerId() const {
  return resident() ? AcDbObjectId(database_, OwnerHandle(*object_)) : AcDbObjectId();
}

const std::string& AcDbObject::dxfName() const { return object_->type; }

bool AcDbObject::isErased() const { return object_->erased; }

// A new object is already writable, so this succeeds without doing anything. For a stored object
// the reader count includes this view: 1 means nobody else is reading and the upgrade can go
// ahead, 2 means another reader is in the way.
Acad::ErrorStatus AcDbObject::upgradeOpen() {
  if (!resident()) return Acad::eOk;
  if (mode_ == AcDb::kForWrite) return Acad::eWasOpenForWrite;
  auto& state = database_->drawing().openStates[object_->handle];
  if (state.readers > 1) return Acad::eWasOpenForRead;
  state.readers = 0;
  state.writer = true;
  mode_ = AcDb::kForWrite;
  return Acad::eOk;
}

// The state moves from one writer to one reader in a single step, so the object is never without
// an entry, and other readers may open it from then on.
Acad::ErrorStatus AcDbObject::downgradeOpen() {
  if (!resident() || mode_ != AcDb::kForWrite) return Acad::eNotOpenForWrite;
  auto& state = database_->drawing().openStates[object_->handle];
  state.writer = false;
  ++state.readers;
  mode_ = AcDb::kForRead;
  return Acad::eOk;
}

// Deletes the view itself, so the pointer is dead after eOk. A new object that was never added is
// refused and stays with the caller, who must delete it. A sub-entity whose data a parent has
// taken may be closed, because only the view goes and the data stays in pendingSubs_.
Acad::ErrorStatus AcDbObject::close() {
  if (!resident() && !ownedByParent_) return Acad::eNotInDatabase;
  delete this;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::erase(bool erasing) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  if (!resident()) return Acad::eNotInDatabase;
  // Sub-entities such as vertices and attributes have a parent and cannot be erased by themselves.
  if (object_->parent) return Acad::eNotApplicable;
  // Erasing only sets a mark and the data stays in the drawing, so erase(false) brings the object
  // back; the view for that has to be opened with openErased.
  object_->erased = erasing;
  return Acad::eOk;
}

resbuf* AcDbObject::xData(const char* app) const {
  // A null application name becomes the wildcard "*", asking for the data of all applications.
  std::vector<std::string> apps{app ? app : "*"};
  const AcDbDatabase* db = LookupDatabase(*this);
  resbuf* head = nullptr;
  // tail points at the link to fill next, first head and then the last item's rbnext, so items
  // keep their order without a special case for the first. Groups that ToResbuf cannot convert are
  // left out, and with no match the result is null.
  resbuf** tail = &head;
  ForEachXData(*object_, &apps, [&](const GroupView& g) {
    if (resbuf* rb = ToResbuf(g, db)) {
      *tail = rb;
      tail = &rb->rbnext;
    }
  });
  // Nothing here keeps the chain, so freeing it is up to the caller.
  return head;
}

Acad::ErrorStatus AcDbObject::setXData(const resbuf* xdata) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  AcDbDatabase* db = LookupDatabase(*this);
  std::vector<Group> groups;
  for (const resbuf* rb = xdata; rb; rb = rb->rbnext) {
    Group g;
    // Only extended data codes, 1000 and up, are accepted. The whole chain is converted before the
    // object is touched, so one bad item leaves the existing data as it was.
    if (rb->restype < 1000 || !FromResbuf(rb, db, &g)) return Acad::eInvalidInput;
    groups.push_back(std::move(g));
  }
  EntityError error;
  if (!ReplaceXData(DrawingOf(db), *object_, groups, &error))
    return error.code == errno_code::kBadApplication ? Acad::eRegappIdNotFound : Acad::eInvalidInput;
  return Acad::eOk;
}

// Real(), Integer(), Text() and PointAt() read the first group with the code and give a default
// when it is absent, since the drawing may leave out groups that hold their default value.
double AcDbObject::Real(int code, double fallback) const {
  FoundGroup g = object_->Find(code);
  return g ? RealOf(*g) : fallback;
}

std::int64_t AcDbObject::Integer(int code, std::int64_t fallback) const {
  FoundGroup g = object_->Find(code);
  return g ? IntOf(*g) : fallback;
}

std::string AcDbObject::Text(int code) const {
  FoundGroup g = object_->Find(code);
  return g ? std::string(TextOf(*g)) : "";
}

AcGePoint3d AcDbObject::PointAt(int code) const {
  FoundGroup g = object_->Find(code);
  Point p = g ? PointOf(*g) : Point{};
  return {p.x, p.y, p.z};
}

namespace {
// Changes the existing group if there is one and otherwise has the new one inserted. It does not
// check for write access: callers do that first, and some use it on sub-entities that have no
// view.
Acad::ErrorStatus SetGroup(Object& object, Group group) {
  if (!object.Set(group.code, group.value)) InsertGroupInPlace(object, std::move(group));
  return Acad::eOk;
}
}  // namespace

Acad::ErrorStatus AcDbObject::SetReal(int code, double value) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  return SetGroup(*object_, Re(static_cast<short>(code), value));
}

Acad::ErrorStatus AcDbObject::SetInteger(int code, std::int64_t value) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  return SetGroup(*object_, In(static_cast<short>(code), value));
}

// Shared by the name, layer, style and text setters.
Acad::ErrorStatus AcDbObject::SetText(int code, const std::string& value) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  SetGroup(*object_, Tx(static_cast<short>(code), value));
  // Group 2 carries names that the drawing looks things up by, so a stored object reports the
  // change to it; a new object is not in the drawing yet.
  if (code == 2 && resident()) database()->drawing().NoteName(*object_);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbObject::SetPoint(int code, const AcGePoint3d& point) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  return SetGroup(*object_, Pt(static_cast<short>(code), point));
}

// Changes one bit and keeps the others: with flags 9, turning off bit 8 stores 1. Write access is
// checked in SetInteger(), after the harmless read.
Acad::ErrorStatus AcDbObject::SetFlag(int code, int bit, bool on) {
  std::int64_t flags = Integer(code);
  return SetInteger(code, on ? (flags | bit) : (flags & ~static_cast<std::int64_t>(bit)));
}

// ---- opening ------------------------------------------------------------------------------------

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  // Cleared first, so every failing path leaves a null pointer.
  object = nullptr;
  if (id.isNull()) return Acad::eNullObjectId;
  if (!id.isValid()) return Acad::eKeyNotFound;
  Drawing& drawing = id.database()->drawing();
  Object* stored = drawing.Get(id.handle());
  // Erased objects are refused with a status of their own, different from the one for an unknown
  // id, unless the caller asks for them.
  if (stored->erased && !openErased) return Acad::eWasErased;
  auto it = drawing.openStates.find(stored->handle);
  if (it != drawing.openStates.end()) {
    // An object has either one writer or any number of readers. A writer blocks every further
    // open, even for read, while existing readers block only an open for write.
    if (it->second.writer) return Acad::eWasOpenForWrite;
    if (mode == AcDb::kForWrite && it->second.readers > 0) return Acad::eWasOpenForRead;
  }
  object = AcDbObject::OpenView(id.database(), stored, mode);
  return Acad::eOk;
}

Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode, bool openErased) {
  return acdbOpenObject(entity, id, mode, openErased);
}

AcDbDatabase* AcDbHostApplicationServices::workingDatabase() const { return arx::CurrentDatabase(); }

AcDbHostApplicationServices* acdbHostApplicationServices() {
  // One shared instance for the life of the program; callers must not delete it.
  static AcDbHostApplicationServices services;
  return &services;
}

// ---- entities ---------------------------------------------------------------------------------------

std::string AcDbEntity::layer() const { return Text(8).empty() ? "0" : Text(8); }

// The layer is stored by name, so the id is looked up on each call, and is null if no record has
// that name.
AcDbObjectId AcDbEntity::layerId() const {
  AcDbDatabase* db = LookupDatabase(*this);
  const Object* record = db ? db->drawing().FindRecord("LAYER", layer()) : nullptr;
  return record ? AcDbObjectId(db, record->handle) : AcDbObjectId();
}

Acad::ErrorStatus AcDbEntity::setLayer(const char* name, bool doSubents) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  if (!name || !*name) return Acad::eInvalidInput;
  std::string stored = name;
  // With a database at hand the layer must exist, and the name is stored as its record spells it.
  // Without one the name is taken as given.
  if (AcDbDatabase* db = LookupDatabase(*this)) {
    const Object* record = db->drawing().FindRecord("LAYER", name);
    if (!record) return Acad::eKeyNotFound;
    stored = std::string(TextOf(*record->Find(2)));
  }
  SetText(8, stored);
  if (!doSubents) return Acad::eOk;
  // Sub-entities of a new entity wait in pendingSubs_, those of a stored one are found by handle
  // in the drawing. Each carries its own layer group, so both places have to be covered, and the
  // closing SEQEND in subs is changed too.
  for (auto& sub : pendingSubs_) SetGroup(*sub, Tx(8, stored));
  if (resident())
    for (Handle h : data().subs)
      if (Object* sub = database()->drawing().Get(h)) SetGroup(*sub, Tx(8, stored));
  return Acad::eOk;
}

Acad::ErrorStatus AcDbEntity::setColorIndex(int index, bool) {
  if (index < 0 || index > 256) return Acad::eInvalidInput;
  return SetInteger(62, index);
}

// An absent or empty group 6 means the linetype comes from the layer.
std::string AcDbEntity::linetype() const { return Text(6).empty() ? "BYLAYER" : Text(6); }

Acad::ErrorStatus AcDbEntity::setLinetype(const char* name, bool) {
  if (!name || !*name) return Acad::eInvalidInput;
  return SetText(6, name);
}

Acad::ErrorStatus AcDbEntity::setPropertiesFrom(const AcDbEntity* other, bool) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  if (!other) return Acad::eInvalidInput;
  // Works through the property groups one by one: a group the source has is copied over, and one
  // it lacks is removed here, so that this entity falls back to the same default. A source without
  // group 62, for instance, clears an explicit color on the target.
  for (int code : {8, 6, 62, 370, 48, 60}) {
    FoundGroup from = other->data().Find(code);
    if (from) {
      SetGroup(data(), ToGroup(*from));
      continue;
    }
    // The list is edited as a plain vector and assigned back. Only the part before XDataStart() is
    // searched, so the extended data stays as it is.
    std::vector<Group> groups = data().groups.ToVector();
    groups.erase(std::remove_if(groups.begin(), groups.begin() + data().XDataStart(),
                                [code](const Group& g) { return g.code == code; }),
                 groups.begin() + data().XDataStart());
    data().groups = groups;
  }
  return Acad::eOk;
}

// Classes without a transformation of their own report that they cannot be transformed; AcDbText
// and AcDbBlockReference override this.
Acad::ErrorStatus AcDbEntity::transformBy(const AcGeMatrix3d&) { return Acad::eNotApplicable; }

// Lists the stored sub-entities of one type. The exact type match also leaves out the SEQEND that
// ends the list, and erased ones are skipped. A new entity has no ids to give, so its result is
// empty.
std::vector<AcDbObjectId> AcDbEntity::SubIds(const char* type) const {
  std::vector<AcDbObjectId> ids;
  if (!resident()) return ids;
  for (Handle h : data().subs) {
    const Object* sub = database()->drawing().Get(h);
    if (sub && !sub->erased && sub->type == type) ids.emplace_back(database(), h);
  }
  return ids;
}

// Adds a vertex or attribute to its parent. With a new parent the data only waits in pendingSubs_
// until the parent itself is appended; with a stored one it goes into the drawing at once.
Acad::ErrorStatus AcDbEntity::AppendSub(AcDbObjectId& id, AcDbEntity* sub, const char* type) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  // The sub-entity must be new, not yet taken by another parent, and of exactly the expected type.
  if (!sub || sub->resident() || sub->ownedByParent_ || sub->dxfName() != type) return Acad::eInvalidInput;
  // Group 66 set to 1 tells readers of the drawing that attributes follow the INSERT.
  if (dxfName() == "INSERT") SetInteger(66, 1);
  if (!resident()) {
    pendingSubs_.push_back(sub->TakeNew());
    // The view stays usable on data the parent now owns. ownedByParent_ lets close() delete the
    // view and keeps it from being appended a second time.
    sub->object_ = pendingSubs_.back().get();
    sub->ownedByParent_ = true;
    // There is no handle before the parent is stored, so the id is null although the call
    // succeeds.
    id = AcDbObjectId();
    return Acad::eOk;
  }
  Drawing& drawing = database()->drawing();
  std::unique_ptr<Object> taken = sub->TakeNew();
  EntityError error;
  if (!CheckEntity(drawing, *taken, &error)) {
    // The data goes back to the view on failure, because TakeNew() left object_ null; the caller
    // then has a working new entity again.
    sub->own_ = std::move(taken);
    sub->object_ = sub->own_.get();
    return Acad::eInvalidInput;
  }
  Object& parent = data();
  // The handle must exist before the sub-entity is added, as the drawing, the parent's list and
  // the id all refer to it. Group 5 repeats it in the group list, at the front.
  taken->handle = drawing.NewHandle();
  taken->groups.Insert(0, Tx(5, HandleText(taken->handle)));
  SetOwner(*taken, parent.handle);
  taken->parent = parent.handle;
  taken->container = parent.container;
  Object& stored = drawing.Add(std::move(*taken));
  // The list of sub-entities ends with SEQEND. The first one added to a parent without any creates
  // it, on the parent's layer.
  bool hasEnd = !parent.subs.empty() && drawing.Get(parent.subs.back())->type == "SEQEND";
  if (!hasEnd) {
    Object end;
    end.handle = drawing.NewHandle();
    EntityError ignored;
    NormalizeEntity(&drawing, "SEQEND", {Tx(8, layer())}, parent.handle, &end, &ignored);
    end.parent = parent.handle;
    end.container = parent.container;
    parent.subs.push_back(drawing.Add(std::move(end)).handle);
  }
  // Inserting before the last element keeps SEQEND at the end: from [A, SEQEND], adding B gives
  // [A, B, SEQEND].
  parent.subs.insert(parent.subs.end() - 1, stored.handle);
  // Only the last two positions changed. With three entries, i runs over 1 and 2, for the new
  // sub-entity and the shifted SEQEND.
  for (size_t i = parent.subs.size() - 2; i < parent.subs.size(); ++i)  // the new one and SEQEND
    drawing.Get(parent.subs[i])->index = static_cast<std::uint32_t>(i);
  sub->BecomeResident(database(), &stored);
  id = AcDbObjectId(database(), stored.handle);
  return Acad::eOk;
}

// ---- texts and attributes -----------------------------------------------------------------------------

namespace {
std::vector<Group> TextGroups(const AcGePoint3d& position, const char* text, AcDbObjectId style, double height,
                              double rotation) {
  // A height of zero or less is replaced by 2.5; the attribute constructors pass 0 and so get this
  // value.
  std::vector<Group> groups = {Pt(10, position), Re(40, height > 0 ? height : 2.5), Tx(1, text ? text : "")};
  // A zero rotation is left out, as rotation() reads a missing group as 0. Otherwise radians
  // become degrees, so pi / 2 is stored as 90.
  if (rotation != 0) groups.push_back(Re(50, rotation * 180 / kPi));
  // An invalid style id gives no group 7, and textStyle() then looks up "Standard".
  std::string styleName = RecordName(style);
  if (!styleName.empty()) groups.push_back(Tx(7, styleName));
  return groups;
}
}  // namespace

AcDbText::AcDbText() : AcDbText(AcGePoint3d::kOrigin, "") {}

AcDbText::AcDbText(const AcGePoint3d& position, const char* text, AcDbObjectId style, double height, double rotation)
    : AcDbEntity("TEXT") {
  SetNewData(NewEntity("TEXT", TextGroups(position, text, style, height, rotation)));
}

// Vertical justification is group 73 in a TEXT but 74 in ATTDEF and ATTRIB, where 73 is the field
// length.
int AcDbText::VerticalCode() const { return dxfName() == "TEXT" ? 73 : 74; }

double AcDbText::rotation() const { return Real(50) * kPi / 180; }
Acad::ErrorStatus AcDbText::setRotation(double radians) { return SetReal(50, radians * 180 / kPi); }
double AcDbText::oblique() const { return Real(51) * kPi / 180; }
Acad::ErrorStatus AcDbText::setOblique(double radians) { return SetReal(51, radians * 180 / kPi); }

AcDbObjectId AcDbText::textStyle() const {
  AcDbDatabase* db = LookupDatabase(*this);
  const Object* record = db ? db->drawing().FindRecord("STYLE", Text(7).empty() ? "Standard" : Text(7)) : nullptr;
  return record ? AcDbObjectId(db, record->handle) : AcDbObjectId();
}

// The style is stored by name, so the id must resolve to a named record.
Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId style) {
  std::string name = RecordName(style);
  if (name.empty()) return Acad::eInvalidInput;
  return SetText(7, name);
}

// Sends the text's own x and y directions through the matrix and reads the new rotation and height
// from them. Scaling by 2 doubles the length of up and so the height, while the angle stays the
// same.
Acad::ErrorStatus AcDbText::transformBy(const AcGeMatrix3d& transform) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  // The angle is read and both directions are transformed before setRotation() stores a new value.
  double r = rotation();
  AcGeVector3d along(std::cos(r), std::sin(r), 0), up(-std::sin(r), std::cos(r), 0);
  along.transformBy(transform);
  up.transformBy(transform);
  setPosition(position().transformBy(transform));
  // The second point exists only for some justifications. It has to move with the position, and
  // must not be created where there was none.
  if (data().Find(11)) setAlignmentPoint(alignmentPoint().transformBy(transform));
  setRotation(std::atan2(along.y, along.x));
  setHeight(height() * up.length());
  return Acad::eOk;
}

AcDbAttributeDefinition::AcDbAttributeDefinition() : AcDbAttributeDefinition(AcGePoint3d::kOrigin, "", "", "") {}

// Passes the ATTDEF type to the base instead of using the public text constructor, which would
// build a TEXT. Null strings are stored as empty ones.
AcDbAttributeDefinition::AcDbAttributeDefinition(const AcGePoint3d& position, const char* text, const char* tag,
                                                 const char* prompt, AcDbObjectId style)
    : AcDbText("ATTDEF") {
  std::vector<Group> groups = TextGroups(position, text, style, 0, 0);
  groups.push_back(Tx(3, prompt ? prompt : ""));
  groups.push_back(Tx(2, tag ? tag : ""));
  groups.push_back(In(70, 0));
  SetNewData(NewEntity("ATTDEF", std::move(groups)));
}

AcDbAttribute::AcDbAttribute() : AcDbAttribute(AcGePoint3d::kOrigin, "", "") {}

AcDbAttribute::AcDbAttribute(const AcGePoint3d& position, const char* text, const char* tag, AcDbObjectId style)
    : AcDbText("ATTRIB") {
  std::vector<Group> groups = TextGroups(position, text, style, 0, 0);
  groups.push_back(Tx(2, tag ? tag : ""));
  groups.push_back(In(70, 0));
  SetNewData(NewEntity("ATTRIB", std::move(groups)));
}

// ---- block references ------------------------------------------------------------------------------------

AcDbBlockReference::AcDbBlockReference() : AcDbBlockReference(AcGePoint3d::kOrigin, AcDbObjectId()) {}

AcDbBlockReference::AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord)
    : AcDbEntity("INSERT") {
  // The block is referred to by name; with an invalid id the name is empty until
  // setBlockTableRecord() is called.
  SetNewData(NewEntity("INSERT", {Tx(2, RecordName(blockTableRecord)), Pt(10, position)}));
}

double AcDbBlockReference::rotation() const { return Real(50) * kPi / 180; }
Acad::ErrorStatus AcDbBlockReference::setRotation(double radians) { return SetReal(50, radians * 180 / kPi); }

Acad::ErrorStatus AcDbBlockReference::setScaleFactors(const AcGeScale3d& scale) {
  // A zero factor would flatten the block and leave its transformation without an inverse. All
  // three are tested before any is stored, so a refused call changes nothing.
  if (scale.sx == 0 || scale.sy == 0 || scale.sz == 0) return Acad::eInvalidInput;
  // This first write also checks for write access, so the two below can go ahead.
  if (Acad::ErrorStatus s = SetReal(41, scale.sx); s != Acad::eOk) return s;
  SetReal(42, scale.sy);
  return SetReal(43, scale.sz);
}

// Goes from the stored name to the block and from there to its record, so the id follows whichever
// block has that name now. It is null if none has.
AcDbObjectId AcDbBlockReference::blockTableRecord() const {
  AcDbDatabase* db = LookupDatabase(*this);
  if (!db) return {};
  int block = db->drawing().FindBlock(Text(2));
  return block < 0 ? AcDbObjectId() : AcDbObjectId(db, db->drawing().blocks[block].record);
}

Acad::ErrorStatus AcDbBlockReference::setBlockTableRecord(AcDbObjectId record) {
  std::string name = RecordName(record);
  if (name.empty()) return Acad::eInvalidInput;
  return SetText(2, name);
}

// Maps block coordinates to those of the space the reference is in. From right to left: move the
// base point to the origin, scale, rotate about z, then move to the position. With base (1, 0),
// scale 2, 90 degrees and position (10, 0), the block point (2, 0) goes to (1, 0), (2, 0), (0, 2)
// and finally (10, 2).
AcGeMatrix3d AcDbBlockReference::blockTransform() const {
  AcGePoint3d base;
  AcDbObjectId record = blockTableRecord();
  if (record.isValid()) {
    Drawing& drawing = record.database()->drawing();
    int block = drawing.FindBlock(RecordName(record));
    // The base point is stored on the BLOCK entity, not on the record. If the block is not found,
    // the base keeps its starting value.
    if (FoundGroup origin = block < 0 ? nullptr : drawing.BlockEntity(block)->Find(10)) {
      Point p = PointOf(*origin);
      base = {p.x, p.y, p.z};
    }
  }
  AcGeScale3d s = scaleFactors();
  AcGePoint3d at = position();
  return AcGeMatrix3d::translation(at - AcGePoint3d::kOrigin) *
         AcGeMatrix3d::rotation(rotation(), AcGeVector3d::kZAxis) * AcGeMatrix3d().setToScaling(s) *
         AcGeMatrix3d::translation(AcGePoint3d::kOrigin - base);
}

Acad::ErrorStatus AcDbBlockReference::transformBy(const AcGeMatrix3d& transform) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  // The rotated x direction is followed through the matrix before anything is stored: its new
  // angle becomes the rotation and its length the factor for all three scales.
  AcGeVector3d along(std::cos(rotation()), std::sin(rotation()), 0);
  along.transformBy(transform);
  double factor = along.length();
  AcGeScale3d s = scaleFactors();
  setPosition(position().transformBy(transform));
  setRotation(std::atan2(along.y, along.x));
  setScaleFactors({s.sx * factor, s.sy * factor, s.sz * factor});
  // Attributes have positions of their own in the same space as the reference, not in the block,
  // so moving the reference does not carry them along. Each is opened for write, transformed and
  // closed again.
  for (const AcDbObjectId& id : SubIds("ATTRIB")) {
    AcDbObject* attribute = OpenView(database(), database()->drawing().Get(id.handle()), AcDb::kForWrite);
    static_cast<AcDbAttribute*>(attribute)->transformBy(transform);
    attribute->close();
  }
  return Acad::eOk;
}

// ---- lines, circles, polylines ---------------------------------------------------------------------------------

AcDbLine::AcDbLine() : AcDbLine(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin) {}
AcDbLine::AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end) : AcDbEntity("LINE") {
  SetNewData(NewEntity("LINE", {Pt(10, start), Pt(11, end)}));
}

AcDbCircle::AcDbCircle() : AcDbCircle(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis, 0) {}
AcDbCircle::AcDbCircle(const AcGePoint3d& center, const AcGeVector3d&, double radius) : AcDbEntity("CIRCLE") {
  SetNewData(NewEntity("CIRCLE", {Pt(10, center), Re(40, radius)}));
}

// A new polyline begins with a vertex count of 0 in group 90, which addVertexAt() keeps up to
// date, and with its flags in group 70 cleared.
AcDbPolyline::AcDbPolyline() : AcDbEntity("LWPOLYLINE") { SetNewData(NewEntity("LWPOLYLINE", {In(90, 0), In(70, 0)})); }

// Counts the 10 groups, one per vertex, rather than reading group 90, so it is right even while
// addVertexAt() has not yet updated that count.
unsigned int AcDbPolyline::numVerts() const {
  size_t end = data().XDataStart();
  unsigned int count = 0;
  for (auto it = data().groups.begin(); it != data().groups.end() && it.index() < end; ++it) count += it->code == 10;
  return count;
}

// Gives the position in the group list of a vertex's 10 group, or XDataStart() if there is no such
// vertex. The count goes down only at a 10 group, because the code test comes first: for index 1
// the first vertex lowers it to 0 and the second one matches.
size_t AcDbPolyline::VertexGroup(unsigned int index) const {
  size_t end = data().XDataStart();
  for (auto it = data().groups.begin(); it != data().groups.end() && it.index() < end; ++it)
    if (it->code == 10 && index-- == 0) return it.index();
  return end;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint3d& point) const {
  AcGePoint2d flat;
  if (Acad::ErrorStatus s = getPointAt(index, flat); s != Acad::eOk) return s;
  // The vertices hold only x and y; z is the one elevation shared by the whole polyline.
  point = {flat.x, flat.y, elevation()};
  return Acad::eOk;
}

Acad::ErrorStatus AcDbPolyline::getPointAt(unsigned int index, AcGePoint2d& point) const {
  size_t at = VertexGroup(index);
  if (at >= data().XDataStart()) return Acad::eInvalidIndex;
  Point p = PointOf(data().groups.At(at));
  point = {p.x, p.y};
  return Acad::eOk;
}

// A vertex's groups run from its 10 group up to the next one, so the search begins after the first
// and stops at the second. A vertex without a 42 group has bulge 0, a straight segment.
Acad::ErrorStatus AcDbPolyline::getBulgeAt(unsigned int index, double& bulge) const {
  size_t at = VertexGroup(index);
  size_t end = data().XDataStart();
  if (at >= end) return Acad::eInvalidIndex;
  bulge = 0;
  for (auto it = data().groups.begin(); it != data().groups.end() && it.index() < end; ++it) {
    if (it.index() <= at) continue;
    if (it->code == 10) break;
    if (it->code == 42) bulge = RealOf(*it);
  }
  return Acad::eOk;
}

// Inserts before the vertex that now has this index, or at the end when the index equals the
// count. With three vertices, 0 to 3 are accepted and 4 is refused.
Acad::ErrorStatus AcDbPolyline::addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge,
                                            double startWidth, double endWidth) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  if (index > numVerts()) return Acad::eInvalidIndex;
  size_t at = VertexGroup(index);
  if (index == numVerts()) {  // after the last vertex's groups, before the extrusion
    at = data().XDataStart();
    // Finding 210 lowers at, which also ends the loop. If there is none, the new vertex goes right
    // before the extended data.
    for (auto it = data().groups.begin(); it != data().groups.end() && it.index() < at; ++it)
      if (it->code == 210) at = it.index();
  }
  std::vector<Group> vertex = {{10, Point{point.x, point.y, 0, true}}};
  // A negative width means not given, and no group is written for it.
  if (startWidth >= 0) vertex.push_back(Re(40, startWidth));
  if (endWidth >= 0) vertex.push_back(Re(41, endWidth));
  vertex.push_back(Re(42, bulge));
  data().groups.Insert(at, vertex.data(), vertex.data() + vertex.size());
  // The insertion is done by now, so numVerts() already includes the new vertex.
  return SetInteger(90, numVerts());
}

AcDb2dVertex::AcDb2dVertex() : AcDb2dVertex(AcGePoint3d::kOrigin) {}
AcDb2dVertex::AcDb2dVertex(const AcGePoint3d& position, double bulge, double startWidth, double endWidth,
                           double tangent)
    : AcDbEntity("VERTEX") {
  SetNewData(NewEntity("VERTEX", {Pt(10, position), Re(40, startWidth), Re(41, endWidth), Re(42, bulge), In(70, 0),
                                  Re(50, tangent * 180 / kPi)}));
}

AcDb3dPolylineVertex::AcDb3dPolylineVertex() : AcDb3dPolylineVertex(AcGePoint3d::kOrigin) {}
AcDb3dPolylineVertex::AcDb3dPolylineVertex(const AcGePoint3d& position) : AcDbEntity("VERTEX") {
  // Flag 32 makes OpenView() open the stored vertex as a 3D polyline vertex again.
  SetNewData(NewEntity("VERTEX", {Pt(10, position), In(70, 32)}));
}

AcDb2dPolyline::AcDb2dPolyline(AcDb::Poly2dType, AcGePoint3dArray* vertices, double elevation, bool closed,
                               double defaultStartWidth, double defaultEndWidth, AcGeDoubleArray* bulges)
    : AcDbEntity("POLYLINE") {
  // Group 66 says that vertices follow. The elevation is the z of a point whose x and y are 0, and
  // bit 1 of group 70 marks a closed polyline.
  SetNewData(NewEntity("POLYLINE", {In(66, 1), Pt(10, {0, 0, elevation}), In(70, closed ? 1 : 0),
                                    Re(40, defaultStartWidth), Re(41, defaultEndWidth)}));
  if (!vertices) return;
  for (size_t i = 0; i < vertices->size(); ++i) {
    // The bulge array may be null or shorter than the vertex array; vertices beyond its end get
    // straight segments.
    double bulge = bulges && i < bulges->size() ? (*bulges)[i] : 0;
    auto* vertex = new AcDb2dVertex((*vertices)[i], bulge);
    appendVertex(vertex);
    // Closing deletes just the view, and does so for a new vertex only when ownedByParent_ is set,
    // that is, once the parent has taken its data.
    vertex->close();
  }
}

AcDb3dPolyline::AcDb3dPolyline(AcDb::Poly3dType, AcGePoint3dArray* vertices, bool closed) : AcDbEntity("POLYLINE") {
  // Bit 8 marks the polyline as 3D, which OpenView() tests; a closed one stores 8 | 1 = 9.
  SetNewData(NewEntity("POLYLINE", {In(66, 1), Pt(10, AcGePoint3d::kOrigin), In(70, 8 | (closed ? 1 : 0))}));
  if (!vertices) return;
  for (const auto& p : *vertices) {
    auto* vertex = new AcDb3dPolylineVertex(p);
    appendVertex(vertex);
    vertex->close();
  }
}

// ---- symbol table records ------------------------------------------------------------------------------------

AcDbSymbolTableRecord::AcDbSymbolTableRecord(const char* type) : AcDbObject(type) {}

// A new record only stores the name, and add() looks for duplicates later. For a stored record the
// duplicate is looked for here.
Acad::ErrorStatus AcDbSymbolTableRecord::setName(const char* name) {
  if (!ValidSymbolName(name)) return Acad::eInvalidInput;
  if (!resident()) return SetText(2, name);
  Drawing& drawing = database()->drawing();
  const Object* same = drawing.FindRecord(dxfName(), name);
  // Finding this record itself is no conflict, so setting the name it already has is allowed.
  if (same && same != &data()) return Acad::eDuplicateKey;
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  // A block's name is also held by its BLOCK entity and by the references that insert it, so a
  // block record is renamed through the drawing rather than by changing its own group 2.
  int block = dxfName() == "BLOCK_RECORD" ? drawing.BlockOfRecord(data().handle) : -1;
  if (block < 0) return SetText(2, name);
  if (IsLayoutBlockName(getName())) return Acad::eNotApplicable;  // model and paper space keep their names
  drawing.RenameBlock(block, getName(), name);
  return Acad::eOk;
}

AcDbLayerTableRecord::AcDbLayerTableRecord() : AcDbSymbolTableRecord("LAYER") {
  // Starts without a name group, so add() refuses the layer until setName() has been called.
  data().groups = {In(70, 0), In(62, 7), Tx(6, "Continuous"), In(370, -3)};
}

AcCmColor AcDbLayerTableRecord::color() const {
  AcCmColor color;
  // The sign of group 62 is not part of the color: a negative value means the layer is off. So -3
  // is color 3 on a layer that is off.
  color.setColorIndex(static_cast<short>(std::abs(Integer(62, 7))));
  return color;
}

Acad::ErrorStatus AcDbLayerTableRecord::setColor(const AcCmColor& color) {
  short index = color.colorIndex();
  // Only the real colors 1 to 255 are accepted. 0 in particular could not carry the minus sign
  // that marks a layer as off.
  if (index < 1 || index > 255) return Acad::eInvalidInput;
  // Keeps the sign, so changing the color of a layer that is off does not turn it on.
  return SetInteger(62, isOff() ? -index : index);
}

Acad::ErrorStatus AcDbLayerTableRecord::setIsOff(bool off) {
  // Taking the absolute value first makes repeated calls harmless: turning off a layer with color
  // 3 gives -3, and doing it again gives -3 once more.
  std::int64_t colour = std::abs(Integer(62, 7));
  return SetInteger(62, off ? -colour : colour);
}

AcDbBlockTableRecord::AcDbBlockTableRecord() : AcDbSymbolTableRecord("BLOCK_RECORD") {}

// Gives -1 for a new record, as its block is made only when add() stores it. The methods below
// treat that as not being in a database.
int AcDbBlockTableRecord::BlockIndex() const {
  return resident() ? database()->drawing().BlockOfRecord(data().handle) : -1;
}

// The origin belongs to the BLOCK entity, so a new record reports (0, 0, 0).
AcGePoint3d AcDbBlockTableRecord::origin() const {
  int block = BlockIndex();
  FoundGroup base = block < 0 ? nullptr : database()->drawing().BlockEntity(block)->Find(10);
  Point p = base ? PointOf(*base) : Point{};
  return {p.x, p.y, p.z};
}

Acad::ErrorStatus AcDbBlockTableRecord::setOrigin(const AcGePoint3d& origin) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  int block = BlockIndex();
  if (block < 0) return Acad::eNotInDatabase;
  SetGroup(*database()->drawing().BlockEntity(block), Pt(10, origin));
  return Acad::eOk;
}

// Reads bit 2 of the BLOCK entity's flags; the entities themselves are not searched.
bool AcDbBlockTableRecord::hasAttributeDefinitions() const {
  int block = BlockIndex();
  FoundGroup flags = block < 0 ? nullptr : database()->drawing().BlockEntity(block)->Find(70);
  return flags && (IntOf(*flags) & 2);
}

namespace {
// Where the entities of a block record live: the ENTITIES section for the
// model and paper space, the block's own list otherwise.
int ContainerOfRecord(const Drawing& drawing, int block, bool* paper) {
  // Both spaces share the ENTITIES list, so the container alone does not tell them apart. The
  // paper result does, and is matched against group 67 of the entities.
  std::string_view name = TextOf(*drawing.BlockEntity(block)->Find(2));
  *paper = SameName(name, "*Paper_Space");
  return (SameName(name, "*Model_Space") || *paper) ? kEntitiesSection : block;
}
}  // namespace

// Stores a new entity with its pending sub-entities in this block. Everything that can be refused
// is tested before the entity is changed, so after an error it is still a new entity of the
// caller. After success its view stays open for write and must be closed.
Acad::ErrorStatus AcDbBlockTableRecord::appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  if (!entity) return Acad::eNullObjectId;
  if (entity->resident() || entity->ownedByParent_) return Acad::eAlreadyInDb;
  int block = BlockIndex();
  if (block < 0) return Acad::eNotInDatabase;
  Drawing& drawing = database()->drawing();
  bool paper = false;
  int container = ContainerOfRecord(drawing, block, &paper);
  EntityError error;
  if (!CheckEntity(drawing, entity->data(), &error)) return Acad::eInvalidInput;
  for (auto& sub : entity->pendingSubs_)
    if (!CheckEntity(drawing, *sub, &error)) return Acad::eInvalidInput;
  // Group 67 set to 1 marks an entity of paper space; newIterator() sorts by it.
  if (paper) SetGroup(entity->data(), In(67, 1));
  std::unique_ptr<Object> taken = entity->TakeNew();
  taken->handle = drawing.NewHandle();
  taken->groups.Insert(0, Tx(5, HandleText(taken->handle)));
  SetOwner(*taken, data().handle);
  std::vector<Object> subs;
  // The sub-entities' data moves out of pendingSubs_, which is then cleared, so that they cannot
  // be stored twice.
  for (auto& sub : entity->pendingSubs_) subs.push_back(std::move(*sub));
  entity->pendingSubs_.clear();
  // A POLYLINE gets its closing SEQEND even without vertices, other types only if they have
  // sub-entities. It takes the layer of the parent. A polyline with three vertices is thus stored
  // with four sub-entities.
  if (taken->type == "POLYLINE" || !subs.empty()) {
    Object end;
    NormalizeEntity(nullptr, "SEQEND", {Tx(8, std::string(TextOf(*taken->Find(8))))}, 0, &end, &error);
    subs.push_back(std::move(end));
  }
  for (auto& sub : subs) {
    sub.handle = drawing.NewHandle();
    sub.groups.Insert(0, Tx(5, HandleText(sub.handle)));
    // The parent already has its handle at this point, which the owner group of each sub-entity
    // needs.
    SetOwner(sub, taken->handle);
  }
  Object& stored = drawing.AppendEntity(container, std::move(*taken), std::move(subs));
  entity->BecomeResident(database(), &stored);
  id = AcDbObjectId(database(), stored.handle);
  return Acad::eOk;
}

// Collects the ids when called, so entities appended during the walk do not turn up in it. The
// caller gets a new iterator and must delete it.
Acad::ErrorStatus AcDbBlockTableRecord::newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning,
                                                    bool skipDeleted) const {
  int block = BlockIndex();
  if (block < 0) return Acad::eNotInDatabase;
  Drawing& drawing = database()->drawing();
  bool paper = false;
  int container = ContainerOfRecord(drawing, block, &paper);
  iterator = new AcDbBlockTableRecordIterator();
  for (Handle h : drawing.Container(container)) {
    const Object* entity = drawing.Get(h);
    if (container == kEntitiesSection) {
      FoundGroup space = entity->Find(67);
      // A missing group 67 means model space. Entities of the other space are passed over, since
      // both are in the same list.
      if ((space && IntOf(*space) == 1) != paper) continue;
    }
    iterator->all_.emplace_back(database(), h);
  }
  iterator->start(atBeginning, skipDeleted);
  return Acad::eOk;
}

// Rebuilds the walk from the full list, so calling it again sees which entities have been erased
// since. Starting at the end is done by reversing the list, so step() moves forward in both cases.
void AcDbBlockTableRecordIterator::start(bool atBeginning, bool skipDeleted) {
  ids_.clear();
  for (const auto& id : all_)
    if (!skipDeleted || !id.isErased()) ids_.push_back(id);
  if (!atBeginning) std::reverse(ids_.begin(), ids_.end());
  at_ = 0;
}

void AcDbBlockTableRecordIterator::step(bool, bool) { ++at_; }

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntityId(AcDbObjectId& id) const {
  if (done()) return Acad::eInvalidIndex;
  id = ids_[at_];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbBlockTableRecordIterator::getEntity(AcDbEntity*& entity, AcDb::OpenMode mode,
                                                          bool openErased) const {
  entity = nullptr;
  if (done()) return Acad::eInvalidIndex;
  // Opens the entity under the usual rules, so this can fail while the walk itself is fine, for
  // example when the entity is open for write elsewhere.
  return acdbOpenObject(entity, ids_[at_], mode, openErased);
}

// ---- symbol tables ---------------------------------------------------------------------------------------------

std::string AcDbSymbolTable::TableName() const { return Text(2); }

// Records in the order of the table, without the erased ones. A table view that is not in a
// database gives an empty list.
std::vector<AcDbObjectId> AcDbSymbolTable::RecordIds() const {
  std::vector<AcDbObjectId> ids;
  if (!resident()) return ids;
  if (const Table* table = database()->drawing().FindTable(TableName()))
    for (Handle h : table->records)
      if (const Object* r = database()->drawing().Get(h); r && !r->erased) ids.emplace_back(database(), h);
  return ids;
}

bool AcDbSymbolTable::has(const char* name) const {
  AcDbObjectId id;
  return getAt(name, id) == Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::getAt(const char* name, AcDbObjectId& id, bool) const {
  // Cleared before the tests, so a failed lookup leaves a null id.
  id = AcDbObjectId();
  if (!name || !resident()) return Acad::eInvalidInput;
  const Object* record = database()->drawing().FindRecord(TableName(), name);
  if (!record) return Acad::eKeyNotFound;
  id = AcDbObjectId(database(), record->handle);
  return Acad::eOk;
}

// Looks the name up and then opens the record. The status tells whether the name is missing or the
// record could not be opened, and record is null if the lookup fails.
template <typename Record>
Acad::ErrorStatus AcDbSymbolTable::GetRecord(const char* name, Record*& record, AcDb::OpenMode mode,
                                             bool openErased) const {
  record = nullptr;
  AcDbObjectId id;
  if (Acad::ErrorStatus s = getAt(name, id); s != Acad::eOk) return s;
  return acdbOpenObject(record, id, mode, openErased);
}

// Moves a new record into the table. The name, type and duplicate tests all come before TakeNew(),
// so a refused record keeps its data and can be renamed and added again. Afterwards its view is
// open for write and must be closed.
Acad::ErrorStatus AcDbSymbolTable::add(AcDbObjectId& id, AcDbSymbolTableRecord* record) {
  if (Acad::ErrorStatus s = CheckWrite(); s != Acad::eOk) return s;
  if (!record || !resident()) return Acad::eInvalidInput;
  if (record->resident()) return Acad::eAlreadyInDb;
  std::string name = record->getName();
  std::string table = TableName();
  if (!ValidSymbolName(name.c_str())) return Acad::eInvalidInput;
  // The record's type must equal the table's name, so a LAYER record fits only the LAYER table.
  if (record->dxfName() != table) return Acad::eWrongObjectType;
  Drawing& drawing = database()->drawing();
  if (drawing.FindRecord(table, name)) return Acad::eDuplicateKey;
  std::unique_ptr<Object> taken = record->TakeNew();
  Object* stored = nullptr;
  if (table == "BLOCK_RECORD") {
    // A block record needs a block to go with it, so DefineBlock makes both from the name and the
    // view continues on the record made there.
    int block = DefineBlock(drawing, name, {});
    stored = drawing.Get(drawing.blocks[block].record);
  } else {
    std::vector<Group> groups;
    for (const GroupView& g : taken->groups)
      if (g.code != 2) groups.push_back(ToGroup(g));
    // The name group is taken out wherever it stood and put first, so the stored record has
    // exactly one.
    groups.insert(groups.begin(), Tx(2, name));
    stored = &drawing.AddRecord(table, std::move(groups));
  }
  record->BecomeResident(database(), stored);
  id = AcDbObjectId(database(), stored->handle);
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTable::newIterator(AcDbSymbolTableIterator*& iterator, bool, bool) const {
  iterator = new AcDbSymbolTableIterator();
  // The list of ids is fixed at this point; records added later do not appear. On a table that is
  // not in a database the iterator is empty and the status still eOk.
  iterator->ids_ = RecordIds();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecordId(AcDbObjectId& id) const {
  if (done()) return Acad::eInvalidIndex;
  id = ids_[at_];
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableIterator::getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode,
                                                     bool openErased) const {
  record = nullptr;
  // At the end of the list nothing is opened and record stays null.
  if (done()) return Acad::eInvalidIndex;
  return acdbOpenObject(record, ids_[at_], mode, openErased);
}

Acad::ErrorStatus AcDbBlockTable::getAt(const char* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                                        bool openErased) const {
  return GetRecord(name, record, mode, openErased);
}

Acad::ErrorStatus AcDbLayerTable::getAt(const char* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                                        bool openErased) const {
  return GetRecord(name, record, mode, openErased);
}

namespace {
template <typename TableView>
Acad::ErrorStatus OpenTable(AcDbDatabase* database, const char* name, TableView*& table, AcDb::OpenMode mode) {
  table = nullptr;
  Table* stored = database->drawing().FindTable(name);
  if (!stored) return Acad::eKeyNotFound;
  // A table is opened through its header object, which has the type TABLE, so the usual open rules
  // apply: while one caller has it open for write, others are refused. The caller has to close it.
  return acdbOpenObject(table, AcDbObjectId(database, stored->header), mode);
}
}  // namespace

Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode) {
  return OpenTable(this, "BLOCK_RECORD", table, mode);
}

Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode) {
  return OpenTable(this, "LAYER", table, mode);
}
