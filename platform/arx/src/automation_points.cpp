// Database.Points and its Point objects, over the drawing's point blocks.
#include <strings.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "arx/automation.h"
#include "arx/automation_points.h"
#include "arx/host.h"

namespace arx::automation {
namespace {

// Exposes the drawing's point blocks as a Points collection and Point objects, registered in the
// member tables by RegisterPointMembers. A Point keeps just its document and the insert's handle,
// so each read or write resolves the handle again and works on the entity's current group list.
// Name and description live in attributes that follow the insert, and coordinates in its insertion
// point. Everything except fetching the collection needs the object's document to be the current
// one. Points also caches the handles of its last listing, which Count refreshes and Item reuses.
constexpr double kAttributeHeight = 1.0;

// ---- entity lists ------------------------------------------------------------------------

// An entity's group list, released with the object.
class EntityList {
 public:
  explicit EntityList(const ads_name name) : list_(acdbEntGet(name)) {}
  ~EntityList() { acutRelRb(list_); }
  // Two copies would release the same list twice.
  EntityList(const EntityList&) = delete;
  EntityList& operator=(const EntityList&) = delete;
  resbuf* get() const { return list_; }
  // Gives the first group with that code, or null. The pointer is into the owned list, so a change
  // made through it is what acdbEntMod receives from get(), and it dies with this object.
  resbuf* Find(int code) const {
    for (resbuf* rb = list_; rb; rb = rb->rbnext)
      if (rb->restype == code) return rb;
    return nullptr;
  }
  // For codes that carry text, since it reads the string member of the value. A missing group or
  // an unread entity gives "", which then matches no entity type.
  std::string Text(int code) const {
    resbuf* rb = Find(code);
    return rb && rb->resval.rstring ? rb->resval.rstring : "";
  }

