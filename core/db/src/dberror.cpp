/*
 * Shows the error's description in a box, then deletes the exception, so callers must not use it
 * afterwards.
 */
#include "core/db/dberror.h"

#include "arx/ads.h"
#include "mfc/uidriver.h"

void ShowDaoError(CDaoException* e) {
  if (!e) return;
  MessageBoxRequest box;
  box.owner = static_cast<CWnd*>(adsw_acadDocWnd());
  box.caption = "Error";
  box.text = e->m_pErrorInfo->m_strDescription;
  box.flags = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
  AfxGetUiDriver().ShowMessageBox(box);
  e->Delete();
}
