/*
 * Stores points in a pair of files: data records of fixed length, and an index that maps a key of
 * fixed width to a record's position. MakeKey turns identifiers into keys, the Seek functions look
 * them up, and RecordOf and ReadPoint build and read the records at offsets taken from LayoutOf.
 * The first key, all zero bytes, belongs to a header record with the widths, the count and the
 * highest key, so walks over the points leave it out. A write puts the record on disk before the
 * index leads to it. Whole pairs are created, copied or replaced under staged names and then put
 * in place together.
 */
#include "coordfile/isam_coord_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arx/ads.h"
#include "base/paths.h"
#include "coordfile/coord_handle.h"
#include "core/strings.h"
#include "file_util.h"
#include "isam/pair_replacement.h"

namespace {

// Counts store objects, not open files: it includes stores that have nothing open and the one
// being opened.
int g_liveIsamStores = 0;
constexpr int MAX_ISAM_STORES = 8;
constexpr int MAX_DESCRIPTION_WIDTH = 100;

// Widths of a record version: the record's code field, the key, the fixed
// part, the 'X' fill of the header and the code a point may carry.
struct Layout {
  int codeField, keyWidth, fixedPart, headerFill, codeWidth;
};

// The fixed part is the code field, the key and three 8-byte coordinates, as in 3 + 10 + 24 = 37
// for version 2. Version 1 has two bytes more, 2 + 5 + 24 + 2 = 33, for the third and fourth
// characters of the code, which stand after the description.
Layout LayoutOf(int version) {
  switch (version) {
    case 0: return {2, 5, 31, 2, 2};
    case 1: return {2, 5, 33, 2, 4};
    case 2: return {3, 10, 37, 3, 3};
    default: return {4, 10, 38, 4, 4};
  }
}

// Reads a number stored lowest byte first: the hexadecimal bytes 2C 01 give (0x01 << 8) | 0x2C =
// 300. The caller must know that the bytes lie inside the record.
uint32_t GetUnsigned(const std::string& record, int offset, int width) {
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(record[offset + i]);
  return value;
}

// Bits above the width are dropped without notice. The two-byte count and highest key of versions
// 0 and 1 therefore hold 65535 at most, which is also the limit in CheckNumericId.
void PutUnsigned(std::string& record, int offset, int width, uint32_t value) {
  for (int i = 0; i < width; ++i) record[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Exchanges width bytes for width bytes, cutting longer text and filling shorter text with blanks,
// so the record keeps its length and the offsets behind it stay right.
void PutPadded(std::string& record, int offset, int width, const std::string& text) {
  record.replace(offset, width, text.substr(0, width) + std::string(width - std::min<int>(width, text.size()), ' '));
}

// For text that is all blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so everything
// is erased.
std::string TrimRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string TrimBoth(const std::string& text) {
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : TrimRight(text.substr(start));
}

std::string Trimmed(const char* id) {
  std::string copy = id;
  TrimBlanks(copy.data());
  copy.resize(strlen(copy.c_str()));
  return copy;
}

// Refuses control characters and the blank (below 33), DEL and four signs; bytes from 128 up are
// accepted.
bool IsRefusedKeyChar(unsigned char c) { return c < 33 || c == 127 || c == '/' || c == '*' || c == '-' || c == '+'; }

// 0, or the reason an identifier is no alphanumeric key.
int CheckAlphanumericId(const std::string& id) {
  // Empty text passes these tests; MakeKey and WritePoint look for it themselves.
  for (unsigned char c : id)
    if (IsRefusedKeyChar(c)) return COORD_ERR_ID_NOT_NUMERIC;
  return id.size() > 10 ? COORD_ERR_ID_TOO_LONG : COORD_OK;
}

// The length is tested before the value, so 000007 is too long although it amounts to 7. Zero in
// any spelling, such as 00, is too small, and 65536 would not fit the two bytes that the header
// gives the highest key.
int CheckNumericId(const std::string& id) {
  if (id.size() > 5) return COORD_ERR_ID_TOO_LONG;
  if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) return COORD_ERR_ID_NOT_NUMERIC;
  long n = atol(id.c_str());
  if (n < 1) return COORD_ERR_NUMBER_TOO_SMALL;
  if (n > 65535) return COORD_ERR_NUMBER_TOO_LARGE;
  return COORD_OK;
}

// The values equal the steps that ReadRelative passes on: 1 for the next point, -1 for the
// previous one, 0 for the one at the cursor.
enum SeekHow { EXACT = 0, ABOVE = 1, BELOW = -1 };

}  // namespace

int CIsamCoordFile::LiveCount() { return g_liveIsamStores; }

CIsamCoordFile::CIsamCoordFile() {
  format = COORD_FORMAT_ISAM_CRD;
  ++g_liveIsamStores;
}

CIsamCoordFile::~CIsamCoordFile() {
  CloseFiles();
  --g_liveIsamStores;
}

bool CIsamCoordFile::IsNumericKeys() const { return descriptor && descriptor->version <= 1; }

// Keeps the descriptor with its widths and folder and only marks it closed, so a test for a
// descriptor alone still passes afterwards; whoever needs the files must test open as well. The
// cached order goes together with the index it was read from.
void CIsamCoordFile::CloseFiles() {
  naturalOrder_.clear();
  naturalOrderBuilt_ = false;
  if (!descriptor) return;
  descriptor->data.Close();
  descriptor->index.Close();
  descriptor->open = 0;
}

// A failure of the file manager becomes the store's error; nothing ends the
// process.
int CIsamCoordFile::FailIsam(int isamError) {
  return Fail(isamError == isam::NOT_FOUND ? COORD_ERR_NOT_FOUND
              : isamError == isam::BAD_KEY ? COORD_ERR_BAD_RECORD_KEY
                                           : COORD_ERR_IO);
}

// ---- opening and creating -----------------------------------------------------------

int CIsamCoordFile::Open(const char* pathText) {
  lastError = COORD_OK;
  // A path that is already open is a success, and nothing is read again.
  if (descriptor && descriptor->open && strcmp(path, pathText) == 0) return 1;
  CloseFiles();
  if (g_liveIsamStores >= MAX_ISAM_STORES) return Fail(COORD_ERR_TOO_MANY_STORES);
  if (!descriptor) {
    descriptor = std::make_unique<IsamFileDescriptor>();
    ownsDescriptor = 1;
  }
  return OpenPair(pathText);
}

int CIsamCoordFile::OpenPair(const std::string& dataPath) {
  IsamFileDescriptor& d = *descriptor;
  d.folder = dataPath.substr(0, base::FileNameStart(dataPath));
  std::string stem = coordfile::PathStem(dataPath).substr(d.folder.size());
  d.name = stem;
  MakeUpperInPlace(d.name.data());
  d.dataExtension = "." + coordfile::PathExtension(dataPath);
  d.indexExtension = d.dataExtension == ".kgc" ? ".kgi" : ".idx";
  // indexExtension carries its dot and SiblingPath adds one, hence the + 1: for /a/job.kgc the
  // index is /a/job.kgi.
  std::string index = coordfile::SiblingPath(dataPath, d.indexExtension.c_str() + 1);
  // A replacement that was cut short has to be finished before either file is opened, or the data
  // of one pair could be read through the index of another.
  if (!isam::FinishReplacement({dataPath, index}) || !d.data.Open(dataPath) || !d.index.Open(index) ||
      !ReadHeaderRecord()) {
    CloseFiles();
    return Fail(COORD_ERR_IO);
  }
  d.open = 1;
  SetPath(dataPath.c_str());
  CopyField(indexPath, sizeof indexPath, index.c_str());
  RefreshPositions("");
  return 1;
}

bool CIsamCoordFile::ReadHeaderRecord() {
  IsamFileDescriptor& d = *descriptor;
  d.keyWidth = static_cast<int>(d.index.KeyWidth());
  if (d.keyWidth != 5 && d.keyWidth != 10) return false;
  // Zero bytes sort below the blanks that fill a point's key, which makes the header's key the
  // first of the index.
  std::string headerKey(d.keyWidth, '\0');
  std::string record;
  if (!d.index.FindExact(headerKey, &d.headerPosition) || !d.data.ReadRecord(d.headerPosition, &record)) return false;
  // The X fill at the start of the header tells the version: four for version 3, three for version
  // 2. With fewer, the two bytes at offset 13 decide between version 1, which has 4 there, and
  // version 0.
  if (record.compare(0, 4, "XXXX") == 0) d.version = 3;
  else if (record.compare(0, 3, "XXX") == 0) d.version = 2;
  else d.version = record.size() > 14 && GetUnsigned(record, 13, 2) == 4 ? 1 : 0;
  Layout layout = LayoutOf(d.version);
  // The version's key width must agree with the index, and the record must be longer than its
  // fixed part, because the rest is the description width: a version 1 record of 133 bytes gives
  // 133 - 33 = 100.
  if (layout.keyWidth != d.keyWidth || static_cast<int>(record.size()) <= layout.fixedPart) return false;
  d.codeWidth = layout.codeWidth;
  d.fixedPart = layout.fixedPart;
  d.descriptionWidth = static_cast<int>(record.size()) - layout.fixedPart;
  int base = layout.codeField + layout.keyWidth;
  if (d.version <= 1) {
    d.countWidth = 2;
    // The headers of versions 0 and 1 have no flag byte, so the store's own setting is used.
    d.flagByte = createFlag;
    d.versionText.clear();
  } else {
    d.countWidth = 4;
    d.flagByte = static_cast<unsigned char>(record[base + 2 * d.keyWidth + 6]);
    d.versionText = std::string(record.c_str() + base + 2 * d.keyWidth + 7,
                                strnlen(record.c_str() + base + 2 * d.keyWidth + 7, 10));
  }
  // Count and highest key come from the index itself, so a writer stopped
  // between its index change and its header rewrite leaves no stale header.
  int64_t keys = 0;
  std::string last;
  isam::RecordPos pos;
  if (!d.index.KeyCount(&keys) || !d.index.LastKey(&last, &pos)) return false;
  // The header has a key of its own, which is not a point.
  d.pointCount = static_cast<long>(keys - 1);
  d.highestKey = last == headerKey ? std::string() : TrimBoth(last);
  return true;
}

// Builds the record afresh from the descriptor, so pointCount and highestKey must be up to date
// before the call. The X fill and the number at offset 13 have to stay as they are, since
// ReadHeaderRecord tells the version by them.
bool CIsamCoordFile::WriteHeaderRecord() {
  IsamFileDescriptor& d = *descriptor;
  Layout layout = LayoutOf(d.version);
  std::string record(static_cast<size_t>(d.fixedPart + d.descriptionWidth), ' ');
  record.replace(0, layout.headerFill, std::string(layout.headerFill, 'X'));
  int base = layout.codeField + layout.keyWidth;
  record.replace(layout.codeField, layout.keyWidth, std::string(layout.keyWidth, '\0'));
  PutUnsigned(record, base, 2, static_cast<uint32_t>(d.descriptionWidth));
  if (d.version <= 1) {
    PutUnsigned(record, base + 2, 2, static_cast<uint32_t>(d.pointCount));
    PutUnsigned(record, base + 4, 2, static_cast<uint32_t>(atol(d.highestKey.c_str())));
    PutUnsigned(record, 13, 2, d.version == 1 ? 4 : 2);
  } else {
    PutUnsigned(record, base + 2, 4, static_cast<uint32_t>(d.pointCount));
    std::string high = d.highestKey;
    // The highest key is right-aligned like a point's key: A12 becomes seven blanks and A12.
    // PutPadded alone would put the blanks behind the text.
    PutPadded(record, base + 6, d.keyWidth,
              std::string(d.keyWidth - std::min<int>(d.keyWidth, high.size()), ' ') + high);
    record[base + 2 * d.keyWidth + 6] = static_cast<char>(d.flagByte);
    int room = static_cast<int>(record.size()) - (base + 2 * d.keyWidth + 7);
    std::string text = d.versionText.substr(0, std::max(0, std::min(room, 10)));
    record.replace(base + 2 * d.keyWidth + 7, text.size(), text);
  }
  return d.data.WriteRecord(d.headerPosition, record);
}

// Only notes the request; the files are made when IsOpen is called. Success here means that the
// extension fits and nothing more, and createDescWidth and createFlag can still change until then,
// as they are read at creation.
int CIsamCoordFile::Create(const char* pathText, int createParameter) {
  lastError = COORD_OK;
  if (!coordfile::HasExtension(pathText, "crd") && !coordfile::HasExtension(pathText, "kgc")) return Fail(COORD_ERR_IO);
  CopyField(pendingPath, sizeof pendingPath, pathText);
  pendingCreate = 1;
  createParameter_ = createParameter;
  return 1;
}

int CIsamCoordFile::IsOpen() {
  if (pendingCreate) return CompleteCreation();
  return descriptor && descriptor->open ? 1 : 0;
}

// The new pair is built under the staged names beside the target and takes
// its place only when it is complete.
int CIsamCoordFile::CompleteCreation() {
  lastError = COORD_OK;
  // Cleared before the work starts, so a creation that fails is not tried again by the next
  // IsOpen.
  pendingCreate = 0;
  std::string dataPath = pendingPath;
  bool kgc = coordfile::HasExtension(dataPath, "kgc");
  isam::FilePair target{dataPath, coordfile::SiblingPath(dataPath, kgc ? "kgi" : "idx")};
  // The first width from 1 to 100 wins, in the order createDescWidth, createParameter_, 100. With
  // 0 and 40 the width is 40; with 0 and 200 it is 100.
  int width = createDescWidth >= 1 && createDescWidth <= MAX_DESCRIPTION_WIDTH     ? createDescWidth
              : createParameter_ >= 1 && createParameter_ <= MAX_DESCRIPTION_WIDTH ? createParameter_
                                                                                   : MAX_DESCRIPTION_WIDTH;
  // These tests come before CloseFiles, so a refusal leaves a pair that this store has open as it
  // was.
  if (coordfile::IsLockedByAnother(target.data) || coordfile::IsLockedByAnother(target.index) ||
      !isam::FinishReplacement(target))
    return Fail(COORD_ERR_IO);
  CloseFiles();
  if (!descriptor) {
    descriptor = std::make_unique<IsamFileDescriptor>();
    ownsDescriptor = 1;
  }
  IsamFileDescriptor& d = *descriptor;
  d.version = kgc ? 3 : 1;
  Layout layout = LayoutOf(d.version);
  d.keyWidth = layout.keyWidth;
  d.fixedPart = layout.fixedPart;
  d.codeWidth = layout.codeWidth;
  d.descriptionWidth = width;
  d.pointCount = 0;
  d.highestKey.clear();
  d.flagByte = createFlag;
  d.versionText = kgc ? "VER 3" : "";
  // The header record has to exist before its key is added, because the key stores the record's
  // position. A step that fails skips the rest, and the staged files are then discarded.
  bool built = d.data.Create(isam::StagedPath(target.data), static_cast<uint32_t>(d.fixedPart + width)) &&
               d.index.Create(isam::StagedPath(target.index), static_cast<uint32_t>(d.keyWidth)) &&
               d.data.NewRecord(&d.headerPosition) && WriteHeaderRecord() &&
               d.index.AddKey(std::string(d.keyWidth, '\0'), d.headerPosition);
  // The files are closed before they are renamed into place. This also clears the open mark, so
  // the Open at the end really reads the finished pair.
  CloseFiles();
  if (!built) {
    isam::DiscardStaged(target);
    return Fail(COORD_ERR_IO);
  }
  if (isam::PlaceStaged(target) != isam::Placement::PLACED) return Fail(COORD_ERR_IO);
  return Open(target.data.c_str());
}

// ---- keys and records ---------------------------------------------------------------------

int CIsamCoordFile::MakeKey(const char* id, std::string* key) {
  // Keys are right-aligned in blanks, so shorter text sorts first in byte order: with width 5, "
  // 9" is below "   10", and numeric keys sort as their numbers do. The checks also keep the text
  // within the key width; without them the number of blanks could fall below zero.
  std::string text = Trimmed(id);
  if (IsNumericKeys()) {
    if (CheckNumericId(text) != COORD_OK) return 0;
    text = std::to_string(atol(text.c_str()));  // by value: 7, 07 and 007 are one point
  } else {
    MakeUpperInPlace(text.data());
    if (text.empty() || CheckAlphanumericId(text) != COORD_OK) return 0;
  }
  *key = std::string(descriptor->keyWidth - text.size(), ' ') + text;
  return 1;
}

// The key must already have the full width, as MakeKey gives it. The coordinates are copied as raw
// 8-byte doubles with y before x, and ReadPoint has to keep the same order.
std::string CIsamCoordFile::RecordOf(const CoordPoint& point, const std::string& key) const {
  const IsamFileDescriptor& d = *descriptor;
  Layout layout = LayoutOf(d.version);
  std::string record(static_cast<size_t>(d.fixedPart + d.descriptionWidth), ' ');
  std::string code = point.code;
  PutPadded(record, 0, layout.codeField, code);
  record.replace(layout.codeField, layout.keyWidth, key);
  int at = layout.codeField + layout.keyWidth;
  memcpy(record.data() + at, &point.y, 8);
  memcpy(record.data() + at + 8, &point.x, 8);
  memcpy(record.data() + at + 16, &point.z, 8);
  PutPadded(record, at + 24, d.descriptionWidth, point.description);
  // Version 1 splits the code: of ABCD, AB stands at the start and CD behind the description, at
  // offset 7 + 24 + 100 = 131 when the description is 100 wide.
  if (d.version == 1) PutPadded(record, at + 24 + d.descriptionWidth, 2, code.size() > 2 ? code.substr(2) : "");
  return record;
}

bool CIsamCoordFile::ReadPoint(isam::RecordPos pos, CoordPoint* out) {
  const IsamFileDescriptor& d = *descriptor;
  std::string record;
  // A record of another length would not fit the offsets below, so it is refused before *out is
  // touched.
  if (!descriptor->data.ReadRecord(pos, &record) || static_cast<int>(record.size()) != d.fixedPart + d.descriptionWidth)
    return false;
  Layout layout = LayoutOf(d.version);
  int at = layout.codeField + layout.keyWidth;
  std::string code = record.substr(0, layout.codeField);
  if (d.version == 1) code += record.substr(at + 24 + d.descriptionWidth, 2);
  memcpy(&out->y, record.data() + at, 8);
  memcpy(&out->x, record.data() + at + 8, 8);
  memcpy(&out->z, record.data() + at + 16, 8);
  out->flag = 0;
  // The key has its blanks on the left, so the identifier is trimmed on both sides. Description
  // and code lose only the blanks at their end and keep leading ones.
  out->SetId(TrimBoth(record.substr(layout.codeField, layout.keyWidth)).c_str());
  out->SetDescription(TrimRight(record.substr(at + 24, d.descriptionWidth)).c_str());
  out->SetCode(TrimRight(code).c_str());
  return true;
}

// The point with `key` (EXACT), or the nearest beyond it; the header record
// is never a point.
int CIsamCoordFile::SeekPoint(int how, const std::string& key, CoordPoint* out) {
  // Numeric keys sort in the index as the numbers do, so the index can answer directly. An
  // alphanumeric one cannot: B has more blanks before it than A1 and so sorts below it. There the
  // neighbour's identifier comes from naturalOrder_ and is then looked up as an exact key.
  if (how == EXACT || IsNumericKeys()) return SeekIndexPoint(how, key, out);
  std::string id, neighbourKey;
  // A failed build of the order has set lastError, which is passed on; plain absence leaves it
  // clear and becomes COORD_ERR_NOT_FOUND here.
  if (!NaturalNeighbour(how, key, &id)) return lastError ? 0 : Fail(COORD_ERR_NOT_FOUND);
  if (!MakeKey(id.c_str(), &neighbourKey)) return Fail(COORD_ERR_BAD_RECORD_KEY);
  return SeekIndexPoint(EXACT, neighbourKey, out);
}

// As SeekPoint, in the order of the index.
int CIsamCoordFile::SeekIndexPoint(int how, const std::string& key, CoordPoint* out) {
  IsamFileDescriptor& d = *descriptor;
  std::string headerKey(d.keyWidth, '\0');
  if (how == EXACT && key == headerKey) return Fail(COORD_ERR_NOT_FOUND);
  isam::RecordPos pos = -1;
  std::string found;
  bool ok = how == EXACT   ? d.index.FindExact(key, &pos)
            : how == ABOVE ? d.index.NextGreater(key, &found, &pos)
                           : d.index.Previous(key, &found, &pos);
  if (!ok) return FailIsam(d.index.lastError());
  // The header's key is the lowest, so a step down from the first point can land on it, while a
  // step up cannot.
  if (how == BELOW && found == headerKey) return Fail(COORD_ERR_NOT_FOUND);
  if (!ReadPoint(pos, out)) return FailIsam(d.data.lastError());
  d.currentPosition = pos;
  return 1;
}

bool CIsamCoordFile::NaturalLess::operator()(const std::string& a, const std::string& b) const {
  int c = CompareNatural(a.c_str(), b.c_str());
  // Where two different identifiers compare equal in natural order, byte order parts them;
  // otherwise the set would keep only one of the two.
  return c != 0 ? c < 0 : a < b;
}

// Reads each key above the header's once and keeps the result until CloseFiles. WritePoint and
// RemovePointKey keep the set in step with the index, so single changes need no new walk.
bool CIsamCoordFile::BuildNaturalOrder() {
  if (naturalOrderBuilt_) return true;
  IsamFileDescriptor& d = *descriptor;
  std::string key(d.keyWidth, '\0'), found;
  isam::RecordPos pos;
  naturalOrder_.clear();
  while (d.index.NextGreater(key, &found, &pos)) {
    naturalOrder_.insert(TrimBoth(found));
    key = found;
  }
  // The walk should end on NOT_FOUND, the sign that no greater key is left. Another error means
  // that the set is incomplete, and using it would hide points.
  if (d.index.lastError() != isam::NOT_FOUND) {
    naturalOrder_.clear();
    return Fail(COORD_ERR_IO);
  }
  naturalOrderBuilt_ = true;
  return true;
}

// The identifier next above or below `key` in natural order; the header key
// lies before every point. False with lastError 0 when there is none.
bool CIsamCoordFile::NaturalNeighbour(int how, const std::string& key, std::string* id) {
  lastError = COORD_OK;
  if (!BuildNaturalOrder()) return false;
  bool beforeAll = key == std::string(descriptor->keyWidth, '\0');
  if (how == ABOVE) {
    // The key itself need not be stored: with A1 and A3 in the set, A2 has A3 above it and A1
    // below it.
    auto next = beforeAll ? naturalOrder_.begin() : naturalOrder_.upper_bound(TrimBoth(key));
    if (next == naturalOrder_.end()) return false;
    *id = *next;
    return true;
  }
  if (beforeAll) return false;
  auto next = naturalOrder_.lower_bound(TrimBoth(key));
  if (next == naturalOrder_.begin()) return false;
  *id = *--next;
  return true;
}

// Sets the place from which a read without a cursor goes on, and the lowest and highest
// identifiers. An empty id puts the place at the first key of the index, or leaves it empty when
// there are no points.
void CIsamCoordFile::RefreshPositions(const char* id) {
  IsamFileDescriptor& d = *descriptor;
  std::string first;
  isam::RecordPos pos;
  bool hasFirst = d.index.NextGreater(std::string(d.keyWidth, '\0'), &first, &pos);  // the first key of the index
  first = hasFirst ? TrimBoth(first) : "";
  CopyField(searchKey, sizeof searchKey, *id ? id : first.c_str());
  // Searches near an identifier and range walks compare with the lowest and
  // highest identifiers in natural order, which an alphanumeric index does
  // not keep; its header keeps the index's highest.
  if (!IsNumericKeys() && BuildNaturalOrder()) {
    SetLowId(naturalOrder_.empty() ? "" : naturalOrder_.begin()->c_str());
    SetHighId(naturalOrder_.empty() ? "" : naturalOrder_.rbegin()->c_str());
    return;
  }
  // A directed find on numeric keys arrives here with COORD_ERR_NOT_FOUND still set by its exact
  // look, although it found a neighbour; clearing it makes the success complete.
  lastError = COORD_OK;
  SetLowId(first.c_str());
  SetHighId(d.highestKey.c_str());
}

// ---- the operations -----------------------------------------------------------------------

int CIsamCoordFile::GetPointCount() {
  return descriptor && descriptor->open ? static_cast<int>(descriptor->pointCount) : 0;
}
// The three sizes are one more than the widths, for the terminating zero. After CloseFiles they
// still give the widths of the last pair.
int CIsamCoordFile::GetIdSize() { return descriptor ? descriptor->keyWidth + 1 : 0; }
int CIsamCoordFile::GetDescriptionSize() { return descriptor ? descriptor->descriptionWidth + 1 : 0; }
int CIsamCoordFile::GetAuxFieldSize() { return descriptor ? descriptor->codeWidth + 1 : 0; }

// 0 stands for no open pair, 1 for a flag byte that is set and 2 for one that is zero.
int CIsamCoordFile::GetIsamFlag() {
  if (!descriptor || !descriptor->open) return 0;
  return descriptor->flagByte ? 1 : 2;
}

// The rules follow the version: 70000 is too large for a numeric pair and acceptable to an
// alphanumeric one. Without a descriptor the alphanumeric rules apply.
int CIsamCoordFile::ValidateId(const char* id) {
  if (strlen(id) > 255) return COORD_ERR_ID_TOO_LONG;
  if (!*id) return COORD_ERR_ID_EMPTY;
  std::string text = Trimmed(id);
  return IsNumericKeys() ? CheckNumericId(text) : CheckAlphanumericId(text);
}

int CIsamCoordFile::FindPoint(const char* id, CoordPoint* out, int direction, int quiet) {
  lastError = COORD_OK;
  if (strlen(id) >= 256) return Fail(COORD_ERR_ID_TOO_LONG);
  if (!*id) return Fail(COORD_ERR_ID_EMPTY);
  if (!descriptor || !descriptor->open) return Fail(COORD_ERR_OTHER);
  // Stored before the search and kept if it fails, so a following read without a cursor goes on
  // from where the identifier would stand.
  CopyField(searchKey, sizeof searchKey, Trimmed(id).c_str());
  std::string key;
  if (!MakeKey(id, &key)) return Fail(COORD_ERR_BAD_RECORD_KEY);
  int result = SeekPoint(EXACT, key, out);
  // Only plain absence leads on to a neighbour; an I/O error is returned as it is. With points 10
  // and 20 and direction 1, a search for 15 gives 20.
  if (!result && lastError == COORD_ERR_NOT_FOUND && direction != 0)
    result = SeekPoint(direction > 0 ? ABOVE : BELOW, key, out);
  if (!result) return 0;
  RefreshPositions(out->id);
  return 1;
}

int CIsamCoordFile::ReadRelative(CoordCursor* cursor, CoordPoint* out, int step) {
  lastError = COORD_OK;
  if (!descriptor || !descriptor->open) return Fail(COORD_ERR_OTHER);
  const char* from = cursor ? cursor->key : searchKey;
  // Without a cursor the step is ignored and the walk goes upwards from searchKey.
  int how = cursor ? step : ABOVE;
  if (how < -1 || how > 1) return Fail(COORD_ERR_OTHER);
  std::string key(descriptor->keyWidth, '\0');  // an empty position lies before the first point
  if (*from && !MakeKey(from, &key)) return Fail(COORD_ERR_BAD_RECORD_KEY);
  if (!SeekPoint(how, key, out)) {
    // At the end of a walk the search key is cleared, so the next read without a cursor begins
    // again at the first point. A cursor keeps its place.
    searchKey[0] = '\0';
    return 0;
  }
  CopyField(searchKey, sizeof searchKey, out->id);
  if (cursor) CopyField(cursor->key, sizeof cursor->key, out->id);
  return 1;
}

void CIsamCoordFile::GetCursor(CoordCursor* cursor) { CopyField(cursor->key, sizeof cursor->key, searchKey); }

int CIsamCoordFile::WritePoint(CoordPoint* point, int quiet) {
  lastError = COORD_OK;
  if (!descriptor || !descriptor->open) return Fail(COORD_ERR_OTHER);
  IsamFileDescriptor& d = *descriptor;
  std::string id = Trimmed(point->id);
  if (id.empty()) return Fail(COORD_ERR_ID_EMPTY);
  if (int error = CheckAlphanumericId(id)) return Fail(error);
  // Text that does not fit is refused here, because RecordOf would cut it without notice.
  if (static_cast<int>(strlen(point->description)) > d.descriptionWidth) return Fail(COORD_ERR_DESCRIPTION_TOO_LONG);
  if (static_cast<int>(strlen(point->code)) > d.codeWidth) return Fail(COORD_ERR_CODE_TOO_LONG);
  std::string key;
  if (!MakeKey(id.c_str(), &key)) return Fail(COORD_ERR_BAD_RECORD_KEY);
  std::string record = RecordOf(*point, key);
  isam::RecordPos old = -1, pos = -1;
  bool exists = d.index.FindExact(key, &old);
  // Only NOT_FOUND shows that the identifier is new; after another error the point may well exist.
  if (!exists && d.index.lastError() != isam::NOT_FOUND) return Fail(COORD_ERR_IO);
  // The new version goes to a new position and the key moves to it in one
  // step; the old record is released last. Each step is on disk before the
  // next one relies on it.
  if (!d.data.NewRecord(&pos) || !d.data.WriteRecord(pos, record) || !d.data.Sync()) return Fail(COORD_ERR_IO);
  if (exists) {
    // The moved key is synced before the old record is released. The other way round, a stop
    // between the two could leave the index on a record that is already free.
    if (!d.index.ReplaceKey(key, pos) || !d.index.Sync() || !d.data.ReleaseRecord(old)) return Fail(COORD_ERR_IO);
  } else {
    if (!d.index.AddKey(key, pos)) {
      // Without a key nothing leads to the new record, so it is given back at once.
      d.data.ReleaseRecord(pos);
      return Fail(COORD_ERR_IO);
    }
    ++d.pointCount;
    // An order that is not built yet will meet this key when it reads the index.
    if (naturalOrderBuilt_) naturalOrder_.insert(TrimBoth(key));
    std::string highest;
    // highestKey is kept without its blanks and has to be padded again for the comparison: as bare
    // text 99 is above 100, but as keys "  100" is above "   99".
    if (d.highestKey.empty() || (MakeKey(d.highestKey.c_str(), &highest) && key > highest))
      d.highestKey = TrimBoth(key);
  }
  if (!WriteHeaderRecord()) return Fail(COORD_ERR_IO);
  d.currentPosition = pos;
  RefreshPositions(id.c_str());
  return 1;
}

int CIsamCoordFile::RemovePointKey(const std::string& key) {
  IsamFileDescriptor& d = *descriptor;
  isam::RecordPos pos;
  if (!d.index.FindExact(key, &pos)) {
    int error = d.index.lastError();
    return Fail(error == isam::NOT_FOUND ? COORD_ERR_NOT_FOUND
                : error == isam::BAD_KEY ? COORD_ERR_ID_TOO_LONG
                                         : COORD_ERR_IO);
  }
  CoordPoint before;
  // The point before this one in index order is needed twice: it becomes the highest when the last
  // key goes, and it is the new search position.
  bool hasBefore = SeekIndexPoint(BELOW, key, &before) == 1;
  // Having no point before the removed one is no failure of the removal.
  lastError = COORD_OK;
  if (!d.index.DeleteKey(key)) return Fail(COORD_ERR_IO);
  naturalOrder_.erase(TrimBoth(key));
  // The index change is synced before the record is released, for the same reason as in
  // WritePoint.
  if (!d.index.Sync() || !d.data.ReleaseRecord(pos)) return Fail(COORD_ERR_IO);
  if (TrimBoth(key) == d.highestKey) d.highestKey = hasBefore ? before.id : "";
  --d.pointCount;
  if (!WriteHeaderRecord()) return Fail(COORD_ERR_IO);
  RefreshPositions(hasBefore ? before.id : "");
  // RefreshPositions has put the search key at the new first point, and an upward read would step
  // past it. An empty key makes that read return it.
  if (!hasBefore) searchKey[0] = '\0';
  return 1;
}

int CIsamCoordFile::RemovePoint(const char* id, CCoordFileHandle*) {
  lastError = COORD_OK;
  if (!descriptor || !descriptor->open) return Fail(COORD_ERR_OTHER);
  if (int error = ValidateId(id)) return Fail(error);
  std::string key;
  if (!MakeKey(id, &key)) return Fail(COORD_ERR_ID_TOO_LONG);
  return RemovePointKey(key);
}

// Walks by next greater key, so no point between two keys is skipped; a point
// is removed when its identifier lies in the item and its description matches.
int CIsamCoordFile::RemovePoints(const char* range, const char* descriptionPattern, CCoordFileHandle*) {
  lastError = COORD_OK;
  if (!descriptor || !descriptor->open) return Fail(COORD_ERR_OTHER);
  auto matches = [&](const CoordPoint& point) {
    return !descriptionPattern || MatchPointDescription(point.description, descriptionPattern) == RTNORM;
  };
  // A null range is taken as empty text and selects no point, whereas a null pattern matches each
  // description.
  std::string text = Trimmed(range ? range : "");
  int removed = 0;
  CoordPoint point;
  if (strcasecmp(text.c_str(), "ALL") == 0) {
    // An empty pair is an error for ALL, while a range that meets no point returns 0 with
    // lastError clear.
    if (descriptor->pointCount == 0) return Fail(COORD_ERR_NOT_FOUND);
    std::string key(descriptor->keyWidth, '\0');
    while (SeekPoint(ABOVE, key, &point) == 1) {
      // The search goes on from this key even after its removal, since finding the next greater
      // key does not need the key itself.
      MakeKey(point.id, &key);
      if (matches(point) && RemovePointKey(key)) ++removed;
    }
    lastError = COORD_OK;
    return removed;
  }
  const char* rest = text.c_str();
  char from[COORD_TEXT_SIZE], to[COORD_TEXT_SIZE];
  while (*rest && SplitRangeItem(rest, from, to, &rest)) {
    // An item that runs from 20 to 10 is walked from 10 to 20.
    if (CompareNatural(from, to) > 0) std::swap(from, to);
    std::string key, last;
    // An item whose ends make no valid keys is passed over, and the items after it still count.
    if (!MakeKey(from, &key) || !MakeKey(to, &last)) continue;
    // Directed searches go by natural order, the order of the range.
    int found = SeekPoint(EXACT, key, &point);
    if (!found) found = SeekPoint(ABOVE, key, &point);
    while (found == 1 && CompareNatural(point.id, to) <= 0) {
      MakeKey(point.id, &key);
      if (matches(point) && RemovePointKey(key)) ++removed;
      found = SeekPoint(ABOVE, key, &point);
    }
  }
  // A walk that runs out of points leaves COORD_ERR_NOT_FOUND behind, which is its normal end and
  // not an error of the removal.
  lastError = COORD_OK;
  return removed;
}

void CIsamCoordFile::TakeCreateSettings(CCoordFileHandle* other) {
  createDescWidth = g_createParameter;
  createFlag = 0;
  // Null when the other handle's store is of another kind; the settings above then stand.
  auto* source = other ? dynamic_cast<CIsamCoordFile*>(other->Store()) : nullptr;
  if (source && source->descriptor) {
    // The copy keeps the source's description width: a narrower one would
    // cut the descriptions of every point carried over.
    createDescWidth = source->descriptor->descriptionWidth;
    createFlag = source->descriptor->flagByte;
  }
}

// ---- files --------------------------------------------------------------------------------

int CIsamCoordFile::Delete() {
  // The paths are taken before SetPath clears them. Both files are tried even when the first
  // cannot be removed, and one failure is enough for an error result.
  std::string data = path, index = indexPath;
  CloseFiles();
  int result = 1;
  if (unlink(data.c_str()) != 0) result = Fail(COORD_ERR_CANNOT_DELETE);
  if (unlink(index.c_str()) != 0) result = Fail(COORD_ERR_CANNOT_DELETE);
  SetPath("");
  indexPath[0] = '\0';
  return result;
}

// The copy takes the other pair's place the way a replacement does, so the
// other pair is never left with this data beside its own index.
int CIsamCoordFile::CopyTo(CCoordFileHandle* other) {
  // The files are copied byte for byte, so both stores must have the same format.
  if (!other->IsCoordFileOpen() || other->GetCoordFormat() != format) return 0;
  std::string ownData = path, ownIndex = indexPath, targetData = other->GetCoordPath();
  isam::FilePair target{
      targetData, coordfile::SiblingPath(targetData, other->GetCoordFormat() == COORD_FORMAT_ISAM_KGC ? "kgi" : "idx")};
  CloseFiles();
  other->CloseCoordFile();
  // A replacement still pending for the target is finished first, because the copies are written
  // under the staged names.
  bool staged = isam::FinishReplacement(target) && coordfile::CopyFileOver(ownData, isam::StagedPath(target.data)) &&
                coordfile::CopyFileOver(ownIndex, isam::StagedPath(target.index));
  if (!staged) isam::DiscardStaged(target);
  bool copied = staged && isam::PlaceStaged(target) == isam::Placement::PLACED;
  // Both stores are opened again whether or not the copy succeeded; the return value speaks of the
  // copy alone.
  Open(ownData.c_str());
  other->OpenCoordFile(targetData.c_str(), 0, COORD_FORMAT_NONE);
  return copied ? 1 : 0;
}

// A pair, or a replacement pending, under the new name is never replaced: a
// rename is no way to lose it, nor to leave its index beside these points.
int CIsamCoordFile::Rename(const char* newPath) {
  // Only the file name in newPath counts, while folder and extensions come from the present pair:
  // /a/job.crd renamed with /b/new.txt becomes /a/new.crd, with /a/new.idx beside it.
  std::string oldData = path, oldIndex = indexPath;
  std::string folder = descriptor ? descriptor->folder : "";
  std::string newName = base::FileNameOfPath(coordfile::PathStem(newPath));
  std::string newData = folder + newName + "." + coordfile::PathExtension(oldData);
  std::string newIndex = folder + newName + "." + coordfile::PathExtension(oldIndex);
  bool taken = coordfile::FileExists(newData) || coordfile::FileExists(newIndex) ||
               coordfile::FileExists(isam::MarkerPath({newData, newIndex}));
  if (newData != oldData && taken) return Fail(COORD_ERR_CANNOT_RENAME);
  CloseFiles();
  if (!coordfile::RenameNoReplace(oldData, newData)) {
    Open(oldData.c_str());
    // Fail comes after Open, because Open clears lastError.
    return Fail(COORD_ERR_CANNOT_RENAME);
  }
  if (!coordfile::RenameNoReplace(oldIndex, newIndex)) {
    // The data file goes back to its old name, since a pair under two different names could not be
    // opened together.
    rename(newData.c_str(), oldData.c_str());
    Open(oldData.c_str());
    return Fail(COORD_ERR_CANNOT_RENAME);
  }
  if (Open(newData.c_str())) return 1;
  // A pair that does not open under its new name is moved back as a whole and opened again under
  // the old one, and the call still reports a failure.
  rename(newData.c_str(), oldData.c_str());
  rename(newIndex.c_str(), oldIndex.c_str());
  Open(oldData.c_str());
  return Fail(COORD_ERR_IO);
}

// A failure before the replacement is decided reopens the old pair; one after
// leaves the pair closed until an open finishes the replacement.
int CIsamCoordFile::ReplaceWith(const char* tempPath) {
  lastError = COORD_OK;
  isam::FilePair own{path, indexPath};
  // The temporary index must stand beside the temporary data file, with the extension of this
  // store's own index.
  isam::FilePair temp{tempPath, coordfile::SiblingPath(tempPath, coordfile::PathExtension(own.index).c_str())};
  CloseFiles();
  isam::Placement placement = isam::Placement::NOT_PLACED;
  // An earlier replacement of this pair has to be finished before new files are staged for it.
  if (isam::FinishReplacement(own)) {
    if (isam::StageByRename(temp, own)) placement = isam::PlaceStaged(own);
    else isam::DiscardStaged(own);
  }
  if (placement == isam::Placement::PENDING) return Fail(COORD_ERR_CANNOT_RENAME);
  int opened = Open(own.data.c_str());
  // The old pair has been opened again by now, but the replacement did not happen, so the error is
  // set after Open has cleared it.
  if (placement == isam::Placement::NOT_PLACED) return Fail(COORD_ERR_CANNOT_RENAME);
  return opened;
}
