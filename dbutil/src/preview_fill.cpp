// Filling the Preview/Edit Values grid from the output database (table
// mode) or from the note records beside the stored rows (feature mode).
#include <unordered_map>

#include "dbutil/note_file.h"
#include "dbutil/preview_grid.h"

namespace {

constexpr int VALUE_LIMIT = 255;  // what an edit cell holds
constexpr DWORD READ_ONLY_STYLE = GRID_STATIC_READONLY;
const char* const NOTE_LABEL = "-Note-";
const char* const STORED_LABEL = "-Mdb-";
// In feature mode the keys of g_tableFieldTypes carry a prefix: one dot for a field known from the
// notes alone, two for a field the table has as well.
const char* const NOTE_KEY = ".";
const char* const TABLE_KEY = "..";

// Two dots are tested first, since the test for one dot matches them too: "..AREA" must give
// "AREA", not ".AREA".
CString HeaderOfKey(const CString& key) {
  if (key.Left(2) == TABLE_KEY) return key.Mid(2);
  if (key.Left(1) == NOTE_KEY) return key.Mid(1);
  return key;
}

// A record's value as table mode shows it.
CString ShownText(const CString& code, const COleVariant& value) {
  // Comes before the check for an empty value so that a Null shows as "No", one of the two choices
  // its cell offers.
  if (code == FIELD_TYPE_BOOLEAN) return !value.IsNullOrEmpty() && value.ToDouble() != 0 ? "Yes" : "No";
  if (value.IsNullOrEmpty()) return CString();
  CString text;
  if (code == FIELD_TYPE_INTEGER || code == FIELD_TYPE_LONG) {
    text.Format("%ld", value.ToLong());
  } else if (code == FIELD_TYPE_SINGLE || code == FIELD_TYPE_DOUBLE) {
    // %f writes six decimals, so 2.5 arrives as 2.500000 and needs its zeros trimmed.
    text.Format("%f", value.ToDouble());
    TrimTrailingZeros(text);
  } else if (code == FIELD_TYPE_TEXT && value.IsText()) {
    text = CString(value.Text());
    text.Trim();
  } else {
    text = value.ToString();
  }
  return text;
}

// A stored value as the "-Mdb-" rows show it: texts as they are.
CString StoredText(const COleVariant& value) {
  if (value.IsNullOrEmpty()) return CString();
  return value.IsText() ? CString(value.Text()) : value.ToString();
}

GridCellType EditCell() {
  GridCellType type;
  GridMakeEditType(&type, GRID_EDIT_AUTOHSCROLL, VALUE_LIMIT, GRID_CHARSET_ANY, GRID_CASE_AS_TYPED);
  return type;
}

GridCellType ReadOnlyCell() {
  GridCellType type;
  GridMakeStaticType(&type, READ_ONLY_STYLE);
  return type;
}

GridCellType YesNoCell() {
  GridCellType type;
  // The choices are the two texts ShownText gives for a boolean, and "Yes" is the one FieldValueOf
  // reads as true.
  GridMakeComboType(&type, 0, "Yes\tNo");
  return type;
}

// The fields of `table` in definition order: the name in upper case and the type code.
std::vector<std::pair<CString, CString>> TableFieldCodes(CDaoDatabase& database, const CString& table) {
  std::vector<std::pair<CString, CString>> fields;
  CDaoTableDef definition(&database);
  definition.Open(table);
  const int fieldCount = definition.GetFieldCount();
  for (int i = 0; i < fieldCount; ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    // A field whose type has no code is kept with an empty one; the callers decide what to do with
    // it.
    fields.emplace_back(UpperCopy(info.m_strName), FieldTypeCodeOf(info.m_nType));
  }
  definition.Close();
  return fields;
}

}  // namespace

// The type map and the origins are emptied first, because both are built up anew and the cells
// hold indexes into origins_. A database error is shown and ends the filling, with what was
// already put in the grid left there. The database stays open for the caller to close.
void CPreviewEditValuesDlg::FillGrid() {
  g_tableFieldTypes = CFieldTypeMap();
  origins_.clear();
  try {
    OpenDatabase();
    if (previewMode == PREVIEW_TABLE) FillTableMode();
    else FillFeatureMode();
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
  }
}

void CPreviewEditValuesDlg::AddColumns(const std::vector<CString>& headers) {
  // New columns go after those already there. The fill methods number theirs from 1, so they count
  // on a grid that has no columns yet.
  int col = GridGetMaxCols(gridWindow);
  for (const CString& header : headers) {
    ++col;
    GridInsertCol(gridWindow, col);
    GridSetMaxCols(gridWindow, col);
    GridSetText(gridWindow, col, 0, header);
  }
}

CString CPreviewEditValuesDlg::Header(int col) const { return GridGetText(gridWindow, col, 0); }

