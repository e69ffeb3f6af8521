// Resources: dialog templates, menus and icons, read from resource scripts in
// the familiar script form (numeric or #define'd ids, DIALOG/DIALOGEX blocks
// with STYLE, EXSTYLE, CAPTION and FONT and one line per control, MENU blocks
// with POPUP and MENUITEM). A module keeps
// its resources in one CResourceSet; the framework looks templates up in the
// set that is switched in (CResourceHandleOverride).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mfc/cstring.h"
#include "mfc/wintypes.h"

enum class ControlKind { Button, Edit, Static, ListBox, ComboBox, ScrollBar, ListView, TreeView, Progress, Custom };

// The kind that a window class name stands for ("Button", "SysListView32", ...);
// Custom for any class the framework does not know.
ControlKind ControlKindOfClass(const CString& className);

struct ControlTemplate {
  int id = 0;
  CString className;  // "Button", "Edit", ... or a registered class
  ControlKind kind = ControlKind::Static;
  CString text;     // for ICON controls the icon's id as text
  DWORD style = 0;  // WS_CHILD | WS_VISIBLE included unless NOT'ed away
  DWORD exStyle = 0;
  RECT rect;     // dialog units: left, top, right, bottom
  int line = 0;  // where the script defines it
};

struct DialogTemplate {
  UINT id = 0;
  CString caption;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect;  // dialog units
  CString fontName = "MS Sans Serif";
  int fontSize = 8;
  std::vector<ControlTemplate> controls;  // in tab order
  int line = 0;

  const ControlTemplate* FindControl(int controlId) const;
};

// A menu of a resource script: popups hold items, items carry command ids.
struct MenuItemTemplate {
  CString text;  // "&New\tCtrl+N"; empty for a separator
  UINT id = 0;   // command id; 0 for popups and separators
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  std::vector<MenuItemTemplate> items;  // a popup's items
  bool IsPopup() const { return !separator && id == 0 && !text.IsEmpty(); }
};

struct MenuTemplate {
  UINT id = 0;
  std::vector<MenuItemTemplate> items;
  int line = 0;
};

class CResourceSet {
 public:
  // Adds the resources of one script. On a syntax error returns false, adds
  // nothing, and `error` says "name:line: what".
  bool AddScript(std::string_view text, const std::string& name, std::string& error);

  const DialogTemplate* FindDialog(UINT id) const;
  const MenuTemplate* FindMenu(UINT id) const;
  bool HasIcon(UINT id) const { return icons_.count(id) != 0; }
  // The picture (PNG bytes) of an icon file that ICON statements name.
  void AddIconImage(const std::string& fileName, std::string bytes);
  // The picture of icon `id`; null when its file was not added.
  const std::string* IconImage(UINT id) const;
  std::vector<UINT> DialogIds() const;
  // A #define'd symbol's value; false when the scripts define no such name.
  bool FindSymbol(const std::string& name, long& value) const;

 private:
  std::map<UINT, DialogTemplate> dialogs_;
  std::map<UINT, MenuTemplate> menus_;
  std::map<UINT, CString> icons_;                  // id -> file name
  std::map<std::string, std::string> iconImages_;  // file name -> picture
  std::map<std::string, long> symbols_;
};

// The resources the framework uses now: those of the module whose code runs,
// switched in by a CResourceHandleOverride (null: none).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);

// Switches a module's resources in for its lifetime and restores the previous
// ones when it ends, so a dialog command finds its own templates.
class CResourceHandleOverride {
 public:
  explicit CResourceHandleOverride(HINSTANCE resources);
  ~CResourceHandleOverride();
  CResourceHandleOverride(const CResourceHandleOverride&) = delete;
  CResourceHandleOverride& operator=(const CResourceHandleOverride&) = delete;

 private:
  HINSTANCE previous_;
};

// The icon `id` of the current resources as a handle; null when there is none.
HICON AfxLoadIcon(UINT id);
UINT IconIdOf(HICON icon);
