/*
 * Checks a filled-in record and writes it to the output database, then notes in the template which
 * feature and table are current. A caller first runs CheckRecordToSave, then WriteRecord, then
 * MarkCurrentLink on the same database object. WriteRecord opens or creates the output, brings the
 * table up to the wanted columns, and only then replaces the row through ODBC or edits it in a
 * database file. Both ways draw their values from Assignments and work in a transaction. After a
 * DAO failure they roll back and pass the exception on to the caller, who has to delete it.
 */
#include "prompting/record_save.h"

#include <algorithm>
#include <cstdlib>

#include "core/db/dbfeature_name.h"
#include "core/db/dbodbc.h"
#include "core/paths.h"
#include "prompting/feature.h"
#include "prompting/number_text.h"

namespace {

constexpr long TEXT_ATTRIBUTES = dbVariableField | dbUpdatableField;
constexpr long NUMBER_ATTRIBUTES = dbUpdatableField;
constexpr long TEXT_SIZE = 255;
constexpr int IMAGE_LABEL_PREFIX_LENGTH = 11;  // "IMAGE_KGIS/"
constexpr const char* LABEL_PREFIX = "LABEL/";
constexpr const char* GIS_KEY = "GIS_KEY";

// `list` holds upper-cased names.
bool ContainsNoCase(const std::vector<CString>& list, const CString& name) {
  return std::find(list.begin(), list.end(), UpperCopy(name)) != list.end();
}

// Cuts the 11-character prefix: "IMAGE_KGIS/PHOTO" gives "LABEL/PHOTO".
CString LabelColumn(const CString& imageLabel) { return LABEL_PREFIX + imageLabel.Mid(IMAGE_LABEL_PREFIX_LENGTH); }

// Counts on the field rows standing before the image rows, as SaveRows builds them; without an
// image row the result is rows.end().
std::vector<SaveRow>::const_iterator EndOfFieldRows(const std::vector<SaveRow>& rows) {
  return std::find_if(rows.begin(), rows.end(), [](const SaveRow& row) { return row.image; });
}

// ---- the table ---------------------------------------------------------------------------

struct Column {
  CString name;
  short type = dbText;
};

// The key, GIS_KEY, one column per named row, then the label columns; each
// name once, whatever its case.
std::vector<Column> WantedColumns(const RecordToSave& record) {
  std::vector<Column> columns = {{UpperCopy(record.keyField), dbText}, {GIS_KEY, dbText}};
  // The first row of a name sets the column type. Type 0 and images give text, 1 a Long, anything
  // else a Double; rows without a name get no column.
  auto add = [&](const CString& name, short type) {
    bool known = std::any_of(columns.begin(), columns.end(),
                             [&](const Column& c) { return UpperCopy(c.name) == UpperCopy(name); });
    if (!name.IsEmpty() && !known) columns.push_back({name, type});
  };
  for (const SaveRow& row : record.rows)
    add(row.name, row.image || row.type == 0 ? dbText : row.type == 1 ? dbLong : dbDouble);
  for (const auto& [label, text] : record.imageLabels) add(LabelColumn(label), dbText);
  return columns;
}

// Text columns take empty texts, so a cleared value is stored as typed.
void CreateColumn(CDaoTableDef& table, const Column& column, bool isKey) {
  CDaoFieldInfo info;
  info.m_strName = column.name;
  info.m_nType = column.type;
  info.m_lSize = column.type == dbText ? TEXT_SIZE : column.type == dbLong ? 4 : 8;
  info.m_lAttributes = column.type == dbText ? TEXT_ATTRIBUTES : NUMBER_ATTRIBUTES;
  info.m_bAllowZeroLength = column.type == dbText && !isKey;
  table.CreateField(info);
}

// Makes the table or adds what it lacks; TRUE when GIS_KEY was added to a
// table that was there.
bool PrepareTable(CDaoDatabase& database, const RecordToSave& record) {
  std::vector<Column> wanted = WantedColumns(record);
  std::optional<std::vector<CString>> existing = ReadOutputColumns(database, record.tableName);
  CDaoTableDef table(&database);
  if (!existing) {
    table.Create(record.tableName);
    for (size_t i = 0; i < wanted.size(); ++i) CreateColumn(table, wanted[i], i == 0);
    // Append is what puts the new definition, with its fields, into the database.
    table.Append();
    table.Close();
    return false;
  }
  table.Open(QualifyOdbcTableName(record.tableName, &database));
  bool gisKeyAdded = false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    // Columns that are there keep their type, even where the record now asks for another.
    if (ContainsNoCase(*existing, wanted[i].name)) continue;
    CreateColumn(table, wanted[i], i == 0);
    if (wanted[i].name == GIS_KEY) gisKeyAdded = true;
  }
  table.Close();
  return gisKeyAdded;
}

