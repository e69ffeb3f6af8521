/*
 * Stores coordinate points in one of two binary layouts: a numeric one, where a point's number
 * fixes its place in the file, and a newer one, whose records carry a text identifier and are kept
 * sorted for binary search. Open picks the layout from a tag in the header. New identifiers that
 * break the order are appended under an unsorted tag, and Settle rewrites the file in order before
 * a step or an ordered lookup needs it. A find leaves currentIndex as the position from which
 * ReadRelative steps. Copying, renaming and replacing close the stream first, which also settles
 * it, and reopen it afterwards.
 */
#include "coordfile/crd_file.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "coordfile/coord_handle.h"
#include "coordfile/point_notes.h"
#include "core/strings.h"
#include "file_util.h"
#include "isam/isam.h"

static_assert(std::endian::native == std::endian::little, "the file layouts are little-endian");

namespace {

constexpr char FORMAT_TAG[] = "New CRD Format";
// The sorted tag is the plain tag plus one character. The tag field starts at byte 72 and the
// plain tag has 14 characters, so byte 86 alone tells a sorted file from an unsorted one.
constexpr char SORTED_TAG[] = "New CRD Format2";
constexpr double ZERO_POINT_ELEVATION = 1e-6;  // a point at 0,0,0 in a numeric file
constexpr char OPEN_ALERT[] =
    "Failed to open coordinate file:\n  %s\nFile may be read-only or already opened by another.\n"
    "Read-only files cannot be used. Use Windows\nExplorer to make sure file is not read-only.";

// Copied with memcpy because a field inside a char buffer need not be aligned for a double. No
// bytes are swapped, hence the little-endian check above.
double GetDouble(const char* at) {
  double value;
  memcpy(&value, at, sizeof value);
  return value;
}

void PutDouble(char* at, double value) { memcpy(at, &value, sizeof value); }

// A text field of `width` bytes, read up to its terminator or its end.
std::string GetText(const char* at, size_t width) { return std::string(at, strnlen(at, width)); }

void PutText(char* at, size_t width, const char* text) { CopyField(at, width, text); }

std::string IdOf(const std::string& record) { return GetText(record.data() + 56, 10); }

bool IsEmptyNumericRecord(const char* record) {
  return GetDouble(record) == 0.0 && GetDouble(record + 8) == 0.0 && GetDouble(record + 16) == 0.0;
}

// Both layouts begin with the same 56 bytes: y, x, z and a 32-byte description. The identifier is
// left to the caller, because a numeric record holds none and gets it from its position.
void FillFromRecord(const char* record, CoordPoint* out) {
  out->y = GetDouble(record);
  out->x = GetDouble(record + 8);
  out->z = GetDouble(record + 16);
  out->flag = 0;
  out->SetDescription(GetText(record + 24, 32).c_str());
  out->SetCode(nullptr);
}

// The key is passed apart from the point because the stored identifier is the normalised one, not
// point.id. The flag has no place in the record; FillFromRecord sets it to 0.
std::string NewRecordOf(const CoordPoint& point, const char* key) {
  std::string record(CRD_RECORD_SIZE, '\0');
  PutDouble(record.data(), point.y);
  PutDouble(record.data() + 8, point.x);
  PutDouble(record.data() + 16, point.z);
  PutText(record.data() + 24, 32, point.description);
  PutText(record.data() + 56, 10, key);
  return record;
}

tm TodayUtc() {
  time_t now = time(nullptr);
  tm today;
  gmtime_r(&now, &today);
  return today;
}

std::string NumericHeader() {
  tm today = TodayUtc();
  char date[32];
  snprintf(date, sizeof date, "%4d.%2d%2d", today.tm_year + 1900, today.tm_mon + 1, today.tm_mday);
  // The blanks left by %2d must become zeros, or atof would stop at the first one: month 3, day 7
  // of year 2000 prints as "2000. 3 7" and becomes 2000.0307. The highest point number at byte 0
  // stays zero, which means a file without points.
  for (char* p = date; *p; ++p)
    if (*p == ' ') *p = '0';
  std::string header(CRD_NUMERIC_RECORD_SIZE, '\0');
  PutDouble(header.data() + 16, atof(date));
  return header;
}

std::string NewHeader() {
  tm today = TodayUtc();
  char date[32];
  snprintf(date, sizeof date, "%2d/%2d/%4d", today.tm_mon + 1, today.tm_mday, today.tm_year + 1900);
  if (date[0] == ' ') date[0] = '0';
  if (date[3] == ' ') date[3] = '0';
  std::string header(CRD_HEADER_SIZE, '\0');
  PutText(header.data() + 8, 32, date);
  PutText(header.data() + 72, 32, SORTED_TAG);
  return header;
}

// month/day/year as year + month / 100 + day / 10000; month/year as
// year + month / 100; anything else as a number.
double DateValue(const char* text) {
  int month = 0, day = 0, year = 0;
  // The three-part pattern has to be tried first: the two-part one also matches the start of
  // "3/7/2000" and would take 7 for the year, giving 7.03 instead of 2000.0307.
  if (sscanf(text, "%d/%d/%d", &month, &day, &year) == 3) return year + month / 100.0 + day / 10000.0;
  if (sscanf(text, "%d/%d", &month, &year) == 2) return year + month / 100.0;
  return atof(text);
}

// The highest number of a numeric file's header is a whole number of points
// within the format's range; anything else (a text file named .crd, a damaged
// header) would make writes fill gaps without end or overwrite points.
bool IsPlausibleHighest(double highest) {
  return std::isfinite(highest) && highest >= 0.0 && highest <= CRD_MAX_POINT_NUMBER && highest == std::floor(highest);
}

// Lookups go through this so that case and surrounding blanks in the caller's identifier do not
// matter; WriteNewPoint trims and uppercases what it stores too.
std::string Key(const char* id) {
  char key[COORD_TEXT_SIZE];
  CopyField(key, sizeof key, id);
  TrimBlanks(key);
  MakeUpperInPlace(key);
  return key;
}

}  // namespace

