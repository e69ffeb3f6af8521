#include "prompting/feature.h"

#include <algorithm>

#include "core/db/dbcheck.h"
#include "core/db/dbodbc.h"

namespace {

constexpr const char* EQUATION_PREFIX = "$EQN";
constexpr const char* DESCRIPTION_CODE = "$EQN=$DSC";

CString TextOf(const COleVariant& value) { return value.IsText() ? CString(value.Text()) : value.ToString(); }

CString FieldText(CDaoRecordset& records, const char* column) { return TextOf(records.GetFieldValue(column)); }

bool Contains(const std::vector<CString>& list, const CString& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// The point value of a GPS code, and whether operation 1 gave it.
struct GpsCode {
  const char* code;
  bool GpsGiven::*given;
};
constexpr GpsCode GPS_CODES[] = {
    {"$EQN=$LAT", &GpsGiven::latitude},      {"$EQN=$LON", &GpsGiven::longitude},
    {"$EQN=$REL", &GpsGiven::rawElevation},  {"$EQN=$HGT", &GpsGiven::rodHeight},
    {"$EQN=$HRM", &GpsGiven::horizontalRms}, {"$EQN=$VRM", &GpsGiven::verticalRms},
};

CString FirstNonEmpty(const CString& a, const CString& b) { return a.IsEmpty() ? b : a; }

}  // namespace

DecodedFieldName DecodeFieldName(const CString& fieldName) {
  DecodedFieldName decoded;
  CString rest = fieldName;
  if (rest.Left(1) == "~") {
    rest = rest.Mid(1);
    decoded.required = 1;
  }
  if (rest.Left(2) == "..") {
    rest = rest.Mid(2);
    decoded.type = FIELD_REAL;
  } else if (rest.Left(1) == ".") {
    rest = rest.Mid(1);
    decoded.type = FIELD_INT;
  }
  decoded.name = rest;
  return decoded;
}

bool HasSpecialDefault(const PromptFieldRow& row) {
  return !row.listValues.IsEmpty() && row.defaultValue.Left(4) == EQUATION_PREFIX;
}

ValueCell ValueCellOf(const PromptFieldRow& row, int type) {
  if (row.listValues.IsEmpty()) return type == FIELD_CHAR ? ValueCell::TextEdit : ValueCell::NumberEdit;
  if (!HasSpecialDefault(row)) return ValueCell::PickList;
  return row.defaultValue == DESCRIPTION_CODE ? ValueCell::DescriptionEdit : ValueCell::Computed;
}

std::vector<CString> PickListItems(const CString& listValues) {
  std::vector<CString> items;
  int start = 0;
  for (int comma; (comma = listValues.Find(',', start)) >= 0; start = comma + 1)
    items.push_back(listValues.Mid(start, comma - start));
  items.push_back(listValues.Mid(start));
  return items;
}

bool IsRecordedCode(const CString& code) {
  return code == "$EQN=$DSC" || code == "$EQN=$DAT" || code == "$EQN=$TIM" || code == "$EQN=$INS";
}

std::optional<CString> SpecialCellText(const CString& code, const SpecialCodeContext& context,
                                       const std::vector<NamedValue>& fields) {
  CString text;
  if (code == "$EQN=$DSC") return FirstNonEmpty(context.storedDescription, context.pointDescription);
  if (code == "$EQN=$DAT") {
    text.Format("%d/%d/%d", context.now.tm_mon + 1, context.now.tm_mday, context.now.tm_year + 1900);
    return FirstNonEmpty(context.storedDate, text);
  }
  if (code == "$EQN=$TIM") {
    text.Format("%d:%d:%d", context.now.tm_hour, context.now.tm_min, context.now.tm_sec);
    return FirstNonEmpty(context.storedTime, text);
  }
  if (code == "$EQN=$INS") return FirstNonEmpty(context.storedInstrument, context.instrument);
  for (const GpsCode& gps : GPS_CODES) {
    if (code == gps.code && !(context.given.*gps.given)) return std::nullopt;
  }
  if (!IsReadableExpression(code)) return CString();
  return EvaluateExpression(code, context.point, fields);
}

// ---- template queries ---------------------------------------------------------------------

std::vector<CString> ReadFeatureNames(CDaoDatabase& templateDb) {
  std::vector<CString> names;
  CDaoRecordset records(&templateDb);
  records.Open(dbOpenDynaset, "SELECT [GIS_NAME] FROM [KGIS_SMART_PROMPTING]");
  for (; !records.IsEOF(); records.MoveNext()) {
    CString name = UpperCopy(FieldText(records, "GIS_NAME"));
    if (!Contains(names, name)) names.push_back(name);
  }
  records.Close();
  return names;
}

std::vector<PromptFieldRow> ReadPromptFieldRows(CDaoDatabase& templateDb, const CString& gisName) {
  std::vector<PromptFieldRow> rows;
  CDaoRecordset records(&templateDb);
  records.Open(dbOpenDynaset,
               "SELECT [FIELD_NAME], [FIELD_PROMPT], [DEFAULT_VALUE], [LIST_VALUES] FROM [KGIS_SMART_PROMPTING] "
               "WHERE [GIS_NAME] = ?",
               {COleVariant(gisName)});
  for (; !records.IsEOF(); records.MoveNext()) {
    rows.push_back({FieldText(records, "FIELD_NAME"), FieldText(records, "FIELD_PROMPT"),
                    FieldText(records, "DEFAULT_VALUE"), FieldText(records, "LIST_VALUES")});
  }
  records.Close();
  return rows;
}

CString LinkedTableName(CDaoDatabase& templateDb, const CString& gisName) {
  CString table;
  CDaoRecordset records(&templateDb);
  records.Open(dbOpenDynaset, "SELECT [TABLE_NAME] FROM [KGIS_LINKS] WHERE [GIS_NAME] = ?", {COleVariant(gisName)});
  if (!records.IsEOF()) table = FieldText(records, "TABLE_NAME");
  records.Close();
  return table.IsEmpty() ? gisName : table;
}

bool ReadCurrentLink(CDaoDatabase& templateDb, CString& gisName, CString& tableName) {
  CDaoRecordset records(&templateDb);
  records.Open(dbOpenDynaset, "SELECT [GIS_NAME], [TABLE_NAME] FROM [KGIS_LINKS] WHERE [IS_CURRENT] = 'YES'");
  bool found = !records.IsEOF();
  if (found) {
    gisName = FieldText(records, "GIS_NAME");
    tableName = FieldText(records, "TABLE_NAME");
  }
  records.Close();
  return found;
}

namespace {

constexpr long TEXT_ATTRIBUTES = dbVariableField | dbUpdatableField;
constexpr long TEXT_SIZE = 255;

}  // namespace

bool CreateLinksTableIfMissing(CDaoDatabase& templateDb) {
  if (Contains(UserTableNames(templateDb), "KGIS_LINKS")) return false;
  CDaoTableDef table(&templateDb);
  table.Create("KGIS_LINKS");
  table.CreateField("GIS_NAME", dbText, TEXT_SIZE, TEXT_ATTRIBUTES);
  table.CreateField("TABLE_NAME", dbText, TEXT_SIZE, TEXT_ATTRIBUTES);
  CDaoFieldInfo lpn;
  lpn.m_strName = "LPN_NAME";
  lpn.m_nType = dbText;
  lpn.m_lSize = TEXT_SIZE;
  lpn.m_lAttributes = TEXT_ATTRIBUTES;
  lpn.m_bAllowZeroLength = TRUE;
  table.CreateField(lpn);
  CDaoFieldInfo current;
  current.m_strName = "IS_CURRENT";
  current.m_nType = dbText;
  current.m_lSize = TEXT_SIZE;
  current.m_lAttributes = TEXT_ATTRIBUTES;
  current.m_strValidationRule = "\"YES\" Or \"NO\"";
  current.m_strDefaultValue = "NO";
  table.CreateField(current);
  table.Append();
  table.Close();
  return true;
}

bool PrepareTemplateTables(CDaoDatabase& templateDb, int& tableCount) {
  tableCount = 0;
  std::vector<CString> tables = UserTableNames(templateDb);
  if (Contains(tables, "KGIS_SMART_PROMPTING")) ++tableCount;
  if (Contains(tables, "KGIS_LINKS")) ++tableCount;
  if (CreateLinksTableIfMissing(templateDb)) ++tableCount;
  return tableCount == 2;
}

// ---- the stored record ---------------------------------------------------------------------

const COleVariant* StoredRecord::Value(const CString& column) const {
  auto at = std::find(columns.begin(), columns.end(), column);
  return at == columns.end() ? nullptr : &values[static_cast<size_t>(at - columns.begin())];
}

CString StoredRecord::Text(const CString& column) const {
  const COleVariant* value = Value(column);
  return value ? TextOf(*value) : CString();
}

void OpenOutputDatabase(CDaoDatabase& database, const CString& outputDatabase) {
  if (database.IsOpen()) database.Close();
  CString connect;
  if (LookUpOdbcConnect(outputDatabase, &connect)) {
    database.Open("", FALSE, FALSE, connect);
    RememberOdbcConnection(&database);
  } else {
    database.Open(outputDatabase, FALSE, FALSE, "");
  }
}

namespace {

// The name under which the table definition of `table` is listed, or "".
CString FindTableDefinition(CDaoDatabase& output, const CString& table) {
  short count = output.GetTableDefCount();
  for (int i = 0; i < count; ++i) {
    CDaoTableDefInfo info;
    output.GetTableDefInfo(i, info, AFX_DAO_SECONDARY_INFO);
    CString name = info.m_strName;
    if (IsUserTableOfOwner(name, info, &output) && IsSameTableName(name, table)) return info.m_strName;
  }
  return CString();
}

}  // namespace

std::optional<std::vector<CString>> ReadOutputColumns(CDaoDatabase& output, const CString& table) {
  if (FindTableDefinition(output, table).IsEmpty()) return std::nullopt;
  CDaoTableDef definition(&output);
  definition.Open(QualifyOdbcTableName(table, &output));
  std::vector<CString> columns;
  short count = definition.GetFieldCount();
  for (int i = 0; i < count; ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    columns.push_back(UpperCopy(info.m_strName));
  }
  definition.Close();
  return columns;
}

namespace {

short KeyColumnType(CDaoDatabase& output, const CString& table, const CString& keyField) {
  CDaoTableDef definition(&output);
  definition.Open(QualifyOdbcTableName(table, &output));
  short type = 0;
  short count = definition.GetFieldCount();
  for (int i = 0; i < count; ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    if (UpperCopy(info.m_strName) == UpperCopy(keyField)) type = info.m_nType;
  }
  definition.Close();
  return type;
}

}  // namespace

StoredRecord FindStoredRecord(CDaoDatabase& output, bool odbc, const CString& table, const CString& keyField,
                              const CString& keyValue, const CString& gisName) {
  StoredRecord record;
  std::optional<std::vector<CString>> columns = ReadOutputColumns(output, table);
  CString key = UpperCopy(keyField);
  if (!columns || !Contains(*columns, key) || KeyColumnType(output, table, keyField) != dbText) return record;
  bool withGisKey = Contains(*columns, "GIS_KEY");
  std::vector<RecordCondition> conditions =
      odbc ? OdbcRecordConditions(output, table, key, keyValue, withGisKey, gisName)
           : std::vector<RecordCondition>{KeyCondition(output, key, keyValue, withGisKey, gisName)};
  if (conditions.empty()) return record;
  CDaoRecordset records(&output);
  records.Open(dbOpenDynaset,
               "SELECT * FROM " + output.QuoteIdentifier(QualifyOdbcTableName(table, &output)) + conditions[0].where,
               conditions[0].parameters, odbc ? dbSQLPassThrough : 0);
  if (!records.IsEOF()) {
    record.found = true;
    short count = records.GetFieldCount();
    for (int i = 0; i < count; ++i) {
      CDaoFieldInfo info;
      records.GetFieldInfo(i, info);
      record.columns.push_back(UpperCopy(info.m_strName));
      record.values.push_back(records.GetFieldValue(i));
    }
  }
  records.Close();
  return record;
}

RecordCondition KeyCondition(CDaoDatabase& database, const CString& keyColumn, const COleVariant& keyValue,
                             bool withGisKey, const COleVariant& gisName) {
  RecordCondition condition;
  condition.where = " WHERE " + database.QuoteIdentifier(keyColumn) + " = ?";
  condition.parameters.push_back(keyValue);
  if (withGisKey) {
    condition.where += " AND " + database.QuoteIdentifier("GIS_KEY") + " = ?";
    condition.parameters.push_back(gisName);
  }
  return condition;
}

// Data sources differ in their functions and in how they compare texts, so
// the key and the feature are compared here, in upper case, and each stored
// pair that matches gives an exact condition.
std::vector<RecordCondition> OdbcRecordConditions(CDaoDatabase& database, const CString& table,
                                                  const CString& keyColumn, const CString& keyValue, bool withGisKey,
                                                  const CString& gisName) {
  CString columns = database.QuoteIdentifier(keyColumn);
  if (withGisKey) columns += ", " + database.QuoteIdentifier("GIS_KEY");
  CDaoRecordset records(&database);
  records.Open(dbOpenSnapshot,
               "SELECT " + columns + " FROM " + database.QuoteIdentifier(QualifyOdbcTableName(table, &database)), {},
               dbSQLPassThrough);
  std::vector<std::pair<CString, CString>> matches;
  for (; !records.IsEOF(); records.MoveNext()) {
    COleVariant key = records.GetFieldValue(0);
    COleVariant feature = withGisKey ? records.GetFieldValue(1) : COleVariant();
    if (key.IsNull() || (withGisKey && feature.IsNull())) continue;
    std::pair<CString, CString> pair{TextOf(key), withGisKey ? TextOf(feature) : CString()};
    if (UpperCopy(pair.first) != UpperCopy(keyValue) || (withGisKey && UpperCopy(pair.second) != UpperCopy(gisName)))
      continue;
    if (std::find(matches.begin(), matches.end(), pair) == matches.end()) matches.push_back(pair);
  }
  records.Close();
  std::vector<RecordCondition> conditions;
  for (const auto& [key, feature] : matches)
    conditions.push_back(KeyCondition(database, keyColumn, COleVariant(key), withGisKey, COleVariant(feature)));
  return conditions;
}
