// The records pass of the import: the output table made to hold every
// attribute, one row per imported record upserted by PT_ID, and the feature
// added to the template; with the normalisation of the attribute texts.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_set>

#include "arx/ads.h"
#include "core/db/dbcheck.h"
#include "core/db/dberror.h"
#include "core/drawing_names.h"
#include "import_internal.h"
#include "shapefile/shp_import.h"

namespace shp_import {
namespace {

// Stores the attributes of the imported records in the output database and registers the table as
// a feature in the template database. The field list of the .dbf is first matched against the
// table, which settles what is written; the rows then follow in one transaction. The table's text
// columns are read back afterwards and become the feature's prompts. The order matters, since the
// insert statement and its values both rely on the settled write flags. Attribute texts are
// normalised by field kind on their way into a row.
constexpr const char* KEY_COLUMN = "PT_ID";
constexpr const char* TABLE_COLUMN = "GIS_KEY";
// The largest size a DAO text column can have.
constexpr long TEXT_SIZE = 255;
constexpr const char* RECORD_PADDING = "                                                                            ";

// Changes ASCII letters alone, whatever the locale. Column names are compared after this step, so
// both sides of a lookup must go through it.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// A .dbf field the rows receive: its column and its kind.
struct AttributeColumn {
  int field = 0;
  int kind = DBF_STRING;
  std::string column;  // upper-cased field name
  // Cleared by PrepareTable for columns that must not be filled. InsertSql, InsertRow and WriteRow
  // all have to honour it.
  bool write = true;
};

std::vector<AttributeColumn> AttributeColumns(DbfHandle* dbf) {
  std::vector<AttributeColumn> columns;
  for (int field = 0; field < DbfGetFieldCount(dbf); ++field) {
    char name[12] = {};
    const int kind = DbfGetFieldInfo(dbf, field, name, nullptr, nullptr);
    const std::string column = Upper(name);
    // These two columns are filled from the record's key and the table name, so fields of the same
    // name would compete with them.
    if (column == KEY_COLUMN || column == TABLE_COLUMN) continue;
    if (!IsValidObjectName(column)) {
      acutPrintf("\nField \"%s\" skipped: it is not a valid column name.", name);
      continue;
    }
    columns.push_back({field, kind, column, true});
  }
  return columns;
}

// The columns of the table: upper-cased name to "is a text column".
std::map<std::string, bool> TableColumns(CDaoTableDef& definition) {
  std::map<std::string, bool> columns;
  for (int i = 0; i < definition.GetFieldCount(); ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info);
    columns.emplace(Upper(info.m_strName.str()), info.m_nType == dbText);
  }
  return columns;
}

CDaoFieldInfo TextColumn(const std::string& name, bool allowEmpty) {
  CDaoFieldInfo info;
  info.m_strName = name.c_str();
  info.m_nType = dbText;
  info.m_lSize = TEXT_SIZE;
  info.m_lAttributes = dbVariableField | dbUpdatableField;
  // Attribute columns accept empty text, which a date of zeros turns into; the two standard
  // columns do not.
  info.m_bAllowZeroLength = allowEmpty ? TRUE : FALSE;
  return info;
}

// The name of the user table that is `table` letter case aside; empty for none.
CString FindTable(CDaoDatabase& database, const CString& table) {
  for (int i = 0; i < database.GetTableDefCount(); ++i) {
    CDaoTableDefInfo info;
    database.GetTableDefInfo(i, info);
    if (IsUserTable(info) && info.m_strName.CompareNoCase(table) == 0) return info.m_strName;
  }
  return CString();
}

// Makes the table hold PT_ID, GIS_KEY and a text column for each attribute;
// an attribute whose column is of another type, or that repeats a name, is
// not written.
CString PrepareTable(CDaoDatabase& database, std::vector<AttributeColumn>& attributes) {
  // From here on the name is used in its stored spelling if the table exists, otherwise as the
  // user gave it.
  CString name = FindTable(database, g_importTable);
  const bool exists = !name.IsEmpty();
  CDaoTableDef definition(&database);
  if (exists) {
    definition.Open(name);
  } else {
    name = g_importTable;
    definition.Create(name);
  }
  // A new table starts with an empty map, so both standard columns are created for it; an existing
  // one gets just what it lacks.
  std::map<std::string, bool> columns = exists ? TableColumns(definition) : std::map<std::string, bool>();
  for (const char* standard : {KEY_COLUMN, TABLE_COLUMN}) {
    if (columns.count(standard)) continue;
    CDaoFieldInfo info = TextColumn(standard, false);
    definition.CreateField(info);
    columns.emplace(standard, true);
  }
  std::map<std::string, size_t> seen;
  for (size_t i = 0; i < attributes.size(); ++i) {
    AttributeColumn& attribute = attributes[i];
    // Remembers which attribute came first under a name, so that a repeat can switch off the
    // earlier one as well.
    auto [at, first] = seen.emplace(attribute.column, i);
    if (!first) {
      // A new table takes the later field's text; an existing one neither.
      attribute.write = !exists;
      if (exists) attributes[at->second].write = false;
      continue;
    }
    auto column = columns.find(attribute.column);
    if (column != columns.end()) {
      // A column already there is reused when it holds text; a number or date column keeps its
      // contents untouched.
      attribute.write = column->second;
      continue;
    }
    CDaoFieldInfo info = TextColumn(attribute.column, true);
    definition.CreateField(info);
    columns.emplace(attribute.column, true);
  }
  // A new definition, with the fields created so far, enters the database just through Append; an
  // existing table took its new fields directly.
  if (exists) definition.Close();
  else definition.Append();
  return name;
}

// Updates the row with this key, or adds it when none is found. It serves keys that WriteRows has
// already seen, and costs a query per record.
void WriteRow(CDaoDatabase& database, const CString& table, DbfHandle* dbf, int32_t record, const std::string& key,
              const std::vector<AttributeColumn>& attributes) {
  CDaoRecordset rows(&database);
  rows.Open(
      dbOpenDynaset,
      "SELECT * FROM " + database.QuoteIdentifier(table) + " WHERE " + database.QuoteIdentifier(KEY_COLUMN) + " = ?",
      {COleVariant(key.c_str())});
  // Update stores the values just after one of these two calls has opened an edit buffer.
  if (rows.IsEOF()) rows.AddNew();
  else rows.Edit();
  rows.SetFieldValue(KEY_COLUMN, key.c_str());
  rows.SetFieldValue(TABLE_COLUMN, g_importTable.GetString());
  for (const AttributeColumn& attribute : attributes) {
    if (!attribute.write) continue;
    const std::string text = CellText(dbf, record, attribute.field);
    // An empty cell is not written, so an existing row keeps its former value in that column.
    // InsertRow stores Null instead.
    if (!text.empty())
      rows.SetFieldValue(attribute.column.c_str(), NormaliseAttributeText(text, attribute.kind).c_str());
  }
  rows.Update();
  rows.Close();
}

// The keys the table holds already, read once: a new key is inserted
// without looking for its row.
std::unordered_set<std::string> StoredKeys(CDaoDatabase& database, const CString& table) {
  std::unordered_set<std::string> keys;
  CDaoRecordset rows(&database);
  // A snapshot is enough, as the keys are read and never changed through this recordset.
  rows.Open(dbOpenSnapshot,
            "SELECT " + database.QuoteIdentifier(KEY_COLUMN) + " FROM " + database.QuoteIdentifier(table));
  for (; !rows.IsEOF(); rows.MoveNext()) keys.insert(rows.GetFieldValue(0).ToText());
  rows.Close();
  return keys;
}

void InsertRow(CDaoDatabase& database, const CString& sql, DbfHandle* dbf, int32_t record, const std::string& key,
               const std::vector<AttributeColumn>& attributes) {
  // The values must stand in the order of InsertSql's columns: key, table name, then the written
  // attributes in list order.
  std::vector<COleVariant> values = {COleVariant(key.c_str()), COleVariant(g_importTable)};
  for (const AttributeColumn& attribute : attributes) {
    // The same test as in InsertSql; if the two differed, values and marks would no longer match
    // in number.
    if (!attribute.write) continue;
    const std::string text = CellText(dbf, record, attribute.field);
    values.push_back(text.empty() ? COleVariant::Null()
                                  : COleVariant(NormaliseAttributeText(text, attribute.kind).c_str()));
  }
  database.Execute(sql, values);
}

// Builds the statement once for all rows, so the write flags must be final. Two written attributes
// give four columns and the marks "?, ?, ?, ?".
CString InsertSql(CDaoDatabase& database, const CString& table, const std::vector<AttributeColumn>& attributes) {
  CString columns = database.QuoteIdentifier(KEY_COLUMN) + ", " + database.QuoteIdentifier(TABLE_COLUMN);
  CString marks = "?, ?";
  for (const AttributeColumn& attribute : attributes) {
    if (!attribute.write) continue;
    columns += ", " + database.QuoteIdentifier(attribute.column.c_str());
    marks += ", ?";
  }
  return "INSERT INTO " + database.QuoteIdentifier(table) + " (" + columns + ") VALUES (" + marks + ")";
}

void WriteRows(CDaoDatabase& database, const CString& table, ImportState& state,
               const std::vector<AttributeColumn>& attributes) {
  std::unordered_set<std::string> stored = StoredKeys(database, table);
  const CString insert = InsertSql(database, table, attributes);
  // One transaction spans all rows, which spares a commit for each of them.
  database.BeginTrans();
  try {
    for (int32_t record = 0; record < state.recordCount; ++record) {
      if (const auto& key = state.keys[record]) {
        // insert reports true just for a key not seen before and remembers it at once. If two
        // records carry key "12" and the table lacks it, the first is inserted and the second
        // updates that row.
        if (stored.insert(*key).second) InsertRow(database, insert, state.dbf, record, *key, attributes);
        else WriteRow(database, table, state.dbf, record, *key, attributes);
      }
      acutPrintf("\rWriting record : %d%s", state.recordCount - record, RECORD_PADDING);
    }
  } catch (CDaoException*) {
    database.CommitTrans();  // the rows written before the error stay
    // Passed on to RunRecordsPass, which shows the error and closes the database.
    throw;
  }
  database.CommitTrans();
  acutPrintf("\rWriting record : %d%s", 0, RECORD_PADDING);
}

// The text columns of the table that become the feature's fields.
std::vector<std::string> FeatureFields(CDaoDatabase& database, const CString& table) {
  // Read from the table rather than the .dbf, so text columns it had before this import become
  // fields too. Names are returned upper-cased.
  std::vector<std::string> fields;
  CDaoTableDef definition(&database);
  definition.Open(table);
  for (int i = 0; i < definition.GetFieldCount(); ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info);
    const std::string name = Upper(info.m_strName.str());
    // rfind with position 0 tests for a prefix, so all columns starting with either text are left
    // out.
    if (info.m_nType != dbText || name == KEY_COLUMN || name == TABLE_COLUMN || name.rfind("LABEL/", 0) == 0 ||
        name.rfind("IMAGE_KGI", 0) == 0)
      continue;
    fields.push_back(name);
  }
  definition.Close();
  return fields;
}