CCrdFile::~CCrdFile() { CloseStream(); }

// The index handed out is a position in sorted order. Settling comes first because it moves
// records and may set currentIndex to the point last found while the file was unsorted.
void CCrdFile::GetCursor(CoordCursor* cursor) {
  Settle();
  cursor->recordIndex = currentIndex;
}

// Settle must run before the flush and close, since it may write the file anew and put another
// descriptor in stream. The write-run state is cleared as well, because its record positions mean
// nothing for the next file.
void CCrdFile::CloseStream() {
  if (stream >= 0) {
    Settle();  // a failed sort leaves the file tagged unsorted: the next open sorts it
    fdatasync(stream);
    close(stream);
  }
  stream = -1;
  unsorted_ = false;
  appended_.clear();
  pendingKey_.clear();
}

// Succeeds only when all the bytes arrive. A short read may still have filled part of the buffer,
// so callers that carry on after a failure pass one that starts out zeroed.
bool CCrdFile::ReadAt(long long offset, void* buffer, size_t size) {
  return offset >= 0 && pread(stream, buffer, size, offset) == static_cast<ssize_t>(size);
}

bool CCrdFile::WriteAt(long long offset, const void* buffer, size_t size) {
  return offset >= 0 && pwrite(stream, buffer, size, offset) == static_cast<ssize_t>(size);
}

// The count comes from the file size, and the division drops an incomplete record at the end. A
// numeric file of 280 bytes has (280 - 56) / 56 = 4 slots, empty ones included. The seek does not
// disturb other access, because pread and pwrite take their own offsets.
long CCrdFile::RecordCount() {
  long long size = lseek(stream, 0, SEEK_END);
  if (IsNumeric()) return size < CRD_NUMERIC_RECORD_SIZE ? 0 : static_cast<long>((size - 56) / 56);
  return size < CRD_HEADER_SIZE ? 0 : static_cast<long>((size - CRD_HEADER_SIZE) / CRD_RECORD_SIZE);
}

int CCrdFile::GetPointCount() { return stream >= 0 ? static_cast<int>(RecordCount()) : 0; }

int CCrdFile::OpenStream(const char* pathText) {
  bool locked = false;
  stream = coordfile::OpenLockedFile(pathText, &locked);
  if (stream >= 0) return 1;
  char message[1024];
  snprintf(message, sizeof message, OPEN_ALERT, pathText);
  acedAlert(message);
  return Fail(COORD_ERR_CANNOT_OPEN);
}

