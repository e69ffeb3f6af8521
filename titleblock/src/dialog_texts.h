// Texts of the title-block dialogs' controls.
#pragma once

#include "mfc/afxwin.h"

// The selected entry of a list; false when none is selected.
inline bool GetSelectedText(const CListBox& list, CString& text) {
  int selected = list.GetCurSel();
  if (selected < 0) return false;
  list.GetText(selected, text);
  return true;
}

// The edits announce a new text as the window system's edits do (EN_CHANGE
// to their dialog), so that the rules that follow an edit's text see every
// change the code makes.
inline void SetEditText(CEdit& edit, const CString& text) {
  CString old;
  edit.GetWindowText(old);
  edit.SetWindowText(text);
  CWnd* dialog = edit.GetParent();
  if (old != text && dialog)
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(edit.GetDlgCtrlID()), EN_CHANGE),
                        reinterpret_cast<LPARAM>(edit.GetSafeHwnd()));
}
