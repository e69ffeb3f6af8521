// Object views of the drawing database: objects opened by id, read or
// changed through typed accessors and closed again; geometry classes; the
// block and layer tables with their records.
//
// A view reads and writes the entity's group-code list directly, so a change
// is seen by acdbEntGet at once. New entities live in their view until they
// are appended to a block table record; sub-entities appended to a new
// entity (attributes, vertices) must be closed before their owner is
// appended.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "arx/database.h"
#include "arx/rx.h"

namespace Acad {
// The fixed int base lets arx/database.h declare this enum ahead and use it in signatures without
// including this header; the two declarations must keep the same base type. Being unscoped, a
// status converts to int and eOk is 0, so a bare `if (status)` is true on failure.
enum ErrorStatus : int {
  eOk = 0,
  eNotImplementedYet = 1,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eOutOfMemory = 6,
  eInvalidOpenState = 8,
  eNullObjectId = 10,
  eNotInDatabase = 11,
  eAlreadyInDb = 12,
  eWrongObjectType = 13,
  eInvalidIndex = 14,
  eKeyNotFound = 15,
  eDuplicateKey = 16,
  eWasErased = 17,
  eNotOpenForWrite = 18,
  eWasOpenForRead = 19,
  eWasOpenForWrite = 20,
  eInvalidSymbolTableName = 21,
  eRegappIdNotFound = 22,
  eBadDxfSequence = 23,
  eNoDatabase = 24,
};
}  // namespace Acad

namespace AcDb {
// A view opened with kForNotify passes neither isReadEnabled nor isWriteEnabled. The int base has
// to match the forward declaration in arx/database.h.
enum OpenMode : int { kForRead = 0, kForWrite = 1, kForNotify = 2 };
enum Poly2dType { k2dSimplePoly = 0, k2dFitCurvePoly = 1, k2dQuadSplinePoly = 2, k2dCubicSplinePoly = 3 };
enum Poly3dType { k3dSimplePoly = 0, k3dQuadSplinePoly = 1, k3dCubicSplinePoly = 2 };
// These numbers go into group 72 as they stand and are cast back on reading, so renumbering them
// would change the meaning of existing drawings. An absent group reads as 0, which is kTextLeft.
enum TextHorzMode { kTextLeft = 0, kTextCenter = 1, kTextRight = 2, kTextAlign = 3, kTextMid = 4, kTextFit = 5 };
// Stored as numbers like the horizontal modes, but in the group that AcDbText::VerticalCode names.
enum TextVertMode { kTextBase = 0, kTextBottom = 1, kTextVertMid = 2, kTextTop = 3 };
}  // namespace AcDb

// ---- geometry -------------------------------------------------------------------------

class AcGeMatrix3d;

