// The utilities dialog with a key of the tests' own: F11 reads the note file
// named in `directImport` as the import buttons do, without a file dialog.
#pragma once

#include "dbutil/database_utilities.h"

class CImportingDlg : public CDatabaseFileUtilitiesDlg {
 public:
  CString directImport;
  int directImportKind = NOTE_FILE;

 protected:
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F11) {
      ImportNoteFile(directImport, directImportKind);
      return TRUE;
    }
    return CDatabaseFileUtilitiesDlg::PreTranslateMessage(msg);
  }
};
