/*
 * Reads and writes dBASE tables one record at a time. Each handle holds a single record in a
 * buffer; reading or writing a cell first makes its record the held one, and a modified record
 * reaches the file when another takes its place or the table is closed. Opening loads the header
 * and field descriptors and then settles the code page. A created table grows in a temporary file,
 * and its header is delayed until the first cell is written or the table is closed, so fields must
 * be added before that. Text read from cells lives in one buffer common to all handles.
 */
#include "shapefile/dbase_table.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "base/paths.h"
#include "code_page.h"
#include "file_support.h"
#include "shapefile/name_number_checks.h"

using namespace shapefile_detail;

namespace {

constexpr int kTableHeaderBytes = 32;
constexpr int kDescriptorBytes = 32;
constexpr int kNameBytes = 11;
// One less than the name's room in a descriptor, so that a zero byte always follows a name written
// here.
constexpr int kStoredNameLength = 10;
constexpr unsigned char kTerminator = 0x0D;
constexpr int kLanguageDriverOffset = 29;
constexpr int32_t kLargestLength = 0xFFFF;  // header and record lengths are 16-bit
constexpr int kLargestTextWidth = 254;
// Fixed bytes, so the stamp in a written header does not depend on the clock.
constexpr unsigned char kStampDate[3] = {95, 7, 26};

// The text buffer that every handle shares; released by any DbfClose.
char* g_dbfTextBuffer = nullptr;
// Bytes allocated behind `g_dbfTextBuffer`; the two must change together, since GrowTextBuffer
// trusts this number.
size_t g_dbfTextBufferSize = 0;

uint16_t LoadUint16LE(const unsigned char* b) { return LoadValue<uint16_t>(b, false); }
uint32_t LoadUint32LE(const unsigned char* b) { return LoadValue<uint32_t>(b, false); }

bool IsNumberLetter(char type) { return type == 'N' || type == 'F'; }
bool IsWrittenAsNumber(char type) { return type == 'N' || type == 'F' || type == 'D'; }

// Records count from 0. With a header of 65 bytes and records of 11, record 2 starts at 65 + 2 *
// 11 = 87. The product is taken in 64 bits because a large table passes the 32-bit range. Given
// the record count, the result is the end of the last record.
int64_t RecordOffset(const DbfHandle* handle, int32_t record) {
  return handle->headerLength + int64_t{record} * handle->recordLength;
}

DbfHandle* DbfNewInfo() { return new (std::nothrow) DbfHandle; }

// Leaves `handle->file` alone: the stream must be closed or handed over before this call, as the
// handle is gone afterwards.
void FreeInfo(DbfHandle* handle) {
  free(handle->fieldOffsets);
  free(handle->fieldSizes);
  free(handle->fieldDecimals);
  free(handle->fieldTypes);
  free(handle->header);
  free(handle->recordBuffer);
  delete handle->codePage;
  delete handle;
}

// Each call stands before its `&&`, so all five arrays are tried even after one has failed. On
// false some may already be larger, which does no harm while `fieldCount` keeps its old value.
bool GrowFieldArrays(DbfHandle* handle, int32_t count) {
  size_t n = static_cast<size_t>(std::max(count, 1));
  bool grown = GrowArray(handle->fieldOffsets, n);
  grown = GrowArray(handle->fieldSizes, n) && grown;
  grown = GrowArray(handle->fieldDecimals, n) && grown;
  grown = GrowArray(handle->fieldTypes, n) && grown;
  return GrowArray(handle->header, n * kDescriptorBytes) && grown;
}

// Sizes the buffer by `recordLength`, so that must hold its new value before the call.
bool GrowRecordBuffer(DbfHandle* handle) {
  return GrowArray(handle->recordBuffer, static_cast<size_t>(handle->recordLength));
}

// Width and decimals as a descriptor declares them: number fields keep
// decimals in byte 17, every other field uses it as the width's high byte,
// unless that width would overrun the record (`room`): writers that store
// decimals there for text fields mean the low byte alone.
void DecodeFieldSize(const unsigned char* descriptor, char type, int32_t room, int32_t& width, int32_t& decimals) {
  if (IsNumberLetter(type)) {
    width = descriptor[16];
    decimals = descriptor[17];
  } else {
    width = descriptor[16] + 256 * descriptor[17];
    // Bytes 44 and 1 declare 44 + 256 = 300. If only 200 bytes of the record are left, byte 17
    // cannot be part of the width, and 44 is taken.
    if (width > room) width = descriptor[16];
    decimals = 0;
  }
}

// Takes the descriptors up to the header length or the terminator; refuses
// fields of no width, a record length other than the fields' widths and the
// deletion flag, and records beyond the end of the file.
bool LoadFields(DbfHandle* handle, const unsigned char* descriptors, int32_t available, int64_t fileLength) {
  // A header may lack the terminator; `available` then ends the count.
  int32_t count = 0;
  while (count < available && descriptors[count * kDescriptorBytes] != kTerminator) ++count;
  if (!GrowFieldArrays(handle, count)) return false;
  // Byte 0 of every record is the deletion flag, so the first field starts at 1.
  int32_t offset = 1;
  for (int32_t i = 0; i < count; ++i) {
    const unsigned char* descriptor = descriptors + i * kDescriptorBytes;
    char type = static_cast<char>(descriptor[11]);
    std::memcpy(handle->header + i * kDescriptorBytes, descriptor, kDescriptorBytes);
    handle->fieldTypes[i] = type;
    DecodeFieldSize(descriptor, type, handle->recordLength - offset, handle->fieldSizes[i], handle->fieldDecimals[i]);
    if (handle->fieldSizes[i] < 1) return false;
    handle->fieldOffsets[i] = offset;
    offset += handle->fieldSizes[i];
  }
  handle->fieldCount = count;
  // Fields of 10 and 5 need a record length of 1 + 10 + 5 = 16.
  if (offset != handle->recordLength) return false;
  // Bytes after the last record are accepted; only missing ones are refused.
  return RecordOffset(handle, handle->recordCount) <= fileLength;
}

// Fills the lengths, the counts and the field arrays from the file and passes the driver byte
// back. On false the handle may be partly filled; DbfOpen then discards it.
bool LoadTable(DbfHandle* handle, unsigned char& languageDriver) {
  int64_t fileLength = FileLength(handle->file);
  unsigned char head[kTableHeaderBytes];
  if (fileLength < kTableHeaderBytes || !ReadAt(handle->file, 0, head, sizeof head, &handle->cursor)) return false;
  languageDriver = head[kLanguageDriverOffset];
  uint32_t records = LoadUint32LE(head + 4);
  handle->headerLength = LoadUint16LE(head + 8);
  handle->recordLength = LoadUint16LE(head + 10);
  // The count is checked while still unsigned, as one above 2147483647 would turn negative in
  // `recordCount`. A header that is longer than the file is refused before its size is used for
  // allocation and reading.
  if (records > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()) ||
      handle->headerLength < kTableHeaderBytes || handle->headerLength > fileLength || handle->recordLength < 1)
    return false;
  handle->recordCount = static_cast<int32_t>(records);
  int32_t descriptorBytes = handle->headerLength - kTableHeaderBytes;
  std::unique_ptr<unsigned char[]> descriptors(new (std::nothrow) unsigned char[descriptorBytes + 1]);
  // The division drops a trailing remainder: a 65-byte header leaves 33 bytes after the first 32,
  // which is one descriptor plus the terminator.
  return descriptors && ReadAt(handle->file, kTableHeaderBytes, descriptors.get(), descriptorBytes, &handle->cursor) &&
         LoadFields(handle, descriptors.get(), descriptorBytes / kDescriptorBytes, fileLength) &&
         GrowRecordBuffer(handle);
}