// True when the table exists with every column of `required` (name, type).
bool HasColumns(CDaoDatabase& database, const char* table,
                std::initializer_list<std::pair<const char*, short>> required) {
  const CString name = FindTable(database, table);
  if (name.IsEmpty()) return false;
  CDaoTableDef definition(&database);
  definition.Open(name);
  // Column names are unique within a table, so each required column can match once at most, and
  // reaching the required count means all are present with the right type.
  size_t matches = 0;
  for (int i = 0; i < definition.GetFieldCount(); ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info);
    for (const auto& [column, type] : required)
      if (info.m_strName.CompareNoCase(column) == 0 && info.m_nType == type) ++matches;
  }
  definition.Close();
  return matches >= required.size();
}

bool IsUsableTemplate(CDaoDatabase& database) {
  return HasColumns(database, "KGIS_SMART_PROMPTING",
                    {{"GIS_NAME", dbText},
                     {"FIELD_NAME", dbText},
                     {"FIELD_PROMPT", dbText},
                     {"DEFAULT_VALUE", dbText},
                     {"LIST_VALUES", dbText},
                     {"NO_GIS", dbLong}}) &&
         HasColumns(database, "KGIS_CAT", {{"CAT_GIS_NAME", dbText}, {"GIS_NAME", dbText}, {"INDEX_CAT_GIS", dbLong}});
}

