/*
 * Shows link errors in a topmost message box and builds the statement that reads a whole table,
 * refusing names that could break out of its brackets.
 */
#include "titleblock/error_box.h"

#include <algorithm>

#include "mfc/uidriver.h"
#include "titleblock/odbc_connection.h"

void ShowLinkError(const CString& text) {
  MessageBoxRequest box;
  box.caption = "Error";
  box.text = text;
  box.flags = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
  AfxGetUiDriver().ShowMessageBox(box);
}

bool SelectAllStatement(const CString& table, CString& sql) {
  bool valid = !table.IsEmpty() && table.GetLength() <= 64 && table.FindOneOf("[]\"`") < 0 &&
               std::none_of(table.str().begin(), table.str().end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
  // The cast above lets bytes from 0x80 up pass where char is signed.
  if (!valid) {
    ShowLinkError("Invalid table name: " + table);
    return false;
  }
  sql = "SELECT * FROM [" + table + "]";
  return true;
}
