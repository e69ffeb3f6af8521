#include "dbutil/grid_handover.h"

#include "dbutil/import_ascii_dialog.h"

void RunPreviewGrid(CWnd*, const PreviewRequest&) {}

void RunAsciiImport(CWnd* parent, const CString& databasePath, const CString& asciiPath) {
  CImportAsciiDlg dialog(parent);
  dialog.databasePath = databasePath;
  dialog.asciiPath = asciiPath;
  dialog.DoModal();
}