// True when some text cell of the table holds more than ASCII and every one
// is well-formed UTF-8; a table of ASCII text keeps the default.
bool TextCellsAreUtf8(DbfHandle* handle) {
  // Borrows the record buffer without setting `currentRecord`, so it may only run before any
  // record is held, as it does during DbfOpen. A read error or a single ill-formed cell settles
  // the answer as false.
  bool beyondAscii = false;
  for (int32_t record = 0; record < handle->recordCount; ++record) {
    if (!ReadAt(handle->file, RecordOffset(handle, record), handle->recordBuffer, handle->recordLength,
                &handle->cursor))
      return false;
    for (int32_t field = 0; field < handle->fieldCount; ++field) {
      if (handle->fieldTypes[field] != 'C') continue;
      const char* cell = reinterpret_cast<const char*>(handle->recordBuffer) + handle->fieldOffsets[field];
      const size_t width = static_cast<size_t>(handle->fieldSizes[field]);
      if (!IsValidUtf8(cell, width)) return false;
      beyondAscii = beyondAscii || std::any_of(cell, cell + width, [](char c) { return (c & 0x80) != 0; });
    }
  }
  return beyondAscii;
}

// The .cpg file's code page, else the language driver's; a table that
// declares neither is read as UTF-8 when its text is UTF-8 beyond ASCII, else
// Windows-1252.
CodePage* CodePageOfTable(DbfHandle* handle, const std::string& tablePath, unsigned char languageDriver) {
  std::string cpg = base::FindFileIgnoringCase(BaseName(tablePath) + ".cpg");
  if (FILE* file = cpg.empty() ? nullptr : fopen(cpg.c_str(), "rb")) {
    char text[64] = {};
    size_t length = fread(text, 1, sizeof text - 1, file);
    fclose(file);
    // A name that CodePage does not know is no error; the search goes on with the driver byte.
    if (CodePage* named = CodePage::Named(std::string(text, length))) return named;
  }
  if (CodePage* declared = CodePage::FromLanguageDriver(languageDriver)) return declared;
  // Reached only without a usable declaration, because the scan may read every record of the
  // table.
  return CodePage::Named(TextCellsAreUtf8(handle) ? "UTF-8" : DBF_DEFAULT_CODE_PAGE);
}

