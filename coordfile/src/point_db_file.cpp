/*
 * Serves coordinate points from a database file that a separately loaded ARX module reads and
 * writes on request. Point operations check the id and the handle, build a result-buffer list and
 * pass it to Call, which invokes a module function by name; the flattened reply then decides the
 * return value and lastError. OpenStore has to succeed first, because it obtains dbHandle, which
 * goes along with later requests, and the low and high ids. Operations on the file itself close
 * the store, work on the path and, except for deletion, open it again.
 */
#include "coordfile/point_db_file.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "coordfile/coord_handle.h"
#include "core/strings.h"
#include "file_util.h"

namespace {

constexpr char MODULE_NAME[] = "drondb";
constexpr char LOCKED_ALERT[] =
    "Failed to open coordinate file. File may already be opened by another application\n"
    "or may not exist or may be read-only.";
constexpr char MISSING_ALERT[] =
    "Failed to open coordinate file. File may already be opened by another application\nor may not exist.";

// The values of a reply: a list's items without its brackets, or the atom.
std::vector<const resbuf*> ReplyItems(const resbuf* reply) {
  // The pointers refer into the reply, so they may be used only until acutRelRb releases it.
  // Nested lists come out flattened, and a null reply gives an empty vector.
  std::vector<const resbuf*> items;
  for (const resbuf* item = reply; item; item = item->rbnext)
    if (item->restype != RTLB && item->restype != RTLE) items.push_back(item);
  return items;
}

bool AsInteger(const resbuf* item, long* value) {
  if (!item) return false;
  if (item->restype == RTSHORT) *value = item->resval.rint;
  else if (item->restype == RTLONG) *value = item->resval.rlong;
  else return false;
  return true;
}

void Append(resbuf*& list, resbuf* more) {
  resbuf** tail = &list;
  while (*tail) tail = &(*tail)->rbnext;
  *tail = more;
}

// Holds the cases both formats treat alike and takes the differing ones as arguments. Codes 1 and
// 2 mean success; 0 falls to the default, so a reply of 0 ends as COORD_ERR_OTHER.
int MapCommon(int moduleResult, int badArgs, int minusFour, int minusSix, int minusSeven, int minusEight, int record,
              int minusFourteen, int minusFifteen) {
  switch (moduleResult) {
    case 1:
    case 2: return COORD_OK;
    case -1:
    case -3: return badArgs;
    case -4: return minusFour;
    case -5: return COORD_ERR_NO_HANDLE;
    case -6: return minusSix;
    case -7: return minusSeven;
    case -8: return minusEight;
    case -9:
    case -10:
    case -11: return record;
    case -12:
    // These two codes also show an alert, so mapping one has a visible effect and should happen
    // once per reply.
    case -13: acedAlert(LOCKED_ALERT); return COORD_ERR_CANNOT_OPEN;
    case -14: return minusFourteen;
    case -15: return minusFifteen;
    default: return COORD_ERR_OTHER;
  }
}

const PointDbKind ZAK_KIND = {"zak",
                              "zak",
                              COORD_ERR_ZAK_EXTENSION,
                              COORD_ERR_ZAK_NO_MODULE,
                              COORD_ERR_ZAK_NOT_WRITTEN,
                              9,
                              29,
                              "ZZZZZZZZ",
                              "ZZZZZZZZ",
                              8,
                              28,
                              false,
                              false,
                              false,
                              MapZakResult,
                              ValidateZakId};
const PointDbKind LDD_KIND = {"ldd",
                              "mdb",
                              COORD_ERR_LDD_EXTENSION,
                              COORD_ERR_LDD_NO_MODULE,
                              COORD_ERR_LDD_NOT_WRITTEN,
                              256,
                              256,
                              "",
                              "ZZZZZZZ",
                              0,
                              0,
                              true,
                              true,
                              true,
                              MapLddResult,
                              ValidateLddId};

}  // namespace

int MapZakResult(int r) {
  return MapCommon(r, COORD_ERR_ZAK_BAD_ARGS, COORD_ERR_IO, COORD_ERR_OTHER, COORD_ERR_ZAK_BAD_ID, COORD_ERR_OTHER,
                   COORD_ERR_ZAK_RECORD, COORD_ERR_OTHER, COORD_ERR_OTHER);
}