// A direction or displacement. It is kept apart from AcGePoint3d so that the operators express
// geometry: point minus point gives a vector, point plus vector gives a point, and adding two
// points does not compile.
class AcGeVector3d {
 public:
  AcGeVector3d() = default;
  AcGeVector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  double length() const { return std::sqrt(x * x + y * y + z * z); }
  AcGeVector3d normal() const;
  double dotProduct(const AcGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  // Right-handed: the X axis (1,0,0) crossed with the Y axis (0,1,0) gives (0, 0, 1*1 - 0*0) =
  // (0,0,1). Swapping the operands flips the sign, and parallel vectors give zero length.
  AcGeVector3d crossProduct(const AcGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  AcGeVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  AcGeVector3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGeVector3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  // Changes this vector in place and returns it for chaining; copy it first when the original is
  // still needed.
  AcGeVector3d& transformBy(const AcGeMatrix3d& m);
  bool isEqualTo(const AcGeVector3d& v, double tolerance = 1e-10) const { return (*this - v).length() <= tolerance; }
  // Only declared here, because the class is still incomplete at this point; the definitions
  // belong in one source file. The constructors are not constexpr, so a static initializer in
  // another source file has no guarantee that these are already set.
  static const AcGeVector3d kXAxis, kYAxis, kZAxis, kIdentity;
  double x = 0, y = 0, z = 0;
};

// Used for the vertices of AcDbPolyline, whose height is kept once for the whole polyline.
class AcGePoint2d {
 public:
  AcGePoint2d() = default;
  AcGePoint2d(double x_, double y_) : x(x_), y(y_) {}
  double x = 0, y = 0;
};

class AcGePoint3d {
 public:
  AcGePoint3d() = default;
  AcGePoint3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  AcGePoint3d operator+(const AcGeVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  AcGePoint3d operator-(const AcGeVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  // The displacement from p to this point, so b - a leads from a to b.
  AcGeVector3d operator-(const AcGePoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  AcGePoint3d& transformBy(const AcGeMatrix3d& m);
  double distanceTo(const AcGePoint3d& p) const { return (*this - p).length(); }
  // The tolerance is an absolute distance in drawing units, not relative to the size of the
  // coordinates. Near 5,000,000 neighbouring doubles lie about 9.3e-10 apart, so there the default
  // 1e-10 accepts only equal coordinates; pass a larger tolerance for big coordinates.
  bool isEqualTo(const AcGePoint3d& p, double tolerance = 1e-10) const { return distanceTo(p) <= tolerance; }
  // Exact comparison of all three coordinates. Points that went through a transformation usually
  // need isEqualTo, since rounding in the last bit makes this false.
  bool operator==(const AcGePoint3d& p) const { return x == p.x && y == p.y && z == p.z; }
  static const AcGePoint3d kOrigin;
  double x = 0, y = 0, z = 0;
};

class AcGeScale3d {
 public:
  AcGeScale3d() = default;
  explicit AcGeScale3d(double s) : sx(s), sy(s), sz(s) {}
  AcGeScale3d(double x, double y, double z) : sx(x), sy(y), sz(z) {}
  double sx = 1, sy = 1, sz = 1;
};

// A 4x4 affine transformation acting on column vectors: p' = M p.
class AcGeMatrix3d {
 public:
  // entry has no initializer of its own, so this constructor is what gives a fresh matrix defined
  // contents; the static factories below start from it.
  AcGeMatrix3d();  // identity
  AcGeMatrix3d& setToIdentity();
  AcGeMatrix3d operator*(const AcGeMatrix3d& m) const;
  // With column vectors the right-hand matrix acts first, so m acts after the transformation
  // already held. If this scales by 2 and m moves by 10 in x, the point x = 1 goes to 2 and then
  // to 12.
  AcGeMatrix3d& preMultBy(const AcGeMatrix3d& m) { return *this = m * *this; }
  // Here m acts before the transformation already held. With the same scaling by 2 and move by 10,
  // the point x = 1 goes to 11 and then to 22.
  AcGeMatrix3d& postMultBy(const AcGeMatrix3d& m) { return *this = *this * m; }
  AcGeMatrix3d& setToTranslation(const AcGeVector3d& v);
  // The angle is in radians; the axis passes through center, which is the point left in place.
  AcGeMatrix3d& setToRotation(double angle, const AcGeVector3d& axis, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  AcGeMatrix3d& setToScaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  AcGeMatrix3d& setToScaling(const AcGeScale3d& scale, const AcGePoint3d& center = AcGePoint3d::kOrigin);
  // setToTranslation returns a reference to the temporary, but the return type is a value, so the
  // matrix is copied out before the temporary ends. Returning a reference here would leave it
  // dangling; the same holds for rotation and scaling.
  static AcGeMatrix3d translation(const AcGeVector3d& v) { return AcGeMatrix3d().setToTranslation(v); }
  static AcGeMatrix3d rotation(double angle, const AcGeVector3d& axis,
                               const AcGePoint3d& center = AcGePoint3d::kOrigin) {
    return AcGeMatrix3d().setToRotation(angle, axis, center);
  }
  static AcGeMatrix3d scaling(double scale, const AcGePoint3d& center = AcGePoint3d::kOrigin) {
    return AcGeMatrix3d().setToScaling(scale, center);
  }
  bool isEqualTo(const AcGeMatrix3d& m, double tolerance = 1e-10) const;
  // Indices run from 0 to 3 and are not checked. In the p' = M p convention the translation sits
  // in column 3, so (0, 3) is the shift in x.
  double operator()(int row, int column) const { return entry[row][column]; }
  static const AcGeMatrix3d kIdentity;
  double entry[4][4];
};

// A std::vector under the host's method names, so both styles work on the same elements.
// std::vector has no virtual destructor, so an array made with new must not be deleted through a
// pointer to the vector base.
class AcGePoint3dArray : public std::vector<AcGePoint3d> {
 public:
  using std::vector<AcGePoint3d>::vector;
  // Returns the array so that calls can be chained, as in a.append(p).append(q). It may
  // reallocate, which invalidates references and iterators into the array.
  AcGePoint3dArray& append(const AcGePoint3d& p) {
    push_back(p);
    return *this;
  }
  int length() const { return static_cast<int>(size()); }
  // Same as length(): the count of elements held, not the reserved capacity.
  int logicalLength() const { return length(); }
};

// The counterpart of AcGePoint3dArray for plain numbers; AcDb2dPolyline takes its bulges in one.
class AcGeDoubleArray : public std::vector<double> {
 public:
  using std::vector<double>::vector;
  AcGeDoubleArray& append(double v) {
    push_back(v);
    return *this;
  }
  int length() const { return static_cast<int>(size()); }
  int logicalLength() const { return length(); }
};

class AcCmColor {
 public:
  AcCmColor() = default;
  short colorIndex() const { return index_; }
  void setColorIndex(short index) { index_ = index; }

 private:
  // 7 is also what AcDbLayerTableRecord::isOff assumes for a layer without a colour group.
  short index_ = 7;
};

// ---- ids --------------------------------------------------------------------------------

class AcDbObjectId {
 public:
  AcDbObjectId() = default;
  // A zero handle drops the database too, so all null ids are equal: AcDbObjectId(db, 0) == kNull
  // holds for whatever db. Without this, operator== would tell null ids of different databases
  // apart.
  AcDbObjectId(AcDbDatabase* database, std::uint64_t handle)
      : database_(handle ? database : nullptr), handle_(handle) {}
  // Looks at the handle only. An id that is not null may still name an object that is gone;
  // isValid answers that question.
  bool isNull() const { return handle_ == 0; }
  bool isValid() const;  // names a live object of a live database
  bool isErased() const;
  // A plain pointer that does not keep the database alive. An id can outlive its database, so
  // check isValid before following this pointer on an id that was stored for long.
  AcDbDatabase* database() const { return database_; }
  std::uint64_t handle() const { return handle_; }
  bool operator==(const AcDbObjectId& o) const { return database_ == o.database_ && handle_ == o.handle_; }
  bool operator!=(const AcDbObjectId& o) const { return !(*this == o); }
  // Orders by handle alone, so a sorted container should hold ids of one database at a time.
  // Handles are unique only within a drawing: two ids with handle 42 from different databases
  // differ under ==, yet a std::set treats them as the same key.
  bool operator<(const AcDbObjectId& o) const { return handle_ < o.handle_; }
  static const AcDbObjectId kNull;

 private:
  AcDbDatabase* database_ = nullptr;
  std::uint64_t handle_ = 0;
};

// An ads_name carries the object id and the tag of its database, whereas an AcDbObjectId carries a
// handle and a database pointer; this function and the next translate between the two. Check the
// status before using id.
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
// name is a reference to the array because ads_name is long[2]: a plain parameter would decay to a
// pointer and lose the length. Callers pass an ads_name variable, not a long*.
Acad::ErrorStatus acdbGetAdsName(ads_name& name, AcDbObjectId id);

namespace arx::db {
// Left incomplete here, so code outside the drawing layer can pass the data around but not look
// into it.
struct Object;
}

// ---- objects ------------------------------------------------------------------------------

class AcDbObject : public AcRxObject {
 public:
  // Must be defined in a source file that sees the full arx::db::Object: the unique_ptr members
  // cannot destroy an incomplete type, so an inline or defaulted destructor here would not compile
  // for users of this header.
  ~AcDbObject() override;
  // A view stands for one opening of one object and is ended by close(), which deletes it. A copy
  // would bring a second view under the same open state; hand the pointer on, or open the id
  // again.
  AcDbObject(const AcDbObject&) = delete;
  AcDbObject& operator=(const AcDbObject&) = delete;
  static const AcRxClass* desc();
  // desc() is static and names the class it is called on, while isA() is virtual and names the
  // class of the actual view. Each derived class repeats this override; one that left it out would
  // report its base class.
  const AcRxClass* isA() const override { return desc(); }
  // Null for a null pointer or another type. The result is the same view, not a new one, so a
  // successful cast adds no second close() and a failed one leaves the original still to be
  // closed.
  static AcDbObject* cast(AcRxObject* object) { return dynamic_cast<AcDbObject*>(object); }

  AcDbObjectId objectId() const;
  AcDbObjectId ownerId() const;
  // Null for a new object, which is how the class tells new objects from stored ones.
  AcDbDatabase* database() const { return database_; }
  const std::string& dxfName() const;  // the group-0 type
  // A new object gives false here although it can be read and changed; ask isNewObject as well
  // before taking false as "closed".
  bool isReadEnabled() const { return resident() && mode_ != AcDb::kForNotify; }
  // A new object is writable whatever mode_ says, because no database shares it yet. A stored one
  // needs kForWrite, and CheckWrite rests on this test.
  bool isWriteEnabled() const { return !resident() || mode_ == AcDb::kForWrite; }
  bool isErased() const;
  bool isNewObject() const { return !resident(); }

  Acad::ErrorStatus upgradeOpen();
  Acad::ErrorStatus downgradeOpen();
  // Ends the use of an opened object and deletes this view; an object not
  // yet in a database is deleted by its owner instead (eNotInDatabase).
  Acad::ErrorStatus close();
  Acad::ErrorStatus erase(bool erasing = true);

  // The extended data of one application (from its 1001 group), or of all
  // when app is null; null when there is none. The caller releases it.
  resbuf* xData(const char* app = nullptr) const;
  // Replaces the data of each application the list names; a list of only a
  // 1001 group removes that application's data.
  Acad::ErrorStatus setXData(const resbuf* xdata);

  // ---- for the drawing layer -----
  // A view of a stored object, opened in `mode`.
  static AcDbObject* OpenView(AcDbDatabase* database, arx::db::Object* object, AcDb::OpenMode mode);
  // Follows object_ without a check, so the view must hold data: a bare view has a null object_
  // until OpenView has attached it.
  arx::db::Object& data() { return *object_; }
  const arx::db::Object& data() const { return *object_; }
  // The one test for stored versus new. isReadEnabled, isWriteEnabled and isNewObject all derive
  // from it, so database_ must be set exactly when the object has joined a database.
  bool resident() const { return database_ != nullptr; }
  // Called when the object joins a database.
  void BecomeResident(AcDbDatabase* database, arx::db::Object* stored);
  // The unique_ptr moves ownership from the view to the caller. The view learns its new home
  // through BecomeResident, which takes the database and the address of the stored object.
  std::unique_ptr<arx::db::Object> TakeNew();  // the object of a new view, moving into a database

 protected:
  // type becomes the group-0 type that dxfName() reports.
  explicit AcDbObject(const char* type);  // a new object
  // Leaves object_ null, so the accessors must not be used before the view is attached.
  AcDbObject();                           // a view, attached by OpenView

  void SetNewData(std::unique_ptr<arx::db::Object> data);  // replaces a new object's data
  // New objects pass. A stored object opened for read yields eNotOpenForWrite, so setters report
  // the problem through their status, and callers that ignore it would miss a change that was not
  // made.
  Acad::ErrorStatus CheckWrite() const { return isWriteEnabled() ? Acad::eOk : Acad::eNotOpenForWrite; }
  // fallback stands in for an absent group, since DXF lets a group be left out when it has its
  // default value. Pass the DXF default where it is not 0: widthFactor uses Real(41, 1), as 0
  // would mean text without width.
  double Real(int code, double fallback = 0) const;
  // Returns 64 bits; callers cast down to the width or enum they need.
  std::int64_t Integer(int code, std::int64_t fallback = 0) const;
  std::string Text(int code) const;
  AcGePoint3d PointAt(int code) const;
  Acad::ErrorStatus SetReal(int code, double value);
  Acad::ErrorStatus SetInteger(int code, std::int64_t value);
  Acad::ErrorStatus SetText(int code, const std::string& value);
  Acad::ErrorStatus SetPoint(int code, const AcGePoint3d& point);
  // bit is a mask, not a bit number: 4 stands for the third bit. Several flags share one group, so
  // the others in it have to survive the change.
  Acad::ErrorStatus SetFlag(int code, int bit, bool on);

 private:
  // Private members are out of reach even for derived classes, yet the block record and AcDbEntity
  // work on the internals of other views when they append an entity or a sub-entity.
  friend class AcDbBlockTableRecord;
  friend class AcDbEntity;
  void Attach(AcDbDatabase* database, arx::db::Object* object, AcDb::OpenMode mode);
  void Release();

  std::unique_ptr<arx::db::Object> own_;  // a new object's data
  // Sub-entities appended to a new entity, which join the database with it.
  std::vector<std::unique_ptr<arx::db::Object>> pendingSubs_;
  bool ownedByParent_ = false;  // a sub-entity handed to a new entity
  // The data used by data() for both new and stored objects. It is a plain pointer and owns
  // nothing.
  arx::db::Object* object_ = nullptr;
  // Not owned; null until the object is stored.
  AcDbDatabase* database_ = nullptr;
  // Matters only for a stored object; see isWriteEnabled.
  AcDb::OpenMode mode_ = AcDb::kForWrite;
};

// The common base of everything drawn. cast to this class accepts each of the entity types below
// but not layers, blocks or tables.
class AcDbEntity : public AcDbObject {
 public:
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbEntity* cast(AcRxObject* object) { return dynamic_cast<AcDbEntity*>(object); }

  // The owner of an entity, taken here as its block.
  AcDbObjectId blockId() const { return ownerId(); }
  std::string layer() const;
  AcDbObjectId layerId() const;
  // The layer must exist in the entity's database (or, for a new entity,
  // in the working database).
  Acad::ErrorStatus setLayer(const char* name, bool doSubents = true);
  // An absent group 62 reads as 256, the DXF value for "by layer". A caller that needs the colour
  // on screen then has to ask the layer.
  int colorIndex() const { return static_cast<int>(Integer(62, 256)); }
  Acad::ErrorStatus setColorIndex(int index, bool doSubents = true);
  std::string linetype() const;
  Acad::ErrorStatus setLinetype(const char* name, bool doSubents = true);
  // Layer, colour, linetype, lineweight, linetype scale and visibility.
  Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other, bool doSubents = true);
  // AcDbText and AcDbBlockReference override this. The line, circle, vertex and polyline classes
  // do not, so a change to this version reaches all of them.
  virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& transform);

 protected:
  explicit AcDbEntity(const char* type) : AcDbObject(type) {}
  AcDbEntity() = default;
  // The sub-entities (attributes, vertices) of a complex entity.
  std::vector<AcDbObjectId> SubIds(const char* type) const;
  // type is the group-0 type of the sub-entity and must match the string later given to SubIds, or
  // the iterator would not list what was appended. appendAttribute uses "ATTRIB", appendVertex
  // uses "VERTEX".
  Acad::ErrorStatus AppendSub(AcDbObjectId& id, AcDbEntity* sub, const char* type);
};

// Walks a list of ids taken when the iterator was made. Sub-entities appended later do not show
// up, and an id in the list may have been erased meanwhile; the iterator opens nothing itself.
class AcDbObjectIterator {
 public:
  explicit AcDbObjectIterator(std::vector<AcDbObjectId> ids) : ids_(std::move(ids)) {}
  // With three ids, atEnd starts at index 2. The empty() test keeps size() - 1 from wrapping round
  // to a huge index; an empty list starts at 0, where done() is already true.
  void start(bool atEnd = false) { at_ = atEnd && !ids_.empty() ? ids_.size() - 1 : 0; }
  bool done() const { return at_ >= ids_.size(); }
  // size_t cannot go below 0, so a backward step from the first id jumps to size(), which done()
  // reports as finished: with three ids the positions are 2, 1, 0, 3. Stop at done(), because one
  // more backward step would begin again at the last id.
  void step(bool backwards = false) { at_ = backwards ? (at_ == 0 ? ids_.size() : at_ - 1) : at_ + 1; }
  // Gives a null id past the end instead of reading outside the list.
  AcDbObjectId objectId() const { return done() ? AcDbObjectId() : ids_[at_]; }

 private:
  std::vector<AcDbObjectId> ids_;
  size_t at_ = 0;
};

class AcDbText : public AcDbEntity {
 public:
  AcDbText();
  AcDbText(const AcGePoint3d& position, const char* text, AcDbObjectId style = AcDbObjectId::kNull, double height = 0,
           double rotation = 0);
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbText* cast(AcRxObject* object) { return dynamic_cast<AcDbText*>(object); }

  AcGePoint3d position() const { return PointAt(10); }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p) { return SetPoint(10, p); }
  // A second point, separate from position(): neither setter moves the other one. In DXF it takes
  // effect only when the horizontal or vertical mode is not 0, so justified text needs both points
  // considered.
  AcGePoint3d alignmentPoint() const { return PointAt(11); }
  Acad::ErrorStatus setAlignmentPoint(const AcGePoint3d& p) { return SetPoint(11, p); }
  double height() const { return Real(40); }
  Acad::ErrorStatus setHeight(double h) { return SetReal(40, h); }
  double rotation() const;  // radians
  Acad::ErrorStatus setRotation(double radians);
  double oblique() const;  // radians
  Acad::ErrorStatus setOblique(double radians);
  // 1 when the group is absent, meaning normal width.
  double widthFactor() const { return Real(41, 1); }
  Acad::ErrorStatus setWidthFactor(double f) { return SetReal(41, f); }
  double thickness() const { return Real(39); }
  Acad::ErrorStatus setThickness(double t) { return SetReal(39, t); }
  AcDbObjectId textStyle() const;
  Acad::ErrorStatus setTextStyle(AcDbObjectId style);
  AcDb::TextHorzMode horizontalMode() const { return static_cast<AcDb::TextHorzMode>(Integer(72)); }
  Acad::ErrorStatus setHorizontalMode(AcDb::TextHorzMode mode) { return SetInteger(72, mode); }
  // The group depends on the entity type, hence VerticalCode instead of a fixed number.
  AcDb::TextVertMode verticalMode() const { return static_cast<AcDb::TextVertMode>(Integer(VerticalCode())); }
  Acad::ErrorStatus setVerticalMode(AcDb::TextVertMode mode) { return SetInteger(VerticalCode(), mode); }
  std::string textString() const { return Text(1); }
  // A null pointer is stored as empty text, because building a std::string from null is undefined.
  Acad::ErrorStatus setTextString(const char* text) { return SetText(1, text ? text : ""); }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& transform) override;

 protected:
  // Lets the attribute classes create their data under their own group-0 type instead of this
  // class's.
  explicit AcDbText(const char* type) : AcDbEntity(type) {}
  // The unused int only sets this apart from the public default constructor, which makes a new
  // entity. It runs the default constructor of AcDbEntity, giving an empty view to be attached.
  // The other concrete classes use the same device.
  AcDbText(int) {}  // a view
  friend class AcDbObject;
  // In DXF, TEXT keeps the vertical mode in group 73, while ATTRIB and ATTDEF use 74 because 73
  // holds their field length. Writing to a fixed 73 would overwrite the field length of an
  // attribute.
  int VerticalCode() const;
};

// Derives from AcDbText to share its placement and style, so AcDbText::cast also succeeds on a
// definition. Code that wants plain text only has to look at isA() or dxfName() too.
class AcDbAttributeDefinition : public AcDbText {
 public:
  AcDbAttributeDefinition();
  AcDbAttributeDefinition(const AcGePoint3d& position, const char* text, const char* tag, const char* prompt,
                          AcDbObjectId style = AcDbObjectId::kNull);
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbAttributeDefinition* cast(AcRxObject* object) { return dynamic_cast<AcDbAttributeDefinition*>(object); }

  std::string tag() const { return Text(2); }
  Acad::ErrorStatus setTag(const char* tag) { return SetText(2, tag ? tag : ""); }
  std::string prompt() const { return Text(3); }
  Acad::ErrorStatus setPrompt(const char* prompt) { return SetText(3, prompt ? prompt : ""); }
  // Group 70 is a set of bits: 1 invisible, 2 constant, 4 verify, 8 preset. A value of 9 = 8 + 1
  // is thus an invisible preset attribute, not a constant one.
  bool isInvisible() const { return Integer(70) & 1; }
  Acad::ErrorStatus setInvisible(bool on) { return SetFlag(70, 1, on); }
  bool isConstant() const { return Integer(70) & 2; }
  Acad::ErrorStatus setConstant(bool on) { return SetFlag(70, 2, on); }
  bool isVerifiable() const { return Integer(70) & 4; }
  bool isPreset() const { return Integer(70) & 8; }
  // The group that plain text uses for its vertical mode; see VerticalCode.
  int fieldLength() const { return static_cast<int>(Integer(73)); }
  Acad::ErrorStatus setFieldLength(int length) { return SetInteger(73, length); }

 private:
  // Friendship is not inherited, so each class with a private view constructor has to name
  // AcDbObject again.
  friend class AcDbObject;
  // The literal 0 is an exact match for AcDbText(int) and so selects the view constructor.
  // AcDbText() would make a new text, and nullptr would select the constructor that takes a type
  // name.
  AcDbAttributeDefinition(int) : AcDbText(0) {}
};

// The value of one attribute on one insert: tag() says which attribute it is, textString() what it
// holds. It is a sibling of AcDbAttributeDefinition, so neither class casts to the other.
class AcDbAttribute : public AcDbText {
 public:
  AcDbAttribute();
  AcDbAttribute(const AcGePoint3d& position, const char* text, const char* tag,
                AcDbObjectId style = AcDbObjectId::kNull);
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbAttribute* cast(AcRxObject* object) { return dynamic_cast<AcDbAttribute*>(object); }

  std::string tag() const { return Text(2); }
  Acad::ErrorStatus setTag(const char* tag) { return SetText(2, tag ? tag : ""); }
  bool isInvisible() const { return Integer(70) & 1; }
  Acad::ErrorStatus setInvisible(bool on) { return SetFlag(70, 1, on); }
  bool isConstant() const { return Integer(70) & 2; }
  int fieldLength() const { return static_cast<int>(Integer(73)); }
  Acad::ErrorStatus setFieldLength(int length) { return SetInteger(73, length); }

 private:
  friend class AcDbObject;
  AcDbAttribute(int) : AcDbText(0) {}
};

class AcDbBlockReference : public AcDbEntity {
 public:
  AcDbBlockReference();
  AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId blockTableRecord);
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbBlockReference* cast(AcRxObject* object) { return dynamic_cast<AcDbBlockReference*>(object); }

  AcGePoint3d position() const { return PointAt(10); }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p) { return SetPoint(10, p); }
  double rotation() const;  // radians
  Acad::ErrorStatus setRotation(double radians);
  // Each factor is 1 when its group is absent. A fallback of 0 would flatten the insert to a
  // point.
  AcGeScale3d scaleFactors() const { return {Real(41, 1), Real(42, 1), Real(43, 1)}; }
  Acad::ErrorStatus setScaleFactors(const AcGeScale3d& scale);
  AcDbObjectId blockTableRecord() const;
  Acad::ErrorStatus setBlockTableRecord(AcDbObjectId record);
  // position * rotation * scale * (minus the block's base point)
  AcGeMatrix3d blockTransform() const;
  // The caller owns the iterator and must delete it. The ids are collected at this call, so ask
  // for a new iterator after appending attributes.
  AcDbObjectIterator* attributeIterator() const { return new AcDbObjectIterator(SubIds("ATTRIB")); }
  Acad::ErrorStatus appendAttribute(AcDbObjectId& id, AcDbAttribute* attribute) {
    return AppendSub(id, attribute, "ATTRIB");
  }
  // For callers that have no use for the new id; the status still needs checking.
  Acad::ErrorStatus appendAttribute(AcDbAttribute* attribute) {
    AcDbObjectId id;
    return appendAttribute(id, attribute);
  }
  // Besides its position an insert carries a rotation and scale factors, so moving the point alone
  // would not transform it.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& transform) override;