bool FeatureDefined(CDaoDatabase& database, const CString& feature) {
  CDaoRecordset records(&database);
  records.Open(dbOpenDynaset, "SELECT [GIS_NAME] FROM [KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = ?",
               {COleVariant(feature)});
  const bool found = !records.IsEOF();
  records.Close();
  return found;
}

// The query sets no order, so this is whichever row the engine delivers first. An empty table or
// an empty name yields "UNKNOWN".
CString FirstCategory(CDaoDatabase& database) {
  CDaoRecordset records(&database);
  records.Open(dbOpenDynaset, "SELECT [CAT_GIS_NAME] FROM [KGIS_CAT]");
  CString category = records.IsEOF() ? CString() : CString(records.GetFieldValue(0).ToText().c_str());
  records.Close();
  return category.IsEmpty() ? CString("UNKNOWN") : category;
}

// Renumbers the category's features 1, 2, ... and returns the next number.
long RenumberCategory(CDaoDatabase& database, const CString& category) {
  CDaoRecordset records(&database);
  records.Open(dbOpenDynaset, "SELECT [INDEX_CAT_GIS] FROM [KGIS_CAT] WHERE [CAT_GIS_NAME] = ?",
               {COleVariant(category)});
  // With three features they become 1, 2 and 3 and the result is 4; a category without rows gives
  // 1.
  long index = 1;
  for (; !records.IsEOF(); records.MoveNext(), ++index) {
    records.Edit();
    records.SetFieldValue(0, COleVariant(index));
    records.Update();
  }
  records.Close();
  return index;
}