// ---- the values ------------------------------------------------------------------------------

// An empty number is Null: for survey data an empty value is not zero.
// Int cells passed the check within 32 bits; a Real cell keeps its whole
// range (the check's reading stops at the 32-bit limit for integer texts).
COleVariant ValueOf(const SaveRow& row) {
  if (row.image || row.type == 0) return COleVariant(row.value);
  // Tested before parsing, because ParseNumberText reads an empty text as the integer 0.
  if (row.value.IsEmpty()) return COleVariant::Null();
  double number = 0.0;
  int kind = ParseNumberText(row.value, &number);
  if (row.type == 1) return COleVariant(static_cast<long>(number));
  // "3000000000" exceeds 32 bits: kind is 1 and number 2147483647, so strtod reads the text again
  // and gives 3000000000.
  return COleVariant(kind == 2 ? number : std::strtod(row.value, nullptr));
}

struct Assignment {
  CString column;
  COleVariant value;
};

// The key and GIS_KEY, then each named row's value (a field named as the key
// or GIS_KEY does not change the record's identity; of two rows of one name
// the later wins), then the label texts that are not empty.
std::vector<Assignment> Assignments(const RecordToSave& record, const CString& keyValue, const CString& gisName) {
  std::vector<Assignment> list = {{UpperCopy(record.keyField), COleVariant(keyValue)}, {GIS_KEY, COleVariant(gisName)}};
  // Names are compared in upper case, so "Height" and "HEIGHT" share one entry; a column listed
  // twice would break the INSERT built from this list.
  auto set = [&](const CString& column, COleVariant value) {
    CString upper = UpperCopy(column);
    if (upper == list[0].column || upper == GIS_KEY) return;
    auto same =
        std::find_if(list.begin(), list.end(), [&](const Assignment& a) { return UpperCopy(a.column) == upper; });
    if (same != list.end()) same->value = std::move(value);
    else list.push_back({column, std::move(value)});
  };
  for (const SaveRow& row : record.rows) {
    if (!row.name.IsEmpty()) set(row.name, ValueOf(row));
  }
  for (const auto& [label, text] : record.imageLabels) {
    if (!text.IsEmpty()) set(LabelColumn(label), COleVariant(text));
  }
  return list;
}

CString TableSqlName(CDaoDatabase& database, const CString& table) {
  return database.QuoteIdentifier(QualifyOdbcTableName(table, &database));
}

// No WHERE is needed: this runs only after the column was added, when no row has a value in it
// yet.
void BackFillGisKey(CDaoDatabase& database, bool odbc, const CString& table, const CString& gisName) {
  database.Execute("UPDATE " + TableSqlName(database, table) + " SET " + database.QuoteIdentifier(GIS_KEY) + " = ?",
                   {COleVariant(gisName)}, dbFailOnError | (odbc ? dbSQLPassThrough : 0));
}

// Looks for the key alone, whatever the GIS_KEY, so an automatic key is unique in the whole table.
bool KeyIsTaken(CDaoDatabase& database, bool odbc, const RecordToSave& record, const CString& key) {
  CString column = database.QuoteIdentifier(UpperCopy(record.keyField));
  CDaoRecordset records(&database);
  records.Open(dbOpenSnapshot,
               "SELECT " + column + " FROM " + TableSqlName(database, record.tableName) + " WHERE " + column + " = ?",
               {COleVariant(key)}, odbc ? dbSQLPassThrough : 0);
  bool taken = !records.IsEOF();
  records.Close();
  return taken;
}