int CCrdFile::Open(const char* pathText) {
  lastError = COORD_OK;
  CloseStream();
  if (!OpenStream(pathText)) return 0;
  // The path has to be set before Settle below, which rewrites the file under that name.
  SetPath(pathText);
  char head[CRD_HEADER_SIZE] = {};
  std::string tag;
  if (ReadAt(0, head, sizeof head)) tag = GetText(head + 72, 32);
  // A file too short for the newer header leaves the tag empty and is taken as numeric. The check
  // of its highest number then decides whether it is accepted; zero passes, as a file without
  // points.
  if (tag.size() < 6 || tag.compare(0, 14, FORMAT_TAG) != 0) {
    format = COORD_FORMAT_NUMERIC_CRD;
    char header[CRD_NUMERIC_RECORD_SIZE] = {};
    ReadAt(0, header, sizeof header);
    if (!IsPlausibleHighest(GetDouble(header))) {
      CloseStream();
      return Fail(COORD_ERR_CANNOT_OPEN);
    }
  } else {
    format = COORD_FORMAT_NEW_CRD;
    // Without records there is nothing to sort, so an empty file is not rewritten whatever its tag
    // says.
    unsorted_ = head[86] != '2' && RecordCount() > 0;
    if (!Settle()) return 0;
    sortedCount_ = RecordCount();
  }
  ReadHeaderTexts();
  return 1;
}

// The layouts place the texts differently. Numeric: highest number at 0, text 2 as a number at 8,
// text 3 as a number at 16, text 1 at 24. Newer: text 2 as a number at 0, text 3 at 8, text 1 at
// 40. Only the numeric header stores the highest identifier.
void CCrdFile::ReadHeaderTexts() {
  char text[64];
  if (IsNumeric()) {
    char header[CRD_NUMERIC_RECORD_SIZE] = {};
    ReadAt(0, header, sizeof header);
    StoreHeaderText1(GetText(header + 24, 32).c_str());
    snprintf(text, sizeof text, "%.3f", GetDouble(header + 8));
    StoreHeaderText2(text);
    snprintf(text, sizeof text, "%4.4f", GetDouble(header + 16));
    StoreHeaderText3(text);
    snprintf(text, sizeof text, "%ld", static_cast<long>(GetDouble(header)));
    SetHighId(text);
    SetLowId("1");
    return;
  }
  char header[CRD_HEADER_SIZE] = {};
  ReadAt(0, header, sizeof header);
  StoreHeaderText1(GetText(header + 40, 32).c_str());
  snprintf(text, sizeof text, "%.3f", GetDouble(header));
  StoreHeaderText2(text);
  StoreHeaderText3(GetText(header + 8, 32).c_str());
  // The first and last records hold the lowest and highest identifiers only because Open has
  // settled the file before this runs.
  long count = RecordCount();
  std::string record(CRD_RECORD_SIZE, '\0');
  SetLowId(count > 0 && ReadAt(CRD_HEADER_SIZE, record.data(), record.size()) ? IdOf(record).c_str() : "");
  long long last = CRD_HEADER_SIZE + static_cast<long long>(count - 1) * CRD_RECORD_SIZE;
  SetHighId(count > 0 && ReadAt(last, record.data(), record.size()) ? IdOf(record).c_str() : "");
}

// Writes the records sorted into a new file beside this one and renames it
// over this one, so the old order stays on disk until the new one is complete.
bool CCrdFile::WriteSorted() {
  long count = RecordCount();
  std::string bytes(static_cast<size_t>(CRD_HEADER_SIZE) + static_cast<size_t>(count) * CRD_RECORD_SIZE, '\0');
  if (!ReadAt(0, bytes.data(), bytes.size())) return Fail(COORD_ERR_IO);
  struct Entry {
    std::string id;
    size_t at;
  };
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(count));
  for (long i = count - 1; i >= 0; --i) {  // of two equal identifiers the later one comes first
    size_t at = CRD_HEADER_SIZE + static_cast<size_t>(i) * CRD_RECORD_SIZE;
    entries.push_back({GetText(bytes.data() + at + 56, 10), at});
  }
  // The sort must be stable to keep the later of two equal identifiers in front, as the loop above
  // arranged.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return CompareNatural(a.id.c_str(), b.id.c_str()) < 0; });
  std::string sorted = bytes.substr(0, CRD_HEADER_SIZE);
  PutText(sorted.data() + 72, 32, SORTED_TAG);
  sorted.reserve(bytes.size());
  for (const Entry& entry : entries) sorted.append(bytes, entry.at, CRD_RECORD_SIZE);
  if (!coordfile::ReplaceFileContents(path, sorted)) return Fail(COORD_ERR_IO);
  // The descriptor still refers to the replaced file, so it is closed and the path opened again;
  // writes through the old one would not reach the new file.
  close(stream);
  stream = -1;
  unsorted_ = false;
  appended_.clear();
  if (!OpenStream(path)) return false;
  sortedCount_ = count;
  return true;
}