 private:
  friend class AcDbObject;
  AcDbBlockReference(int) {}
};

class AcDbLine : public AcDbEntity {
 public:
  AcDbLine();
  AcDbLine(const AcGePoint3d& start, const AcGePoint3d& end);
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbLine* cast(AcRxObject* object) { return dynamic_cast<AcDbLine*>(object); }
  AcGePoint3d startPoint() const { return PointAt(10); }
  Acad::ErrorStatus setStartPoint(const AcGePoint3d& p) { return SetPoint(10, p); }
  AcGePoint3d endPoint() const { return PointAt(11); }
  Acad::ErrorStatus setEndPoint(const AcGePoint3d& p) { return SetPoint(11, p); }

 private:
  friend class AcDbObject;
  AcDbLine(int) {}
};

class AcDbCircle : public AcDbEntity {
 public:
  AcDbCircle();
  AcDbCircle(const AcGePoint3d& center, const AcGeVector3d& normal, double radius);
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbCircle* cast(AcRxObject* object) { return dynamic_cast<AcDbCircle*>(object); }
  AcGePoint3d center() const { return PointAt(10); }
  Acad::ErrorStatus setCenter(const AcGePoint3d& p) { return SetPoint(10, p); }
  double radius() const { return Real(40); }
  Acad::ErrorStatus setRadius(double r) { return SetReal(40, r); }