int MapLddResult(int r) {
  return MapCommon(r, COORD_ERR_LDD_BAD_ARGS, COORD_ERR_IO, COORD_ERR_NO_MEMORY, COORD_ERR_LDD_BAD_ID,
                   COORD_ERR_LDD_BAD_ID, COORD_ERR_LDD_RECORD, COORD_ERR_IO, COORD_ERR_LDD_RECORD);
}

int ValidateZakId(const char* id) { return *id ? COORD_OK : COORD_ERR_ID_EMPTY; }

// An id beginning with a digit must be digits throughout and at most seven long: 1234567 passes,
// 12345678 and 12A fail. Other ids may mix letters, digits and underscores up to 255 characters,
// so A12 and _1 pass.
int ValidateLddId(const char* id) {
  size_t length = strlen(id);
  if (length == 0) return COORD_ERR_ID_EMPTY;
  if (length >= 256) return COORD_ERR_ID_TOO_LONG;
  bool numeric = isdigit(static_cast<unsigned char>(id[0]));
  for (const char* p = id; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (numeric && !isdigit(c)) return COORD_ERR_LDD_BAD_ID;
    if (!isalnum(c) && c != '_') return COORD_ERR_LDD_BAD_ID;
  }
  return numeric && length > 7 ? COORD_ERR_LDD_BAD_ID : COORD_OK;
}

CZakCoordFile::CZakCoordFile() : CPointDbCoordFile(ZAK_KIND) {}
CLddCoordFile::CLddCoordFile() : CPointDbCoordFile(LDD_KIND) {}

CPointDbCoordFile::~CPointDbCoordFile() { CloseStore(); }

// ---- calls ----------------------------------------------------------------------------

int CPointDbCoordFile::Call(const char* name, resbuf* more, resbuf** reply) {
  *reply = nullptr;
  // Opening and closing functions carry an extra ending: with the suffix zak, open becomes
  // kf:dron_open_zak_db while find_point becomes kf:dron_find_point_zak.
  bool db = strcmp(name, "open") == 0 || strcmp(name, "close") == 0;
  std::string function = std::string("kf:dron_") + name + "_" + kind_.suffix + (db ? "_db" : "");
  resbuf* args = acutBuildList(RTSTR, function.c_str(), 0);
  if (!args) {
    // Call owns the extra arguments from the start and releases them on failure too, so callers
    // must not touch them afterwards.
    if (more) acutRelRb(more);
    return Fail(COORD_ERR_NO_MEMORY);
  }
  // Open is the one request without a handle, since its reply supplies it. For the others the
  // handle goes ahead of the extra arguments.
  if (strcmp(name, "open") != 0) {
    resbuf* handle = acutNewRb(RTLONG);
    if (!handle) {
      acutRelRb(args);
      if (more) acutRelRb(more);
      return Fail(COORD_ERR_NO_MEMORY);
    }
    handle->resval.rlong = dbHandle;
    Append(args, handle);
  }
  Append(args, more);
  int status = acedInvoke(args, reply);
  acutRelRb(args);
  if (status != RTNORM) {
    // On failure the caller gets a null reply and has nothing to release. After success the reply
    // belongs to the caller, who also sets lastError from its contents.
    if (*reply) acutRelRb(*reply);
    *reply = nullptr;
    return Fail(COORD_ERR_OTHER);
  }
  return 1;
}

// The module's result code mapped into lastError; 1 when it is 0.
int CPointDbCoordFile::CallForCode(const char* name, resbuf* more) {
  resbuf* reply = nullptr;
  if (!Call(name, more, &reply)) return 0;
  std::vector<const resbuf*> items = ReplyItems(reply);
  long code = 0;
  lastError = !items.empty() && AsInteger(items[0], &code) ? kind_.mapResult(static_cast<int>(code)) : COORD_ERR_OTHER;
  acutRelRb(reply);
  return lastError == COORD_OK ? 1 : 0;
}

