// The Template Database and GIS File commands of the menu and the grid's
// Insert and Edit List Values buttons.
#include "core/dialogs/common_dialogs.h"
#include "core/dispatch.h"
#include "core/dialogs/mdb_chooser.h"
#include "template/pickers.h"
#include "template/standard_attributes.h"
#include "template/template_editor.h"

CString CTemplateDatabaseDlg::AskName(const CString& caption, BOOL freeText, const CString& initial) {
  CNameInputDlg box(this);
  box.m_caption = caption;
  box.m_mode = NAME_INPUT_ALLOW_DUPLICATE;
  box.m_useInitialText = freeText ? 1 : 0;
  box.m_initialText = initial;
  g_pickList.RemoveAll();
  box.DoModal();
  g_pickList.RemoveAll();
  CString name = box.m_result;
  return name.MakeUpper();
}

BOOL CTemplateDatabaseDlg::AskYesNo(const CString& question, const char* title, UINT icon) {
  return MessageBox(question, title, MB_YESNO | icon | MB_TOPMOST) == IDYES;
}

// ---- Template Database ------------------------------------------------------------------------

void CTemplateDatabaseDlg::OnTemplateNew() {
  if (!PromptSaveChanges()) return;
  m_modified = FALSE;
  CNewOrExistingMdbDlg chooser(this);
  chooser.m_mode = MDB_CHOOSER_TEMPLATE;
  chooser.m_newOnly = 1;
  chooser.m_caption = "Select New File";
  chooser.m_templateFolder = m_templateFolder;
  chooser.DoModal();
  if (chooser.m_resultPath.IsEmpty()) return;
  // The chooser made the file; OnNewMdb makes it again in the format chosen.
  (chooser.m_newFormat == MDB_NEW_FORMAT_ACCESS_2000 ? m_radio2000 : m_radio97).SetCheck(BST_CHECKED);
  if (chooser.m_newFormat == MDB_NEW_FORMAT_ACCESS_2000) OnFormat2000();
  else OnFormat97();
  m_pendingName = chooser.m_resultPath;
  OnNewMdb();
  m_pendingName.Empty();
  OnClearFeature();
}

void CTemplateDatabaseDlg::OnTemplateOpen() {
  if (!PromptSaveChanges()) return;
  m_modified = FALSE;
  OnOpenMdb();
  OnClearFeature();
}

// ---- GIS File ---------------------------------------------------------------------------------------

void CTemplateDatabaseDlg::OnGisFileImport() {
  if (!PromptSaveChanges()) return;
  m_modified = FALSE;
  GridWindow().EnableWindow(TRUE);
  OpenGisFile();
}

void CTemplateDatabaseDlg::OnGisFileExport() {
  if (!PromptSaveChanges()) return;
  m_modified = FALSE;
  SaveGisFile();
}

void CTemplateDatabaseDlg::OnGisFileDelete() { DeleteGisFile(); }

// ---- the row buttons ------------------------------------------------------------------------------

// A fresh row at the active row; the rows below keep their order.
void CTemplateDatabaseDlg::OnInsertRow() {
  int col = 0, row = 0;
  if (!GridGetActiveCell(m_hGrid, &col, &row) || row <= 0) return;
  AppendGridRow();
  const int rows = GridGetMaxRows(m_hGrid);
  for (int r = rows; r > row; --r) GridSwapRange(m_hGrid, 1, r, COLUMN_COUNT, r, 1, r - 1);
  ActivateCell(col, row);
}

void CTemplateDatabaseDlg::OnEditListValues() {
  int col = 0, row = 0;
  if (!GridGetActiveCell(m_hGrid, &col, &row)) return;
  m_curCol = col;
  m_curRow = row;
  if (col == COL_VALUES && row > 0) {
    g_listValues.RemoveAll();
    const CString value = GridGetText(m_hGrid, COL_VALUES, row);
    CListValuesDlg dialog(this);
    if (StandardByCode(value)) {
      dialog.m_specialCode = value;
      dialog.m_specialCodeMode = TRUE;
    } else {
      for (const CString& item : ReadListItems(row)) g_listValues.AddTail(item);
    }
    dialog.m_defaultValue = value;
    if (dialog.DoModal() == IDOK) {
      m_modified = TRUE;
      std::optional<size_t> standard = dialog.m_specialCodeMode ? StandardByCode(dialog.m_specialCode) : std::nullopt;
      if (standard) {
        CompleteStandardRow(row, *standard, STANDARD_ATTRIBUTES[*standard].fullName);
      } else if (dialog.m_valueCount == 0) {
        MakeValueCell(row);
      } else {
        std::vector<CString> items;
        for (POSITION at = g_listValues.GetHeadPosition(); at;) items.push_back(g_listValues.GetNext(at));
        MakeListCell(row, items, dialog.m_defaultValue);
      }
    }
    g_listValues.RemoveAll();
  }
  ActivateCell(col, row);
}