// Sorts what a run of writes appended, before anything reads by position.
bool CCrdFile::Settle() {
  if (!unsorted_) return true;
  if (!WriteSorted()) return false;
  // A point found in the unsorted file had no lasting position. Now that the order is final, its
  // key is searched again and currentIndex set to it, so that a following step starts from that
  // point.
  if (!pendingKey_.empty()) {
    long index = FindCrdInsertIndex(pendingKey_.c_str(), sortedCount_);
    CoordPoint found;
    if (index >= 0 && index < sortedCount_ && ReadNewRecord(index, &found) &&
        CompareNatural(found.id, pendingKey_.c_str()) == 0)
      currentIndex = static_cast<int>(index);
    pendingKey_.clear();
  }
  return true;
}

// The caller must have set format beforehand, as it selects the header; any other value fails
// before the disk is touched. Ending with Open puts a new file through the same checks and setup
// as an existing one.
int CCrdFile::Create(const char* pathText, int) {
  lastError = COORD_OK;
  CloseStream();
  std::string header;
  if (format == COORD_FORMAT_NUMERIC_CRD) header = NumericHeader();
  else if (format == COORD_FORMAT_NEW_CRD) header = NewHeader();
  else return Fail(COORD_ERR_OTHER);
  // A file that another writer holds is not replaced; the new empty file
  // takes the place of the old one only once it is complete.
  if (coordfile::IsLockedByAnother(pathText) || !coordfile::ReplaceFileContents(pathText, header)) {
    acutPrintf("\nCan't open new file %s", pathText);
    return Fail(COORD_ERR_CANNOT_CREATE);
  }
  // The notes and an index of the file it replaced belong to no point now.
  unlink(coordfile::SiblingPath(pathText, "not").c_str());
  unlink(coordfile::SiblingPath(pathText, "idx").c_str());
  return Open(pathText);
}

int CCrdFile::Delete() {
  CloseStream();
  if (unlink(path) != 0) return Fail(COORD_ERR_CANNOT_DELETE);
  return 1;
}

// Needs the other handle open and in the same format, otherwise nothing is changed. Closing both
// ends first writes out pending sorts, so the copy takes a sorted source and no late sort
// overwrites the target. The paths are copied beforehand because both files are reopened by name.
int CCrdFile::CopyTo(CCoordFileHandle* other) {
  if (!other->IsCoordFileOpen() || other->GetCoordFormat() != format) return 0;
  std::string target = other->GetCoordPath();
  std::string own = path;
  CloseStream();
  other->CloseCoordFile();
  bool copied = coordfile::CopyFileOver(own, target);
  Open(own.c_str());
  other->OpenCoordFile(target.c_str(), 0, COORD_FORMAT_NONE);
  return copied ? 1 : 0;
}

int CCrdFile::Rename(const char* newPath) {
  std::string own = path;
  CloseStream();
  // Another file of the new name is never replaced.
  if (!coordfile::RenameNoReplace(own, newPath)) {
    // Open resets lastError, so the rename error is set only after the old file is open again.
    Open(own.c_str());
    return Fail(COORD_ERR_CANNOT_RENAME);
  }
  return Open(newPath);
}

// The temporary file must be on the same file system, since rename does not cross between them.
// The old file is reopened even if the rename failed, but success needs both steps.
int CCrdFile::ReplaceWith(const char* tempPath) {
  std::string own = path;
  CloseStream();
  // rename replaces the old file in one step: it is never missing.
  int renamed = rename(tempPath, own.c_str()) == 0;
  int opened = Open(own.c_str());
  return renamed && opened ? 1 : 0;
}

int CCrdFile::ValidateId(const char* id) {
  if (static_cast<int>(strlen(id)) >= GetIdSize()) return COORD_ERR_ID_TOO_LONG;
  if (!*id) return COORD_ERR_ID_EMPTY;
  if (IsNumeric()) {
    long n = atol(id);
    // Converting the number back to text rejects whatever is not in plain form: "007", "+5" and
    // "12a" all fail here. "-3" survives and is caught by the next test.
    if (std::to_string(n) != id) return COORD_ERR_ID_NOT_NUMERIC;
    if (n <= 0) return COORD_ERR_NUMBER_TOO_SMALL;
    if (n > CRD_MAX_POINT_NUMBER) return COORD_ERR_NUMBER_TOO_LARGE;
  }
  return COORD_OK;
}