 private:
  friend class AcDbObject;
  AcDbCircle(int) {}
};

// The lightweight polyline (LWPOLYLINE).
class AcDbPolyline : public AcDbEntity {
 public:
  AcDbPolyline();
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbPolyline* cast(AcRxObject* object) { return dynamic_cast<AcDbPolyline*>(object); }
  unsigned int numVerts() const;
  // Vertices are stored in two dimensions; z is the elevation shared by the whole polyline. Check
  // the status, as an index outside the vertices has no point to give.
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint3d& point) const;  // z = elevation
  Acad::ErrorStatus getPointAt(unsigned int index, AcGePoint2d& point) const;
  // The bulge belongs to the segment from this vertex to the next and is the tangent of a quarter
  // of the arc's angle. 0 is a straight segment; 1 is a half circle, since tan(180/4 degrees) = 1;
  // a negative value bends clockwise.
  Acad::ErrorStatus getBulgeAt(unsigned int index, double& bulge) const;
  Acad::ErrorStatus addVertexAt(unsigned int index, const AcGePoint2d& point, double bulge = 0, double startWidth = -1,
                                double endWidth = -1);
  // The closing segment from the last vertex back to the first exists only through this flag; no
  // repeated vertex stands for it. Code that sums lengths has to add that segment itself: four
  // vertices give three segments when open, four when closed.
  bool isClosed() const { return Integer(70) & 1; }
  Acad::ErrorStatus setClosed(bool closed) { return SetFlag(70, 1, closed); }
  double elevation() const { return Real(38); }
  // Moves the whole polyline in z, as there is no height per vertex.
  Acad::ErrorStatus setElevation(double z) { return SetReal(38, z); }

 private:
  friend class AcDbObject;
  AcDbPolyline(int) {}
  // The vertices are runs of groups inside the one entity list, so vertex numbers and list
  // positions differ and have to be translated before a group is read or inserted.
  size_t VertexGroup(unsigned int index) const;  // index of the vertex's group 10
};

