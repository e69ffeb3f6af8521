// The point-database module: .zak point files and point databases (.mdb), both
// SQLite files with one table of points, ordered by identifier as the
// coordinate files order them. A caller opens a file and gets a handle; points
// travel as values: (id northing easting elevation description).
//
// Results: 1 done, 2 created; -1 wrong arguments, -3 no path, -4 the file
// could not be read or written, -5 no such handle, -7 identifier refused, -8
// description refused, -9 no such point, -10 no current point, -11 the
// pointer ran off the end, -12 not a point file or missing, -13 in use by
// another writer, -15 too many open files.
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/safe_file.h"
#include "base/text.h"
#include "companion/module.h"

namespace {

// LISP callers receive these numbers, so a changed value changes what they see. Refusals are
// negative and the two successes positive; OpenDb relies on that when it tests `result < 0` after
// creating a file.
enum Result {
  DONE = 1,
  CREATED = 2,
  BAD_ARGUMENTS = -1,
  NO_PATH = -3,
  IO_FAILURE = -4,
  NO_HANDLE = -5,
  BAD_ID = -7,
  BAD_DESCRIPTION = -8,
  NO_SUCH_POINT = -9,
  NO_CURRENT_POINT = -10,
  PAST_THE_END = -11,
  NOT_A_POINT_FILE = -12,
  IN_USE = -13,
  TOO_MANY_FILES = -15,
};

constexpr size_t MAX_OPEN_FILES = 16;
// point_store holds one row with the kind and the widths, and OpenDb takes that row as the mark of
// a point file. WritePointFunction inserts by position, so the column order of points must match
// its ?1 to ?6. The unique index compares with POINT_ID: two identifiers the collation calls equal
// cannot both be stored, and a connection must register the collation before it writes points.
constexpr char SCHEMA[] =
    "CREATE TABLE point_store(kind TEXT NOT NULL, id_width INTEGER NOT NULL, description_width INTEGER NOT NULL);"
    "CREATE TABLE points(id TEXT NOT NULL, northing REAL NOT NULL, easting REAL NOT NULL, elevation REAL NOT NULL,"
    " description TEXT NOT NULL, number INTEGER NOT NULL DEFAULT 0);"
    "CREATE UNIQUE INDEX points_by_id ON points(id COLLATE POINT_ID);";

struct Point {
  std::string id;
  double northing = 0, easting = 0, elevation = 0;
  std::string description;
};

// SQLite passes lengths, not terminated strings, so both sides are copied before c_str() is taken.
// The index on disk is sorted by this result; a changed ordering would no longer fit the index of
// existing files.
int NaturalCollation(void*, int lengthA, const void* a, int lengthB, const void* b) {
  std::string left(static_cast<const char*>(a), static_cast<size_t>(lengthA));
  std::string right(static_cast<const char*>(b), static_cast<size_t>(lengthB));
  return base::CompareNatural(left.c_str(), right.c_str());
}

// A prepared statement with bound values, finalized on every way out.
class Statement {
 public:
  // A failed prepare is only remembered here: the Bind calls then do nothing and Step reports
  // SQLITE_ERROR, so a caller checks one result at the end of the chain. sqlite3_finalize accepts
  // the null statement that a failed prepare leaves.
  Statement(sqlite3* db, const char* sql) { ok_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) == SQLITE_OK; }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement& Bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may change or go
    // away while the statement is still in use.
    ok_ = ok_ && sqlite3_bind_text(stmt_, index, text.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int index, double value) {
    ok_ = ok_ && sqlite3_bind_double(stmt_, index, value) == SQLITE_OK;
    return *this;
  }
  Statement& Bind(int index, long value) {
    ok_ = ok_ && sqlite3_bind_int64(stmt_, index, value) == SQLITE_OK;
    return *this;
  }
  // SQLITE_ROW, SQLITE_DONE, or an error.
  int Step() { return ok_ ? sqlite3_step(stmt_) : SQLITE_ERROR; }
  // SQLite gives a null pointer for a NULL value, and std::string cannot be built from one. The
  // text is copied because the column's memory lasts only until the next step or finalize.
  std::string Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    return text ? reinterpret_cast<const char*>(text) : "";
  }
  double Real(int column) const { return sqlite3_column_double(stmt_, column); }
  long Integer(int column) const { return static_cast<long>(sqlite3_column_int64(stmt_, column)); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  bool ok_;
};