// Finds the origin through the cell data of column 1, not through the row number, which a sort can
// change. The data counts from 1, so 3 means origins_[2], and 0 means the row has no origin. The
// pointer holds only until origins_ grows or is cleared.
CPreviewEditValuesDlg::RowOrigin* CPreviewEditValuesDlg::OriginOf(int row) {
  const long index = GridGetCellData(gridWindow, 1, row);
  if (index < 1 || index > static_cast<long>(origins_.size())) return nullptr;
  return &origins_[static_cast<size_t>(index - 1)];
}

// ---- table mode -------------------------------------------------------------------------------

void CPreviewEditValuesDlg::FillTableMode() {
  for (const auto& [name, code] : TableFieldCodes(*database, tableName))
    if (!code.IsEmpty()) g_tableFieldTypes.Set(name, code);
  if (g_tableFieldTypes.Entries().empty()) return;
  CDaoRecordset records(database.get());
  records.Open(dbOpenDynaset, "SELECT * FROM " + database->QuoteIdentifier(tableName));
  // A table without rows gets no columns either, and the MoveFirst below would fail on it.
  if (records.IsEOF()) return;
  std::vector<CString> headers;
  for (const auto& [key, code] : g_tableFieldTypes.Entries()) headers.push_back(key);
  AddColumns(headers);
  const int cols = static_cast<int>(headers.size());
  const short recordFields = records.GetFieldCount();
  const GridCellType edit = EditCell(), yesNo = YesNoCell(), readOnly = ReadOnlyCell();
  long count = 0;
  // The grid needs its number of rows before they are filled, and a dynaset knows its full count
  // only after all rows have been visited.
  for (; !records.IsEOF(); records.MoveNext()) ++count;
  records.MoveFirst();
  GridSetMaxRows(gridWindow, static_cast<int>(count));
  for (long position = 0; !records.IsEOF(); records.MoveNext(), ++position) {
    RowOrigin origin;
    origin.position = position;
    // The origin keeps the whole stored row, including fields that have no column, while its
    // filled texts are what the cells showed at first.
    for (short i = 0; i < recordFields; ++i) origin.record.push_back(records.GetFieldValue(i));
    const int row = static_cast<int>(position) + 1;
    for (int col = 1; col <= cols; ++col) {
      const auto& [name, code] = g_tableFieldTypes.Entries()[static_cast<size_t>(col - 1)];
      const CString text = ShownText(code, records.GetFieldValue(name));
      // A longer value (a memo) is shown whole but cannot be edited here, so
      // that no save ever cuts it to what an edit cell holds.
      const GridCellType& type =
          code == FIELD_TYPE_BOOLEAN ? yesNo : (text.GetLength() > VALUE_LIMIT ? readOnly : edit);
      GridSetCellType(gridWindow, col, row, &type);
      GridSetText(gridWindow, col, row, text);
      origin.filled[name] = text;
    }
    origins_.push_back(std::move(origin));
    // The size after push_back is the index counted from 1 that OriginOf expects: the first row
    // gets 1.
    GridSetCellDataRange(gridWindow, 1, row, cols, row, static_cast<long>(origins_.size()));
  }
}

// ---- feature mode ------------------------------------------------------------------------------

void CPreviewEditValuesDlg::CollectNoteTypes(const std::vector<NoteRecord>& records) {
  // The two keys are entered inside the loop, so that without records the map stays empty and
  // FillFeatureMode stops before adding columns.
  for (const NoteRecord& record : records) {
    for (const char* key : {".PT_ID", ".GIS_KEY"})
      if (!g_tableFieldTypes.Contains(key)) g_tableFieldTypes.Set(key, FIELD_TYPE_TEXT);
    for (const auto& [field, value] : record.pairs) {
      // An empty value counts as long, the narrowest type, so it does not widen a field. A type
      // given by the import fields goes before one guessed from the value.
      CString candidate = FIELD_TYPE_LONG;
      CString imported;
      if (g_asciiImportFields.Lookup(field, imported)) candidate = imported;
      else if (!value.IsEmpty()) candidate = FieldTypeCodeOfValue(value);
      const CString key = NOTE_KEY + field;
      if (!g_tableFieldTypes.Contains(key)) g_tableFieldTypes.Set(key, candidate);
      else g_tableFieldTypes.Set(key, WidenFieldType(g_tableFieldTypes.CodeOf(key), candidate));
    }
  }
}

void CPreviewEditValuesDlg::CollectTableTypes() {
  for (const auto& [name, code] : TableFieldCodes(*database, tableName)) {
    // A table field that no note mentions gets no column in feature mode.
    if (!g_tableFieldTypes.Contains(NOTE_KEY + name)) continue;
    // Removing the field and entering it under its new key moves it to the end. With .A, .B, .C
    // from the notes and C, A in the table, the order becomes .B, ..C, ..A.
    g_tableFieldTypes.Remove(NOTE_KEY + name);
    g_tableFieldTypes.Set(TABLE_KEY + name, code);
  }
}