// A vertex that is an entity of its own, with its own id, unlike a vertex of AcDbPolyline.
class AcDb2dVertex : public AcDbEntity {
 public:
  AcDb2dVertex();
  explicit AcDb2dVertex(const AcGePoint3d& position, double bulge = 0, double startWidth = 0, double endWidth = 0,
                        double tangent = 0);
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDb2dVertex* cast(AcRxObject* object) { return dynamic_cast<AcDb2dVertex*>(object); }
  AcGePoint3d position() const { return PointAt(10); }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p) { return SetPoint(10, p); }
  double bulge() const { return Real(42); }
  Acad::ErrorStatus setBulge(double b) { return SetReal(42, b); }

 private:
  friend class AcDbObject;
  AcDb2dVertex(int) {}
};

// Has no bulge, since the segments of a 3D polyline are straight. It shares the "VERTEX" type with
// AcDb2dVertex, so tell the two apart with cast, not by dxfName().
class AcDb3dPolylineVertex : public AcDbEntity {
 public:
  AcDb3dPolylineVertex();
  explicit AcDb3dPolylineVertex(const AcGePoint3d& position);
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDb3dPolylineVertex* cast(AcRxObject* object) { return dynamic_cast<AcDb3dPolylineVertex*>(object); }
  AcGePoint3d position() const { return PointAt(10); }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p) { return SetPoint(10, p); }

 private:
  friend class AcDbObject;
  AcDb3dPolylineVertex(int) {}
};

