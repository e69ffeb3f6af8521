// An owner-drawn menu bar: a menu of the resources whose items show the
// button images of toolbar resources (the button with the item's command
// id). Owner-drawn items have no mnemonics of the window system's, so the
// window answers WM_MENUCHAR through FindKeyboardShortcut.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "mfc/menu.h"

class IcoMenu : public CMenu {
 public:
  enum class DrawMode { Classic, Xp };

  void SetMenuDrawMode(DrawMode mode) { drawMode_ = mode; }
  DrawMode MenuDrawMode() const { return drawMode_; }

  // The images of toolbar `toolbarId`, whose buttons carry `commands` in
  // order (0 stands for a separator, which has no image).
  void LoadToolbar(UINT toolbarId, const std::vector<UINT>& commands);
  // The toolbar and button whose image the item `command` shows; false for
  // an item without one.
  bool ImageOf(UINT command, UINT& toolbarId, int& button) const;

  // Whether `menu` is this menu bar or one of its popups.
  BOOL IsMenu(HMENU menu) const;
  // The WM_MENUCHAR answer for `key` typed in `popup`: execute the item
  // with that mnemonic, or MNC_IGNORE when no item of the popup has it or
  // the popup is not this menu's.
  LRESULT FindKeyboardShortcut(char key, HMENU popup) const;

 private:
  DrawMode drawMode_ = DrawMode::Xp;
  std::map<UINT, std::pair<UINT, int>> images_;  // command -> toolbar, button
};
