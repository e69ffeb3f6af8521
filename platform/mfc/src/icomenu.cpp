/*
 * Maps menu commands to toolbar button images and finds the item of a popup that a typed key
 * selects.
 */
#include "mfc/icomenu.h"

namespace {

bool HoldsMenu(const MenuModel* menu, const MenuModel* wanted) {
  if (!menu) return false;
  // Only addresses are compared, so a foreign handle is never dereferenced.
  if (menu == wanted) return true;
  for (const MenuItem& item : menu->items)
    if (HoldsMenu(item.popup.get(), wanted)) return true;
  return false;
}

}  // namespace

void IcoMenu::LoadToolbar(UINT toolbarId, const std::vector<UINT>& commands) {
  int button = 0;
  for (UINT command : commands) {
    // A zero entry takes no button number: {10, 0, 11} gives command 10 button 0 and command 11
    // button 1.
    if (command == 0) continue;
    images_[command] = {toolbarId, button++};
  }
}

bool IcoMenu::ImageOf(UINT command, UINT& toolbarId, int& button) const {
  auto found = images_.find(command);
  if (found == images_.end()) return false;
  toolbarId = found->second.first;
  button = found->second.second;
  return true;
}

BOOL IcoMenu::IsMenu(HMENU menu) const {
  return menu && HoldsMenu(Model(), reinterpret_cast<const MenuModel*>(menu)) ? TRUE : FALSE;
}

LRESULT IcoMenu::FindKeyboardShortcut(char key, HMENU popup) const {
  if (!IsMenu(popup)) return MNC_IGNORE;
  int position = FindMenuMnemonic(reinterpret_cast<const MenuModel*>(popup), key);
  if (position < 0) return MNC_IGNORE;
  // The low word carries the item's position, the high word the action.
  return static_cast<LRESULT>(MAKEWPARAM(static_cast<unsigned>(position), MNC_EXECUTE));
}
