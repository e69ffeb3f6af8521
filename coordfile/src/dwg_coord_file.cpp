/*
 * Keeps coordinate points in the drawing that is active in the host application and reaches them
 * by member name through automation calls. These calls go through DRAutoWrap, which sets
 * g_autoWrapError at the first failed call and then skips the following ones until an operation
 * resets it, so a run of reads can be judged by one test at its end. Open walks from the
 * application down to the points collection and holds those objects until CloseObjects. Lookups by
 * identifier use an index of trimmed names, built on first need and dropped when a removal or a
 * stale entry makes it doubtful.
 */
#include "coordfile/dwg_coord_file.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "arx/ads.h"
#include "coordfile/coord_handle.h"
#include "core/strings.h"
#include "error_box.h"

using arx::automation::ObjectPtr;
using arx::automation::Status;
using arx::automation::Variant;

// Zero lets calls go out. DRAutoWrap sets 1 after a failure, or 2 when NextPointNumber ends in an
// exception, and from then on returns SKIPPED at once. An operation has to put it back to 0 before
// its first call, or it fails without trying.
int g_autoWrapError = 0;

namespace {

constexpr uint32_t DISP_UNKNOWN_NAME = 0x80020006;
constexpr uint32_t DISP_MEMBER_NOT_FOUND = 0x80020003;
constexpr uint32_t DISP_TYPE_MISMATCH = 0x80020005;
constexpr uint32_t DISP_EXCEPTION = 0x80020009;
constexpr uint32_t DISP_BAD_PARAM_COUNT = 0x8002000E;
constexpr uint32_t SKIPPED = 0x80004005;  // a call not made because an earlier one failed

// A member that is not a property and one that is read-only give the same code, so a caller cannot
// tell them apart. The return after the switch catches a value outside the enumeration.
uint32_t ResultOf(Status status) {
  switch (status) {
    case Status::Ok: return 0;
    case Status::UnknownName: return DISP_UNKNOWN_NAME;
    case Status::NotAProperty:
    case Status::ReadOnly: return DISP_MEMBER_NOT_FOUND;
    case Status::BadArgumentCount: return DISP_BAD_PARAM_COUNT;
    case Status::TypeMismatch: return DISP_TYPE_MISMATCH;
    case Status::Failed: return DISP_EXCEPTION;
  }
  return DISP_EXCEPTION;
}

const char* ErrorName(uint32_t result) {
  switch (result) {
    case DISP_BAD_PARAM_COUNT: return "bad param count";
    case DISP_MEMBER_NOT_FOUND: return "member not found";
    case DISP_TYPE_MISMATCH: return "type mismatch";
    default: return "param not optional";
  }
}

// TrimBlanks works on the character buffer and leaves the string's own length as it was; cutting
// the string at the terminator makes comparisons and index lookups see only the trimmed text. A
// name that cannot be read comes back empty.
std::string TrimmedName(const ObjectPtr& point) {
  std::string name;
  GetAutoString(point, "Name", &name);
  TrimBlanks(name.data());
  name.resize(strlen(name.c_str()));
  return name;
}

}  // namespace

int DRAutoWrap(int kind, Variant* result, const ObjectPtr& object, const char* name, const std::vector<Variant>& args) {
  if (g_autoWrapError) return static_cast<int>(SKIPPED);
  if (!object) {
    ShowErrorBox("NULL IDispatch passed to DRAutoWrap()", "Error");
    g_autoWrapError = 1;
    return static_cast<int>(SKIPPED);
  }
  // Asking for the name first gives an unknown member its own message box, with the name in it,
  // before a call is tried.
  if (!object->hasMember(name)) {
    acutPrintf("\nDRAutoWrap error: DISP_E_UNKNOWNNAME");
    char message[300];
    snprintf(message, sizeof message, "IDispatch::GetIDsOfNames(\"%s\") failed w/err 0x%08lx", name,
             static_cast<unsigned long>(DISP_UNKNOWN_NAME));
    ShowErrorBox(message, "DRAutoWrap()");
    g_autoWrapError = 1;
    return static_cast<int>(DISP_UNKNOWN_NAME);
  }
  Variant ignored;
  Variant& value = result ? *result : ignored;
  // Starts as a bad argument count, so a property put without exactly one argument, or a kind that
  // is none of the three, is reported that way with no call made.
  Status status = Status::BadArgumentCount;
  if (kind == DISPATCH_METHOD) status = object->callMethod(name, args, value);
  else if (kind == DISPATCH_PROPERTYGET) status = object->getProperty(name, value);
  else if (kind == DISPATCH_PROPERTYPUT && args.size() == 1) status = object->putProperty(name, args[0]);
  uint32_t code = ResultOf(status);
  // A call that failed inside the object sets the flag without a printed line; the other codes are
  // printed by name.
  if (code == DISP_EXCEPTION) {
    g_autoWrapError = strcmp(name, "NextPointNumber") == 0 ? 2 : 1;
  } else if (code != 0) {
    acutPrintf("\nDRAutoWrap error: %s", ErrorName(code));
    g_autoWrapError = 1;
  }
  return static_cast<int>(code);
}