int CCrdFile::RemovePoint(const char* id, CCoordFileHandle* handle) { return RemovePoints(id, nullptr, handle); }

// ---- finding ------------------------------------------------------------------------------

int CCrdFile::FindPoint(const char* id, CoordPoint* out, int direction, int quiet) {
  currentIndex = -1;
  lastError = COORD_OK;
  if (stream < 0) return Fail(COORD_ERR_OTHER);
  if (IsNumeric()) return FindNumericPoint(id, out, direction, quiet);
  // A point looked up during a run of writes is found without sorting.
  if (unsorted_ && direction == 0) return FindUnsortedPoint(id, out);
  return Settle() ? FindNewPoint(id, out, direction) : 0;
}

int CCrdFile::FindUnsortedPoint(const char* id, CoordPoint* out) {
  std::string key = Key(id);
  long index = FindRecordOf(key.c_str());
  if (index == -1) return Fail(COORD_ERR_NOT_FOUND);
  if (index < 0 || !ReadNewRecord(index, out)) return Fail(COORD_ERR_IO);
  // The record will move when the file is sorted, so the key is remembered instead of the index,
  // and Settle turns it into a position later.
  pendingKey_ = key;
  return 1;
}

bool CCrdFile::ReadNewRecord(long index, CoordPoint* out) {
  char record[CRD_RECORD_SIZE];
  if (!ReadAt(CRD_HEADER_SIZE + static_cast<long long>(index) * CRD_RECORD_SIZE, record, sizeof record)) return false;
  FillFromRecord(record, out);
  out->SetId(GetText(record + 56, 10).c_str());
  return true;
}

// Compares with both ends first, so that the search in between can rely on the first record lying
// below the key and the last above it. Where a neighbour is wanted, currentIndex is set one place
// short of it and ReadRelative makes the step.
int CCrdFile::FindNewPoint(const char* id, CoordPoint* out, int direction) {
  std::string key = Key(id);
  long last = RecordCount() - 1;
  if (last < 0) return Fail(COORD_ERR_NOT_FOUND);
  CoordPoint probe;
  if (!ReadNewRecord(0, &probe)) return Fail(COORD_ERR_IO);
  int c = CompareNatural(key.c_str(), probe.id);
  if (c == 0) {
    currentIndex = 0;
    *out = probe;
    return 1;
  }
  if (c < 0) {  // below the first record
    if (direction <= 0) return Fail(COORD_ERR_NOT_FOUND);
    currentIndex = -1;
    return ReadRelative(nullptr, out, 1);
  }
  if (!ReadNewRecord(last, &probe)) return Fail(COORD_ERR_IO);
  c = CompareNatural(key.c_str(), probe.id);
  if (c == 0) {
    currentIndex = static_cast<int>(last);
    *out = probe;
    return 1;
  }
  if (c > 0) {  // above the last record
    if (direction >= 0) return Fail(COORD_ERR_NOT_FOUND);
    // One past the end, so that the step of -1 lands on the last record.
    currentIndex = static_cast<int>(last) + 1;
    return ReadRelative(nullptr, out, -1);
  }
  long lo = 0, hi = last;
  while (hi - lo >= 2) {
    long mid = (lo + hi) / 2;
    if (!ReadNewRecord(mid, &probe)) return Fail(COORD_ERR_IO);
    currentIndex = static_cast<int>(mid);
    c = CompareNatural(probe.id, key.c_str());
    if (c == 0) {
      *out = probe;
      return 1;
    }
    (c < 0 ? lo : hi) = mid;
  }
  // lo's identifier lies below the key and hi's above it.
  if (direction == 0) return Fail(COORD_ERR_NOT_FOUND);
  // With identifiers 1, 3, 5, 7 and key 4 the search ends at lo = 1 and hi = 2. A direction of 1
  // starts at lo and steps to index 2, identifier 5; -1 starts at hi and steps to index 1,
  // identifier 3.
  currentIndex = static_cast<int>(direction > 0 ? lo : hi);
  return ReadRelative(nullptr, out, direction);
}

