/*
 * Builds and edits menus as trees of MenuModel items, where each popup item owns the model below
 * it. A CMenu is a handle on one model: it owns the model it loaded or created, while the objects
 * GetSubMenu hands out only refer to a model owned by the tree. Lookups and state changes go
 * through FindMenuItem, by position or by command id.
 */
#include "mfc/menu.h"

#include <cctype>

#include "mfc/resource.h"

namespace {

std::unique_ptr<MenuModel> MenuFromTemplate(const std::vector<MenuItemTemplate>& items) {
  auto menu = std::make_unique<MenuModel>();
  for (const MenuItemTemplate& source : items) {
    MenuItem item;
    item.text = source.text;
    item.id = source.id;
    item.separator = source.separator;
    item.state = (source.grayed ? MF_GRAYED : 0) | (source.checked ? MF_CHECKED : 0);
    // Recursion builds the whole popup before its item takes ownership of it.
    if (source.IsPopup()) item.popup = MenuFromTemplate(source.items);
    menu->items.push_back(std::move(item));
  }
  return menu;
}

}  // namespace

// By position only this menu is searched, and an index past the end gives null; a negative int
// cast to UINT lands there too. By id the search goes depth first through the popups, skips
// separators and popup items themselves, and returns the first match.
MenuItem* FindMenuItem(MenuModel* menu, UINT item, UINT flags) {
  if (!menu) return nullptr;
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (MenuItem& candidate : menu->items) {
    if (!candidate.popup && !candidate.separator && candidate.id == item) return &candidate;
    if (MenuItem* inside = FindMenuItem(candidate.popup.get(), item, flags)) return inside;
  }
  return nullptr;
}

CMenu::~CMenu() = default;

BOOL CMenu::LoadMenu(UINT id) {
  HINSTANCE resources = AfxGetResourceHandle();
  const MenuTemplate* menu = resources ? resources->FindMenu(id) : nullptr;
  // An object that already has a menu refuses another, so the menu it holds is not lost.
  if (!menu || m_hMenu) return FALSE;
  owned_ = MenuFromTemplate(menu->items);
  m_hMenu = owned_->handle();
  return TRUE;
}

BOOL CMenu::CreateMenu() {
  if (m_hMenu) return FALSE;
  owned_ = std::make_unique<MenuModel>();
  m_hMenu = owned_->handle();
  return TRUE;
}

BOOL CMenu::CreatePopupMenu() { return CreateMenu(); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Frees the model only if this object owns it; for a submenu object just the handle is dropped.
  owned_.reset();
  m_hMenu = nullptr;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  owned_.release();  // NOLINT: whoever holds the handle now owns the menu
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR idOrPopup, const char* text) {
  MenuModel* menu = Model();
  if (!menu) return FALSE;
  MenuItem item;
  item.separator = (flags & MF_SEPARATOR) != 0;
  item.text = text ? text : "";
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
  // The new item takes ownership of the popup, so the CMenu that created it must have let go
  // through Detach, or both would delete it.
  if (flags & MF_POPUP) item.popup.reset(reinterpret_cast<MenuModel*>(idOrPopup));
  else item.id = static_cast<UINT>(idOrPopup);
  menu->items.push_back(std::move(item));
  return TRUE;
}

int CMenu::GetMenuItemCount() const {
  MenuModel* menu = Model();
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
  MenuItem* item = FindMenuItem(Model(), static_cast<UINT>(position), MF_BYPOSITION);
  if (!item) return MENU_ITEM_NOT_FOUND;
  return item->popup ? MENU_ITEM_NOT_FOUND : item->id;
}

int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  MenuItem* found = FindMenuItem(Model(), item, flags);
  text = found ? found->text : CString();
  return text.GetLength();
}

CMenu* CMenu::GetSubMenu(int position) const {
  MenuItem* item = FindMenuItem(Model(), static_cast<UINT>(position), MF_BYPOSITION);
  if (!item || !item->popup) return nullptr;
  MenuModel& popup = *item->popup;
  // The wrapper is made once and stored in the popup's model, so repeated calls return the same
  // pointer, valid as long as that model lives. It gets the handle but no ownership.
  if (!popup.object) {
    popup.object = std::make_unique<CMenu>();
    popup.object->m_hMenu = popup.handle();
  }
  return popup.object.get();
}

UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
  MenuItem* found = FindMenuItem(Model(), item, enable & MF_BYPOSITION);
  if (!found) return MENU_ITEM_NOT_FOUND;
  UINT previous = found->state & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so passing neither enables the item; a check mark survives.
  found->state = (found->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
  MenuItem* found = FindMenuItem(Model(), item, check & MF_BYPOSITION);
  if (!found) return MENU_ITEM_NOT_FOUND;
  UINT previous = found->state & MF_CHECKED;
  found->state = (found->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
  MenuItem* found = FindMenuItem(Model(), item, flags);
  if (!found) return MENU_ITEM_NOT_FOUND;
  return found->state | (found->popup ? MF_POPUP : 0) | (found->separator ? MF_SEPARATOR : 0);
}

char MenuMnemonic(const CString& text) {
  const std::string& shown = text.str();
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    if (shown[i] != '&') continue;
    // A doubled ampersand is a literal one and both are skipped: "E&xit" gives 'X', "R&&D" gives
    // 0.
    if (shown[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(shown[i + 1])));
  }
  return 0;
}

int FindMenuMnemonic(const MenuModel* menu, char key) {
  // Items without a mnemonic report 0, so a zero key would otherwise match the first of them.
  if (!menu || key == 0) return -1;
  const char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
  for (size_t position = 0; position < menu->items.size(); ++position) {
    const MenuItem& item = menu->items[position];
    if (!item.separator && MenuMnemonic(item.text) == wanted) return static_cast<int>(position);
  }
  return -1;
}

void UpdateMenuCommandStates(CMenu* popup, const CWnd& target) {
  MenuModel* menu = popup ? popup->Model() : nullptr;
  if (!menu) return;
  for (MenuItem& item : menu->items) {
    // Separators, popups and system commands keep the state they have.
    if (item.separator || item.popup || item.id >= FIRST_SYSTEM_COMMAND) continue;
    // The state is worked out afresh on each call, so graying set elsewhere on an ordinary command
    // does not last; check marks do.
    item.state &= ~(MF_GRAYED | MF_DISABLED);
    if (!target.HasCommandHandler(item.id)) item.state |= MF_GRAYED;
  }
}