// One open file. Destroying the Store is how a file is closed: by CloseDb, at unload, and on the
// early returns of OpenDb once the Store exists.
struct Store {
  sqlite3* db = nullptr;
  int lockFd = -1;
  // Empty when there is no current point. This is a key and not a row position, so MovePointer can
  // still step from it after its point is removed.
  std::string currentId;
  int idWidth = 8;
  int descriptionWidth = 28;
  ~Store() {
    // The database closes first: closing the last connection writes the write-ahead log back into
    // the file, and that has to happen while lockFd still holds the lock.
    if (db) sqlite3_close(db);
    if (lockFd >= 0) close(lockFd);
  }
};

std::map<long, std::unique_ptr<Store>> g_stores;
// Grows by one for each opened file and is not reset by a close, so an old handle finds nothing in
// g_stores rather than a newer file. The first handle is 1.
long g_lastHandle = 0;

// ---- arguments and answers -------------------------------------------------------------

std::vector<const resbuf*> Items(const resbuf* args) {
  std::vector<const resbuf*> items;
  for (; args; args = args->rbnext) items.push_back(args);
  return items;
}

bool IsText(const resbuf* item) { return item && item->restype == RTSTR && item->resval.rstring; }
bool IsReal(const resbuf* item) { return item && item->restype == RTREAL; }
bool IsInteger(const resbuf* item) { return item && (item->restype == RTSHORT || item->restype == RTLONG); }
// Call only after IsInteger: whatever is not RTSHORT is read as rlong.
long IntegerOf(const resbuf* item) { return item->restype == RTSHORT ? item->resval.rint : item->resval.rlong; }

// Null stands for a missing argument, a value that is not an integer, or an unknown handle;
// callers answer all three with NO_HANDLE. g_stores owns the Store, so the pointer ends when
// CloseDb erases the entry.
Store* StoreOf(const resbuf* item) {
  if (!IsInteger(item)) return nullptr;
  auto it = g_stores.find(IntegerOf(item));
  return it == g_stores.end() ? nullptr : it->second.get();
}

void ReturnPoint(const Point& point) {
  // The variable arguments are unchecked, so each value must have exactly the type its code
  // announces, and the 0 ends the list. The leading DONE gives a found point the same first value
  // as a plain success.
  resbuf* list = acutBuildList(RTSHORT, DONE, RTSTR, point.id.c_str(), RTREAL, point.northing, RTREAL, point.easting,
                               RTREAL, point.elevation, RTSTR, point.description.c_str(), 0);
  acedRetList(list);
  // acedRetList does not take the list over, so it is released here.
  acutRelRb(list);
}

// ---- the files -------------------------------------------------------------------------

