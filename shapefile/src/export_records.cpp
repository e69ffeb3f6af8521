// The link keys of the exported entities and the records of their linked
// tables, read once per export into a cache that the attribute rows draw on.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/text.h"
#include "core/db/dbcheck.h"
#include "core/db/dberror.h"
#include "core/lisp.h"
#include "core/paths.h"
#include "prompting/feature.h"
#include "export_internal.h"
#include "shapefile/name_number_checks.h"

namespace shp_export {
namespace {

// In an entity's result-buffer list, group -3 marks the start of the extended data, and group 1000
// is a text inside it.
constexpr int XDATA_SENTINEL = -3;
constexpr int XDATA_TEXT = 1000;
constexpr const char* KEY_SEPARATOR = "$$";
constexpr const char* LINK_KEY_FIELD = "PT_ID";
// Bounds the memory that one field's statistics take. Values met after the bound are still
// measured, each time they occur.
constexpr size_t SEEN_VALUE_LIMIT = 4096;

std::string Trimmed(const char* text) {
  CString trimmed(text ? text : "");
  trimmed.Trim();
  return trimmed.str();
}

// Fields the export reads: numbers and texts, but not the image and label
// columns of the prompting dialog.
bool IsExportedField(const CDaoFieldInfo& info) {
  // The name is upper-cased first, so the two prefixes match in any letter case; rfind with
  // position 0 tests the start of the name only. The accepted types are those ValueText turns into
  // text; a date or a yes/no field would yield empty cells.
  std::string name = base::UpperAscii(info.m_strName.str());
  if (name.rfind("IMAGE_KGIS/", 0) == 0 || name.rfind("LABEL/", 0) == 0) return false;
  switch (info.m_nType) {
    case dbInteger:
    case dbLong:
    case dbSingle:
    case dbDouble:
    case dbText:
    case dbMemo: return true;
    default: return false;
  }
}

// Fields whose column the drawing fills for points; the records never do.
bool IsDrawingField(const std::string& field) {
  // DESCRIPTIO is DESCRIPTION cut to the ten characters of a dBASE column name, as a table that
  // came from such a file spells it.
  for (const char* name : {"NORTHING", "EASTING", "ELEVATION", "DESCRIPTION", "DESCRIPTIO"})
    if (field == name) return true;
  return false;
}

// Writes six decimals and strips the trailing zeros: 0.5 becomes "0.500000", then "0.5"; 12
// becomes "12.", then "12". A tiny negative such as -0.0000001 rounds to "-0", which is returned
// as "0".
std::string RealText(double value) {
  // The largest double has 309 integer digits, so 400 characters hold any value with its sign,
  // point and decimals. to_chars ignores the locale, so the decimal mark is the '.' searched for
  // below.
  char text[400];
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
  std::string result(text, error == std::errc() ? end : text);
  if (result.find('.') != std::string::npos) {
    result.erase(result.find_last_not_of('0') + 1);
    if (result.back() == '.') result.pop_back();
  }
  return result == "-0" ? "0" : result;
}

// The characters of a number text before its decimal point, sign included.
int IntegerDigits(const std::string& value, double number) {
  // An exponent hides the digit count, so the number itself is printed: "1e5" counts as 100000, 6
  // characters. A minus sign adds one.
  if (value.find_first_of("eE") != std::string::npos) {
    char digits[512];
    return std::snprintf(digits, sizeof digits, "%.0f", std::trunc(std::fabs(number))) + (number < 0 ? 1 : 0);
  }
  // Otherwise the text is measured between leading blanks or plus signs and the point, or the last
  // non-blank when there is no point. " -12.50" gives 3 for "-12"; ".5" has nothing before its
  // point and counts as 1.
  size_t start = value.find_first_not_of(" \t\n\v\f\r+");
  size_t end = std::min(value.find('.'), value.find_last_not_of(" \t\n\v\f\r") + 1);
  return start < end ? static_cast<int>(end - start) : 1;
}

// The key value of a record: its PT_ID text, or an integer PT_ID in decimal.
std::string RecordKeyValue(const COleVariant& value) {
  // Integer 7 and text "7" give the same key, so a link finds its record under either column type.
  // Other types give an empty key, and ReadTableRecords skips such a record.
  if (value.vt == VT_BSTR) return value.Text();
  if (value.vt == VT_I2 || value.vt == VT_I4) return ValueText(value);
  return std::string();
}

struct TableFields {
  std::string name;                 // the table's name, upper-cased
  std::vector<std::string> fields;  // upper case, key column dropped
};

// The user table of that name (letter case aside) and its exported fields;
// false when the database has none or it has no exported field.
bool FindTableFields(CDaoDatabase& database, const std::string& table, TableFields& found) {
  for (int i = 0; i < database.GetTableDefCount(); ++i) {
    CDaoTableDefInfo info;
    database.GetTableDefInfo(i, info, AFX_DAO_ALL_INFO);
    if (!IsUserTable(info) || info.m_strName.CompareNoCase(table.c_str()) != 0) continue;
    found.name = base::UpperAscii(info.m_strName.str());
    CDaoTableDef definition(&database);
    definition.Open(info.m_strName);
    for (int f = 0; f < definition.GetFieldCount(); ++f) {
      CDaoFieldInfo field;
      definition.GetFieldInfo(f, field);
      if (IsExportedField(field)) found.fields.push_back(base::UpperAscii(field.m_strName.str()));
    }
    definition.Close();
    // `found` already carries the table's name here, so a caller that tries again must start from
    // an empty TableFields.
    if (found.fields.empty()) return false;
    found.fields.erase(found.fields.begin());  // the table's own key column
    return true;
  }
  return false;
}

// Index of `field` among the recordset's fields, letter case aside; -1 when absent.
int RecordsetField(const CDaoRecordset& records, const std::string& field) {
  for (int i = 0; i < records.GetFieldCount(); ++i) {
    CDaoFieldInfo info;
    records.GetFieldInfo(i, info);
    if (info.m_strName.CompareNoCase(field.c_str()) == 0) return i;
  }
  return -1;
}

// Names are upper-cased by FindTableFields, so plain equality finds duplicates across tables. A
// field is listed even when its table turns out to have no records.
void AddExtraFields(const TableFields& table, LinkedRecords& records) {
  for (const std::string& field : table.fields) {
    bool known = false;
    for (const std::string& extra : records.extraFields) known = known || extra == field;
    if (!known) records.extraFields.push_back(field);
  }
}

// The table that the template's KGIS_LINKS names for the feature, when it
// has one of another name; empty otherwise. A template that cannot be read
// names none.
std::string TableNamedByTemplate(const LinkedTable& table) {
  // Called only after the feature's own name was not found in the output database. That is why a
  // template naming the same table again yields an empty text: a second search for it could not
  // succeed.
  if (table.templatePath.empty() || !FileExists(table.templatePath.c_str())) return std::string();
  try {
    // Opened shared and read-only, since the template is only consulted.
    CDaoDatabase templateDb;
    templateDb.Open(table.templatePath.c_str(), FALSE, TRUE);
    std::vector<CString> tables = UserTableNames(templateDb);
    if (std::find(tables.begin(), tables.end(), CString("KGIS_LINKS")) == tables.end()) return std::string();
    std::string named = base::UpperAscii(LinkedTableName(templateDb, table.table.c_str()).str());
    return named == table.table ? std::string() : named;
  } catch (CDaoException* e) {
    e->Delete();
    return std::string();
  }
}

// The records are cached under the feature, so that links to it find them.
void ReadTableRecords(CDaoDatabase& database, const TableFields& table, const std::string& feature,
                      LinkedRecords& records) {
  CDaoRecordset recordset(&database);
  recordset.Open(dbOpenDynaset, CString("SELECT * FROM ") + database.QuoteIdentifier(table.name.c_str()));
  // -1 when the table has no PT_ID; the loop below then caches nothing, as no link could address
  // its records.
  const int keyColumn = RecordsetField(recordset, LINK_KEY_FIELD);
  auto fields = std::make_unique<TableFieldList>();
  std::vector<int> columns;
  std::vector<FieldStats*> stats;
  // `fields`, `columns` and `stats` grow together, so one index addresses the same field in all
  // three and in each record's values.
  for (const std::string& field : table.fields) {
    if (IsDrawingField(field) || field == LINK_KEY_FIELD) continue;
    fields->push_back(field);
    columns.push_back(RecordsetField(recordset, field));
    // Pointers to values of an unordered_map survive later insertions, so they stay good while
    // further fields are added. Tables that share a field name share its statistics, and the
    // column is sized for all of them.
    stats.push_back(&records.fields[field]);
  }
  // Only a reservation: a DAO dynaset may report just the records visited so far, so the count
  // must not steer the loop.
  records.byKey.reserve(records.byKey.size() + static_cast<size_t>(std::max(0L, recordset.GetRecordCount())));
  for (; keyColumn >= 0 && !recordset.IsEOF(); recordset.MoveNext()) {
    std::string keyValue = RecordKeyValue(recordset.GetFieldValue(keyColumn));
    if (keyValue.empty()) continue;
    CachedRecord record{fields.get(), {}};
    record.values.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
      // A field absent from the recordset still gets an empty value, which keeps the values
      // aligned with the field list.
      record.values.push_back(columns[i] >= 0 ? ValueText(recordset.GetFieldValue(columns[i])) : std::string());
      stats[i]->Add(record.values.back());
    }
    // Records with the same key pile up in reading order instead of replacing each other, because
    // the first one decides.
    records.byKey[feature + KEY_SEPARATOR + keyValue].push_back(std::move(record));
  }
  recordset.Close();
  records.tableFields.push_back(std::move(fields));
}

}  // namespace