 private:
  resbuf* list_;
};

bool IsPointBlock(const EntityList& entity) {
  return entity.Text(0) == "INSERT" && strcasecmp(entity.Text(2).c_str(), kPointBlockName) == 0;
}

bool NameOfHandle(const std::string& handle, ads_name name) { return acdbHandEnt(handle.c_str(), name) == RTNORM; }

std::vector<std::string> PointHandles() {
  std::vector<std::string> handles;
  ads_name name = {0, 0};
  // The walk also meets the attributes behind each insert; IsPointBlock drops them. The resulting
  // order is what Item's index counts in.
  for (int status = acdbEntNext(nullptr, name); status == RTNORM; status = acdbEntNext(name, name)) {
    EntityList entity(name);
    if (IsPointBlock(entity)) handles.push_back(entity.Text(5));
  }
  return handles;
}

// Handles are hexadecimal: "2F" gives 47.
long NumberOfHandle(const std::string& handle) { return std::strtol(handle.c_str(), nullptr, 16); }

// The attribute of the insert with `tag`, as an entity name.
bool FindAttribute(const ads_name insert, const char* tag, ads_name attribute) {
  // Walks on a copy, so the caller's insert name is left as it was.
  ads_name at = {insert[0], insert[1]};
  while (acdbEntNext(at, at) == RTNORM) {
    EntityList entity(at);
    // An insert's attributes follow it directly, so the first other entity ends the search before
    // it can reach the attributes of a later insert.
    if (entity.Text(0) != "ATTRIB") return false;
    if (strcasecmp(entity.Text(2).c_str(), tag) == 0) {
      attribute[0] = at[0];
      attribute[1] = at[1];
      return true;
    }
  }
  return false;
}

// The null test matters: a closed document reads as null, and would equal CurrentDocument() when
// there is none.
bool IsCurrentDocument(Document* document) { return document && document == CurrentDocument(); }

// ---- the objects ---------------------------------------------------------------------------

class PointsObject : public DocumentBoundObject {
 public:
  using DocumentBoundObject::DocumentBoundObject;
  std::string className() const override { return "Points"; }
  // The point blocks as Count last saw them, so that walking the items by
  // index after a Count does not look at the whole drawing for every item.
  std::vector<std::string> handles;
};

// Holds the handle and no entity data, so several objects for one point agree with each other and
// with later edits.
class PointObject : public DocumentBoundObject {
 public:
  PointObject(Document* document, std::string handle) : DocumentBoundObject(document), handle(std::move(handle)) {}
  std::string className() const override { return "Point"; }
  // The insert, while the point is still in the current drawing.
  bool Insert(ads_name name) const {
    // The handle is looked up in the current drawing, where a handle from another document could
    // name an unrelated entity.
    if (!IsCurrentDocument(document()) || !NameOfHandle(handle, name)) return false;
    EntityList entity(name);
    // Finding the handle is not enough: the entity must still be readable and still be a point
    // block.
    return entity.get() && IsPointBlock(entity);
  }
  std::string handle;
};

// Unchecked cast, valid because the functions using it are registered under "Point", the
// className() of PointObject.
PointObject& AsPoint(Object& self) { return static_cast<PointObject&>(self); }

Variant NewPoint(Document* document, const std::string& handle) {
  return Variant(ObjectPtr(std::make_shared<PointObject>(document, handle)));
}

Status GetAttribute(Object& self, const char* tag, Variant& value) {
  ads_name insert, attribute;
  if (!AsPoint(self).Insert(insert)) return Status::Failed;
  if (!FindAttribute(insert, tag, attribute)) {
    // An insert without this attribute reads as empty text, whereas PutAttribute fails on it.
    value = Variant("");
    return Status::Ok;
  }
  value = Variant(EntityList(attribute).Text(1));
  return Status::Ok;
}

Status PutAttribute(Object& self, const char* tag, const Variant& value) {
  ads_name insert, attribute;
  std::string text;
  // Converted first, so a value with no text form is a TypeMismatch even when the point is gone.
  if (!value.toText(text)) return Status::TypeMismatch;
  if (!AsPoint(self).Insert(insert) || !FindAttribute(insert, tag, attribute)) return Status::Failed;
  EntityList entity(attribute);
  resbuf* rb = entity.Find(1);
  if (!rb) return Status::Failed;
  // The list owns its strings and acutRelRb frees them, so the new text must come from the
  // matching allocator. Copying before freeing leaves the list whole if the allocation fails.
  char* copy = acad_strdup(text.c_str());
  if (!copy) return Status::Failed;
  acad_free(rb->resval.rstring);
  rb->resval.rstring = copy;
  // Up to here just the fetched list has changed; this call writes it to the drawing.
  return acdbEntMod(entity.get()) == RTNORM ? Status::Ok : Status::Failed;
}

// `axis` is 0, 1 or 2 for Easting, Northing and Elevation, as RegisterPointMembers numbers them.
Status GetCoordinate(Object& self, int axis, Variant& value) {
  ads_name insert;
  if (!AsPoint(self).Insert(insert)) return Status::Failed;
  EntityList entity(insert);
  resbuf* position = entity.Find(10);
  if (!position) return Status::Failed;
  value = Variant(position->resval.rpoint[axis]);
  return Status::Ok;
}

// Moves one coordinate of the insert, and its attributes by the same amount.
Status PutCoordinate(Object& self, int axis, const Variant& value) {
  double coordinate = 0.0;
  if (!value.toReal(coordinate)) return Status::TypeMismatch;
  ads_name insert;
  if (!AsPoint(self).Insert(insert)) return Status::Failed;
  double shift = 0.0;
  {
    EntityList entity(insert);
    resbuf* position = entity.Find(10);
    if (!position) return Status::Failed;
    // Taken before the old coordinate is overwritten. Moving Easting from 100 to 130 gives a shift
    // of 30, which the attributes need because they store their own positions and do not follow
    // the insert.
    shift = coordinate - position->resval.rpoint[axis];
    position->resval.rpoint[axis] = coordinate;
    if (acdbEntMod(entity.get()) != RTNORM) return Status::Failed;
  }
  ads_name at = {insert[0], insert[1]};
  while (acdbEntNext(at, at) == RTNORM) {
    EntityList attribute(at);
    if (attribute.Text(0) != "ATTRIB") break;
    // 10 is the text position and 11 the alignment point; an attribute lacking one of them simply
    // skips it.
    for (int code : {10, 11})
      if (resbuf* rb = attribute.Find(code)) rb->resval.rpoint[axis] += shift;
    if (acdbEntMod(attribute.get()) != RTNORM) return Status::Failed;
  }
  return Status::Ok;
}

// ---- the collection's methods ------------------------------------------------------------

Status RequireCurrent(Object& self) {
  return IsCurrentDocument(static_cast<DocumentBoundObject&>(self).document()) ? Status::Ok : Status::Failed;
}

bool DefinePointBlock() {
  // A definition already in the drawing is kept as it is, and the search result must be released.
  if (resbuf* existing = acdbTblSearch("BLOCK", kPointBlockName, 0)) {
    acutRelRb(existing);
    return true;
  }
  ads_point origin = {0.0, 0.0, 0.0};
  // The description sits one and a half text heights under the name: 1.5 units with a height of
  // 1.0.
  ads_point below = {0.0, -1.5 * kAttributeHeight, 0.0};
  auto make = [](resbuf* list) {
    // The list is released whether or not the entity was made, so callers can pass a fresh one
    // straight in.
    int status = list ? acdbEntMake(list) : RTERROR;
    acutRelRb(list);
    return status == RTNORM;
  };
  // The order is fixed: BLOCK opens the definition, the ATTDEFs go into it and ENDBLK closes it.
  // The first failure stops the chain.
  return make(acutBuildList(RTDXF0, "BLOCK", 2, kPointBlockName, 70, 2, 10, origin, 0)) &&
         make(acutBuildList(RTDXF0, "ATTDEF", 10, origin, 40, kAttributeHeight, 1, "", 3, "Point name", 2,
                            kPointNameTag, 70, 0, 0)) &&
         make(acutBuildList(RTDXF0, "ATTDEF", 10, below, 40, kAttributeHeight, 1, "", 3, "Description", 2,
                            kPointDescriptionTag, 70, 0, 0)) &&
         make(acutBuildList(RTDXF0, "ENDBLK", 0));
}

bool InsertPointBlock(const ads_point at) {
  // Same offset as in the definition: an insert at Y 200 has its description at 198.5.
  ads_point below = {at[0], at[1] - 1.5 * kAttributeHeight, at[2]};
  auto make = [](resbuf* list) {
    int status = list ? acdbEntMake(list) : RTERROR;
    acutRelRb(list);
    return status == RTNORM;
  };
  // Group 66 announces that attributes follow, so the ATTRIBs must come next and SEQEND must end
  // them.
  return make(acutBuildList(RTDXF0, "INSERT", 2, kPointBlockName, 10, at, 66, 1, 0)) &&
         make(acutBuildList(RTDXF0, "ATTRIB", 10, at, 40, kAttributeHeight, 1, "", 2, kPointNameTag, 70, 0, 0)) &&
         make(acutBuildList(RTDXF0, "ATTRIB", 10, below, 40, kAttributeHeight, 1, "", 2, kPointDescriptionTag, 70, 0,
                            0)) &&
         make(acutBuildList(RTDXF0, "SEQEND", 0));
}

Status Count(Object& self, Variant& value) {
  if (RequireCurrent(self) != Status::Ok) return Status::Failed;
  auto& points = static_cast<PointsObject&>(self);
  // Reading the count renews the cached list, so it also resets what the indexes of Item refer to.
  points.handles = PointHandles();
  value = Variant(static_cast<long>(points.handles.size()));
  return Status::Ok;
}

bool IsLivePointBlock(const std::string& handle) {
  ads_name name;
  if (!NameOfHandle(handle, name)) return false;
  EntityList entity(name);
  return entity.get() && IsPointBlock(entity);
}

// The index starts at 0. With no earlier Count the cache is empty, and the first call fills it.
Status Item(Object& self, const std::vector<Variant>& args, Variant& result) {
  if (args.size() != 1) return Status::BadArgumentCount;
  long index = 0;
  if (!args[0].toInteger(index)) return Status::TypeMismatch;
  if (RequireCurrent(self) != Status::Ok) return Status::Failed;
  auto& points = static_cast<PointsObject&>(self);
  // The range is tested before the vector is indexed. One live entity is checked here in place of
  // a full scan.
  bool usable =
      index >= 0 && index < static_cast<long>(points.handles.size()) && IsLivePointBlock(points.handles[index]);
  if (!usable) points.handles = PointHandles();  // the drawing changed since Count
  // Tested again because the new list can be shorter: if index 2 was the last of three and has
  // been erased, two remain and the call fails.
  if (index < 0 || index >= static_cast<long>(points.handles.size())) return Status::Failed;
  result = NewPoint(points.document(), points.handles[index]);
  return Status::Ok;
}

Status Add(Object& self, const std::vector<Variant>& args, Variant& result) {
  if (args.size() != 3) return Status::BadArgumentCount;
  ads_point at;
  // All three coordinates are converted before the drawing is touched, so a bad argument adds
  // nothing.
  for (int axis = 0; axis < 3; ++axis)
    if (!args[axis].toReal(at[axis])) return Status::TypeMismatch;
  // The definition has to exist before an insert can refer to it.
  if (RequireCurrent(self) != Status::Ok || !DefinePointBlock() || !InsertPointBlock(at)) return Status::Failed;
  ads_name last;
  if (acdbEntLast(last) != RTNORM) return Status::Failed;
  // The last main entity is the new insert.
  EntityList entity(last);
  if (!IsPointBlock(entity)) return Status::Failed;
  result = NewPoint(static_cast<DocumentBoundObject&>(self).document(), entity.Text(5));
  return Status::Ok;
}

// The handle of the point block whose Number is args[0].
Status HandleOfNumber(Object& self, const std::vector<Variant>& args, std::string* handle) {
  if (args.size() != 1) return Status::BadArgumentCount;
  long number = 0;
  if (!args[0].toInteger(number)) return Status::TypeMismatch;
  if (RequireCurrent(self) != Status::Ok) return Status::Failed;
  // Lists the drawing afresh and leaves the collection's cache alone. Number 47 matches the handle
  // "2F".
  for (const std::string& candidate : PointHandles()) {
    if (NumberOfHandle(candidate) == number) {
      *handle = candidate;
      return Status::Ok;
    }
  }
  return Status::Failed;
}

// When no point has the number the status is Failed and `result` is left untouched.
Status Find(Object& self, const std::vector<Variant>& args, Variant& result) {
  std::string handle;
  Status status = HandleOfNumber(self, args, &handle);
  if (status == Status::Ok) result = NewPoint(static_cast<DocumentBoundObject&>(self).document(), handle);
  return status;
}

Status Remove(Object& self, const std::vector<Variant>& args, Variant& result) {
  std::string handle;
  Status status = HandleOfNumber(self, args, &handle);
  if (status != Status::Ok) return status;
  ads_name name;
  // The cached handles are not updated; Item notices a removed entry through IsLivePointBlock.
  if (!NameOfHandle(handle, name) || acdbEntDel(name) != RTNORM) return Status::Failed;
  result = Variant();
  return Status::Ok;
}

// ---- registration ------------------------------------------------------------------------

void RegisterPointMembers() {
  AddProperty("Database", "Points", [](Object& self, Variant& value) {
    Document* document = static_cast<DocumentBoundObject&>(self).document();
    if (!document) return Status::Failed;
    // Each read of Points makes a new collection with an empty cache, so keep one object while
    // walking by index.
    value = Variant(ObjectPtr(std::make_shared<PointsObject>(document)));
    return Status::Ok;
  });
  AddProperty("Points", "Count", Count);
  AddMethod("Points", "Item", Item);
  AddMethod("Points", "Add", Add);
  AddMethod("Points", "Find", Find);
  AddMethod("Points", "Remove", Remove);

  AddProperty(
      "Point", "Name", [](Object& self, Variant& v) { return GetAttribute(self, kPointNameTag, v); },
      [](Object& self, const Variant& v) { return PutAttribute(self, kPointNameTag, v); });
  AddProperty(
      "Point", "RawDescription", [](Object& self, Variant& v) { return GetAttribute(self, kPointDescriptionTag, v); },
      [](Object& self, const Variant& v) { return PutAttribute(self, kPointDescriptionTag, v); });
  AddProperty("Point", "Number", [](Object& self, Variant& value) {
    ads_name insert;
    // The number comes from the handle alone; the insert is looked up so that an erased point
    // fails instead of still giving its number.
    if (!AsPoint(self).Insert(insert)) return Status::Failed;
    value = Variant(NumberOfHandle(AsPoint(self).handle));
    return Status::Ok;
  });
  const char* axes[] = {"Easting", "Northing", "Elevation"};
  // The lambdas capture `axis` by value, because they run long after this loop has ended.
  for (int axis = 0; axis < 3; ++axis)
    AddProperty(
        "Point", axes[axis], [axis](Object& self, Variant& v) { return GetCoordinate(self, axis, v); },
        [axis](Object& self, const Variant& v) { return PutCoordinate(self, axis, v); });
}

// The members join the object model when the host library loads.
const bool g_pointMembersRegistered = (RegisterPointMembers(), true);

}  // namespace
}  // namespace arx::automation