int CCrdFile::FindNumericPoint(const char* id, CoordPoint* out, int direction, int quiet) {
  long n = atol(id);
  long highest = atol(highId);
  if (n > highest) {
    if (direction < 0) {
      // Indexes count from 0 and point numbers from 1. With a highest number of 20 this starts at
      // index 20, and the step of -1 reaches index 19, which is point 20.
      currentIndex = static_cast<int>(highest);
      return ReadRelative(nullptr, out, -1);
    }
    if (!quiet) acutPrintf("\nRequested point number greater than highest in file.");
    return Fail(COORD_ERR_NOT_FOUND);
  }
  if (n < 1) {
    if (direction > 0) {
      currentIndex = -1;
      return ReadRelative(nullptr, out, 1);
    }
    if (!quiet) acutPrintf("\nPoint numbers must be >= 1");
    return Fail(COORD_ERR_NUMBER_TOO_SMALL);
  }
  char record[CRD_NUMERIC_RECORD_SIZE];
  // The header fills slot 0, so point n starts at n times the record size, while its index is n -
  // 1.
  if (!ReadAt(static_cast<long long>(n) * CRD_NUMERIC_RECORD_SIZE, record, sizeof record)) {
    if (!quiet) acutPrintf("\nCan't read point from numeric crd file.\n");
    return Fail(COORD_ERR_IO);
  }
  currentIndex = static_cast<int>(n - 1);
  if (IsEmptyNumericRecord(record)) {
    if (direction == 0) return Fail(COORD_ERR_NOT_FOUND);
    return ReadRelative(nullptr, out, direction);
  }
  FillFromRecord(record, out);
  if (out->x == 0.0 && out->y == 0.0 && out->z == ZERO_POINT_ELEVATION) out->z = 0.0;
  out->SetId(std::to_string(n).c_str());
  return 1;
}

// Steps from the cursor if one is given, otherwise from currentIndex. Both are updated only on
// success, so a step past either end returns 0 and leaves the position as it was. A read error
// also returns 0, without setting lastError.
int CCrdFile::ReadRelative(CoordCursor* cursor, CoordPoint* out, int step) {
  if (stream < 0 || !Settle()) return 0;
  long i = (cursor ? cursor->recordIndex : currentIndex) + step;
  if (i < 0) return 0;
  if (IsNumeric()) {
    char record[CRD_NUMERIC_RECORD_SIZE];
    for (;;) {
      if (!ReadAt(static_cast<long long>(i) * 56 + 56, record, sizeof record)) return 0;
      if (!IsEmptyNumericRecord(record)) break;
      if (step == 0) return 0;
      // Empty slots of a numeric file are passed one at a time in the direction of the step. A
      // step of 0 has no direction and gives up on an empty slot.
      i += step < 0 ? -1 : 1;
      if (i < 0) return 0;
    }
    FillFromRecord(record, out);
    if (out->x == 0.0 && out->y == 0.0 && out->z == ZERO_POINT_ELEVATION) out->z = 0.0;
    out->SetId(std::to_string(i + 1).c_str());
  } else if (!ReadNewRecord(i, out)) {
    return 0;
  }
  currentIndex = static_cast<int>(i);
  if (cursor) cursor->recordIndex = static_cast<int>(i);
  return 1;
}

// ---- writing ------------------------------------------------------------------------------

int CCrdFile::WritePoint(CoordPoint* point, int quiet) {
  lastError = COORD_OK;
  if (stream < 0) return Fail(COORD_ERR_OTHER);
  return IsNumeric() ? WriteNumericPoint(point, quiet) : WriteNewPoint(point, quiet);
}

// Returns the index of an equal record, else of the first greater one, `count` if the key is above
// all, or -1 on a failed read. Callers must compare the record themselves to tell equal from
// greater. With 1, 3, 5 and key 4 the result is 2. Looking at the last record first makes writing
// in ascending order cheap.
long CCrdFile::FindCrdInsertIndex(const char* key, long count) {
  long last = count - 1;
  if (last < 0) return 0;
  CoordPoint probe;
  if (!ReadNewRecord(last, &probe)) return -1;
  int c = CompareNatural(probe.id, key);
  if (c < 0) return last + 1;
  if (c == 0) return last;
  if (!ReadNewRecord(0, &probe)) return -1;
  if (CompareNatural(probe.id, key) >= 0) return 0;
  long lo = 0, hi = last;
  while (hi - lo >= 2) {
    long mid = (lo + hi) / 2;
    if (!ReadNewRecord(mid, &probe)) return -1;
    c = CompareNatural(probe.id, key);
    if (c == 0) return mid;
    (c < 0 ? lo : hi) = mid;
  }
  return hi;
}