void AddFeatureToTemplate(CDaoDatabase& database, const std::vector<std::string>& fields) {
  const CString feature = g_importTable;
  // A template lacking the expected tables is left alone, and a feature already defined keeps its
  // prompts and category.
  if (!IsUsableTemplate(database) || FeatureDefined(database, feature)) return;
  // The field name doubles as its prompt text.
  for (const std::string& field : fields)
    database.Execute("INSERT INTO [KGIS_SMART_PROMPTING] ([GIS_NAME], [FIELD_NAME], [FIELD_PROMPT]) VALUES (?, ?, ?)",
                     {COleVariant(feature), COleVariant(field.c_str()), COleVariant(field.c_str())});
  // A category row can exist without prompt rows. Removing it first prevents a second entry for
  // the feature and lets the renumbering close the gap.
  database.Execute("DELETE FROM [KGIS_CAT] WHERE [GIS_NAME] = ?", {COleVariant(feature)});
  const CString category = FirstCategory(database);
  const long next = RenumberCategory(database, category);
  database.Execute("INSERT INTO [KGIS_CAT] ([INDEX_CAT_GIS], [CAT_GIS_NAME], [GIS_NAME]) VALUES (?, ?, ?)",
                   {COleVariant(next), COleVariant(category), COleVariant(feature)});
}

// ---- dates --------------------------------------------------------------------------------

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Gives -1 for a part that is not all digits, which the range checks then reject. from must not
// lie beyond the end of the text.
int Number(const std::string& text, size_t from, size_t length) {
  const std::string part = text.substr(from, length);
  return AllDigits(part) ? std::atoi(part.c_str()) : -1;
}

bool IsValidDate(int year, int month, int day) {
  // February stands at 29 here and is corrected by the leap test below. The month is checked
  // before it indexes the table.
  static constexpr int DAYS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > DAYS[month - 1]) return false;
  // By this rule 2000 is a leap year and 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month != 2 || day <= 28 || leap;
}

// Decides which end of an eight-digit date holds the year.
bool IsCenturyYear(int year) { return year >= 1929 && year <= 2029; }

std::string Joined(const std::string& a, const std::string& b, const std::string& c) { return a + "/" + b + "/" + c; }

// An 8-digit date as month/day/year or year/month/day, empty when it is neither.
std::string EightDigitDate(const std::string& text) {
  const std::string a = text.substr(0, 2), b = text.substr(2, 2), c = text.substr(4, 2), d = text.substr(6, 2);
  // The last four digits are tried as year first: "12312005" gives "12/31/2005". In "20051231"
  // they read 1231, outside the window, so the first four serve and the result is "2005/12/31".
  if (IsCenturyYear(Number(text, 4, 4))) {
    if (IsValidDate(Number(text, 4, 4), Number(text, 0, 2), Number(text, 2, 2))) return Joined(a, b, c + d);
  } else if (IsCenturyYear(Number(text, 0, 4))) {
    if (IsValidDate(Number(text, 0, 4), Number(text, 4, 2), Number(text, 6, 2))) return Joined(a + b, c, d);
  }
  // A year written as 00 and two digits is taken as 19xx: "00991231" becomes "1999/12/31".
  if (a == "00" && b != "00")
    return IsValidDate(1900 + Number(text, 2, 2), Number(text, 4, 2), Number(text, 6, 2)) ? Joined("19" + b, c, d) : "";
  // The same with the year at the end: "12310099" becomes "12/31/1999".
  if (d != "00" && c == "00")
    return IsValidDate(1900 + Number(text, 6, 2), Number(text, 0, 2), Number(text, 2, 2)) ? Joined(a, b, "19" + d) : "";
  return "";
}