// "1700000000" -> "1700000000-2", "1700000000-2" -> "1700000000-3".
CString NextSuffixedKey(const CString& key) {
  int dash = key.Find('-');
  int suffix = dash < 0 ? 1 : std::atoi(key.Mid(dash + 1));
  CString next;
  next.Format("%s-%d", (dash < 0 ? key : key.Left(dash)).GetString(), suffix + 1);
  return next;
}

// An automatic key is the time of the save, which another process may have
// saved under in the same second: inside the transaction the next free suffix
// is taken, so that record is never edited.
CString FreeKey(CDaoDatabase& database, bool odbc, const RecordToSave& record, CString key) {
  // A given key stands even when it is taken: it names the record to be replaced or edited.
  if (!record.automaticKey) return key;
  while (KeyIsTaken(database, odbc, record, key)) key = NextSuffixedKey(key);
  return key;
}

// Through ODBC the record is replaced: delete, then insert, in one
// transaction, so a failed insert keeps the earlier record.
CString ReplaceOdbcRecord(CDaoDatabase& database, const RecordToSave& record, CString key, const CString& gisName) {
  CString table = TableSqlName(database, record.tableName);
  std::vector<RecordCondition> earlier;
  // The conditions that find the earlier record are worked out before the transaction. An
  // automatic key names a new record, so there is nothing to delete.
  if (!record.automaticKey)
    earlier = OdbcRecordConditions(database, record.tableName, UpperCopy(record.keyField), key, true, gisName);
  database.BeginTrans();
  try {
    key = FreeKey(database, true, record, key);
    CString columns, marks;
    std::vector<COleVariant> values;
    // Columns, marks and values grow in the same order, because each ? takes its parameter by
    // position: two assignments give "?, ?" and two values.
    for (const Assignment& a : Assignments(record, key, gisName)) {
      columns += (columns.IsEmpty() ? "" : ", ") + database.QuoteIdentifier(a.column);
      marks += marks.IsEmpty() ? "?" : ", ?";
      values.push_back(a.value);
    }
    for (const RecordCondition& condition : earlier)
      database.Execute("DELETE FROM " + table + condition.where, condition.parameters,
                       dbFailOnError | dbSQLPassThrough);
    database.Execute("INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")", values,
                     dbFailOnError | dbSQLPassThrough);
    database.CommitTrans();
  } catch (CDaoException*) {
    // The bare throw passes on the same exception object; deleting it here would leave the caller
    // with a dangling pointer.
    database.Rollback();
    throw;
  }
  return key;
}

// In a database file the record is edited in place, or added.
CString WriteMdbRecord(CDaoDatabase& database, const RecordToSave& record, bool gisKeyAdded) {
  CString key = record.keyValue;
  database.BeginTrans();
  try {
    key = FreeKey(database, false, record, key);
    // Built after FreeKey, so that an automatic key finds no record and goes on to AddNew.
    RecordCondition condition =
        KeyCondition(database, UpperCopy(record.keyField), COleVariant(key), !gisKeyAdded, COleVariant(record.gisName));
    CDaoRecordset records(&database);
    records.Open(dbOpenDynaset, "SELECT * FROM " + TableSqlName(database, record.tableName) + condition.where,
                 condition.parameters);
    if (records.IsEOF()) records.AddNew();
    else records.Edit();
    // Columns of the table that the record does not name keep their values in an edited row,
    // unlike in a row replaced through ODBC.
    for (const Assignment& a : Assignments(record, key, record.gisName)) records.SetFieldValue(a.column, a.value);
    records.Update();
    records.Close();
    database.CommitTrans();
  } catch (CDaoException*) {
    database.Rollback();
    throw;
  }
  return key;
}

}  // namespace