// The older polyline form, which keeps its vertices as separate sub-entities. Reading it means
// opening each id from vertexIterator, where AcDbPolyline answers by index.
class AcDb2dPolyline : public AcDbEntity {
 public:
  explicit AcDb2dPolyline(AcDb::Poly2dType type = AcDb::k2dSimplePoly, AcGePoint3dArray* vertices = nullptr,
                          double elevation = 0, bool closed = false, double defaultStartWidth = 0,
                          double defaultEndWidth = 0, AcGeDoubleArray* bulges = nullptr);
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDb2dPolyline* cast(AcRxObject* object) { return dynamic_cast<AcDb2dPolyline*>(object); }
  bool isClosed() const { return Integer(70) & 1; }
  Acad::ErrorStatus makeClosed() { return SetFlag(70, 1, true); }
  Acad::ErrorStatus makeOpen() { return SetFlag(70, 1, false); }
  // The height is the z of the point in group 10, not group 38 as in AcDbPolyline. x and y of that
  // point are 0 in DXF, so the setter can write the whole point.
  double elevation() const { return PointAt(10).z; }
  Acad::ErrorStatus setElevation(double z) { return SetPoint(10, {0, 0, z}); }
  Acad::ErrorStatus appendVertex(AcDbObjectId& id, AcDb2dVertex* vertex) { return AppendSub(id, vertex, "VERTEX"); }
  Acad::ErrorStatus appendVertex(AcDb2dVertex* vertex) {
    AcDbObjectId id;
    return appendVertex(id, vertex);
  }
  // The caller deletes the iterator, and closes each vertex opened from its ids.
  AcDbObjectIterator* vertexIterator() const { return new AcDbObjectIterator(SubIds("VERTEX")); }

