// What a dialog shows, read the way tests compare it: plain strings.
#pragma once

#include <string>
#include <vector>

#include "mfc/afxwin.h"

namespace test_support {

// The items of the list box `id`, in order.
inline std::vector<std::string> ListItems(const CDialog& dialog, int id) {
  const auto* list = dynamic_cast<const CListBox*>(dialog.GetDlgItem(id));
  std::vector<std::string> items;
  for (int i = 0; list && i < list->GetCount(); ++i) {
    CString item;
    list->GetText(i, item);
    items.push_back(item.str());
  }
  return items;
}

// The window text of the control `id`.
inline std::string ItemText(const CDialog& dialog, int id) {
  CString text;
  dialog.GetDlgItem(id)->GetWindowText(text);
  return text.str();
}

}  // namespace test_support
