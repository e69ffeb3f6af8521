/*
 * Packs text and caption into an error-styled request for the MFC user interface driver.
 */
#include "error_box.h"

#include "mfc/uidriver.h"

void ShowErrorBox(const char* text, const char* caption) {
  MessageBoxRequest request;
  request.caption = caption;
  request.text = text;
  request.flags = MB_ICONERROR | MB_SETFOREGROUND;
  AfxGetUiDriver().ShowMessageBox(request);
}
