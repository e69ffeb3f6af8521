/*
 * Stores the note records of one feature as rows of a table, creating or extending that table to
 * suit them. A type is first worked out for each field from the file's field list and the values;
 * a table that already exists then replaces those guesses with its real types, so values are
 * converted to what the columns hold. Records and stored rows are matched by a folded key of point
 * id and feature, which needs both key columns in place before any row is read. The type codes,
 * the row key and the type map are shared with the preview grid, and the last two functions keep a
 * text log beside the note file.
 */
#include "dbutil/note_import.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <unordered_map>

#include "core/drawing_names.h"
#include "core/paths.h"
#include "core/text_file.h"
#include "shapefile/name_number_checks.h"

namespace {

// The largest size a Jet text field can have.
constexpr int TEXT_FIELD_SIZE = 255;

// The comparison is case-sensitive, so callers fold the name with UpperCopy first.
bool IsKeyColumn(const CString& name) { return name == KEY_COLUMN || name == FEATURE_KEY_COLUMN; }

}  // namespace

// Only whole numbers and reals get a field type of their own; every other code, a date or a
// boolean included, makes a text field.
CDaoFieldInfo ImportFieldInfo(const CString& name, const CString& code) {
  CDaoFieldInfo info;
  info.m_strName = name;
  if (code == FIELD_TYPE_LONG) {
    info.m_nType = dbLong;
    info.m_lSize = 4;
    info.m_lAttributes = dbFixedField | dbUpdatableField;
  } else if (code == FIELD_TYPE_DOUBLE) {
    info.m_nType = dbDouble;
    info.m_lSize = 8;
    info.m_lAttributes = dbFixedField | dbUpdatableField;
  } else {
    info.m_nType = dbText;
    info.m_lSize = TEXT_FIELD_SIZE;
    info.m_lAttributes = dbVariableField | dbUpdatableField;
    // Updating a stored row writes an empty value to a text field as a zero-length string, which
    // an ordinary field must therefore accept. The key columns refuse it.
    info.m_bAllowZeroLength = IsKeyColumn(UpperCopy(name)) ? FALSE : TRUE;
  }
  return info;
}