// Items count from 0. A call that succeeds but yields no object is a failure here too, so a
// returned pointer needs no test beyond the one for null.
ObjectPtr GetAutoItem(const ObjectPtr& collection, long index) {
  Variant result;
  if (DRAutoWrap(DISPATCH_METHOD, &result, collection, "Item", {Variant(index)}) != 0 || !result.object()) {
    ShowErrorBox("Unable to use Item method of the host", "Error");
    return nullptr;
  }
  return result.object();
}

ObjectPtr GetAutoObject(const ObjectPtr& object, const char* name) {
  Variant result;
  if (DRAutoWrap(DISPATCH_PROPERTYGET, &result, object, name) != 0 || !result.object()) {
    ShowErrorBox("Unable to Get Pointer to Object", "Error");
    return nullptr;
  }
  return result.object();
}

// The value is 0 after a failure, also when the property was read but is no integer, so callers
// that ignore the return value still work with a defined number.
int GetAutoInt(const ObjectPtr& object, const char* name, long* out) {
  Variant result;
  *out = 0;
  if (DRAutoWrap(DISPATCH_PROPERTYGET, &result, object, name) != 0 || !result.toInteger(*out)) {
    ShowErrorBox("Unable to perform PROPERTYGET", "Error");
    *out = 0;
    return 0;
  }
  return 1;
}

int GetAutoDouble(const ObjectPtr& object, const char* name, double* out) {
  Variant result;
  *out = 0.0;
  if (DRAutoWrap(DISPATCH_PROPERTYGET, &result, object, name) != 0 || !result.toReal(*out)) {
    ShowErrorBox("Unable to perform PROPERTYGET", "Error");
    *out = 0.0;
    return 0;
  }
  return 1;
}

int GetAutoString(const ObjectPtr& object, const char* name, std::string* out) {
  Variant result;
  out->clear();
  if (DRAutoWrap(DISPATCH_PROPERTYGET, &result, object, name) != 0 || !result.toText(*out)) {
    ShowErrorBox("Unable to perform PROPERTYGET", "Error");
    out->clear();
    return 0;
  }
  return 1;
}

int PutAutoString(const ObjectPtr& object, const char* name, const char* text) {
  if (DRAutoWrap(DISPATCH_PROPERTYPUT, nullptr, object, name, {Variant(text)}) != 0) {
    ShowErrorBox("Unable To Complete PROPERTY_PUT", "Error");
    return 0;
  }
  return 1;
}

// ---- the store ------------------------------------------------------------------------

int CDwgCoordFile::Open(const char* pathText) {
  // Failure is assumed first: the early returns leave this error standing, and only a complete
  // chain of objects sets COORD_OK. A store that already holds a points collection refuses a
  // second Open.
  lastError = COORD_ERR_OTHER;
  if (points) return 0;
  g_autoWrapError = 0;
  application = arx::automation::HostApplication();
  if (!application) {
    acedAlert("no active instance");
    return 0;
  }
  // Each object is asked from the one before it, so a missing link leaves points null and the
  // whole chain is let go together.
  document = GetAutoObject(application, "ActiveDocument");
  if (document) database = GetAutoObject(document, "Database");
  if (database) points = GetAutoObject(database, "Points");
  if (!points) {
    application = document = database = nullptr;
    return 0;
  }
  lastError = COORD_OK;
  SetPath(pathText);
  RefreshIdBounds();
  return 1;
}

// The identifier bounds are cleared even when nothing is open, though the call then fails. The
// index is dropped as well, because it holds point objects of its own.
int CDwgCoordFile::CloseObjects() {
  lowId[0] = '\0';
  highId[0] = '\0';
  if (!points) return Fail(COORD_ERR_OTHER);
  DropIndex();
  application = document = database = points = nullptr;
  lastError = COORD_OK;
  return 1;
}

// Touches no file: the points belong to the drawing, so deleting the store only releases its
// objects.
int CDwgCoordFile::Delete() { return CloseObjects(); }

