// Attribute half of a shapefile set: a dBASE III table (.dbf) without memo
// fields, one record per shape.
//
// Plain structures and free functions. The caller owns every handle it
// receives and gives it back through DbfClose. Failure is reported by null, -1
// or 0; nothing is printed. Texts are UTF-8 on this side and in the table's code
// page in the file. The library keeps one text buffer shared by all handles, so
// it is single-threaded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "shapefile/file_cursor.h"

namespace shapefile_detail {
class CodePage;
}  // namespace shapefile_detail

enum DbfFieldType {
  DBF_STRING = 0,
  DBF_INTEGER = 1,
  DBF_DOUBLE = 2,
  DBF_DATE = 3,
  DBF_INVALID = 4,
};

struct DbfHandle {
  FILE* file = nullptr;

  int32_t recordCount = 0;
  int32_t recordLength = 0;  // deletion flag included
  int32_t headerLength = 0;  // bytes before the first record

  int32_t fieldCount = 0;
  int32_t* fieldOffsets = nullptr;
  int32_t* fieldSizes = nullptr;
  int32_t* fieldDecimals = nullptr;
  char* fieldTypes = nullptr;
  unsigned char* header = nullptr;  // field descriptors, 32 bytes each

  int32_t currentRecord = -1;
  bool currentRecordModified = false;
  unsigned char* recordBuffer = nullptr;

  bool noHeader = false;
  bool updated = false;

  // Beyond the on-disk model: access, code page and how a new table is finished.
  bool writable = false;
  bool writeFailed = false;  // a write went wrong; a created table is then discarded
  shapefile_detail::FileCursor cursor;
  shapefile_detail::CodePage* codePage = nullptr;
  std::string target, temp;              // created table: final name, file written until close
  std::unique_ptr<char[]> streamBuffer;  // created table: its stream's buffer, freed after its close
};

// The code page of tables made by DbfCreate.
inline constexpr const char* DBF_DEFAULT_CODE_PAGE = "1252";

// Opens a table. Access must be "r", "r+", "rb", "rb+" or "r+b" (with "+" the
// table is changed in place). The code page is taken from the .cpg file beside
// the table, else from its language driver byte, else Windows-1252.
DbfHandle* DbfOpen(const char* path, const char* access);

// Creates a table in the default code page. The new file (with its .cpg) is
// written beside the old one and replaces it only when DbfClose finishes it.
DbfHandle* DbfCreate(const char* path);
// The same in a named code page ("1252", "1250", "UTF-8", ...); null when the
// code page is unknown.
DbfHandle* DbfCreateWithCodePage(const char* path, const char* codePage);

// The code page as a .cpg file names it.
std::string DbfGetCodePage(const DbfHandle* handle);

int32_t DbfGetFieldCount(const DbfHandle* handle);

// Declares a field: type 0 text ('C'), 1 integer and 2 real number ('N').
// Returns its index, or -1 once the table has records or its header, for
// decimals on a type other than 2, and for sizes the file cannot hold.
int32_t DbfAddField(DbfHandle* handle, const char* name, int type, int width, int decimals);

// `name` (12 bytes or null) receives the field's name without trailing blanks.
DbfFieldType DbfGetFieldInfo(const DbfHandle* handle, int32_t field, char* name, int* width, int* decimals);

// The cell as text without surrounding blanks, valid until the next read or
// close; null for a record or field outside the table or a failed read.
const char* DbfReadStringAttribute(DbfHandle* handle, int32_t record, int32_t field);

// 1 when the record is marked deleted, 0 when not or outside the table.
int DbfIsRecordDeleted(DbfHandle* handle, int32_t record);

// Record index recordCount starts a new record. 1 on success; 0 for a record
// outside 0 to recordCount, a read-only table, a number that does not fit its
// field (the cell is then filled with "*"), a text that is not a number for a
// number field, or a text with characters outside the code page (stored with
// "?" in their place).
int DbfWriteStringAttribute(DbfHandle* handle, int32_t record, int32_t field, const char* text);
int DbfWriteDoubleAttribute(DbfHandle* handle, int32_t record, int32_t field, double value);
int DbfWriteIntegerAttribute(DbfHandle* handle, int32_t record, int32_t field, int value);

// Finishes and closes the table and releases the shared text buffer. Returns 1,
// or 0 when the table could not be finished (a created table then leaves the
// old file as it was).
int DbfClose(DbfHandle* handle);