namespace {

CString Quoted(const CDaoDatabase& database, const CString& name) { return database.QuoteIdentifier(name); }

// Fields the table already has put their real type into the map before the others are created. If
// the values look like whole numbers but the column is text, the map ends up saying text, and the
// values are stored as text.
void AddMissingFields(CDaoDatabase& database, const CString& feature, CFieldTypeMap& types) {
  CDaoTableDef definition(&database);
  definition.Open(feature);
  std::vector<CString> present;
  const int count = definition.GetFieldCount();
  for (int i = 0; i < count; ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    const CString name = UpperCopy(info.m_strName);
    // Table fields the import does not bring stay out of the map and so are not written.
    if (!types.Contains(name)) continue;
    // A type without a code gives an empty one here, which makes FieldValueOf return nothing, so
    // such a field keeps its content.
    types.Set(name, FieldTypeCodeOf(info.m_nType));
    present.push_back(name);
  }
  for (const auto& [name, code] : types.Entries()) {
    if (std::find(present.begin(), present.end(), name) != present.end()) continue;
    CDaoFieldInfo info = ImportFieldInfo(name, code);
    definition.CreateField(info);
  }
  definition.Close();
}

// The new definition exists only in memory until Append stores it together with the fields created
// so far, so the fields come first.
void CreateFeatureTable(CDaoDatabase& database, const CString& feature, const CFieldTypeMap& types) {
  CDaoTableDef definition(&database);
  definition.Create(feature);
  for (const auto& [name, code] : types.Entries()) {
    CDaoFieldInfo info = ImportFieldInfo(name, code);
    definition.CreateField(info);
  }
  definition.Append();
  definition.Close();
}

// Sets the record's fields on the row being edited or added; a new row
// leaves the fields of empty values unset.
void WriteRecordValues(CDaoRecordset& rows, const NoteRecord& record, const CFieldTypeMap& types, bool newRow) {
  rows.SetFieldValue(KEY_COLUMN, COleVariant(record.pointId));
  rows.SetFieldValue(FEATURE_KEY_COLUMN, COleVariant(record.gisName));
  for (const auto& [field, value] : record.pairs) {
    const CString name = UpperCopy(field);
    // The keys were written above from the record itself, so a pair named like one must not
    // overwrite them. Names dropped from the map as invalid are passed over here too.
    if (IsKeyColumn(name) || !types.Contains(name) || (newRow && value.IsEmpty())) continue;
    // No result leaves the field as it was, while a Null result clears it.
    if (std::optional<COleVariant> written = FieldValueOf(types.CodeOf(name), value))
      rows.SetFieldValue(name, std::move(*written));
  }
}

// Decides whether EnsureKeyColumns adds, converts or keeps a key column. Text stands for dbText
// alone, so a memo column counts as NotText and is converted.
enum class KeyColumnState { Missing, NotText, Text };

// Names are compared without regard to case. If A_TEXT is taken, A_TEXT2 is tried, then A_TEXT3,
// until one is free.
CString UnusedFieldName(CDaoTableDef& definition, const CString& base) {
  std::vector<CString> names;
  const int count = definition.GetFieldCount();
  for (int i = 0; i < count; ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    names.push_back(UpperCopy(info.m_strName));
  }
  CString name = base;
  for (int n = 2; std::find(names.begin(), names.end(), UpperCopy(name)) != names.end(); ++n)
    name.Format("%s%d", base.GetString(), n);
  return name;
}

// The column's values as texts, each kept in its own row: a text column
// beside it takes them, the old column goes, and a new text column of the
// same name takes them back.
void ConvertColumnToText(CDaoDatabase& database, const CString& table, const CString& column) {
  CDaoTableDef definition(&database);
  definition.Open(table);
  const CString temporary = UnusedFieldName(definition, column + "_TEXT");
  CDaoFieldInfo holder = ImportFieldInfo(temporary, FIELD_TYPE_TEXT);
  definition.CreateField(holder);
  {
    // The recordset has a block of its own so that it is closed before the fields of its table are
    // deleted.
    CDaoRecordset rows(&database);
    rows.Open(dbOpenDynaset, "SELECT * FROM " + Quoted(database, table));
    for (; !rows.IsEOF(); rows.MoveNext()) {
      const COleVariant value = rows.GetFieldValue(column);
      CString text = value.IsNullOrEmpty() ? CString() : value.IsText() ? CString(value.Text()) : value.ToString();
      // The new key column refuses empty text, so a row without a point id gets a fresh key and
      // one without a feature gets the table's name.
      if (text.IsEmpty()) text = column == KEY_COLUMN ? NewTimeKey() : table;
      rows.Edit();
      rows.SetFieldValue(temporary, COleVariant(text));
      rows.Update();
    }
  }
  // From here until the UPDATE has run, the values exist only in the temporary column. The order
  // is fixed: the name is free for the new column only once the old one is gone.
  definition.DeleteField(column);
  CDaoFieldInfo key = ImportFieldInfo(column, FIELD_TYPE_TEXT);
  definition.CreateField(key);
  database.Execute("UPDATE " + Quoted(database, table) + " SET " + Quoted(database, column) + " = " +
                   Quoted(database, temporary));
  definition.DeleteField(temporary);
  definition.Close();
}

// Rows are numbered from 1 in the order the recordset gives them, and all the added columns of a
// row get the same text: "3" in the third row.
void AddNumberedColumns(CDaoDatabase& database, const CString& table, const std::vector<CString>& columns) {
  CDaoTableDef definition(&database);
  definition.Open(table);
  for (const CString& column : columns) {
    CDaoFieldInfo key = ImportFieldInfo(column, FIELD_TYPE_TEXT);
    definition.CreateField(key);
  }
  definition.Close();
  CDaoRecordset rows(&database);
  rows.Open(dbOpenDynaset, "SELECT * FROM " + Quoted(database, table));
  for (long row = 1; !rows.IsEOF(); rows.MoveNext(), ++row) {
    CString number;
    number.Format("%ld", row);
    rows.Edit();
    for (const CString& column : columns) rows.SetFieldValue(column, COleVariant(number));
    rows.Update();
  }
}

}  // namespace

// An empty result means "leave the field alone", a Null value means "clear it". Boolean and text
// are tested before the check for an empty value, so an empty string gives false for a boolean,
// stays an empty string for a text and becomes Null for a number or a date.
std::optional<COleVariant> FieldValueOf(const CString& code, const CString& value) {
  if (code == FIELD_TYPE_BOOLEAN) return COleVariant::Bool(value == "Yes");
  if (code == FIELD_TYPE_TEXT) return COleVariant(value);
  if (code.IsEmpty()) return std::nullopt;
  if (value.IsEmpty()) return COleVariant::Null();
  // A whole number goes to the engine as it is read, which refuses one that
  // its field cannot hold rather than storing a wrapped value.
  if (code == FIELD_TYPE_INTEGER || code == FIELD_TYPE_LONG) {
    // strtol stops at the first character that is not part of a whole number, so "12.7" gives 12
    // and a text without a number gives 0. The clamp keeps to the range of an int even where long
    // is wider.
    const long number =
        std::clamp(std::strtol(value, nullptr, 10), static_cast<long>(INT_MIN), static_cast<long>(INT_MAX));
    return COleVariant(number);
  }
  if (code == FIELD_TYPE_SINGLE || code == FIELD_TYPE_DOUBLE) return COleVariant(std::atof(value));
  if (code == FIELD_TYPE_DATE) {
    // A text that does not convert to a date falls through to the empty result, so a stored date
    // is kept rather than cleared.
    COleVariant date(value);
    if (date.ChangeType(VT_DATE)) return date;
  }
  return std::nullopt;
}