// Splits at the first separator only, so a key value may contain "$$" itself: "PARCEL$$A$$1" gives
// "A$$1". Without a separator the result is empty.
std::string KeyValueOfLinkKey(const std::string& linkKey) {
  size_t separator = linkKey.find(KEY_SEPARATOR);
  return separator == std::string::npos ? std::string() : linkKey.substr(separator + 2);
}

// Asks the file system once per path spelling; a missing file is remembered as well, so thousands
// of links to it cost one check.
bool LinkKeyReader::DatabaseExists(const std::string& path) {
  auto found = databaseFound_.find(path);
  if (found == databaseFound_.end()) found = databaseFound_.emplace(path, FileExists(path.c_str())).first;
  return found->second;
}

// The returned reference points into last_ and changes with the next call, so a caller must copy
// it before asking again. The texts must not be null; KeyOfLinkData passes "" for a missing
// string.
const std::string& LinkKeyReader::TableOf(const char* templatePath, const char* database, const char* feature,
                                          const char* keyField) {
  // The template path is left out of the comparison, because only the first link to a table
  // supplies it.
  if (last_.known && last_.database == database && last_.feature == feature && last_.keyField == keyField)
    return last_.table;
  // Remembered with an empty table before the checks, so a link that fails them is also answered
  // from last_ the next time.
  last_ = LastLink{database, feature, keyField, std::string(), true};
  LinkedTable table{Trimmed(database), base::UpperAscii(Trimmed(feature)), Trimmed(templatePath)};
  if (table.table.empty() || base::UpperAscii(Trimmed(keyField)) != LINK_KEY_FIELD || !DatabaseExists(table.database))
    return last_.table;
  // The set ignores letter case, so links that spell a database or feature differently yield one
  // LinkedTable, in the spelling of the first.
  if (tableKeys_.insert(base::UpperAscii(table.database) + "||" + table.table).second) tables_.push_back(table);
  last_.table = table.table;
  return last_.table;
}