 private:
  friend class AcDbObject;
  // An enumerator such as k2dSimplePoly matches the public constructor exactly, while a plain int
  // matches this one. Passing a bare number from outside therefore fails to compile instead of
  // making an empty view.
  AcDb2dPolyline(int) {}
};

// Has no elevation, since each vertex brings its own z. Like the 2D form it keeps the vertices as
// sub-entities.
class AcDb3dPolyline : public AcDbEntity {
 public:
  explicit AcDb3dPolyline(AcDb::Poly3dType type = AcDb::k3dSimplePoly, AcGePoint3dArray* vertices = nullptr,
                          bool closed = false);
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDb3dPolyline* cast(AcRxObject* object) { return dynamic_cast<AcDb3dPolyline*>(object); }
  bool isClosed() const { return Integer(70) & 1; }
  Acad::ErrorStatus makeClosed() { return SetFlag(70, 1, true); }
  Acad::ErrorStatus makeOpen() { return SetFlag(70, 1, false); }
  Acad::ErrorStatus appendVertex(AcDbObjectId& id, AcDb3dPolylineVertex* vertex) {
    return AppendSub(id, vertex, "VERTEX");
  }
  Acad::ErrorStatus appendVertex(AcDb3dPolylineVertex* vertex) {
    AcDbObjectId id;
    return appendVertex(id, vertex);
  }
  AcDbObjectIterator* vertexIterator() const { return new AcDbObjectIterator(SubIds("VERTEX")); }

 private:
  friend class AcDbObject;
  AcDb3dPolyline(int) {}
};

// ---- symbol tables -----------------------------------------------------------------------

class AcDbSymbolTableRecord : public AcDbObject {
 public:
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbSymbolTableRecord* cast(AcRxObject* object) { return dynamic_cast<AcDbSymbolTableRecord*>(object); }
  std::string getName() const { return Text(2); }
  // The same name in the host's style of an out parameter; it reports eOk whatever the name is,
  // even an empty one.
  Acad::ErrorStatus getName(std::string& name) const {
    name = getName();
    return Acad::eOk;
  }
  // Refuses names the host does not accept: empty, or with < > / \ " : ; ? * | , = `
  Acad::ErrorStatus setName(const char* name);

 protected:
  explicit AcDbSymbolTableRecord(const char* type);
  AcDbSymbolTableRecord() = default;
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
 public:
  AcDbLayerTableRecord();
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbLayerTableRecord* cast(AcRxObject* object) { return dynamic_cast<AcDbLayerTableRecord*>(object); }
  AcCmColor color() const;
  Acad::ErrorStatus setColor(const AcCmColor& color);
  // In DXF the sign of group 62 carries the on/off state and its absolute value the colour: -3 is
  // colour 3, switched off. setColor and setIsOff therefore share one group, and each has to keep
  // the other's part. An absent group reads as 7, a layer that is on.
  bool isOff() const { return Integer(62, 7) < 0; }
  Acad::ErrorStatus setIsOff(bool off);
  // Frozen is bit 1 and locked is bit 4 of group 70, so a value of 5 is a layer both frozen and
  // locked. Both are separate from isOff, so testing whether a layer is shown needs isOff and
  // isFrozen.
  bool isFrozen() const { return Integer(70) & 1; }
  Acad::ErrorStatus setIsFrozen(bool frozen) { return SetFlag(70, 1, frozen); }
  bool isLocked() const { return Integer(70) & 4; }
  Acad::ErrorStatus setIsLocked(bool locked) { return SetFlag(70, 4, locked); }

 private:
  friend class AcDbObject;
  AcDbLayerTableRecord(int) {}
};

class AcDbBlockTableRecordIterator;

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
 public:
  AcDbBlockTableRecord();
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbBlockTableRecord* cast(AcRxObject* object) { return dynamic_cast<AcDbBlockTableRecord*>(object); }
  // Appends a new entity (with the attributes or vertices appended to it) at
  // the end of this block; the entity view stays open for write.
  Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
  Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity) {
    AcDbObjectId id;
    return appendAcDbEntity(id, entity);
  }
  // Puts a new iterator into the out parameter for the caller to delete; use it only when the
  // status is eOk.
  Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& iterator, bool atBeginning = true,
                                bool skipDeleted = true) const;
  // The base point, which lands on the position of an insert. With origin (1,1), an insert at
  // (10,10) and scale 2, the block point (2,1) becomes (1,0), then (2,0), then (12,10).
  AcGePoint3d origin() const;
  Acad::ErrorStatus setOrigin(const AcGePoint3d& origin);
  bool hasAttributeDefinitions() const;

 private:
  friend class AcDbObject;
  friend class AcDbSymbolTable;
  AcDbBlockTableRecord(int) {}
  int BlockIndex() const;  // -1 when the record has no block yet
};