// The separator keeps different pairs apart: without it "A1" with "B" and "A" with "1B" would both
// give "A1B". Folding the case lets a note find its row however either is spelled.
std::string NoteRowKey(const CString& pointId, const CString& feature) {
  return UpperCopy(pointId).str() + '\x1f' + UpperCopy(feature).str();
}

// Text and memo share one code, so the code does not tell how long a value may be. An empty result
// marks a type this import has no conversion for.
CString FieldTypeCodeOf(short daoType) {
  switch (daoType) {
    case dbBoolean: return FIELD_TYPE_BOOLEAN;
    case dbInteger: return FIELD_TYPE_INTEGER;
    case dbLong: return FIELD_TYPE_LONG;
    case dbSingle: return FIELD_TYPE_SINGLE;
    case dbDouble: return FIELD_TYPE_DOUBLE;
    case dbDate: return FIELD_TYPE_DATE;
    case dbText:
    case dbMemo: return FIELD_TYPE_TEXT;
    default: return CString();
  }
}

// Dates and booleans are not inferred from a note's text, so only these three codes can come out,
// the ones WidenFieldType ranks.
CString FieldTypeCodeOfValue(const char* value) {
  double number = 0;
  switch (ParseNumber(value, &number)) {
    case 1: return FIELD_TYPE_DOUBLE;
    case 2: return FIELD_TYPE_LONG;
    default: return FIELD_TYPE_TEXT;
  }
}

// Types widen from long to double to text and do not narrow again: long, then double, then text
// ends as text, and a later long changes nothing. On equal rank the current code stays.
CString WidenFieldType(const CString& current, const CString& candidate) {
  auto rank = [](const CString& code) { return code == FIELD_TYPE_TEXT ? 2 : code == FIELD_TYPE_DOUBLE ? 1 : 0; };
  return rank(candidate) > rank(current) ? candidate : current;
}

bool CFieldTypeMap::Contains(const CString& name) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry.first == name; });
}

// An unknown name and a field without a usable type both give an empty code; Contains tells them
// apart.
CString CFieldTypeMap::CodeOf(const CString& name) const {
  for (const auto& [key, code] : entries_)
    if (key == name) return code;
  return CString();
}

// A known name keeps its place and a new one goes to the end. The order matters, because table
// fields and grid columns are created in it.
void CFieldTypeMap::Set(const CString& name, const CString& code) {
  for (auto& [key, value] : entries_) {
    if (key == name) {
      value = code;
      return;
    }
  }
  entries_.emplace_back(name, code);
}

void CFieldTypeMap::Remove(const CString& name) {
  entries_.erase(
      std::remove_if(entries_.begin(), entries_.end(), [&](const auto& entry) { return entry.first == name; }),
      entries_.end());
}

CFieldTypeMap BuildFieldTypeMap(const CString& feature, const std::vector<CString>& fileFields,
                                const std::vector<NoteRecord>& records) {
  CFieldTypeMap types;
  types.Set(KEY_COLUMN, FIELD_TYPE_TEXT);
  types.Set(FEATURE_KEY_COLUMN, FIELD_TYPE_TEXT);
  // Long is the narrowest type, so any value can widen it. A field that has no value in this
  // feature's records stays long.
  for (const CString& field : fileFields) types.Set(UpperCopy(field), FIELD_TYPE_LONG);
  for (const NoteRecord& record : records) {
    if (record.gisName != feature) continue;
    for (const auto& [field, value] : record.pairs) {
      const CString name = UpperCopy(field);
      if (!types.Contains(name)) {
        types.Set(name, value.IsEmpty() ? CString(FIELD_TYPE_LONG) : FieldTypeCodeOfValue(value));
      } else if (!value.IsEmpty()) {
        types.Set(name, WidenFieldType(types.CodeOf(name), FieldTypeCodeOfValue(value)));
      }
    }
  }
  return types;
}