bool DbfWriteHeader(DbfHandle* handle) {
  if (!handle->noHeader) return true;
  // Cleared before the write, so a failed header is not tried again. Callers must therefore record
  // the failure in `writeFailed` themselves.
  handle->noHeader = false;
  // The zero fill leaves the stamp and the record count at 0; StampHeader sets them at close if
  // cells were written.
  std::string bytes(handle->headerLength, '\0');
  auto* head = reinterpret_cast<unsigned char*>(bytes.data());
  head[0] = 3;
  StoreValue<uint16_t>(head + 8, static_cast<uint16_t>(handle->headerLength), false);
  StoreValue<uint16_t>(head + 10, static_cast<uint16_t>(handle->recordLength), false);
  head[kLanguageDriverOffset] = handle->codePage->LanguageDriver();
  size_t descriptorBytes = static_cast<size_t>(handle->fieldCount) * kDescriptorBytes;
  if (descriptorBytes) std::memcpy(head + kTableHeaderBytes, handle->header, descriptorBytes);
  // With one field the descriptors end at 32 + 32 = 64, and the terminator takes the last byte of
  // the 65-byte header.
  if (kTableHeaderBytes + descriptorBytes < bytes.size()) head[kTableHeaderBytes + descriptorBytes] = kTerminator;
  return WriteAt(handle->file, 0, head, bytes.size(), &handle->cursor);
}

// Does nothing unless the held record has changes. The flag is cleared before the write, so a
// failure is not retried but stays in `writeFailed`, which makes DbfClose report it.
bool DbfFlushRecord(DbfHandle* handle) {
  if (!handle->currentRecordModified || handle->currentRecord < 0) return true;
  handle->currentRecordModified = false;
  bool written = WriteAt(handle->file, RecordOffset(handle, handle->currentRecord), handle->recordBuffer,
                         handle->recordLength, &handle->cursor);
  if (!written) handle->writeFailed = true;
  return written;
}

// Makes `record` the held record, writing out the one held before.
bool LoadRecord(DbfHandle* handle, int32_t record) {
  if (handle->currentRecord == record) return true;
  if (!DbfFlushRecord(handle)) return false;
  // A failed read may leave the buffer half filled. With no record held, the next access reads
  // from the file again instead of trusting those bytes.
  handle->currentRecord = -1;
  if (!ReadAt(handle->file, RecordOffset(handle, record), handle->recordBuffer, handle->recordLength, &handle->cursor))
    return false;
  handle->currentRecord = record;
  return true;
}

bool GrowTextBuffer(size_t size) {
  if (size <= g_dbfTextBufferSize) return true;
  if (!GrowArray(g_dbfTextBuffer, size)) return false;
  g_dbfTextBufferSize = size;
  return true;
}

void ReleaseTextBuffer() {
  free(g_dbfTextBuffer);
  g_dbfTextBuffer = nullptr;
  g_dbfTextBufferSize = 0;
}

