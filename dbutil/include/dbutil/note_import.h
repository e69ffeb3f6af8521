// Storing note records in the output database: one table per feature, named
// like it, keyed by the text columns PT_ID (the point) and GIS_KEY (the
// feature). A missing table is created and missing fields are added; a row
// with the record's key is updated, any other record adds a row. Field types
// come from the values and only widen (Long, then Double, then Text), so no
// value is cut to fit a type guessed from an earlier one. Every function here
// throws the database's CDaoException*; callers run each feature in one
// transaction so that a failure leaves the feature's table as it was.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dao/dao.h"
#include "dbutil/note_records.h"
#include "mfc/cstring.h"

// FieldTypeCode: the one-character type codes.
constexpr const char* FIELD_TYPE_BOOLEAN = "0";
constexpr const char* FIELD_TYPE_INTEGER = "1";
constexpr const char* FIELD_TYPE_LONG = "2";
constexpr const char* FIELD_TYPE_SINGLE = "3";
constexpr const char* FIELD_TYPE_DOUBLE = "4";
constexpr const char* FIELD_TYPE_DATE = "5";
constexpr const char* FIELD_TYPE_TEXT = "6";

constexpr const char* KEY_COLUMN = "PT_ID";
constexpr const char* FEATURE_KEY_COLUMN = "GIS_KEY";

// The code of a database field type; "" for the types no value is written to.
CString FieldTypeCodeOf(short daoType);
// "4" for a real number, "2" for an integer, "6" for anything else.
CString FieldTypeCodeOfValue(const char* value);
// The wider of two of "2", "4" and "6".
CString WidenFieldType(const CString& current, const CString& candidate);

// What a field of type `code` receives for `value`; nothing for a date that
// does not parse and for the types without a code. An empty value clears the
// field: null for numbers and dates, "" for texts, No for a Boolean.
std::optional<COleVariant> FieldValueOf(const CString& code, const CString& value);

// The key of a table row by its PT_ID and GIS_KEY, compared as the database
// compares texts: without regard to case.
std::string NoteRowKey(const CString& pointId, const CString& feature);

// How the import creates a field of type `code`: Long for "2", Double for
// "4", otherwise Text 255 that takes empty texts unless it is PT_ID or GIS_KEY.
CDaoFieldInfo ImportFieldInfo(const CString& name, const CString& code);

// Field name (upper case) -> type code, in the order of entry.
class CFieldTypeMap {
 public:
  bool Contains(const CString& name) const;
  CString CodeOf(const CString& name) const;
  void Set(const CString& name, const CString& code);  // appends a new name
  void Remove(const CString& name);
  const std::vector<std::pair<CString, CString>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<CString, CString>> entries_;
};

// The type map of a feature: PT_ID and GIS_KEY as text, the file's field names
// as Long, then widened by the non-empty values of the feature's records.
CFieldTypeMap BuildFieldTypeMap(const CString& feature, const std::vector<CString>& fileFields,
                                const std::vector<NoteRecord>& records);

struct FeatureImportReport {
  bool tableCreated = false;
  std::vector<CString> skippedFields;  // names that are no valid field names
  int recordsStored = 0;
};

// Stores the records of `feature` (records of other features are passed
// over) in its table, which is created when `tableExists` is false.
// `recordDone` runs after each of the feature's records.
FeatureImportReport ImportFeatureRecords(CDaoDatabase& database, const CString& feature,
                                         const std::vector<CString>& fileFields, const std::vector<NoteRecord>& records,
                                         bool tableExists, const std::function<void()>& recordDone);

// Makes PT_ID and GIS_KEY text columns of `table`. A column of another type
// keeps each row's value as text (an empty one becomes NewTimeKey() for PT_ID
// and the table's name for GIS_KEY); a missing column is added and its rows
// are numbered 1, 2, 3 ... Values move within their own row, never by row
// order. Runs inside the caller's transaction.
void EnsureKeyColumns(CDaoDatabase& database, const CString& table);

// The import log of a note file: beside it, its name with "log" for its last
// three characters, in lower case (the folder keeps its case).
CString ImportLogPath(const CString& notePath);
// Adds `line` at the end of the import log, keeping every earlier entry of
// more than two characters with an empty line after it. The log is rewritten
// through a temporary file; false when it cannot be.
bool AppendImportLog(const CString& notePath, const CString& line);
