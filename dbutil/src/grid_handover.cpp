#include "dbutil/grid_handover.h"

#include "dbutil/import_ascii_dialog.h"
#include "dbutil/preview_grid.h"

void RunPreviewGrid(CWnd*, const PreviewRequest& request) {
  // The grid dialog has no parent, as the utilities dialog opens it.
  CPreviewEditValuesDlg dialog;
  dialog.previewMode = request.mode;
  dialog.databasePath = request.databasePath;
  dialog.tableName = request.tableName;
  dialog.tableMissing = request.tableMissing;
  dialog.DoModal();
}

void RunAsciiImport(CWnd* parent, const CString& databasePath, const CString& asciiPath) {
  CImportAsciiDlg dialog(parent);
  dialog.databasePath = databasePath;
  dialog.asciiPath = asciiPath;
  dialog.DoModal();
}