// The cell as text in the shared buffer, or null.
const char* DbfReadAttribute(DbfHandle* handle, int32_t record, int32_t field) {
  // LoadRecord comes last because it relies on a record number that is in range. Reading may thus
  // write: another record with pending changes is flushed first.
  if (handle == nullptr || record < 0 || record >= handle->recordCount || field < 0 || field >= handle->fieldCount ||
      !LoadRecord(handle, record))
    return nullptr;
  const char* cell = reinterpret_cast<const char*>(handle->recordBuffer + handle->fieldOffsets[field]);
  // The cell ends at its first zero byte or at its full width. Only spaces are then trimmed, from
  // both ends, so "  42 " reads as "42".
  size_t end = strnlen(cell, static_cast<size_t>(handle->fieldSizes[field]));
  size_t begin = 0;
  while (begin < end && cell[begin] == ' ') ++begin;
  while (end > begin && cell[end - 1] == ' ') --end;
  std::string text = handle->codePage->ToUtf8(cell + begin, end - begin);
  // Conversion can lengthen text, so the size follows the converted text; the second term is a
  // minimum that spares later reads of similar cells a reallocation.
  if (!GrowTextBuffer(std::max<size_t>(text.size() + 1, 2 * handle->fieldSizes[field] + 10))) return nullptr;
  std::memcpy(g_dbfTextBuffer, text.c_str(), text.size() + 1);
  return g_dbfTextBuffer;
}

// ---- cell encodings ---------------------------------------------------------

struct CellValue {
  const char* text;  // null for a number
  double number;
};

// `value` with `decimals` digits after the point, without a sign on a zero.
std::string FixedText(double value, int decimals) {
  // Room for the largest double in fixed notation: a sign, 309 digits, the point and the 255
  // decimals that a descriptor byte can ask for make 566.
  char digits[700];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  std::string text(digits, error == std::errc() ? end : digits);
  // A small negative value rounds to "-0.00", which has nothing but zeros and a point after its
  // sign and so becomes "0.00".
  if (!text.empty() && text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  return text;
}

// Right-aligned number text; decimals are given up, rounding, until the value
// fits. False when not even its integer part fits.
bool FormatNumber(double value, int width, int decimals, std::string& cell) {
  if (!std::isfinite(value)) return false;
  // A field without decimals truncates, so 2.9 is stored as 2. Decimals given up in the loop below
  // round instead: 123.96 with 2 decimals in a width of 5 is too long as "123.96" and is stored as
  // "124.0".
  if (decimals == 0) value = std::trunc(value);
  for (int d = decimals; d >= 0; --d) {
    std::string text = FixedText(value, d);
    if (!text.empty() && static_cast<int>(text.size()) <= width) {
      cell.assign(width - text.size(), ' ');
      cell += text;
      return true;
    }
  }
  return false;
}

std::string NumberAsText(double value) {
  char digits[64];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, 15);
  return std::string(digits, error == std::errc() ? end : digits);
}

// A number that cannot fit fills the cell with asterisks rather than with a shortened and
// therefore wrong value. On success FormatNumber has padded the text to exactly `width` bytes,
// which the copy relies on.
bool EncodeNumberCell(double value, int width, int decimals, unsigned char* cell) {
  std::string text;
  if (!FormatNumber(value, width, decimals, text)) {
    std::memset(cell, '*', width);
    return false;
  }
  std::memcpy(cell, text.data(), width);
  return true;
}

bool EncodeTextCell(CodePage& codePage, const std::string& text, int width, unsigned char* cell) {
  std::string bytes;
  bool clean = codePage.FromUtf8(text, bytes);
  // Text that is too long is shortened without lowering the result; false only tells that
  // characters were replaced. The cell is blanked first so that nothing of an older, longer value
  // remains.
  size_t kept = codePage.CutLength(bytes, static_cast<size_t>(width));
  std::memset(cell, ' ', width);
  std::memcpy(cell, bytes.data(), kept);
  return clean;
}

// Writes into the held record, so the caller must have loaded or started it. The field's type
// picks the encoding: N, F and D cells are number text, all others take text, with numbers turned
// into text first.
bool EncodeCell(DbfHandle* handle, int32_t field, const CellValue& value) {
  unsigned char* cell = handle->recordBuffer + handle->fieldOffsets[field];
  int width = handle->fieldSizes[field];
  if (!IsWrittenAsNumber(handle->fieldTypes[field])) {
    std::string text = value.text ? value.text : NumberAsText(value.number);
    return EncodeTextCell(*handle->codePage, text, width, cell);
  }
  double number = value.number;
  if (value.text) {
    int kind = ParseNumber(value.text, &number);
    if (kind == -1 || value.text[strspn(value.text, " ")] == '\0') {
      std::memset(cell, ' ', width);  // an empty cell is a number without a value
      return true;
    }
    // Text that is no number leaves the cell as it was: the old value in an existing record,
    // spaces in a new one.
    if (kind < 1) return false;
  }
  return EncodeNumberCell(number, width, handle->fieldDecimals[field], cell);
}