// Each note of the feature takes two rows, its own on an odd row and the stored one below it on an
// even row. The types must be complete first, because they settle which columns there are. Stored
// values come last, into the rows laid out here.
void CPreviewEditValuesDlg::FillFeatureMode() {
  std::vector<NoteRecord> records = ReadNoteRecords(g_noteRecords);
  std::erase_if(records, [&](const NoteRecord& record) { return record.gisName != tableName; });
  CollectNoteTypes(records);
  if (!tableMissing) CollectTableTypes();
  if (g_tableFieldTypes.Entries().empty()) return;
  std::vector<CString> headers;
  for (const auto& [key, code] : g_tableFieldTypes.Entries()) headers.push_back(HeaderOfKey(key));
  AddColumns(headers);
  const int cols = static_cast<int>(headers.size());
  // The first column of each header, as the note values find their cells.
  std::map<CString, int> columns;
  // Going from last to first lets the lowest column overwrite the others when a header repeats.
  for (int col = cols; col >= 1; --col) columns[headers[static_cast<size_t>(col - 1)]] = col;
  const GridCellType readOnly = ReadOnlyCell();
  GridSetMaxRows(gridWindow, 2 * static_cast<int>(records.size()));
  int row = 0;
  for (const NoteRecord& record : records) {
    GridSetText(gridWindow, 0, row + 1, NOTE_LABEL);
    GridSetText(gridWindow, 0, row + 2, STORED_LABEL);
    // The stored row is made read-only over its full width, whether or not a stored row is found
    // for the note later.
    GridSetCellTypeRange(gridWindow, 1, row + 2, cols, row + 2, &readOnly);
    FillNoteRow(row + 1, record, columns);
    row += 2;
  }
  if (!tableMissing) FillStoredRows(records, columns);
}

// Maps each key to its position, counted from 0. emplace does not replace an entry, so of several
// rows with one key the first is kept. The recordset is left at its end, so the caller must set a
// position before reading.
std::unordered_map<std::string, long> CPreviewEditValuesDlg::StoredRowsByKey(CDaoRecordset& rows) {
  std::unordered_map<std::string, long> first;
  for (long position = 0; !rows.IsEOF(); rows.MoveNext(), ++position)
    first.emplace(
        NoteRowKey(rows.GetFieldValue(KEY_COLUMN).ToString(), rows.GetFieldValue(FEATURE_KEY_COLUMN).ToString()),
        position);
  return first;
}

void CPreviewEditValuesDlg::FillNoteRow(int row, const NoteRecord& record, const std::map<CString, int>& columns) {
  const int cols = GridGetMaxCols(gridWindow);
  RowOrigin origin;
  const GridCellType readOnly = ReadOnlyCell(), edit = EditCell();
  // Writes one cell and notes its text in the origin; a field without a column is passed over.
  auto put = [&](const CString& header, const CString& text, const GridCellType& type) {
    const auto found = columns.find(header);
    if (found == columns.end()) return;
    const int col = found->second;
    GridSetCellType(gridWindow, col, row, &type);
    GridSetText(gridWindow, col, row, text);
    origin.filled[header] = text;
  };
  // The keys tie the note to its stored row, so they are shown but cannot be typed over.
  put(KEY_COLUMN, record.pointId, readOnly);
  put(FEATURE_KEY_COLUMN, record.gisName, readOnly);
  for (const auto& [field, value] : record.pairs) put(field, value, edit);
  origins_.push_back(std::move(origin));
  // Both rows of the pair carry the note's origin, so that a sort keeps them together.
  GridSetCellDataRange(gridWindow, 1, row, cols, row + 1, static_cast<long>(origins_.size()));
}

// The "-Mdb-" row of each note shows the first stored row of its key. The
// table is read once, so that a large feature does not search it per note.
void CPreviewEditValuesDlg::FillStoredRows(const std::vector<NoteRecord>& records,
                                           const std::map<CString, int>& columns) {
  // Worked out once for all records: only fields the table has are read from the stored rows.
  std::vector<std::pair<CString, int>> shown;  // field, column
  for (const auto& [key, code] : g_tableFieldTypes.Entries()) {
    if (key.Left(2) != TABLE_KEY) continue;
    const auto found = columns.find(key.Mid(2));
    if (found != columns.end()) shown.emplace_back(found->first, found->second);
  }
  CDaoRecordset stored(database.get());
  stored.Open(dbOpenDynaset, "SELECT * FROM " + database->QuoteIdentifier(tableName));
  const std::unordered_map<std::string, long> rows = StoredRowsByKey(stored);
  // Stored rows are the even ones: 2 for the first record, 4 for the second. This relies on the
  // records being in the order FillFeatureMode laid them out and on the grid not being sorted yet.
  int row = 2;
  for (const NoteRecord& record : records) {
    const auto found = rows.find(NoteRowKey(record.pointId, record.gisName));
    if (found != rows.end()) {
      stored.SetAbsolutePosition(found->second);
      for (const auto& [field, col] : shown) GridSetText(gridWindow, col, row, StoredText(stored.GetFieldValue(field)));
    }
    // Moves on even when no stored row was found, which leaves that row blank and keeps the later
    // ones beside their notes.
    row += 2;
  }
  stored.Close();
}