bool OpenDatabase(const std::string& path, sqlite3** db) {
  // Without SQLITE_OPEN_CREATE a missing file is an error instead of a new empty database. A file
  // with foreign content may still pass here; the settings query in OpenDb catches it.
  if (sqlite3_open_v2(path.c_str(), db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // A failed open can still hand back a connection that must be closed. The null set next keeps
    // ~Store from closing it a second time.
    sqlite3_close(*db);
    *db = nullptr;
    return false;
  }
  // A collation belongs to the connection, not to the file, so it is registered at each open;
  // statements naming POINT_ID cannot be prepared without it.
  sqlite3_create_collation(*db, "POINT_ID", SQLITE_UTF8, nullptr, NaturalCollation);
  // A write-ahead log keeps every change whole when the process dies, without
  // a sync of the disk for each point written.
  sqlite3_exec(*db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  return true;
}

int LockFile(const std::string& path, int* fd) {
  *fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  // A missing file and one that may not be both read and written get the same answer.
  if (*fd < 0) return NOT_A_POINT_FILE;
  // LOCK_NB answers at once instead of waiting. A flock belongs to the open file description, so
  // opening the same file twice conflicts even within this process.
  if (flock(*fd, LOCK_EX | LOCK_NB) != 0) {
    close(*fd);
    *fd = -1;
    return IN_USE;
  }
  return DONE;
}

// The bytes of a new, empty point file, built in memory.
bool BuildEmptyPointFile(const char* kind, long idWidth, long descriptionWidth, std::string* bytes) {
  sqlite3* db = nullptr;
  bool built = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  // Must come before SCHEMA runs, because its index names the collation.
  if (built) sqlite3_create_collation(db, "POINT_ID", SQLITE_UTF8, nullptr, NaturalCollation);
  built = built && sqlite3_exec(db, SCHEMA, nullptr, nullptr, nullptr) == SQLITE_OK;
  if (built) {
    // The block finalizes the statement before the database is serialized and closed;
    // sqlite3_close refuses while a statement is open.
    Statement insert(db, "INSERT INTO point_store VALUES(?1, ?2, ?3)");
    built = insert.Bind(1, std::string(kind)).Bind(2, idWidth).Bind(3, descriptionWidth).Step() == SQLITE_DONE;
  }
  sqlite3_int64 size = 0;
  // The image has the same bytes a database file would have on disk. Its memory belongs to the
  // caller and goes back through sqlite3_free, which accepts null.
  unsigned char* image = built ? sqlite3_serialize(db, "main", &size, 0) : nullptr;
  if (image) bytes->assign(reinterpret_cast<const char*>(image), static_cast<size_t>(size));
  sqlite3_free(image);
  sqlite3_close(db);
  return image != nullptr;
}

// A new, empty point file that takes the place of whatever is at `path` once complete.
int CreatePointFile(const std::string& path, const char* kind, long idWidth, long descriptionWidth) {
  int fd = -1;
  struct stat info;
  // Only IN_USE stops the creation; a file that cannot be opened for another reason does not. The
  // lock taken here is given up again, and OpenDb takes its own on the file it finds at `path`
  // afterwards.
  if (stat(path.c_str(), &info) == 0 && LockFile(path, &fd) == IN_USE) return IN_USE;
  if (fd >= 0) close(fd);
  std::string bytes;
  // The content is complete in memory before `path` is touched, so a failed build leaves the old
  // file as it was.
  if (BuildEmptyPointFile(kind, idWidth, descriptionWidth, &bytes) && base::ReplaceFileSafely(path, bytes))
    return CREATED;
  return IO_FAILURE;
}

// Columns are read by position, so a query passed here must select id, northing, easting,
// elevation and description in that order. Without a row, *point keeps its value.
bool ReadPoint(Statement& query, Point* point) {
  if (query.Step() != SQLITE_ROW) return false;
  *point = Point{query.Text(0), query.Real(1), query.Real(2), query.Real(3), query.Text(4)};
  return true;
}

// The point with `id` (direction 0), or the nearest at or beyond it.
bool FindPoint(Store& store, const std::string& id, int direction, Point* point) {
  // The id column declares no collation, so the comparison and the ORDER BY must each name
  // POINT_ID; otherwise SQLite compares bytes and cannot use points_by_id. With points A, C and E,
  // asking for D gives E for direction 1, C for -1 and nothing for 0.
  const char* sql =
      direction > 0
          ? "SELECT id, northing, easting, elevation, description FROM points WHERE id >= ?1 COLLATE POINT_ID "
            "ORDER BY id COLLATE POINT_ID LIMIT 1"
      : direction < 0
          ? "SELECT id, northing, easting, elevation, description FROM points WHERE id <= ?1 COLLATE POINT_ID "
            "ORDER BY id COLLATE POINT_ID DESC LIMIT 1"
          : "SELECT id, northing, easting, elevation, description FROM points WHERE id = ?1 COLLATE POINT_ID";
  Statement query(store.db, sql);
  query.Bind(1, id);
  return ReadPoint(query, point);
}

// The identifier after (step > 0) or before `id`.
bool Neighbour(Store& store, const std::string& id, int step, std::string* next) {
  Statement query(
      store.db, step > 0
                    ? "SELECT id FROM points WHERE id > ?1 COLLATE POINT_ID ORDER BY id COLLATE POINT_ID LIMIT 1"
                    : "SELECT id FROM points WHERE id < ?1 COLLATE POINT_ID ORDER BY id COLLATE POINT_ID DESC LIMIT 1");
  // `id` need not be in the table, since the query only compares with it. `next` may be the same
  // string as `id`, as in MovePointer, because it is assigned after the query has run.
  query.Bind(1, id);
  if (query.Step() != SQLITE_ROW) return false;
  *next = query.Text(0);
  return true;
}

std::string EndId(Store& store, bool highest) {
  Statement query(store.db, highest ? "SELECT id FROM points ORDER BY id COLLATE POINT_ID DESC LIMIT 1"
                                    : "SELECT id FROM points ORDER BY id COLLATE POINT_ID LIMIT 1");
  // An empty table gives "", which cannot be confused with a point because WritePointFunction
  // refuses empty identifiers.
  return query.Step() == SQLITE_ROW ? query.Text(0) : "";
}

// ---- the functions ---------------------------------------------------------------------

// (path create [idWidth descriptionWidth]) -> (result handle highId lowId)
void OpenDb(const resbuf* args, const char* kind) {
  std::vector<const resbuf*> items = Items(args);
  if (items.size() < 2 || !IsText(items[0]) || !IsInteger(items[1])) {
    acedRetInt(BAD_ARGUMENTS);
    return;
  }
  std::string path = items[0]->resval.rstring;
  if (path.empty()) {
    acedRetInt(NO_PATH);
    return;
  }
  // Checked before CreatePointFile, so a call refused for the number of open files does not
  // replace anything.
  if (g_stores.size() >= MAX_OPEN_FILES) {
    acedRetInt(TOO_MANY_FILES);
    return;
  }
  bool zak = strcmp(kind, "zak") == 0;
  long idWidth = zak ? 8 : 9, descriptionWidth = zak ? 28 : 31;
  // Widths are taken as a pair or not at all, and count only when a file is created: for an
  // existing file the stored widths are read below.
  if (items.size() >= 4 && IsInteger(items[2]) && IsInteger(items[3]) && IntegerOf(items[2]) > 0) {
    idWidth = IntegerOf(items[2]);
    descriptionWidth = IntegerOf(items[3]);
  }
  int result = DONE;
  if (IntegerOf(items[1]) != 0) result = CreatePointFile(path, kind, idWidth, descriptionWidth);
  if (result < 0) {
    acedRetInt(result);
    return;
  }
  // From here an early return destroys the Store, which closes the database and drops the lock.
  // `settings` is declared later, so it is finalized before that close.
  auto store = std::make_unique<Store>();
  int locked = LockFile(path, &store->lockFd);
  if (locked != DONE) {
    acedRetInt(locked);
    return;
  }
  if (!OpenDatabase(path, &store->db)) {
    acedRetInt(NOT_A_POINT_FILE);
    return;
  }
  Statement settings(store->db, "SELECT id_width, description_width FROM point_store");
  // Content that is not a database, or a database without point_store, already fails to prepare
  // and is answered here too.
  if (settings.Step() != SQLITE_ROW) {
    acedRetInt(NOT_A_POINT_FILE);
    return;
  }
  store->idWidth = static_cast<int>(settings.Integer(0));
  store->descriptionWidth = static_cast<int>(settings.Integer(1));
  std::string high = EndId(*store, true), low = EndId(*store, false);
  long handle = ++g_lastHandle;
  g_stores[handle] = std::move(store);
  resbuf* list = acutBuildList(RTSHORT, result, RTLONG, handle, RTSTR, high.c_str(), RTSTR, low.c_str(), 0);
  acedRetList(list);
  acutRelRb(list);
}

void OpenZak(const resbuf* args) { OpenDb(args, "zak"); }
void OpenLdd(const resbuf* args) { OpenDb(args, "ldd"); }

void CloseDb(const resbuf* args) {
  if (!StoreOf(args)) {
    acedRetInt(NO_HANDLE);
    return;
  }
  g_stores.erase(IntegerOf(args));
  acedRetInt(DONE);
}

void CountPoints(const resbuf* args) {
  Store* store = StoreOf(args);
  if (!store) {
    acedRetInt(NO_HANDLE);
    return;
  }
  Statement count(store->db, "SELECT count(*) FROM points");
  // The count goes back as a real and NO_HANDLE as an integer, so the type tells them apart.
  acedRetReal(count.Step() == SQLITE_ROW ? static_cast<double>(count.Integer(0)) : 0.0);
}

// (handle id direction) -> (1 id northing easting elevation description) or a result
void FindPointFunction(const resbuf* args) {
  std::vector<const resbuf*> items = Items(args);
  Store* store = items.empty() ? nullptr : StoreOf(items[0]);
  if (!store) {
    acedRetInt(NO_HANDLE);
    return;
  }
  if (items.size() < 3 || !IsText(items[1]) || !IsInteger(items[2])) {
    acedRetInt(BAD_ARGUMENTS);
    return;
  }
  Point point;
  if (!FindPoint(*store, items[1]->resval.rstring, static_cast<int>(IntegerOf(items[2])), &point)) {
    acedRetInt(NO_SUCH_POINT);
    return;
  }
  // Takes the stored identifier, which in a directed search may differ from the one asked for. A
  // failed search leaves the current point alone.
  store->currentId = point.id;
  ReturnPoint(point);
}

// (handle id northing easting elevation description [number]) -> result
void WritePointFunction(const resbuf* args) {
  std::vector<const resbuf*> items = Items(args);
  Store* store = items.empty() ? nullptr : StoreOf(items[0]);
  if (!store) {
    acedRetInt(NO_HANDLE);
    return;
  }
  if (items.size() < 6 || !IsText(items[1]) || !IsReal(items[2]) || !IsReal(items[3]) || !IsReal(items[4]) ||
      !IsText(items[5])) {
    acedRetInt(BAD_ARGUMENTS);
    return;
  }
  std::string id = items[1]->resval.rstring, description = items[5]->resval.rstring;
  // Widths count bytes, so a character that takes two bytes in UTF-8 uses two. With a width of 8,
  // eight bytes pass and nine are refused.
  if (id.empty() || static_cast<int>(id.size()) > store->idWidth) {
    acedRetInt(BAD_ID);
    return;
  }
  if (static_cast<int>(description.size()) > store->descriptionWidth) {
    acedRetInt(BAD_DESCRIPTION);
    return;
  }
  long number = items.size() > 6 && IsInteger(items[6]) ? IntegerOf(items[6]) : 0;
  // An identifier equal under POINT_ID replaces the whole stored row, so leaving out the number
  // sets it back to 0.
  Statement write(store->db, "INSERT OR REPLACE INTO points VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
  write.Bind(1, id).Bind(2, items[2]->resval.rreal).Bind(3, items[3]->resval.rreal).Bind(4, items[4]->resval.rreal);
  if (write.Bind(5, description).Bind(6, number).Step() != SQLITE_DONE) {
    acedRetInt(IO_FAILURE);
    return;
  }
  store->currentId = id;
  acedRetInt(DONE);
}

void RemovePointFunction(const resbuf* args) {
  std::vector<const resbuf*> items = Items(args);
  Store* store = items.empty() ? nullptr : StoreOf(items[0]);
  if (!store) {
    acedRetInt(NO_HANDLE);
    return;
  }
  if (items.size() < 2 || !IsText(items[1])) {
    acedRetInt(BAD_ARGUMENTS);
    return;
  }
  Statement remove(store->db, "DELETE FROM points WHERE id = ?1 COLLATE POINT_ID");
  if (remove.Bind(1, std::string(items[1]->resval.rstring)).Step() != SQLITE_DONE) {
    acedRetInt(IO_FAILURE);
    return;
  }
  // A DELETE that matches nothing also ends in SQLITE_DONE, so the row count decides. currentId
  // stays: if it named this point, ReadCurrent answers NO_CURRENT_POINT, while MovePointer goes on
  // to the nearest remaining neighbour.
  acedRetInt(sqlite3_changes(store->db) > 0 ? DONE : NO_SUCH_POINT);
}

void RemoveAllPointsFunction(const resbuf* args) {
  Store* store = StoreOf(args);
  if (!store) {
    acedRetInt(NO_HANDLE);
    return;
  }
  // Moving and reading now answer NO_CURRENT_POINT until a find or a write sets a point again.
  store->currentId.clear();
  acedRetInt(sqlite3_exec(store->db, "DELETE FROM points", nullptr, nullptr, nullptr) == SQLITE_OK ? DONE : IO_FAILURE);
}

// (handle step): the current point moves `step` points on in identifier order.
void MovePointer(const resbuf* args) {
  std::vector<const resbuf*> items = Items(args);
  Store* store = items.empty() ? nullptr : StoreOf(items[0]);
  if (!store) {
    acedRetInt(NO_HANDLE);
    return;
  }
  if (items.size() < 2 || !IsInteger(items[1])) {
    acedRetInt(BAD_ARGUMENTS);
    return;
  }
  if (store->currentId.empty()) {
    acedRetInt(NO_CURRENT_POINT);
    return;
  }
  long step = IntegerOf(items[1]);
  // The walk uses a copy, so a move that fails leaves the current point in place. With points A, B
  // and C and B current, step 2 reaches C, finds nothing beyond, and answers PAST_THE_END with B
  // still current. Step 0 answers DONE without moving.
  std::string id = store->currentId;
  for (long i = 0; i < (step < 0 ? -step : step); ++i) {
    if (!Neighbour(*store, id, step > 0 ? 1 : -1, &id)) {
      acedRetInt(PAST_THE_END);
      return;
    }
  }
  store->currentId = id;
  acedRetInt(DONE);
}

void ReadCurrent(const resbuf* args) {
  Store* store = StoreOf(args);
  if (!store) {
    acedRetInt(NO_HANDLE);
    return;
  }
  Point point;
  // Only the identifier is remembered, so the point is looked up anew: later writes show, and a
  // removed point counts as no current point.
  if (store->currentId.empty() || !FindPoint(*store, store->currentId, 0, &point)) {
    acedRetInt(NO_CURRENT_POINT);
    return;
  }
  ReturnPoint(point);
}

// The zak and ldd names share their functions except for opening, where the kind sets the stored
// label and the default widths. Handles share g_stores too, so either family of names accepts a
// handle from the other.
const companion::LispFunction FUNCTIONS[] = {
    {"kf:dron_open_zak_db", OpenZak},
    {"kf:dron_close_zak_db", CloseDb},
    {"kf:dron_get_number_points_zak", CountPoints},
    {"kf:dron_find_point_zak", FindPointFunction},
    {"kf:dron_write_point_zak", WritePointFunction},
    {"kf:dron_remove_point_zak", RemovePointFunction},
    {"kf:dron_remove_points_zak", RemoveAllPointsFunction},
    {"kf:dron_move_record_pointer_zak", MovePointer},
    {"kf:dron_read_current_pos_zak", ReadCurrent},
    {"kf:dron_open_ldd_db", OpenLdd},
    {"kf:dron_close_ldd_db", CloseDb},
    {"kf:dron_get_number_points_ldd", CountPoints},
    {"kf:dron_find_point_ldd", FindPointFunction},
    {"kf:dron_write_point_ldd", WritePointFunction},
    {"kf:dron_remove_point_ldd", RemovePointFunction},
    {"kf:dron_remove_points_ldd", RemoveAllPointsFunction},
    {"kf:dron_move_record_pointer_ldd", MovePointer},
    {"kf:dron_read_current_pos_ldd", ReadCurrent},
};

}  // namespace

extern "C" COMPANION_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId) {
  // Closes the files still open, releasing their locks, before the unload is handled further.
  if (message == AcRx::kUnloadAppMsg) g_stores.clear();
  return companion::HandleMessage(FUNCTIONS, message, appId);
}