std::string LinkKeyReader::KeyOf(const resbuf* entity) { return KeyOfLinkData(FindResbuf(entity, XDATA_SENTINEL)); }

std::string LinkKeyReader::KeyOfLinkData(const resbuf* data) {
  // In order: template path, output database, feature, key field, key value. The texts "t.mdb",
  // "out.mdb", "Well", "PT_ID" and "12" give the key "WELL$$12" when out.mdb exists.
  const char* texts[5] = {};
  size_t count = 0;
  for (const resbuf* item = data; item && count < 5; item = item->rbnext)
    if (item->restype == XDATA_TEXT) texts[count++] = item->resval.rstring ? item->resval.rstring : "";
  if (count < 4) return std::string();
  // Called with four texts too: a link without a key value gives no key, yet its table is noted
  // and its fields still reach the export.
  const std::string& table = TableOf(texts[0], texts[1], texts[2], texts[3]);
  if (table.empty() || count < 5) return std::string();
  return table + KEY_SEPARATOR + texts[4];
}

// A 32-bit integer needs at most 11 characters. A single-precision 0.1 widens to 0.10000000149,
// which the six decimals of RealText bring back to "0.1".
std::string ValueText(const COleVariant& value) {
  char text[32];
  switch (value.vt) {
    case VT_I2: std::snprintf(text, sizeof text, "%d", value.iVal); return text;
    case VT_I4: std::snprintf(text, sizeof text, "%ld", value.lVal); return text;
    case VT_R4: return RealText(value.fltVal);
    case VT_R8: return RealText(value.dblVal);
    case VT_BSTR: return value.Text();
    default: return std::string();
  }
}

