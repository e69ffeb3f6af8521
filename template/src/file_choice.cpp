/*
 * Runs the common file dialog in the given folder and answers the chosen path, or an empty one
 * when cancelled.
 */
#include "template/file_choice.h"

#include "mfc/filedialog.h"

CString AskFilePath(CWnd* owner, BOOL open, const char* extension, const char* fileName, DWORD flags,
                    const char* filter, const CString& folder) {
  CFileDialog dialog(open, extension, fileName, flags, filter, owner);
  dialog.m_ofn.lpstrInitialDir = folder;
  return dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
}