FeatureImportReport ImportFeatureRecords(CDaoDatabase& database, const CString& feature,
                                         const std::vector<CString>& fileFields, const std::vector<NoteRecord>& records,
                                         bool tableExists, const std::function<void()>& recordDone) {
  FeatureImportReport report;
  CFieldTypeMap types = BuildFieldTypeMap(feature, fileFields, records);
  // The loop runs over a copy because Remove changes the map's own entries. A field removed here
  // is neither created nor written, only reported.
  for (const auto& [name, code] : std::vector(types.Entries())) {
    if (IsValidObjectName(name.str())) continue;
    report.skippedFields.push_back(name);
    types.Remove(name);
  }
  if (tableExists) {
    // This must come before AddMissingFields, which would otherwise create an absent key column
    // itself and leave the stored rows without a key.
    EnsureKeyColumns(database, feature);
    AddMissingFields(database, feature, types);
  } else {
    CreateFeatureTable(database, feature, types);
    report.tableCreated = true;
  }

  // Rows are found by their key through a map of the table's rows, so a
  // large import does not search the table once per record.
  CDaoRecordset rows(&database);
  rows.Open(dbOpenDynaset, "SELECT * FROM " + Quoted(database, feature));
  std::unordered_map<std::string, std::vector<long>> rowsByKey;
  for (long position = 0; !rows.IsEOF(); rows.MoveNext(), ++position)
    rowsByKey[NoteRowKey(rows.GetFieldValue(KEY_COLUMN).ToString(), rows.GetFieldValue(FEATURE_KEY_COLUMN).ToString())]
        .push_back(position);

  for (const NoteRecord& record : records) {
    if (record.gisName != feature) continue;
    // A new key gets an empty list here, and the row added below is entered in it. A second record
    // with the same key then updates that row instead of adding another.
    std::vector<long>& matches = rowsByKey[NoteRowKey(record.pointId, record.gisName)];
    if (matches.empty()) {
      rows.AddNew();
      WriteRecordValues(rows, record, types, true);
      rows.Update();
      // GetRecordCount counts only the rows visited so far, and the loop above went through them
      // all. With 5 rows stored, the new one makes 6 and has position 5, counted from 0.
      matches.push_back(rows.GetRecordCount() - 1);
    } else {
      // Several stored rows may share a key, and each of them gets the record's values.
      for (long position : matches) {
        rows.SetAbsolutePosition(position);
        rows.Edit();
        WriteRecordValues(rows, record, types, false);
        rows.Update();
      }
    }
    // Counts records, not rows: a record that updated three rows counts once.
    ++report.recordsStored;
    if (recordDone) recordDone();
  }
  rows.Close();
  return report;
}

// Afterwards both key columns exist as text. The states are gathered first, with the definition
// closed again, because the changes open the table themselves. Missing columns are added together,
// so one pass numbers them alike.
void EnsureKeyColumns(CDaoDatabase& database, const CString& table) {
  const CString columns[] = {KEY_COLUMN, FEATURE_KEY_COLUMN};
  KeyColumnState states[] = {KeyColumnState::Missing, KeyColumnState::Missing};
  {
    CDaoTableDef definition(&database);
    definition.Open(table);
    const int count = definition.GetFieldCount();
    for (int i = 0; i < count; ++i) {
      CDaoFieldInfo info;
      definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
      for (int c = 0; c < 2; ++c)
        if (UpperCopy(info.m_strName) == columns[c])
          states[c] = info.m_nType == dbText ? KeyColumnState::Text : KeyColumnState::NotText;
    }
  }
  std::vector<CString> missing;
  for (int c = 0; c < 2; ++c) {
    if (states[c] == KeyColumnState::NotText) ConvertColumnToText(database, table, columns[c]);
    if (states[c] == KeyColumnState::Missing) missing.push_back(columns[c]);
  }
  if (!missing.empty()) AddNumberedColumns(database, table, missing);
}

// The last three characters of the name are taken as its extension, and only the file name is put
// in lower case: "Survey.TXT" gives "survey.log" in the same folder. A name shorter than three
// characters becomes "log".
CString ImportLogPath(const CString& notePath) {
  const CString folder = GetFolderOfPath(notePath);
  CString name = notePath.Mid(folder.GetLength());
  name = name.Left(std::max(0, name.GetLength() - 3)) + "log";
  name.MakeLower();
  return folder + name;
}

bool AppendImportLog(const CString& notePath, const CString& line) {
  const std::string path = ImportLogPath(notePath).str();
  std::vector<TextFileLine> lines;
  // Stopping here keeps a log that exists but cannot be read from being replaced by the new line
  // alone.
  if (ReadTextFileLines(path, lines) == TextFileRead::Unreadable) return false;
  std::string content;
  for (const TextFileLine& kept : lines) {
    // Drops blank and one-character lines, counting a line end as one: "a" with its end makes 2
    // and goes, "ab" with its end makes 3 and stays. Since the blank lines between entries are
    // written anew below, they do not pile up with each call.
    if (kept.text.size() + (kept.end.empty() ? 0 : 1) <= 2) continue;
    content += kept.text + "\n\n";
  }
  content += line.str() + "\n";
  return WriteFileReplacing(path, content);
}
