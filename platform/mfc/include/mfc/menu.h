// Menus: a window's menu bar and its popups, kept as models like the
// controls. Code loads a menu from the resources, gives it to a window and
// changes item states; a UI driver shows it and turns a person's choice into
// the WM_COMMAND the window's message map handles (userinput::ChooseMenuItem).
#pragma once

#include <memory>
#include <vector>

#include "mfc/cstring.h"
#include "mfc/wnd.h"

constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;

constexpr UINT MF_BYCOMMAND = 0x0;
constexpr UINT MF_BYPOSITION = 0x400;
constexpr UINT MF_ENABLED = 0x0;
constexpr UINT MF_GRAYED = 0x1;
constexpr UINT MF_DISABLED = 0x2;
constexpr UINT MF_UNCHECKED = 0x0;
constexpr UINT MF_CHECKED = 0x8;
constexpr UINT MF_STRING = 0x0;
constexpr UINT MF_POPUP = 0x10;
constexpr UINT MF_SEPARATOR = 0x800;
constexpr UINT MENU_ITEM_NOT_FOUND = 0xFFFFFFFF;

class CMenu;

struct MenuModel;

struct MenuItem {
  CString text;
  UINT id = 0;
  UINT state = MF_ENABLED;  // MF_GRAYED, MF_DISABLED, MF_CHECKED
  bool separator = false;
  std::unique_ptr<MenuModel> popup;
};

struct MenuModel {
  std::vector<MenuItem> items;
  std::unique_ptr<CMenu> object;  // the CMenu that GetSubMenu hands out for it
  HMENU handle() { return reinterpret_cast<HMENU>(this); }
};

class CMenu {
 public:
  CMenu() = default;
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;

  // The menu `id` of the current resources; FALSE when there is none.
  BOOL LoadMenu(UINT id);
  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();
  HMENU Detach();

  // flags MF_STRING, MF_SEPARATOR or MF_POPUP (then `idOrPopup` is the popup's HMENU, which this menu takes over).
  BOOL AppendMenu(UINT flags, UINT_PTR idOrPopup = 0, const char* text = nullptr);
  int GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;  // 0 for a separator, -1 for a popup
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  CMenu* GetSubMenu(int position) const;
  UINT EnableMenuItem(UINT item, UINT enable);  // the state before, or -1
  UINT CheckMenuItem(UINT item, UINT check);
  UINT GetMenuState(UINT item, UINT flags) const;

  MenuModel* Model() const { return reinterpret_cast<MenuModel*>(m_hMenu); }

 private:
  std::unique_ptr<MenuModel> owned_;
};

// The item `item` (a command id searched through the popups, or a position)
// of a menu; null when there is none.
MenuItem* FindMenuItem(MenuModel* menu, UINT item, UINT flags);

// ---- mnemonics and the command-state update -------------------------------------------------
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_MENUCHAR = 0x0120;
// WM_MENUCHAR answers: the high word says what to do with the item whose
// position is the low word.
constexpr UINT MNC_IGNORE = 0;
constexpr UINT MNC_CLOSE = 1;
constexpr UINT MNC_EXECUTE = 2;
constexpr UINT MNC_SELECT = 3;
// Commands at or above this id are the window system's own (the system menu).
constexpr UINT FIRST_SYSTEM_COMMAND = 0xF000;

// The mnemonic of a menu text: the upper-cased character after its first
// single "&" ("&&" shows an ampersand); 0 when it has none.
char MenuMnemonic(const CString& text);
// The position in `menu` of the first item whose mnemonic is `key` (either
// case), -1 when none has it.
int FindMenuMnemonic(const MenuModel* menu, char key);
// The state update a frame window runs before a popup shows: each command
// item below FIRST_SYSTEM_COMMAND is enabled when `target`'s message map
// handles its id and grayed when nothing does; system commands, separators
// and popups keep their state.
void UpdateMenuCommandStates(CMenu* popup, const CWnd& target);
