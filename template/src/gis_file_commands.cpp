// The editor's GIS file handlers: import into the grid, export of the
// grid, deletion of a file.
#include <cstdio>

#include "core/dialogs/common_dialogs.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "core/text_file.h"
#include "template/file_choice.h"
#include "template/gis_file.h"
#include "template/template_editor.h"

namespace {

constexpr const char* GIS_FILTER = "Kestrum GIS Files (*.gis)|*.gis||";
constexpr const char* GIS_OPEN_FILTER = "Kestrum GIS Files(*.gis)|*.gis||";
constexpr UINT DETAILS_BOX = MB_OK | MB_ICONINFORMATION | MB_TOPMOST;

}  // namespace

void CTemplateDatabaseDlg::RememberGisFolder(const CString& path) {
  // Kept both in the dialog and in the module settings, so the next file dialog starts there.
  m_gisFileFolder = GetFolderOfPath(path);
  WriteModuleSetting(m_gisFileFolder, SETTING_GIS_FILE);
}

void CTemplateDatabaseDlg::OpenGisFile() {
  const CString path =
      AskFilePath(this, TRUE, "gis", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, GIS_OPEN_FILTER, m_gisFileFolder);
  if (!path.IsEmpty()) {
    RememberGisFolder(path);
    ShowFeatureName(GisFeatureName(path));
    ClearGrid();
    GisFileContents contents;
    if (!ReadGisFile(path.str(), contents)) {
      MessageBox("Cannot open *.gis file!", "Error", ERROR_BOX);
    } else {
      for (const AttributeRow& row : contents.rows) {
        // The row is added first and then filled as the grid's new last row; the extra one after
        // the loop is the empty row for typing.
        AppendGridRow();
        WriteGridRow(GridGetMaxRows(m_hGrid), row);
      }
      AppendGridRow();
      FitColumns();
      // Lines that yield no row count in the first number only: ten short lines, eight of them
      // valid, report 10 and 8.
      CString report;
      report.Format("Process done!\nNumber rows stored in    GIS file : %d\nNumber valid rows  from GIS file : %d",
                    contents.linesRead, static_cast<int>(contents.rows.size()));
      MessageBox(report, "Details", DETAILS_BOX);
    }
  }
  // Also reached after a cancel or a failed read, so the command ends at the first cell in each
  // case.
  ActivateFirstCell();
}

// The new file replaces the old one only once it is written whole, so a
// failed export keeps the file that was there.
void CTemplateDatabaseDlg::SaveGisFile() {
  std::vector<AttributeRow> rows;
  for (int row = 1; row <= DataRowCount(); ++row) rows.push_back(ReadGridRow(row));
  // Checked without a feature name, since the name of the file is still to be chosen; on a
  // reported problem nothing is asked or written.
  if (ReportCheck(CheckAttributeRows(rows))) return;
  const CString feature = FeatureName();
  const CString path =
      AskFilePath(this, FALSE, "gis", feature, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, GIS_FILTER, m_gisFileFolder);
  if (path.IsEmpty()) return;
  RememberGisFolder(path);
  if (!WriteFileReplacing(path.str(), GisFileText(rows))) {
    MessageBox("Cannot save *.gis file!", "Error", ERROR_BOX);
    return;
  }
  SetDlgItemText(IDC_FEATURE_LABEL, feature.IsEmpty() ? CString("None") : feature);
  CInformationDlg done(this);
  done.m_text = "Process done...";
  done.DoModal();
}

void CTemplateDatabaseDlg::DeleteGisFile() {
  const CString path =
      AskFilePath(this, TRUE, "gis", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, GIS_FILTER, m_gisFileFolder);
  if (!path.IsEmpty()) {
    RememberGisFolder(path);
    // The file is deleted only when it exists and the person confirms; the folder is remembered
    // either way.
    if (FileExists(path)) {
      CAlertDlg confirm(this);
      confirm.m_message = "Are you sure you want to delete this file?";
      if (confirm.DoModal() == IDOK) std::remove(path);
    }
  }
  ActivateFirstCell();
}
