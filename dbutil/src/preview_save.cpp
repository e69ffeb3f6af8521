// Saving the Preview/Edit Values grid. A save runs in one transaction: it is
// stored whole or not at all, and after a failure the grid keeps its
// changes to be saved again.
#include <optional>
#include <stdexcept>

#include "core/dialogs/common_dialogs.h"
#include "core/drawing_names.h"
#include "dbutil/maintenance.h"
#include "dbutil/preview_grid.h"

namespace {

constexpr UINT ERROR_BOX = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
constexpr int PROGRESS_START = 2;
constexpr int LOCK_COLUMN = 3;

// A table-mode row whose record no longer holds what was read into it.
class StaleRecord : public std::runtime_error {
 public:
  explicit StaleRecord(int row) : std::runtime_error("stale record"), row(row) {}
  int row;
};

bool IsKeyHeader(const CString& header) { return header == KEY_COLUMN || header == FEATURE_KEY_COLUMN; }

// The code of a feature-mode column: its header as it is, or as a
// note-only or a stored field; nullopt when the map has none of them.
std::optional<CString> FeatureCodeOf(const CString& header) {
  for (const CString& key : {header, "." + header, ".." + header})
    if (g_tableFieldTypes.Contains(key)) return g_tableFieldTypes.CodeOf(key);
  return std::nullopt;
}

}  // namespace

void CPreviewEditValuesDlg::SaveChanges(CString question) {
  saveFailed_ = false;
  int col = 0, row = 0;
  // An edit in progress hands its text to the grid.
  if (GridGetActiveCell(gridWindow, &col, &row)) GridSetActiveCell(gridWindow, col, row);
  const int rows = GridGetMaxRows(gridWindow);
  if (previewMode == PREVIEW_TABLE ? !changed : (!(neverSaved || changed) || GridGetMaxCols(gridWindow) < 2)) return;
  CAlertDlg alert(nullptr);
  alert.m_message = previewMode == PREVIEW_TABLE ? question : CString(SAVE_QUESTION);
  if (alert.DoModal() != IDOK) return;
  ShowProgress(previewMode == PREVIEW_TABLE ? rows + 2 : rows / 2 + 2);
  std::vector<CString> skipped;
  try {
    OpenDatabase();
    if (previewMode == PREVIEW_TABLE) SaveTable();
    else SaveFeature(skipped);
    CloseDatabase();
    FinishSave(true);
  } catch (CDaoException* e) {
    CloseDatabase();
    progress_.ShowWindow(SW_HIDE);
    ShowDatabaseError(e);
    FinishSave(false);
  } catch (const StaleRecord& stale) {
    CloseDatabase();
    progress_.ShowWindow(SW_HIDE);
    CString text;
    text.Format("The record shown in row %d has been changed or removed in %s since it was read. Nothing was saved.",
                stale.row, tableName.GetString());
    MessageBox(text, "Error", ERROR_BOX);
    FinishSave(false);
  }
  if (skipped.empty()) return;
  CString names;
  for (const CString& name : skipped) names += "\n" + name;
  MessageBox("These fields of " + tableName + " cannot name a column and were not stored:" + names, "Error", ERROR_BOX);
}

void CPreviewEditValuesDlg::ShowProgress(int upper) {
  progress_.SetRange32(0, upper);
  progress_.SetPos(PROGRESS_START);
  progress_.ShowWindow(SW_SHOW);
}

void CPreviewEditValuesDlg::SetProgress(int position) { progress_.SetPos(position); }

void CPreviewEditValuesDlg::FinishSave(bool saved) {
  if (!saved) {
    saveFailed_ = true;
    saveButton_.EnableWindow(TRUE);
    return;
  }
  int low = 0, high = 0;
  progress_.GetRange(low, high);
  progress_.SetPos(high);
  progress_.ShowWindow(SW_HIDE);
  CInformationDlg notice(nullptr);
  notice.m_text = "Process done...";
  notice.DoModal();
  changed = FALSE;
  if (previewMode == PREVIEW_FEATURE) neverSaved = FALSE;
  saveButton_.EnableWindow(FALSE);
}

// ---- table mode -----------------------------------------------------------------------------------

// Writes the changed cells of each row into the record the row was filled
// from, found by its place among the table's rows and checked against every
// value it held then. What the grid now shows becomes the row's origin once
// the transaction is committed.
void CPreviewEditValuesDlg::SaveTable() {
  struct Written {
    RowOrigin* origin;
    RowOrigin now;
  };
  std::vector<Written> written;
  const int rows = GridGetMaxRows(gridWindow);
  const int cols = GridGetMaxCols(gridWindow);
  RunInTransaction(*database, [&] {
    CDaoRecordset records(database.get());
    records.Open(dbOpenDynaset, "SELECT * FROM " + database->QuoteIdentifier(tableName));
    long count = 0;
    for (; !records.IsEOF(); records.MoveNext()) ++count;
    for (int row = 1; row <= rows; ++row) {
      RowOrigin* origin = OriginOf(row);
      if (!origin) continue;
      RowOrigin now = *origin;
      for (int col = 1; col <= cols; ++col) now.filled[Header(col)] = GridGetText(gridWindow, col, row);
      if (now.filled == origin->filled) continue;
      if (origin->position >= count) throw StaleRecord(row);
      records.SetAbsolutePosition(origin->position);
      for (short i = 0; i < records.GetFieldCount(); ++i)
        if (records.GetFieldValue(i) != origin->record[static_cast<size_t>(i)]) throw StaleRecord(row);
      records.Edit();
      for (const auto& [name, text] : now.filled) {
        if (text == origin->filled[name]) continue;
        if (std::optional<COleVariant> value = FieldValueOf(g_tableFieldTypes.CodeOf(name), text))
          records.SetFieldValue(name, std::move(*value));
      }
      records.Update();
      for (short i = 0; i < records.GetFieldCount(); ++i) now.record[static_cast<size_t>(i)] = records.GetFieldValue(i);
      written.push_back({origin, std::move(now)});
      SetProgress(static_cast<int>(written.size()) + PROGRESS_START);
    }
    records.Close();
  });
  for (Written& row : written) *row.origin = std::move(row.now);
}

