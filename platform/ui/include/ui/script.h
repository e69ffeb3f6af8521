// The steps of a scripted UI session: actions on the showing dialog and
// answers to the message boxes and file dialogs it opens, in the order they
// are expected. A batch file holds one step per line:
//
//   dialog 146                 the dialog that must be showing for the next steps (0: any)
//   click 1004                 text 1107 "NEW NAME"       focus 1104
//   select 1062 2              select 1062 "TREE"         dblclick 1000 0
//   tree 1163 "CAT/FEATURE"    menu "Template Database/New"    menukeys "TN" (by mnemonics)
//   expand 1163 "CAT"          collapse 1163 "CAT"        (a tree branch's button)
//   key enter|escape|tab|shift+tab|space|f2 ...   key alt+a   (Alt with a letter or digit)
//   wait 300                   close                      (the close box)
//   maximize                   restore                    (the maximise box; back to the size before)
//   msgbox yes ["text"]        file "/path/a.mdb" ["/path/b.mdb" ...]    file cancel
//   cell 1027 2 3 "text"       (grid 1027, column 2, row 3)    cellcombo 1027 2 3 1|"ITEM"
//   cellcheck 1027 2 3         cellfocus 1027 2 3
//
// Blank lines and lines starting with "#" are ignored.
#pragma once

#include <string>
#include <vector>

#include "mfc/cstring.h"
#include "mfc/wintypes.h"

namespace ui {

struct ScriptStep {
  enum class Kind {
    Click,
    TypeText,
    SelectIndex,
    SelectText,
    DoubleClickItem,
    SelectTree,
    ExpandTree,
    CollapseTree,
    ChooseMenu,
    ChooseMenuKeys,
    Focus,
    Key,
    Wait,
    Close,
    Maximize,
    Restore,
    AnswerMessageBox,
    AnswerFileDialog,
    TypeCell,
    PickCellIndex,
    PickCellText,
    ToggleCellCheck,
    FocusCell,
  };
  Kind kind = Kind::Click;
  UINT dialogId = 0;  // 0: whatever dialog shows
  int control = 0;
  CString text;  // typed text, item text, tree or menu path, expected message-box text
  int index = 0;
  int col = 0;  // grid cells
  int row = 0;
  bool extend = false;  // add to a multiple selection
  UINT key = 0;
  bool shift = false;
  bool alt = false;  // a key with Alt held
  unsigned milliseconds = 0;
  int answer = 0;              // message boxes: IDOK, IDYES, ...
  bool cancel = false;         // file dialogs
  std::vector<CString> paths;  // file dialogs
  int line = 0;                // where a batch file gave it

  bool IsAnswer() const { return kind == Kind::AnswerMessageBox || kind == Kind::AnswerFileDialog; }
  bool IsWindowStep() const { return kind == Kind::Close || kind == Kind::Maximize || kind == Kind::Restore; }
  CString Describe() const;
};

// Parses a batch file's text; false with "line N: ..." in `error`.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// "enter", "escape", "tab", "space", "f1".."f12", "up", "down", ... → key code; 0 when unknown.
UINT KeyFromName(const std::string& name);
// "ok", "cancel", "yes", "no", "retry", "abort", "ignore" → button id; 0 when unknown.
int AnswerFromName(const std::string& name);

}  // namespace ui