// The flags run opposite to those of AcDbObjectIterator: step(true) goes forward here and
// backwards there, and start(true) means the beginning here and the end there. Take care when
// moving a loop from one to the other.
class AcDbBlockTableRecordIterator {
 public:
  void start(bool atBeginning = true, bool skipDeleted = true);
  bool done() const { return at_ >= ids_.size(); }
  void step(bool forward = true, bool skipDeleted = true);
  Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
  // The iterator holds only ids, so each entity opened here is the caller's to close before going
  // on.
  Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode, bool openErased = false) const;

 private:
  friend class AcDbBlockTableRecord;
  std::vector<AcDbObjectId> all_;
  // The list that done() measures at_ against, so at_ is an index into this one and not into all_.
  std::vector<AcDbObjectId> ids_;
  size_t at_ = 0;
};

class AcDbSymbolTableIterator {
 public:
  void start(bool atBeginning = true, bool skipDeleted = true) { at_ = 0; }
  bool done() const { return at_ >= ids_.size(); }
  void step(bool forward = true, bool skipDeleted = true) { ++at_; }
  Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
  // Opens the current record; the caller closes it, apart from deleting the iterator.
  Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& record, AcDb::OpenMode mode, bool openErased = false) const;

 private:
  friend class AcDbSymbolTable;
  std::vector<AcDbObjectId> ids_;
  size_t at_ = 0;
};

// The constructors of the tables are not public, so code gets a table from AcDbDatabase, as with
// getBlockTable, and closes it like any other opened object.
class AcDbSymbolTable : public AcDbObject {
 public:
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbSymbolTable* cast(AcRxObject* object) { return dynamic_cast<AcDbSymbolTable*>(object); }
  bool has(const char* name) const;
  Acad::ErrorStatus getAt(const char* name, AcDbObjectId& id, bool getErased = false) const;
  // Adds a new record; the record view stays open for write.
  Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* record);
  Acad::ErrorStatus add(AcDbSymbolTableRecord* record) {
    AcDbObjectId id;
    return add(id, record);
  }
  Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& iterator, bool atBeginning = true,
                                bool skipDeleted = true) const;

 protected:
  AcDbSymbolTable() = default;
  // Only declared here, so it can be used just where its body is visible. Other code reaches it
  // through the typed getAt of the derived tables.
  template <typename Record>
  Acad::ErrorStatus GetRecord(const char* name, Record*& record, AcDb::OpenMode mode, bool openErased) const;
  std::vector<AcDbObjectId> RecordIds() const;
  std::string TableName() const;
};

class AcDbBlockTable : public AcDbSymbolTable {
 public:
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbBlockTable* cast(AcRxObject* object) { return dynamic_cast<AcDbBlockTable*>(object); }
  using AcDbSymbolTable::getAt;
  // Finds and opens the record in one call, so the caller has a view to close. The
  // using-declaration above is needed because this overload would otherwise hide the base class's
  // lookup by id.
  Acad::ErrorStatus getAt(const char* name, AcDbBlockTableRecord*& record, AcDb::OpenMode mode,
                          bool openErased = false) const;

 private:
  friend class AcDbObject;
  AcDbBlockTable(int) {}
};

class AcDbLayerTable : public AcDbSymbolTable {
 public:
  static const AcRxClass* desc();
  const AcRxClass* isA() const override { return desc(); }
  static AcDbLayerTable* cast(AcRxObject* object) { return dynamic_cast<AcDbLayerTable*>(object); }
  using AcDbSymbolTable::getAt;
  // As in the block table: the record comes back open and must be closed, separately from the
  // table itself.
  Acad::ErrorStatus getAt(const char* name, AcDbLayerTableRecord*& record, AcDb::OpenMode mode,
                          bool openErased = false) const;

 private:
  friend class AcDbObject;
  AcDbLayerTable(int) {}
};

// Names to pass to getAt. The leading * is one of the characters setName refuses, so a record
// named through setName cannot collide with them.
constexpr const char* ACDB_MODEL_SPACE = "*Model_Space";
constexpr const char* ACDB_PAPER_SPACE = "*Paper_Space";

// ---- opening -------------------------------------------------------------------------------

Acad::ErrorStatus acdbOpenAcDbObject(AcDbObject*& object, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& entity, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);

// Opens an object as the type the caller wants. On eOk the caller holds an open view and must
// close it; on failure object is null and nothing is left to close. T may be a base class: asking
// for AcDbEntity accepts a line as well as a circle.
template <typename T>
Acad::ErrorStatus acdbOpenObject(T*& object, AcDbObjectId id, AcDb::OpenMode mode, bool openErased = false) {
  // Cleared first, so that each failing path leaves null and not the caller's old pointer.
  object = nullptr;
  AcDbObject* opened = nullptr;
  Acad::ErrorStatus status = acdbOpenAcDbObject(opened, id, mode, openErased);
  if (status != Acad::eOk) return status;
  object = T::cast(opened);
  if (!object) {
    // The cast failed, so the caller gets null and could never close this view; it has to be
    // closed here, or it would leak and leave the object open. Opening a circle's id as AcDbLine
    // ends up here.
    opened->close();
    return Acad::eWrongObjectType;
  }
  return Acad::eOk;
}

class AcDbHostApplicationServices {
 public:
  // The database to turn to for an object that has none yet; setLayer on a new entity looks for
  // the layer there.
  AcDbDatabase* workingDatabase() const;
};
AcDbHostApplicationServices* acdbHostApplicationServices();