// The record that holds `key`: in the sorted part by search, in the appended
// part by the map of what this store appended; -1 for none, -2 on a failed read.
long CCrdFile::FindRecordOf(const char* key) {
  // Only the first sortedCount_ records are in order; searching past them would mislead the binary
  // search.
  long index = FindCrdInsertIndex(key, sortedCount_);
  if (index < 0) return -2;
  CoordPoint existing;
  if (index < sortedCount_) {
    if (!ReadNewRecord(index, &existing)) return -2;
    if (CompareNatural(existing.id, key) == 0) return index;
  }
  auto appended = appended_.find(key);
  return appended == appended_.end() ? -1 : appended->second;
}

// A new identifier goes at the end of the file in one write. Below the last
// one it first tags the file unsorted, which the format sorts on open, so the
// point is on disk when the write returns and a stopped writer loses nothing;
// the sorted file is written in one pass by the next read, flush or close.
bool CCrdFile::AppendNewRecord(const char* key, const std::string& record) {
  long count = RecordCount();
  long long offset = CRD_HEADER_SIZE + static_cast<long long>(count) * CRD_RECORD_SIZE;
  CoordPoint last;
  // Once the file is unsorted, even an identifier above the last record counts as out of order,
  // because sortedCount_ must stay at the sorted part until the next sort.
  bool inOrder = !unsorted_ && (count == 0 || (ReadNewRecord(count - 1, &last) && CompareNatural(last.id, key) < 0));
  if (!inOrder && !unsorted_) {
    char tag[32] = {};
    PutText(tag, sizeof tag, FORMAT_TAG);
    // The tag must change before the record is written. Stopped in between, the file merely gets
    // sorted again on open; the other way round, a record out of order would sit under the sorted
    // tag and break the binary search.
    if (!WriteAt(72, tag, sizeof tag)) return false;
    unsorted_ = true;
    sortedCount_ = count;
    isam::NotifyStep("crd.unsorted");
  }
  if (!WriteAt(offset, record.data(), record.size())) {
    // A short write (a full disk) leaves no torn record behind; should the cut
    // fail too, the torn tail lies beyond the last whole record and is read as
    // no record.
    static_cast<void>(ftruncate(stream, offset) == 0);
    return false;
  }
  // Remembers the position for FindRecordOf. After 1, 3, 5, writing 4 goes to index 3 and is
  // entered here with sortedCount_ at 3, so a second write of 4 replaces that record instead of
  // adding another.
  if (unsorted_) appended_[key] = count;
  else sortedCount_ = count + 1;
  isam::NotifyStep("crd.append");
  return true;
}

int CCrdFile::WriteNewPoint(CoordPoint* point, int quiet) {
  char key[COORD_TEXT_SIZE];
  CopyField(key, sizeof key, point->id);
  TrimBlanks(key);
  if (!*key) {
    if (!quiet) acutPrintf("\nInvalid point number: empty string.");
    return Fail(COORD_ERR_ID_EMPTY);
  }
  // The identifier field has 10 bytes, which leaves 9 characters and a terminator; the 32-byte
  // description is limited to 31 in the same way.
  if (strlen(key) > 9) return Fail(COORD_ERR_ID_TOO_LONG);
  if (strlen(point->description) >= 32) return Fail(COORD_ERR_DESCRIPTION_TOO_LONG);
  for (char* p = key; *p; ++p)
    if (*p == '-' || *p == ',') *p = '_';
  MakeUpperInPlace(key);
  std::string record = NewRecordOf(*point, key);
  long index = FindRecordOf(key);
  // A failed read must not pass for a missing identifier, or the append would store it twice.
  if (index == -2) return Fail(COORD_ERR_IO);
  // An existing record is overwritten in place. Its identifier compares equal to the key, so the
  // sort order holds and no tag has to change.
  bool written = index >= 0 ? WriteAt(CRD_HEADER_SIZE + static_cast<long long>(index) * CRD_RECORD_SIZE, record.data(),
                                      record.size())
                            : AppendNewRecord(key, record);
  if (!written) return Fail(COORD_ERR_IO);
  if (!*highId || CompareNatural(key, highId) > 0) SetHighId(key);
  if (!*lowId || CompareNatural(key, lowId) < 0) SetLowId(key);
  return 1;
}