// A reply (1 id northing easting elevation description) fills the point.
int CPointDbCoordFile::TakePoint(const resbuf* reply, CoordPoint* out) {
  std::vector<const resbuf*> items = ReplyItems(reply);
  long code = 0;
  // The item count is tested first because the later conditions index up to item 5. Only code 1 is
  // accepted here, whereas MapCommon also passes 2.
  if (items.size() < 6 || !AsInteger(items[0], &code) || code != 1 || items[1]->restype != RTSTR ||
      items[2]->restype != RTREAL || items[3]->restype != RTREAL || items[4]->restype != RTREAL ||
      items[5]->restype != RTSTR)
    return Fail(COORD_ERR_NOT_FOUND);
  *out = CoordPoint(items[3]->resval.rreal, items[2]->resval.rreal, items[4]->resval.rreal, items[1]->resval.rstring,
                    items[5]->resval.rstring, nullptr);
  CopyField(currentKey, sizeof currentKey, out->id);
  lastError = COORD_OK;
  return 1;
}

// ---- opening and closing --------------------------------------------------------------

int CPointDbCoordFile::OpenStore(const char* pathText, int create) {
  // A handle still held would be lost when the new one is stored, so the previous store is closed
  // first. CloseStore resets lastError, so the default error is set after it.
  CloseStore();
  lastError = COORD_ERR_OTHER;
  if (!coordfile::HasExtension(pathText, kind_.extension)) return Fail(kind_.extensionError);
  if (!create && !coordfile::CanOpenForReading(pathText)) {
    if (kind_.alertWhenMissing) acedAlert(MISSING_ALERT);
    return Fail(COORD_ERR_CANNOT_OPEN);
  }
  if (!LoadPointDatabaseModule(MODULE_NAME)) return Fail(kind_.noModuleError);
  resbuf* more = kind_.sendsWidths ? acutBuildList(RTSTR, pathText, RTSHORT, create, RTLONG, create ? 9L : -1L, RTLONG,
                                                   create ? 31L : -1L, 0)
                                   : acutBuildList(RTSTR, pathText, RTSHORT, create, 0);
  if (!more) return Fail(kind_.sendsWidths ? COORD_ERR_OTHER : COORD_ERR_NO_MEMORY);
  resbuf* reply = nullptr;
  if (!Call("open", more, &reply)) return Fail(kind_.noModuleError);
  std::vector<const resbuf*> items = ReplyItems(reply);
  long code = 0;
  lastError = !items.empty() && AsInteger(items[0], &code) ? kind_.mapResult(static_cast<int>(code)) : COORD_ERR_OTHER;
  long handle = 0;
  // The handle and both ids are stored only if the reply has at least four items with the right
  // types, such as 1, 5, "1", "20". Success without them becomes COORD_ERR_OTHER.
  if (lastError == COORD_OK && items.size() >= 4 && AsInteger(items[1], &handle) && items[2]->restype == RTSTR &&
      items[3]->restype == RTSTR) {
    dbHandle = handle;
    SetHighId(items[2]->resval.rstring);
    SetLowId(items[3]->resval.rstring);
    SetPath(pathText);
  } else if (lastError == COORD_OK) {
    lastError = COORD_ERR_OTHER;
  }
  acutRelRb(reply);
  return lastError == COORD_OK ? 1 : 0;
}

void CPointDbCoordFile::CloseStore() {
  currentKey[0] = '\0';
  lowId[0] = '\0';
  highId[0] = '\0';
  lastError = COORD_OK;
  if (!dbHandle) return;
  resbuf* reply = nullptr;
  // Call sends the old handle, so dbHandle is cleared only afterwards, and it is cleared even when
  // closing fails. A second CloseStore then returns early.
  if (Call("close", nullptr, &reply)) lastError = COORD_OK;
  if (reply) acutRelRb(reply);
  dbHandle = 0;
}

int CPointDbCoordFile::Delete() {
  std::string own = path;
  CloseStore();
  if (unlink(own.c_str()) != 0) return Fail(COORD_ERR_CANNOT_DELETE);
  return 1;
}

