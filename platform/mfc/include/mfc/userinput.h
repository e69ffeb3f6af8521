// A person's actions on a showing dialog, as every UI driver delivers them:
// each changes the controls' models the way the window system would and
// sends the notifications that go with it, then delivers the messages that
// were posted meanwhile. A click gives the focus first; keys go through the
// dialog's PreTranslateMessage and then the dialog manager. Each action
// answers an empty text, or why it could not be done (a control that is
// missing, hidden or disabled, an item that is not there).
#pragma once

#include <cstdint>

#include "mfc/cstring.h"
#include "mfc/dialog.h"

namespace userinput {

CString Click(CDialog& dialog, int controlId);
// Types `text` into an edit box (or a combo box's edit), replacing its text;
// the edit's case style and limit apply.
CString TypeText(CDialog& dialog, int controlId, const CString& text);
// Picks item `index` of a list box, combo box or list view; `extend` adds
// it to the selection of a multiple-selection list.
CString SelectItem(CDialog& dialog, int controlId, int index, bool extend = false);
CString SelectItemText(CDialog& dialog, int controlId, const CString& text, bool extend = false);
CString DoubleClickItem(CDialog& dialog, int controlId, int index);
// Picks a tree item by its path of texts ("CATEGORY/FEATURE").
CString SelectTreeItem(CDialog& dialog, int controlId, const CString& path);
// Opens (`expand`) or closes the branch of a tree item named by its path, as
// its button does: TVN_ITEMEXPANDING first, then TVN_ITEMEXPANDED. Closing a
// branch that holds the selection selects the item itself.
CString ExpandTreeItem(CDialog& dialog, int controlId, const CString& path, bool expand);
CString Focus(CDialog& dialog, int controlId);
// Chooses an item of the dialog's menu bar by its path of texts, written
// without "&" and without the shortcut after a tab ("Template Database/New").
// Each popup on the way is announced with WM_INITMENUPOPUP first; a grayed
// or disabled item cannot be chosen.
CString ChooseMenuItem(CDialog& dialog, const CString& path);
// Chooses an item by its mnemonics, one key a level ("TX": the popup whose
// mnemonic is T, then its item X), as Alt and the keys do; an item without a
// mnemonic of its own (an owner-drawn one) is found through the dialog's
// WM_MENUCHAR. Popups are announced as with ChooseMenuItem.
CString ChooseMenuByKeys(CDialog& dialog, const CString& keys);
// With `shift` the Shift key is held (Shift+Tab goes backwards). An arrow
// key on a radio button that no window took before the dialog manager moves
// to the next (Down, Right) or previous (Up, Left) radio button of its group,
// going round, and clicks it unless it is already checked.
CString PressKey(CDialog& dialog, UINT virtualKey, bool shift = false);
// A key with Alt held (WM_SYSKEYDOWN), sent to the focused control, or to the
// dialog when none of its controls has the focus.
CString PressSystemKey(CDialog& dialog, UINT virtualKey);
// The close box of the caption.
CString Close(CDialog& dialog);
// The maximise box of the caption, and the button that restores the
// maximised dialog to its size before.
CString Maximize(CDialog& dialog);
CString Restore(CDialog& dialog);

// Dialog-unit rectangle of a template control in pixels, as the dialog shows it.
CRect TemplateRectInPixels(const CDialog& dialog, int controlId);

}  // namespace userinput