// Starts with the bounds crossed, high at "1" and low at "ZZZZZZZZ", and lets the names pull them
// into place: with points 5 and 12, high goes to 5 and then 12, while low goes to 5 and stays. A
// drawing without points keeps the starting values.
void CDwgCoordFile::RefreshIdBounds() {
  SetHighId("1");
  SetLowId("ZZZZZZZZ");
  long count = 0;
  GetAutoInt(points, "Count", &count);
  for (long i = 0; i < count; ++i) {
    ObjectPtr point = GetAutoItem(points, i);
    if (!point) break;
    std::string name;
    GetAutoString(point, "Name", &name);
    if (CompareNatural(name.c_str(), highId) > 0) SetHighId(name.c_str());
    if (CompareNatural(name.c_str(), lowId) < 0) SetLowId(name.c_str());
  }
}

int CDwgCoordFile::GetPointCount() {
  g_autoWrapError = 0;
  if (!points) return Fail(COORD_ERR_OTHER);
  long count = 0;
  GetAutoInt(points, "Count", &count);
  return static_cast<int>(count);
}

// An identifier that begins with a digit must be digits throughout and at most seven long: 1234567
// passes, 12345678 and 12A do not. Others may have letters, digits and underscores, up to 255
// characters: A_12 passes, A-12 does not.
int CDwgCoordFile::ValidateId(const char* id) {
  size_t length = strlen(id);
  if (length == 0) return COORD_ERR_ID_EMPTY;
  if (length >= 256) return COORD_ERR_ID_TOO_LONG;
  bool numeric = isdigit(static_cast<unsigned char>(id[0]));
  if (numeric && length >= 8) return COORD_ERR_DWG_BAD_ID;
  for (const char* p = id; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (numeric && !isdigit(c)) return COORD_ERR_DWG_BAD_ID;
    if (!isalnum(c) && c != '_') return COORD_ERR_DWG_BAD_ID;
  }
  return COORD_OK;
}

bool CDwgCoordFile::IndexPoints() {
  if (indexed_) return true;
  byName_.clear();
  long count = 0;
  if (!GetAutoInt(points, "Count", &count)) return false;
  for (long i = 0; i < count; ++i) {
    ObjectPtr point = GetAutoItem(points, i);
    if (!point) {
      // A half-filled index would make existing points look absent, so it is emptied and stays
      // marked as not built.
      byName_.clear();
      return false;
    }
    // emplace keeps the first entry of a name, so when two points share one, the earlier item of
    // the collection is found.
    byName_.emplace(TrimmedName(point), point);
  }
  indexed_ = true;
  return true;
}

void CDwgCoordFile::DropIndex() {
  byName_.clear();
  indexed_ = false;
}

// Makes two rounds at most, since the first may meet a stale entry and the second looks in an
// index just read. If point 12 was renamed 13 in the drawing, round one reads 13 from the object
// stored under 12 and drops the index; round two finds no 12 and returns null. On success *number
// is the point's present number, which the removals pass on. The caller must have tested points.
ObjectPtr CDwgCoordFile::FindPointObject(const char* id, long* number) {
  *number = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!IndexPoints()) return nullptr;
    auto found = byName_.find(id);
    if (found == byName_.end()) return nullptr;
    // The entry still names a live point of that name, or the drawing
    // changed under the index: a failed look is no failure of the operation.
    int failures = g_autoWrapError;
    bool live = TrimmedName(found->second) == id && GetAutoInt(found->second, "Number", number);
    if (live) return found->second;
    g_autoWrapError = failures;
    DropIndex();
  }
  return nullptr;
}

int CDwgCoordFile::FindPoint(const char* id, CoordPoint* out, int, int) {
  g_autoWrapError = 0;
  if (int error = ValidateId(id)) return Fail(error);
  if (!points) return Fail(COORD_ERR_NO_HANDLE);
  long number = 0;
  // The object found by name is the point itself; asking the collection to
  // find it by its number would look at the whole drawing again.
  ObjectPtr point = FindPointObject(id, &number);
  if (!point) return Fail(COORD_ERR_NOT_FOUND);
  double easting = 0, northing = 0, elevation = 0;
  std::string description;
  GetAutoDouble(point, "Easting", &easting);
  GetAutoDouble(point, "Northing", &northing);
  GetAutoDouble(point, "Elevation", &elevation);
  GetAutoString(point, "RawDescription", &description);
  // The reads above are not tested one by one: after a failed call the later ones are skipped and
  // the flag is still set here, before *out is touched.
  if (g_autoWrapError) return Fail(COORD_ERR_NOT_FOUND);
  *out = CoordPoint(easting, northing, elevation, TrimmedName(point).c_str(), description.c_str(), nullptr);
  lastError = COORD_OK;
  return 1;
}