int CCrdFile::WriteNumericPoint(CoordPoint* point, int quiet) {
  char record[CRD_NUMERIC_RECORD_SIZE] = {};
  // Three zero coordinates mark an empty slot, so a point at the origin is stored with a tiny
  // elevation, which the reading methods turn back into 0.
  double z = point->x == 0.0 && point->y == 0.0 && point->z == 0.0 ? ZERO_POINT_ELEVATION : point->z;
  PutDouble(record, point->y);
  PutDouble(record + 8, point->x);
  PutDouble(record + 16, z);
  if (strlen(point->description) >= 32) return Fail(COORD_ERR_DESCRIPTION_TOO_LONG);
  PutText(record + 24, 32, point->description);
  long n = atol(point->id);
  if (*point->id && std::to_string(n) != point->id) {
    if (!quiet) acutPrintf("\nError: pt# %s invalid for current CRD format of numeric only point numbers.", point->id);
    return Fail(COORD_ERR_ID_NOT_NUMERIC);
  }
  if (n < 1) {
    if (!quiet) acutPrintf("\nError: Point number must be greater than 0.");
    return Fail(COORD_ERR_NUMBER_TOO_SMALL);
  }
  if (n > CRD_MAX_POINT_NUMBER) {
    if (!quiet) acutPrintf("\nError: Point number must be less than %d.", CRD_MAX_POINT_NUMBER + 1);
    return Fail(COORD_ERR_NUMBER_TOO_LARGE);
  }
  long highest = atol(highId);
  // The header may promise more points than the file holds. Trusting it would leave slots
  // unfilled: with 10 promised and 4 present, writing point 8 has to fill 5, 6 and 7 first.
  if (RecordCount() < highest) {
    highest = RecordCount();
    SetHighId(std::to_string(highest).c_str());
  }
  if (n > highest) {
    char header[CRD_NUMERIC_RECORD_SIZE] = {};
    ReadAt(0, header, sizeof header);
    PutDouble(header, static_cast<double>(n));
    // The header goes out before the gap and the point. If the run stops midway, the highest
    // number exceeds the record count, which the check above corrects at the next write.
    if (!WriteAt(0, header, sizeof header)) return Fail(COORD_ERR_IO);
    char gap[CRD_NUMERIC_RECORD_SIZE] = {};
    gap[24] = ' ';
    for (long m = highest + 1; m < n; ++m)
      if (!WriteAt(static_cast<long long>(m) * CRD_NUMERIC_RECORD_SIZE, gap, sizeof gap)) return Fail(COORD_ERR_IO);
    SetHighId(std::to_string(n).c_str());
  }
  if (!WriteAt(static_cast<long long>(n) * CRD_NUMERIC_RECORD_SIZE, record, sizeof record)) return Fail(COORD_ERR_IO);
  return 1;
}

// ---- header and notes ---------------------------------------------------------------------

int CCrdFile::SetHeaderText1(const char* text) {
  StoreHeaderText1(text);
  return WriteHeader();
}
int CCrdFile::SetHeaderText2(const char* text) {
  StoreHeaderText2(text);
  return WriteHeader();
}
int CCrdFile::SetHeaderText3(const char* text) {
  StoreHeaderText3(text);
  return WriteHeader();
}

// The header is read back and only the text fields are replaced, so the highest number of a
// numeric file and the sort tag of the newer layout are kept. Without an open stream the texts
// stay in memory only.
int CCrdFile::WriteHeader() {
  if (stream < 0) return 1;
  if (IsNumeric()) {
    char header[CRD_NUMERIC_RECORD_SIZE] = {};
    ReadAt(0, header, sizeof header);
    PutDouble(header + 8, atof(GetHeaderText2()));
    PutDouble(header + 16, DateValue(GetHeaderText3()));
    PutText(header + 24, 32, GetHeaderText1());
    WriteAt(0, header, sizeof header);
  } else {
    char header[CRD_HEADER_SIZE] = {};
    ReadAt(0, header, sizeof header);
    PutDouble(header, atof(GetHeaderText2()));
    PutText(header + 8, 32, GetHeaderText3());
    PutText(header + 40, 32, GetHeaderText1());
    WriteAt(0, header, sizeof header);
  }
  return 1;
}

// Notes are kept in a sibling file found through path, so removing them touches neither the stream
// nor the sort state.
void CCrdFile::RemoveNotes(const char* range) {
  RemovePointNotesInRange(coordfile::SiblingPath(path, "not").c_str(), range);
}