int DbfWriteAttribute(DbfHandle* handle, int32_t record, int32_t field, const CellValue& value) {
  // `record` may equal the record count, which appends; anything beyond would leave a gap and is
  // refused.
  if (handle == nullptr || !handle->writable || record < 0 || record > handle->recordCount || field < 0 ||
      field >= handle->fieldCount)
    return 0;
  // The header has to go out before the first record. From here on `noHeader` is false and
  // DbfAddField refuses further fields, since record offsets are now fixed.
  if (handle->noHeader && !DbfWriteHeader(handle)) {
    handle->writeFailed = true;
    return 0;
  }
  if (record == handle->recordCount) {
    // The buffer still holds the previous record, so its changes must reach the file before the
    // spaces below overwrite them. The limit check keeps the increment from overflowing.
    if (record == std::numeric_limits<int32_t>::max() || !DbfFlushRecord(handle)) return 0;
    ++handle->recordCount;
    // Spaces make every cell empty and also set byte 0 to "not deleted".
    std::memset(handle->recordBuffer, ' ', handle->recordLength);
    handle->currentRecord = record;
  } else if (!LoadRecord(handle, record)) {
    return 0;
  }
  bool encoded = EncodeCell(handle, field, value);
  // Set even when encoding failed: asterisks or replaced characters are still stored, and a record
  // that was appended stays in the table.
  handle->currentRecordModified = true;
  handle->updated = true;
  return encoded ? 1 : 0;
}

// Reads the first 32 bytes back and changes only the stamp and the record count, so DbfWriteHeader
// must have run before on a created table.
bool StampHeader(DbfHandle* handle) {
  unsigned char head[kTableHeaderBytes];
  if (!ReadAt(handle->file, 0, head, sizeof head, &handle->cursor)) return false;
  std::memcpy(head + 1, kStampDate, sizeof kStampDate);
  StoreValue<uint32_t>(head + 4, static_cast<uint32_t>(handle->recordCount), false);
  return WriteAt(handle->file, 0, head, sizeof head, &handle->cursor);
}

// Replaces the table and its .cpg by the new ones, or keeps both old ones.
bool FinishCreatedTable(DbfHandle* handle) {
  std::string cpgTarget = BaseName(handle->target) + ".cpg", cpgTemp;
  // After an earlier failure no .cpg is begun; `cpgWritten` is then false, which tells
  // FinishReplacementFiles to give up the new table as well.
  FILE* cpg = handle->writeFailed ? nullptr : CreateReplacementFile(cpgTarget, cpgTemp);
  const std::string& text = handle->codePage->CpgText();
  bool cpgWritten = cpg && fwrite(text.data(), 1, text.size(), cpg) == text.size();
  std::vector<ReplacementFile> files{{handle->file, handle->temp, handle->target}};
  if (cpg) files.push_back({cpg, cpgTemp, cpgTarget});
  return FinishReplacementFiles(files, cpgWritten);
}

}  // namespace

DbfHandle* DbfOpen(const char* path, const char* access) {
  // Only modes for existing files are accepted. A mode such as "w" would empty the table on
  // opening.
  static const char* const kAccess[] = {"r", "r+", "rb", "rb+", "r+b"};
  if (path == nullptr || access == nullptr ||
      std::none_of(std::begin(kAccess), std::end(kAccess), [access](const char* a) { return strcmp(a, access) == 0; }))
    return nullptr;
  std::string name = base::FindFileIgnoringCase(BaseName(path) + ".dbf");
  FILE* file = name.empty() ? nullptr : fopen(name.c_str(), access);
  if (file == nullptr) return nullptr;
  DbfHandle* handle = DbfNewInfo();
  if (handle == nullptr) {
    fclose(file);
    return nullptr;
  }
  handle->file = file;
  handle->writable = strchr(access, '+') != nullptr;
  unsigned char driver = 0;
  // The order matters: choosing the code page may scan the records, which needs the lengths,
  // fields and buffer that LoadTable sets up.
  if (!LoadTable(handle, driver) || !(handle->codePage = CodePageOfTable(handle, name, driver))) {
    fclose(file);
    FreeInfo(handle);
    return nullptr;
  }
  return handle;
}