// A point of the same identifier is replaced rather than joined by a second
// one: the new point is complete before the old one goes.
int CDwgCoordFile::WritePoint(CoordPoint* point, int) {
  g_autoWrapError = 0;
  if (int error = ValidateId(point->id)) return Fail(error);
  if (!points) return Fail(COORD_ERR_NO_HANDLE);
  long oldNumber = 0;
  ObjectPtr old = FindPointObject(point->id, &oldNumber);
  // A lookup that failed does not mean that there is no such point; going on could add a second
  // point under an existing identifier.
  if (g_autoWrapError) return Fail(COORD_ERR_DWG_ADD_FAILED);
  Variant added;
  bool placed = DRAutoWrap(DISPATCH_METHOD, &added, points, "Add",
                           {Variant(point->x), Variant(point->y), Variant(point->z)}) == 0 &&
                added.object() && PutAutoString(added.object(), "Name", *point->id ? point->id : " ") &&
                PutAutoString(added.object(), "RawDescription", *point->description ? point->description : " ");
  if (!placed) {
    long number = 0;
    // With the flag still set, the calls that take back the half-made point would be skipped.
    g_autoWrapError = 0;
    if (added.object() && GetAutoInt(added.object(), "Number", &number)) RemoveByNumber(number);
    // Set last, because RemoveByNumber may have left an error of its own.
    return Fail(COORD_ERR_DWG_ADD_FAILED);
  }
  if (old && !RemoveByNumber(oldNumber)) {
    // The index still maps the identifier to the old point, so the next lookup has to read the
    // collection afresh.
    DropIndex();
    return 0;
  }
  // An assignment, not emplace, because the entry of the replaced point has to give way.
  if (indexed_) byName_[point->id] = added.object();
  // A write can only widen the bounds, for a replacement keeps its identifier, so the rescan that
  // follows a removal is not needed.
  if (CompareNatural(point->id, highId) > 0) SetHighId(point->id);
  if (CompareNatural(point->id, lowId) < 0) SetLowId(point->id);
  lastError = COORD_OK;
  return 1;
}

// A number below 1 counts as done without a call; RemovePoints leaves such numbers out of its
// total.
int CDwgCoordFile::RemoveByNumber(long number) {
  if (number < 1) return 1;
  Variant ignored;
  if (DRAutoWrap(DISPATCH_METHOD, &ignored, points, "Remove", {Variant(number)}) != 0)
    return Fail(COORD_ERR_DWG_REMOVE_FAILED);
  return 1;
}

int CDwgCoordFile::RemovePoint(const char* id, CCoordFileHandle*) {
  g_autoWrapError = 0;
  if (int error = ValidateId(id)) return Fail(error);
  if (!points) return Fail(COORD_ERR_NO_HANDLE);
  long number = 0;
  if (!FindPointObject(id, &number)) return Fail(COORD_ERR_NOT_FOUND);
  DropIndex();  // another point of the same name may come to light
  if (!RemoveByNumber(number)) return 0;
  RefreshIdBounds();
  return 1;
}

// A null range or a null pattern lets every point through that test, so two nulls select the whole
// drawing. Returns how many points went; 0 stands for a failure as well as for no match.
int CDwgCoordFile::RemovePoints(const char* range, const char* descriptionPattern, CCoordFileHandle*) {
  g_autoWrapError = 0;
  if (!points) return Fail(COORD_ERR_NO_HANDLE);
  std::vector<long> numbers;  // collected first: removing renumbers the items
  long count = 0;
  GetAutoInt(points, "Count", &count);
  for (long i = 0; i < count; ++i) {
    ObjectPtr point = GetAutoItem(points, i);
    if (!point) break;
    std::string name, description;
    long number = 0;
    GetAutoString(point, "Name", &name);
    GetAutoString(point, "RawDescription", &description);
    GetAutoInt(point, "Number", &number);
    if (!range || IsPointInRange(name.c_str(), range))
      if (!descriptionPattern || MatchPointDescription(description.c_str(), descriptionPattern) == RTNORM)
        numbers.push_back(number);
  }
  // A failed call while collecting stops the operation before a single point is removed.
  if (g_autoWrapError) return Fail(COORD_ERR_DWG_REMOVE_FAILED);
  // Dropped before the first removal, so that stopping part way leaves no entry for a point that
  // is gone.
  DropIndex();
  int removed = 0;
  for (long number : numbers) {
    if (!RemoveByNumber(number)) return 0;
    if (number >= 1) ++removed;
  }
  RefreshIdBounds();
  return removed;
}

int CDwgCoordFile::RemoveAllPoints(CCoordFileHandle* handle) {
  int removed = RemovePoints(nullptr, nullptr, handle);
  return lastError == COORD_OK ? 1 : removed;
}