// Returns the first fault, with its row counted from 0, or -1 when it concerns the feature name.
// Empty required values are looked for in all field rows first: a gap in row 5 is reported before
// a bad number in row 1. When the rows pass, the message is that of the name check, and the caller
// takes an empty one as no fault.
SaveFault CheckRecordToSave(const std::vector<SaveRow>& rows, const CString& tableName) {
  auto end = EndOfFieldRows(rows);
  auto named = [](const SaveRow& row) { return !row.name.IsEmpty(); };
  auto faultAt = [&](auto row, const CString& message) {
    return SaveFault{message, static_cast<int>(row - rows.begin())};
  };
  for (auto row = rows.begin(); row != end; ++row) {
    if (named(*row) && row->required && row->value.IsEmpty())
      return faultAt(row, "Attribute " + row->name + " must be set!");
  }
  for (auto row = rows.begin(); row != end; ++row) {
    if (!named(*row) || row->value.IsEmpty() || row->type == 0) continue;
    double number = 0.0;
    int kind = ParseNumberText(row->value, &number);
    // "12" gives kind 2 and passes; "1.5" and "3000000000" give kind 1 and are refused here,
    // though a Real row takes them.
    if (row->type == 1 && kind != 2)
      return faultAt(
          row, "Attribute " + row->name + " must be an integer value!\n(From -2 147 483 648 through 2 147 483 647)");
    if (row->type == 2 && kind == 0)
      return faultAt(row, "Attribute " + row->name + " must be a real value!\n(From -1.7E+308 through 1.7E+308)");
  }
  return SaveFault{FeatureNameErrorMessage(tableName), -1};
}

void WriteRecord(CDaoDatabase& database, const RecordToSave& record, CString& savedGisName, CString* savedKey) {
  bool odbc = IsOdbcConnectText(UpperCopy(record.outputDatabase));
  if (database.IsOpen()) database.Close();
  if (odbc || FileExists(record.outputDatabase)) OpenOutputDatabase(database, record.outputDatabase);
  else database.Create(record.outputDatabase, dbLangGeneral, dbVersion30);
  // The table is prepared and back-filled before the write starts its transaction, so a failed
  // write leaves the added columns in place.
  bool gisKeyAdded = PrepareTable(database, record);
  // Through ODBC the feature name and the key are stored in upper case; the caller gets back the
  // name as stored.
  savedGisName = odbc ? UpperCopy(record.gisName) : record.gisName;
  if (gisKeyAdded) BackFillGisKey(database, odbc, record.tableName, savedGisName);
  CString key = odbc ? ReplaceOdbcRecord(database, record, UpperCopy(record.keyValue), savedGisName)
                     : WriteMdbRecord(database, record, gisKeyAdded);
  if (savedKey) *savedKey = key;
}

void MarkCurrentLink(CDaoDatabase& database, const CString& templatePath, const CString& gisName,
                     const CString& tableName) {
  if (database.IsOpen()) database.Close();
  database.Open(templatePath, FALSE, FALSE, "");
  database.BeginTrans();
  try {
    // Clearing the old mark and setting the new one belong in one transaction: a failure between
    // them would otherwise leave no link current.
    database.Execute("UPDATE [KGIS_LINKS] SET [IS_CURRENT] = 'NO' WHERE [IS_CURRENT] = 'YES'");
    CDaoRecordset links(&database);
    links.Open(dbOpenDynaset, "SELECT * FROM [KGIS_LINKS] WHERE [GIS_NAME] = ? AND [TABLE_NAME] = ?",
               {COleVariant(gisName), COleVariant(tableName)});
    if (links.IsEOF()) {
      links.AddNew();
      links.SetFieldValue("GIS_NAME", COleVariant(gisName));
      links.SetFieldValue("TABLE_NAME", COleVariant(tableName));
    } else {
      links.Edit();
    }
    links.SetFieldValue("IS_CURRENT", "YES");
    links.Update();
    links.Close();
    database.CommitTrans();
  } catch (CDaoException*) {
    database.Rollback();
    throw;
  }
}
