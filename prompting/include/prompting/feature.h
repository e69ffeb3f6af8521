// A feature of the template as the prompting dialog shows it: its field rows
// from KGIS_SMART_PROMPTING, the output table that KGIS_LINKS names for it,
// the stored record of the surveyed object, and the defaults of the special
// codes.
#pragma once

#include <ctime>
#include <optional>
#include <vector>

#include "dao/dao.h"
#include "mfc/cstring.h"
#include "prompting/equation.h"

enum FieldType : int { FIELD_CHAR = 0, FIELD_INT = 1, FIELD_REAL = 2 };

// A FIELD_NAME without its prefixes: "~" required, then ".." Real or "." Int.
struct DecodedFieldName {
  CString name;
  int type = FIELD_CHAR;
  int required = 0;
};
DecodedFieldName DecodeFieldName(const CString& fieldName);

// One PromptField row of the template, Null columns read as "".
struct PromptFieldRow {
  CString fieldName;
  CString prompt;
  CString defaultValue;
  CString listValues;
};

// The value cell of a field row.
enum class ValueCell {
  NumberEdit,       // no pick list, Int or Real
  TextEdit,         // no pick list, Char
  PickList,         // items from LIST_VALUES, showing DEFAULT_VALUE
  DescriptionEdit,  // "$EQN=$DSC" with a pick list: editable text
  Computed,         // another "$EQN" default with a pick list: read-only
};
ValueCell ValueCellOf(const PromptFieldRow& row, int type);
// TRUE for the rows whose default is a special code or an expression.
bool HasSpecialDefault(const PromptFieldRow& row);
// The pick list's items, in order; an empty part gives an empty item.
std::vector<CString> PickListItems(const CString& listValues);

// ---- special codes -----------------------------------------------------------------

// The codes whose cell takes the record's stored column of that name.
bool IsRecordedCode(const CString& code);  // $EQN=$DSC, $DAT, $TIM, $INS (upper case)

// Which GPS values operation 1 was given.
struct GpsGiven {
  bool latitude = false;
  bool longitude = false;
  bool rawElevation = false;
  bool rodHeight = false;
  bool horizontalRms = false;
  bool verticalRms = false;
};

// What the special codes read besides the grid.
struct SpecialCodeContext {
  PointValues point;
  GpsGiven given;
  CString pointDescription;
  CString instrument;
  std::tm now{};
  // The loaded record's DESCRIPTION, DATE, TIME and INSTRUMENT values.
  CString storedDescription, storedDate, storedTime, storedInstrument;
};

// The text for a cell whose default is `code` (upper case); nothing when the
// cell keeps its text (a GPS code whose value was not given).
std::optional<CString> SpecialCellText(const CString& code, const SpecialCodeContext& context,
                                       const std::vector<NamedValue>& fields);

// ---- template queries ------------------------------------------------------------------

// The feature names of KGIS_SMART_PROMPTING, upper-cased, each once.
std::vector<CString> ReadFeatureNames(CDaoDatabase& templateDb);
std::vector<PromptFieldRow> ReadPromptFieldRows(CDaoDatabase& templateDb, const CString& gisName);
// The TABLE_NAME of the first KGIS_LINKS row of the feature, else the feature.
CString LinkedTableName(CDaoDatabase& templateDb, const CString& gisName);
// The first KGIS_LINKS row whose IS_CURRENT is "YES": feature and table.
bool ReadCurrentLink(CDaoDatabase& templateDb, CString& gisName, CString& tableName);
// Makes KGIS_LINKS in a template that lacks it; TRUE when it was made.
bool CreateLinksTableIfMissing(CDaoDatabase& templateDb);
// TRUE when the template has KGIS_SMART_PROMPTING (and, after the call, KGIS_LINKS).
bool PrepareTemplateTables(CDaoDatabase& templateDb, int& tableCount);

// ---- the stored record -------------------------------------------------------------------

struct StoredRecord {
  bool found = false;
  std::vector<CString> columns;     // upper-cased, in the table's order
  std::vector<COleVariant> values;  // one per column
  const COleVariant* Value(const CString& column) const;
  CString Text(const CString& column) const;  // Null and missing give ""
};

// The upper-cased column names of `table` in the open output database, or
// nothing when it has no such user table.
std::optional<std::vector<CString>> ReadOutputColumns(CDaoDatabase& output, const CString& table);
// The record of `keyValue` (and `gisName` when the table has GIS_KEY). A key
// column that is not text finds nothing and is left as it is. Through ODBC
// the key and GIS_KEY compare in upper case.
StoredRecord FindStoredRecord(CDaoDatabase& output, bool odbc, const CString& table, const CString& keyField,
                              const CString& keyValue, const CString& gisName);

// The condition " WHERE key = ? [AND GIS_KEY = ?]" on a record, with its
// parameters: exact values (a database file compares texts without regard
// to case).
struct RecordCondition {
  CString where;
  std::vector<COleVariant> parameters;
};
RecordCondition KeyCondition(CDaoDatabase& database, const CString& keyColumn, const COleVariant& keyValue,
                             bool withGisKey, const COleVariant& gisName);
// Through ODBC: one exact condition per stored key (and GIS_KEY) that equals
// the wanted ones in upper case.
std::vector<RecordCondition> OdbcRecordConditions(CDaoDatabase& database, const CString& table,
                                                  const CString& keyColumn, const CString& keyValue, bool withGisKey,
                                                  const CString& gisName);
// The open output database: by its connect string (remembered for the
// source) or by its path.
void OpenOutputDatabase(CDaoDatabase& database, const CString& outputDatabase);