std::string SixDigitDate(const std::string& text) {
  // Read as month, day, year, with the year left at two digits: "123199" becomes "12/31/99". The
  // day is checked against 2000, a leap year, so 29 February passes with any year.
  const int month = Number(text, 0, 2), day = Number(text, 2, 2), year = Number(text, 4, 2);
  return year >= 0 && IsValidDate(2000, month, day) ? Joined(text.substr(0, 2), text.substr(2, 2), text.substr(4, 2))
                                                    : "";
}

std::string NormalisedDate(const std::string& text) {
  // Zeros stand for no date and must be caught first, since unconvertible text is otherwise
  // returned unchanged.
  if (text == "00000000" || text == "000000") return "";
  // Text that already has separators, or is of another length, passes through as it is.
  if (!AllDigits(text) || (text.size() != 8 && text.size() != 6)) return text;
  const std::string date = text.size() == 8 ? EightDigitDate(text) : SixDigitDate(text);
  return date.empty() ? text : date;
}

// A number without its redundant leading zeros ("0" stays), and for reals
// without trailing decimal zeros.
std::string NormalisedNumber(std::string text, bool real) {
  // A sign is stepped over so that the zeros behind it can go: "-007.50" becomes "-7.50", and
  // "-7.5" for a real. A zero before the decimal point stays, so "0.50" becomes "0.5".
  const size_t sign = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
  size_t zeros = sign;
  while (zeros + 1 < text.size() && text[zeros] == '0' && text[zeros + 1] >= '0' && text[zeros + 1] <= '9') ++zeros;
  text.erase(sign, zeros - sign);
  // Without a point the final zeros are part of the value, as in "100", and with an exponent they
  // may belong to it, as in "1.5E10"; neither is trimmed.
  if (real && text.find('.') != std::string::npos && text.find_first_of("eE") == std::string::npos) {
    text.erase(text.find_last_not_of('0') + 1);
    // "12.000" has become "12." by now and loses its point as well.
    if (!text.empty() && text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

void RunRecordsPass(ImportState& state) {
  // Done before the engine check, so messages about skipped fields appear even when nothing can be
  // stored.
  std::vector<AttributeColumn> attributes = AttributeColumns(state.dbf);
  if (!IsDaoEngineInstalled("3.6")) {
    acutPrintf("\nPlease install DAO 3.6...");
    return;
  }
  CDaoDatabase database;
  try {
    database.Open(g_importOutputDb, FALSE, FALSE, "");
    const CString table = PrepareTable(database, attributes);
    WriteRows(database, table, state, attributes);
    const std::vector<std::string> fields = FeatureFields(database, table);
    // The same object is opened again for the template, so the output database has to be closed
    // first.
    database.Close();
    // Without a template the import ends here, with its rows stored.
    if (g_importTemplateDb.IsEmpty()) return;
    database.Open(g_importTemplateDb, FALSE, FALSE, "");
    AddFeatureToTemplate(database, fields);
    database.Close();
  } catch (CDaoException* e) {
    // An error in the template step does not undo the rows, which were committed earlier.
    ShowDaoError(e);
    if (database.IsOpen()) database.Close();
  }
}

}  // namespace shp_import

// Works on the text alone, so numbers and dates stay text in the table. Kinds other than integer,
// real and date are returned unchanged.
std::string NormaliseAttributeText(const std::string& text, int kind) {
  switch (kind) {
    case DBF_INTEGER: return shp_import::NormalisedNumber(text, false);
    case DBF_DOUBLE: return shp_import::NormalisedNumber(text, true);
    case DBF_DATE: return shp_import::NormalisedDate(text);
    default: return text;
  }
}