// 0 stands for a live record but also for a bad handle, a record out of range or a failed read.
int DbfIsRecordDeleted(DbfHandle* handle, int32_t record) {
  if (handle == nullptr || record < 0 || record >= handle->recordCount || !LoadRecord(handle, record)) return 0;
  return handle->recordBuffer[0] == '*' ? 1 : 0;
}

DbfHandle* DbfCreate(const char* path) { return DbfCreateWithCodePage(path, DBF_DEFAULT_CODE_PAGE); }

DbfHandle* DbfCreateWithCodePage(const char* path, const char* codePageName) {
  if (path == nullptr || codePageName == nullptr) return nullptr;
  // Resolved before any file is created, so an unknown name leaves the disk untouched. The
  // unique_ptr frees it on the early returns until the handle takes it over.
  std::unique_ptr<CodePage> codePage(CodePage::Named(codePageName));
  if (!codePage) return nullptr;
  std::string target = BaseName(path) + ".dbf", temp;
  StreamBuffer streamBuffer;
  FILE* file = CreateReplacementFile(target, temp, &streamBuffer);
  if (file == nullptr) return nullptr;
  DbfHandle* handle = DbfNewInfo();
  // Writing and flushing one byte shows at once whether the file takes data. DbfWriteHeader later
  // overwrites it, as it starts at offset 0.
  if (handle == nullptr || fputc(0, file) == EOF || fflush(file) != 0) {
    FinishReplacementFile(file, temp, target, false);
    delete handle;
    return nullptr;
  }
  handle->file = file;
  handle->target = target;
  handle->temp = temp;
  handle->codePage = codePage.release();
  // An empty layout: a record is just its deletion flag, and the header is 32 bytes plus the
  // terminator. Adding a text field of width 10 makes these 11 and 65.
  handle->recordLength = 1;
  handle->headerLength = kTableHeaderBytes + 1;
  handle->noHeader = true;
  handle->writable = true;
  if (!GrowRecordBuffer(handle)) {
    FinishReplacementFile(file, temp, target, false);
    FreeInfo(handle);
    return nullptr;
  }
  handle->streamBuffer = std::move(streamBuffer);
  return handle;
}

std::string DbfGetCodePage(const DbfHandle* handle) {
  return handle && handle->codePage ? handle->codePage->CpgText() : std::string();
}

int32_t DbfGetFieldCount(const DbfHandle* handle) { return handle ? handle->fieldCount : 0; }

int32_t DbfAddField(DbfHandle* handle, const char* name, int type, int width, int decimals) {
  // The layout can change only until the header is written, as later fields would shift every
  // offset. Decimals are accepted for type 2 alone.
  if (handle == nullptr || !handle->noHeader || handle->recordCount > 0 || (decimals != 0 && type != 2)) return -1;
  char letter = type == 0 ? 'C' : 'N';
  // Other readers take a text width from one byte only.
  int widestField = letter == 'C' ? kLargestTextWidth : 255;
  // The limits also keep both lengths within the 16 bits that the header stores. `decimals` must
  // stay below `width`, so a width of 5 allows 4 at most.
  if (width < 1 || width > widestField || decimals < 0 || decimals >= width ||
      handle->recordLength + width > kLargestLength || handle->headerLength + kDescriptorBytes > kLargestLength)
    return -1;
  std::string stored;
  // A name that the code page cannot hold in full is refused, not stored with "?". A null name
  // counts as empty.
  if (!handle->codePage->FromUtf8(name ? name : "", stored)) return -1;
  int32_t field = handle->fieldCount;
  if (!GrowFieldArrays(handle, field + 1)) return -1;
  // GrowRecordBuffer reads the new length, so it is raised first and taken back on failure. The
  // steps that can fail come before `fieldCount` changes, so a refused field leaves the table's
  // layout as it was.
  handle->recordLength += width;
  if (!GrowRecordBuffer(handle)) {
    handle->recordLength -= width;
    return -1;
  }
  handle->fieldCount = field + 1;
  // The new field starts where the record used to end: for a first field of width 10 the length is
  // now 11 and the offset 11 - 10 = 1.
  handle->fieldOffsets[field] = handle->recordLength - width;
  handle->fieldSizes[field] = width;
  handle->fieldDecimals[field] = decimals;
  handle->fieldTypes[field] = letter;
  handle->headerLength += kDescriptorBytes;
  handle->updated = false;

  unsigned char* descriptor = handle->header + field * kDescriptorBytes;
  std::memset(descriptor, 0, kDescriptorBytes);
  // The zeroed descriptor supplies the bytes after the name. CutLength keeps a UTF-8 name from
  // ending inside a character.
  std::memcpy(descriptor, stored.data(), handle->codePage->CutLength(stored, kStoredNameLength));
  descriptor[11] = static_cast<unsigned char>(letter);
  descriptor[16] = static_cast<unsigned char>(letter == 'N' ? width : width % 256);
  // Mirrors DecodeFieldSize: decimals for numbers, the width's high byte for text. That byte is 0
  // here, since text fields are at most 254 wide.
  descriptor[17] = static_cast<unsigned char>(letter == 'N' ? decimals : width / 256);
  return field;
}