int CPointDbCoordFile::CopyTo(CCoordFileHandle* other) {
  if (!other->IsCoordFileOpen() || other->GetCoordFormat() != format) return 0;
  std::string own = path, target = other->GetCoordPath();
  // Both stores are closed so that the copy does not run while the module holds either file. Both
  // are opened again even after a failed copy, and the return value reports the copy alone.
  CloseStore();
  other->CloseCoordFile();
  bool copied = coordfile::CopyFileOver(own, target);
  Open(own.c_str());
  other->OpenCoordFile(target.c_str(), 0, COORD_FORMAT_NONE);
  return copied ? 1 : 0;
}

int CPointDbCoordFile::Rename(const char* newPath) {
  std::string own = path;
  CloseStore();
  // Another file of the new name is never replaced.
  if (!coordfile::RenameNoReplace(own, newPath)) {
    // The old name is opened again before Fail, so that the rename error is the one left in
    // lastError.
    Open(own.c_str());
    return Fail(COORD_ERR_CANNOT_RENAME);
  }
  return Open(newPath);
}

int CPointDbCoordFile::ReplaceWith(const char* tempPath) {
  std::string own = path;
  CloseStore();
  // The temporary file takes the place of the old one in a single step, which requires both to be
  // on the same file system. If that fails, the old file is opened again and the result is 0.
  int renamed = rename(tempPath, own.c_str()) == 0;
  int opened = Open(own.c_str());
  return renamed && opened ? 1 : 0;
}

// ---- points -----------------------------------------------------------------------------

int CPointDbCoordFile::GetPointCount() {
  if (!dbHandle) return 0;
  resbuf* reply = nullptr;
  if (!Call("get_number_points", nullptr, &reply)) return 0;
  std::vector<const resbuf*> items = ReplyItems(reply);
  int count = 0;
  // The count arrives as a real, not an integer. Since 0 is also returned on failure, lastError
  // has to tell an empty store from a bad reply.
  if (items.size() == 1 && items[0]->restype == RTREAL) {
    count = static_cast<int>(items[0]->resval.rreal);
    lastError = COORD_OK;
  } else {
    lastError = COORD_ERR_OTHER;
  }
  acutRelRb(reply);
  return count;
}

int CPointDbCoordFile::FindPoint(const char* id, CoordPoint* out, int direction, int) {
  lastError = COORD_ERR_OTHER;
  if (!dbHandle) return Fail(COORD_ERR_NO_HANDLE);
  if (int error = ValidateId(id)) return Fail(error);
  resbuf* more = acutBuildList(RTSTR, id, RTSHORT, direction, 0);
  if (!more) return Fail(COORD_ERR_NO_MEMORY);
  resbuf* reply = nullptr;
  if (!Call("find_point", more, &reply)) return 0;
  int result = TakePoint(reply, out);
  acutRelRb(reply);
  return result;
}

int CPointDbCoordFile::WritePoint(CoordPoint* point, int) {
  lastError = COORD_ERR_OTHER;
  if (int error = ValidateId(point->id)) return Fail(error);
  if (!dbHandle) return Fail(COORD_ERR_NO_HANDLE);
  std::string id = point->id, description = point->description;
  // The whole id was validated above; only what is sent gets shortened. A cut of 0 means no limit,
  // while a cut of 8 sends 123456789 as 12345678.
  if (kind_.idCut) id = id.substr(0, static_cast<size_t>(kind_.idCut));
  if (kind_.descriptionCut) description = description.substr(0, static_cast<size_t>(kind_.descriptionCut));
  // The module takes northing before easting, so y goes out ahead of x; TakePoint swaps them back
  // when reading.
  resbuf* more = acutBuildList(RTSTR, id.c_str(), RTREAL, point->y, RTREAL, point->x, RTREAL, point->z, RTSTR,
                               description.c_str(), 0);
  if (more && kind_.sendsNumber) {
    resbuf* number = acutNewRb(RTLONG);
    // The number comes from the leading digits of the uncut id: 12 gives 12, and A12 gives 0.
    if (number) number->resval.rlong = atol(point->id);
    Append(more, number);
  }
  if (!more) return Fail(COORD_ERR_NO_MEMORY);
  resbuf* reply = nullptr;
  if (!Call("write_point", more, &reply)) return 0;
  std::vector<const resbuf*> items = ReplyItems(reply);
  long code = 0;
  bool written = !items.empty() && AsInteger(items[0], &code) && code == 1;
  acutRelRb(reply);
  if (!written) return Fail(kind_.notWrittenError);
  lastError = COORD_OK;
  // The bounds only widen here and are compared with the id as sent. With bounds 3 and 7, writing
  // 9 moves the high one to 9 and leaves the low one. An empty bound takes the id just written.
  if (!*lowId || CompareNatural(id.c_str(), lowId) < 0) SetLowId(id.c_str());
  if (!*highId || CompareNatural(id.c_str(), highId) > 0) SetHighId(id.c_str());
  return 1;
}