// Skipping a repeated value is correct only because everything below is a maximum or a one-way
// change of kind. A statistic that counts or sums values would break with this shortcut.
void FieldStats::Add(const std::string& value) {
  if (value.empty() || seen_.contains(value)) return;
  if (seen_.size() < SEEN_VALUE_LIMIT) seen_.insert(value);
  longest = std::max(longest, value.size());
  double number = 0.0;
  int parsed = ParseNumber(value.c_str(), &number);
  FieldKind valueKind = parsed == 2 ? FieldKind::Integer : parsed == 1 ? FieldKind::Real : FieldKind::Text;
  // The kind moves only from None through Integer and Real to Text: after "12", "3.5" and "n/a"
  // the field is Text, and a later "7" does not turn it back.
  if (kind == FieldKind::None || valueKind == FieldKind::Text ||
      (kind == FieldKind::Integer && valueKind == FieldKind::Real))
    kind = valueKind;
  if (valueKind == FieldKind::Text) {
    textWidth = std::max(textWidth, value.size());
    return;
  }
  integerDigits = std::max(integerDigits, IntegerDigits(value, number));
  // Counts from the point to the last digit: "12.50" gives 2, "12." gives none. Exponent forms are
  // left out because their written decimals are not those of the number.
  size_t point = value.find('.');
  if (point != std::string::npos && value.find_first_of("eE") == std::string::npos) {
    size_t end = value.find_last_of("0123456789");
    if (end != std::string::npos && end > point) decimals = std::max(decimals, static_cast<int>(end - point));
  }
}

void ReadLinkedTables(const std::vector<LinkedTable>& tables, LinkedRecords& records) {
  if (tables.empty()) return;
  if (!IsDaoEngineInstalled("3.6")) {
    acutPrintf("\nPlease install DAO 3.6...");
    return;
  }
  AfxDaoInit();
  {
    // The inner block destroys the database object before AfxDaoTerm shuts the engine down.
    CDaoDatabase database;
    std::string openPath;
    try {
      for (const LinkedTable& table : tables) {
        // Consecutive tables of one database share a connection; paths are compared upper-cased,
        // as LinkKeyReader does.
        if (!database.IsOpen() || base::UpperAscii(table.database) != openPath) {
          if (database.IsOpen()) database.Close();
          database.Open(table.database.c_str(), FALSE, FALSE, "");
          openPath = base::UpperAscii(table.database);
        }
        TableFields fields;
        if (!FindTableFields(database, table.table, fields)) {
          // The prompting stores the records of a feature in the table that
          // the template names for it.
          std::string named = TableNamedByTemplate(table);
          fields = TableFields();
          // A table found under neither name is passed over, and the tables after it are still
          // read.
          if (named.empty() || !FindTableFields(database, named, fields)) continue;
        }
        AddExtraFields(fields, records);
        ReadTableRecords(database, fields, table.table, records);
      }
    } catch (CDaoException* e) {
      ShowDaoError(e);
    }
    // Closing has its own handler, so an error here cannot keep AfxDaoTerm from running.
    try {
      if (database.IsOpen()) database.Close();
    } catch (CDaoException* e) {
      e->Delete();
    }
  }
  AfxDaoTerm();
}

}  // namespace shp_export