// The caller's `name` needs 12 bytes, 11 for text and one for the closing zero; each of the three
// outputs may be null.
DbfFieldType DbfGetFieldInfo(const DbfHandle* handle, int32_t field, char* name, int* width, int* decimals) {
  if (handle == nullptr || field < 0 || field >= handle->fieldCount) return DBF_INVALID;
  if (name) {
    const char* stored = reinterpret_cast<const char*>(handle->header + field * kDescriptorBytes);
    size_t length = strnlen(stored, kNameBytes);
    while (length > 0 && stored[length - 1] == ' ') --length;
    std::string text = handle->codePage->ToUtf8(stored, length);
    // UTF-8 can be longer than the stored name. Ten accented Windows-1252 letters take 20 bytes,
    // of which 10 are kept: five whole letters, as an eleventh byte would split the sixth.
    size_t kept = Utf8CutLength(text, kNameBytes);
    std::memcpy(name, text.data(), kept);
    name[kept] = '\0';
  }
  if (width) *width = handle->fieldSizes[field];
  if (decimals) *decimals = handle->fieldDecimals[field];
  char type = handle->fieldTypes[field];
  if (IsNumberLetter(type)) return handle->fieldDecimals[field] > 0 ? DBF_DOUBLE : DBF_INTEGER;
  return type == 'D' ? DBF_DATE : DBF_STRING;
}

// The pointer is good only until the next read or DbfClose on any handle, so callers must copy
// text that they want to keep.
const char* DbfReadStringAttribute(DbfHandle* handle, int32_t record, int32_t field) {
  return DbfReadAttribute(handle, record, field);
}

// A null pointer must not reach CellValue, where it would mean the number 0. As empty text it
// blanks the cell in text and number fields alike.
int DbfWriteStringAttribute(DbfHandle* handle, int32_t record, int32_t field, const char* text) {
  return DbfWriteAttribute(handle, record, field, CellValue{text ? text : "", 0.0});
}

int DbfWriteDoubleAttribute(DbfHandle* handle, int32_t record, int32_t field, double value) {
  return DbfWriteAttribute(handle, record, field, CellValue{nullptr, value});
}

// A double holds every 32-bit int exactly, so the detour loses nothing.
int DbfWriteIntegerAttribute(DbfHandle* handle, int32_t record, int32_t field, int value) {
  return DbfWriteAttribute(handle, record, field, CellValue{nullptr, static_cast<double>(value)});
}

int DbfClose(DbfHandle* handle) {
  if (handle == nullptr) return 0;
  if (handle->writable) {
    // The order is needed: StampHeader reads back the header that the first call may only now
    // write, as for a table without records. The first failure skips the remaining steps.
    if (!DbfWriteHeader(handle) || !DbfFlushRecord(handle) || (handle->updated && !StampHeader(handle)))
      handle->writeFailed = true;
  }
  bool finished;
  if (!handle->temp.empty()) {
    finished = FinishCreatedTable(handle);
  } else {
    // fclose stands first so that the stream is closed even when an earlier write failed.
    finished = (fclose(handle->file) == 0) && !handle->writeFailed;
  }
  FreeInfo(handle);
  ReleaseTextBuffer();
  return finished ? 1 : 0;
}