int CPointDbCoordFile::RemovePoint(const char* id, CCoordFileHandle*) {
  lastError = COORD_ERR_OTHER;
  if (int error = ValidateId(id)) return Fail(error);
  if (!dbHandle) return Fail(COORD_ERR_NO_HANDLE);
  resbuf* more = acutBuildList(RTSTR, id, 0);
  if (!more) return Fail(COORD_ERR_NO_MEMORY);
  return CallForCode("remove_point", more);
}

int CPointDbCoordFile::RemoveAllPoints(CCoordFileHandle*) {
  lastError = COORD_ERR_OTHER;
  if (!dbHandle) return Fail(COORD_ERR_NO_HANDLE);
  SetLowId("1");
  SetHighId(kind_.removeAllHighId);
  return CallForCode("remove_points", nullptr);
}

// Walks every point and filters by the range here: expanding point groups
// would close this very store under the walk.
int CPointDbCoordFile::RemovePoints(const char* range, const char* descriptionPattern, CCoordFileHandle* handle) {
  CPointRangeIterator walk(handle);
  walk.SetPointRange(nullptr);
  CoordPoint point;
  int removed = 0;
  while (walk.NextPointInRange(&point)) {
    if (!IsPointInRange(point.id, range)) continue;
    // A null pattern accepts every description; otherwise RTNORM is the sign of a match.
    if (descriptionPattern && MatchPointDescription(point.description, descriptionPattern) != RTNORM) continue;
    if (RemovePoint(point.id, handle)) ++removed;
  }
  return removed;
}

int CPointDbCoordFile::ReadRelative(CoordCursor* cursor, CoordPoint* out, int step) {
  if (!cursor) return Fail(COORD_ERR_OTHER);
  int result;
  // An empty key means the walk has not begun, so it starts at the low id with direction 1,
  // whatever the step is.
  if (!*cursor->key) {
    result = FindPoint(lowId, out, 1, 0);
  } else {
    std::string key = cursor->key;
    result = FindPoint(key.c_str(), out, step, 0);
    // The pointer has to move only if the lookup hit the key itself. With key 5 and step 1,
    // landing on 5 calls for one move to reach the neighbour. If 5 has been removed and the lookup
    // lands on 7, then 7 is already the answer and a further move would skip it.
    if (result == 1 && CompareNatural(out->id, key.c_str()) == 0) {
      resbuf* more = acutBuildList(RTLONG, static_cast<long>(step), 0);
      resbuf* reply = nullptr;
      result = more && Call("move_record_pointer", more, &reply) ? 1 : 0;
      std::vector<const resbuf*> items = ReplyItems(reply);
      long code = 0;
      // A failed call leaves reply null, which yields no items and so no move. The code must be
      // read before the reply is released.
      bool moved = result && !items.empty() && AsInteger(items[0], &code) && code == 1;
      if (reply) acutRelRb(reply);
      if (!moved) return Fail(COORD_ERR_NOT_FOUND);
      if (!Call("read_current_pos", nullptr, &reply)) return 0;
      result = TakePoint(reply, out);
      acutRelRb(reply);
    }
  }
  // The key advances only on success, so a failed step leaves the cursor at the last point read.
  if (result == 1) CopyField(cursor->key, sizeof cursor->key, out->id);
  return result;
}