// ---- feature mode ---------------------------------------------------------------------------------

// Writes every note row that is not locked into the record of its key,
// adding one where there is none; the table or its missing fields are
// made first.
void CPreviewEditValuesDlg::SaveFeature(std::vector<CString>& skipped) {
  std::vector<CString> created;
  std::vector<std::pair<RowOrigin*, RowOrigin>> written;
  const int rows = GridGetMaxRows(gridWindow);
  RunInTransaction(*database, [&] {
    PrepareFeatureFields(skipped, created);
    CDaoRecordset stored(database.get());
    stored.Open(dbOpenDynaset, "SELECT * FROM " + database->QuoteIdentifier(tableName));
    std::unordered_map<std::string, long> storedRows = StoredRowsByKey(stored);
    int handled = 0;
    for (int row = 1; row <= rows; row += 2) {
      ++handled;
      if (!IsLocked(row)) {
        if (RowOrigin* origin = OriginOf(row))
          written.emplace_back(origin, WriteNoteRow(stored, storedRows, row, *origin));
      }
      SetProgress(handled + PROGRESS_START);
    }
    stored.Close();
  });
  // The fields made are the table's now: a later save finds them there.
  for (const CString& name : created) {
    const CString code = g_tableFieldTypes.CodeOf("." + name);
    g_tableFieldTypes.Remove("." + name);
    g_tableFieldTypes.Set(".." + name, code);
  }
  tableMissing = FALSE;
  for (auto& [origin, now] : written) *origin = std::move(now);
}

// The fields that a name of the map would make but that cannot name a
// column are left out and named in `skipped`; `created` gets the names made.
void CPreviewEditValuesDlg::PrepareFeatureFields(std::vector<CString>& skipped, std::vector<CString>& created) {
  std::vector<std::pair<CString, CString>> wanted;  // name, code
  for (const auto& [key, code] : std::vector(g_tableFieldTypes.Entries())) {
    const bool noteOnly = key.Left(1) == "." && key.Left(2) != "..";
    if (!tableMissing && !noteOnly) continue;
    const CString name = key.Mid(key.Left(2) == ".." ? 2 : 1);
    if (IsValidObjectName(name.str())) {
      wanted.emplace_back(name, code);
    } else {
      skipped.push_back(name);
      g_tableFieldTypes.Remove(key);
    }
  }
  CDaoTableDef definition(database.get());
  if (tableMissing) definition.Create(tableName);
  else definition.Open(tableName);
  for (const auto& [name, code] : wanted) {
    CDaoFieldInfo info = ImportFieldInfo(name, code);
    definition.CreateField(info);
    created.push_back(name);
  }
  if (tableMissing) definition.Append();
  definition.Close();
}

// The note goes into the first stored row of its key, or into a new row
// that later notes of the same key then find.
CPreviewEditValuesDlg::RowOrigin CPreviewEditValuesDlg::WriteNoteRow(CDaoRecordset& stored,
                                                                     std::unordered_map<std::string, long>& rows,
                                                                     int row, const RowOrigin& origin) {
  const int cols = GridGetMaxCols(gridWindow);
  const std::string key = NoteRowKey(GridGetText(gridWindow, 1, row), GridGetText(gridWindow, 2, row));
  const auto found = rows.find(key);
  const bool adding = found == rows.end();
  if (adding) {
    stored.AddNew();
  } else {
    stored.SetAbsolutePosition(found->second);
    stored.Edit();
  }
  RowOrigin now = origin;
  for (int col = 1; col <= cols; ++col) {
    const CString header = Header(col);
    const CString text = GridGetText(gridWindow, col, row);
    if (IsKeyHeader(header)) {
      if (!text.IsEmpty()) stored.SetFieldValue(header, COleVariant(text));
      continue;
    }
    const std::optional<CString> code = FeatureCodeOf(header);
    // An empty cell of a field the note did not have leaves the stored value;
    // one the note had, or a person emptied, clears it.
    if (!code || (text.IsEmpty() && (adding || !origin.filled.count(header)))) continue;
    if (std::optional<COleVariant> value = FieldValueOf(*code, text)) {
      stored.SetFieldValue(header, std::move(*value));
      now.filled[header] = text;
    }
  }
  stored.Update();
  if (adding) rows.emplace(key, stored.GetRecordCount() - 1);
  return now;
}
