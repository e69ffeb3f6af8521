/*
 * Acts on a dialog the way a person at the screen would and reports the outcome as text: an empty
 * string when the action went through, otherwise a sentence saying why it could not. Actions on a
 * control look it up by id, turn away what a person could not use, change its model and then tell
 * the parent through WM_COMMAND or WM_NOTIFY. Successful actions end by pumping posted messages,
 * so their after-effects are done when the caller goes on. Handlers run inside these calls and may
 * destroy windows, so handles are checked again where work continues afterwards. Keys go to the
 * focused control, so an earlier click or focus change decides who receives them.
 */
#include "mfc/userinput.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "mfc/menu.h"

namespace userinput {
namespace {

CString Describe(const CDialog& dialog, int controlId) {
  CString text;
  text.Format("control %d of dialog %u", controlId, dialog.TemplateId());
  return text;
}

// The control a person can reach: there, showing and enabled.
CWnd* Reachable(CDialog& dialog, int controlId, CString& failure) {
  CWnd* control = dialog.GetDlgItem(controlId);
  if (!control) {
    failure = Describe(dialog, controlId) + " does not exist";
    return nullptr;
  }
  // The order of the tests decides the answer: a control both hidden and disabled is reported as
  // hidden.
  if (!control->IsWindowVisible()) {
    failure = Describe(dialog, controlId) + " is hidden";
    return nullptr;
  }
  if (!control->IsWindowEnabled()) {
    failure = Describe(dialog, controlId) + " is disabled";
    return nullptr;
  }
  return control;
}

// The message is sent, not posted, so the parent's handler has finished on return. Id 1001 with
// EN_CHANGE (0x300) gives a wParam of 0x030003E9. The model is looked up anew on each call, so
// when two notifications follow each other, the second is dropped if the first left the control
// without a model.
void Notify(CWnd* control, UINT code) {
  WindowModel* model = control->Model();
  if (!model || !model->parent) return;
  SendMessage(model->parent->handle(), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(model->id), code),
              reinterpret_cast<LPARAM>(model->handle()));
}

// The header lives on the stack, which works only because SendMessage returns after the handler is
// done; posting it would leave a dangling pointer. The control must have a model and a parent, as
// neither is tested here.
void NotifyList(CWnd* control, UINT code) {
  WindowModel* model = control->Model();
  NMHDR header{model->handle(), static_cast<UINT_PTR>(model->id), code};
  SendMessage(model->parent->handle(), WM_NOTIFY, static_cast<WPARAM>(model->id), reinterpret_cast<LPARAM>(&header));
}

// Callers return this directly and touch no control afterwards, because a pumped message may close
// the dialog.
CString Finish() {
  AfxPumpPostedMessages();
  return CString();
}

// Gives the text as the edit control would hold it, or sets `failure`. Digits are checked before
// the length is cut, so with ES_NUMBER and a limit of 5, "1234567" becomes "12345" but "12345x" is
// refused although the x would have been cut off.
CString ApplyEditRules(const WindowModel& model, CString text, CString& failure) {
  if (model.style & ES_UPPERCASE) text.MakeUpper();
  if (model.style & ES_LOWERCASE) text.MakeLower();
  if (model.style & ES_NUMBER) {
    for (int i = 0; i < text.GetLength(); ++i) {
      // The cast matters: std::isdigit is undefined for negative values, which a plain char above
      // 127 can be.
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
        failure = "only digits can be typed here";
        return CString();
      }
    }
  }
  // A limit of zero or less means no limit.
  if (model.limitText > 0 && text.GetLength() > model.limitText) text = text.Left(model.limitText);
  return text;
}

// A single-selection list only moves `curSel`; the per-item flags matter for the two
// multiple-selection styles. `index` must already be in range.
CString SelectListBoxItem(CWnd* control, WindowModel& model, int index, bool extend) {
  if (model.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
    // LBS_MULTIPLESEL toggles on every click, LBS_EXTENDEDSEL only with `extend`. With items 0 and
    // 2 selected in an extended list, clicking 2 leaves just 2, while clicking it with `extend`
    // leaves just 0.
    bool toggle = extend || (model.style & LBS_MULTIPLESEL);
    for (size_t i = 0; i < model.items.size(); ++i) {
      if (static_cast<int>(i) == index) model.items[i].selected = toggle ? !model.items[i].selected : true;
      else if (!toggle) model.items[i].selected = false;
    }
  }
  model.curSel = index;
  if (model.style & LBS_NOTIFY) Notify(control, LBN_SELCHANGE);
  return CString();
}

CString SelectListViewRow(CWnd* control, int index, bool extend) {
  auto* list = static_cast<CListCtrl*>(control);
  if (!extend) {
    // A plain click replaces the selection, so the other rows lose theirs before the clicked row
    // gets its own.
    for (int i = 0; i < list->GetItemCount(); ++i) {
      if (i != index) list->SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
  }
  // The exclusive or flips the selected bit alone: a selected row gives 0, an unselected one
  // LVIS_SELECTED. The focus bit is added on the next line in either case, so a row that is
  // toggled off still receives the focus.
  UINT state = extend ? (list->GetItemState(index, LVIS_SELECTED) ^ LVIS_SELECTED) : LVIS_SELECTED;
  list->SetItemState(index, state | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  NotifyList(control, NM_CLICK);
  return CString();
}

}  // namespace

CString Click(CDialog& dialog, int controlId) {
  CString failure;
  CWnd* control = Reachable(dialog, controlId, failure);
  if (!control) return failure;
  WindowModel* model = control->Model();
  switch (model->kind) {
    case ControlKind::Button:
      // A group box is only a frame: the click counts as done, but neither moves the focus nor
      // presses anything.
      if ((model->style & BS_TYPEMASK) == BS_GROUPBOX) return Finish();
      // The focus moves before the press, so that handlers for leaving the previous control run
      // ahead of the button's command.
      control->SetFocus();
      AfxPressButton(control);
      return Finish();
    case ControlKind::Static:
      // A static control reports clicks only with SS_NOTIFY; without it the click succeeds and has
      // no effect.
      if (model->style & SS_NOTIFY) Notify(control, 0);  // STN_CLICKED
      return Finish();
    default:
      control->SetFocus();
      if (model->kind == ControlKind::Custom) control->SendMessage(WM_LBUTTONDOWN);
      return Finish();
  }
}

// Replaces the whole text instead of inserting at the caret, and sends one pair of change
// notifications for it, not one per character.
CString TypeText(CDialog& dialog, int controlId, const CString& text) {
  CString failure;
  CWnd* control = Reachable(dialog, controlId, failure);
  if (!control) return failure;
  WindowModel* model = control->Model();
  // The low two bits hold the combo box type as a number, so they are compared as a whole.
  // CBS_DROPDOWNLIST is 3 and has no edit field; CBS_SIMPLE (1) and CBS_DROPDOWN (2) have one.
  const bool editableCombo = model->kind == ControlKind::ComboBox && (model->style & 0x3) != CBS_DROPDOWNLIST;
  if (model->kind != ControlKind::Edit && !editableCombo) return Describe(dialog, controlId) + " takes no typing";
  // The kind has to be tested too, because the bit of ES_READONLY means something else in a combo
  // box style.
  if (model->style & ES_READONLY && model->kind == ControlKind::Edit)
    return Describe(dialog, controlId) + " is read-only";
  // The focus moves before the text is checked, so refused text leaves the old contents in place
  // but the focus on this control.
  control->SetFocus();
  CString value = ApplyEditRules(*model, text, failure);
  if (!failure.IsEmpty()) return Describe(dialog, controlId) + ": " + failure;
  // The model is complete before the first notification, so handlers already read the new text,
  // with the caret at its end.
  model->text = value;
  model->selStart = model->selEnd = value.GetLength();
  model->modified = true;
  if (model->kind == ControlKind::Edit) {
    Notify(control, EN_UPDATE);
    Notify(control, EN_CHANGE);
  } else {
    // Typed text stands for no list entry, even if it equals one, so the list selection is
    // cleared.
    model->curSel = -1;
    Notify(control, 6);  // CBN_EDITUPDATE
    Notify(control, CBN_EDITCHANGE);
  }
  return Finish();
}

CString SelectItem(CDialog& dialog, int controlId, int index, bool extend) {
  CString failure;
  CWnd* control = Reachable(dialog, controlId, failure);
  if (!control) return failure;
  WindowModel* model = control->Model();
  // List views keep their entries in `rows`, the other kinds in `items`. Where that vector is
  // empty, each index is refused below, before the focus moves.
  const int count = model->kind == ControlKind::ListView ? static_cast<int>(model->rows.size())
                                                         : static_cast<int>(model->items.size());
  if (index < 0 || index >= count) {
    CString text;
    text.Format("%s has no item %d", Describe(dialog, controlId).GetString(), index);
    return text;
  }
  control->SetFocus();
  switch (model->kind) {
    case ControlKind::ListBox: SelectListBoxItem(control, *model, index, extend); break;
    case ControlKind::ComboBox:
      // In Windows, setting the selection from code notifies nobody, so the messages that a
      // person's choice would cause are sent by hand.
      static_cast<CComboBox*>(control)->SetCurSel(index);
      Notify(control, CBN_SELCHANGE);
      Notify(control, CBN_SELENDOK);
      break;
    case ControlKind::ListView: SelectListViewRow(control, index, extend); break;
    default: return Describe(dialog, controlId) + " has no items";
  }
  return Finish();
}

// Finds the first entry whose text matches exactly and hands its index to SelectItem, which does
// the reachability tests. For the rows "A", "B", "B" the text "B" picks index 1. In a list view
// only the first column counts, and rows without cells are passed over.
CString SelectItemText(CDialog& dialog, int controlId, const CString& text, bool extend) {
  CWnd* control = dialog.GetDlgItem(controlId);
  WindowModel* model = control ? control->Model() : nullptr;
  if (!model) return Describe(dialog, controlId) + " does not exist";
  if (model->kind == ControlKind::ListView) {
    for (size_t i = 0; i < model->rows.size(); ++i) {
      if (!model->rows[i].cells.empty() && model->rows[i].cells[0] == text)
        return SelectItem(dialog, controlId, static_cast<int>(i), extend);
    }
  } else {
    for (size_t i = 0; i < model->items.size(); ++i) {
      if (model->items[i].text == text) return SelectItem(dialog, controlId, static_cast<int>(i), extend);
    }
  }
  return Describe(dialog, controlId) + " has no item \"" + text + "\"";
}

// A double click starts with a single one, so the selection and its notifications, pumping
// included, come first. If the selection fails, no double-click message is sent.
CString DoubleClickItem(CDialog& dialog, int controlId, int index) {
  CString failure = SelectItem(dialog, controlId, index);
  if (!failure.IsEmpty()) return failure;
  CWnd* control = dialog.GetDlgItem(controlId);
  WindowModel* model = control->Model();
  if (model->kind == ControlKind::ListBox && (model->style & LBS_NOTIFY)) Notify(control, LBN_DBLCLK);
  if (model->kind == ControlKind::ComboBox) Notify(control, CBN_DBLCLK);
  if (model->kind == ControlKind::ListView) NotifyList(control, NM_DBLCLK);
  return Finish();
}

namespace {

// A tree item by its path of texts; null when there is none.
HTREEITEM FindTreeItem(const CTreeCtrl& tree, const CString& path) {
  // Descends one level per name: for "Root/Child", Root is sought among the top items, then Child
  // among its children. The first match at a level wins and there is no going back to a later
  // sibling of the same name. An empty path gives null, "Root/" gives Root, and an item with a
  // slash in its text cannot be named.
  HTREEITEM item = nullptr;
  HTREEITEM level = tree.GetRootItem();
  CString rest = path;
  while (!rest.IsEmpty()) {
    int slash = rest.Find('/');
    CString name = slash < 0 ? rest : rest.Left(slash);
    rest = slash < 0 ? CString() : rest.Mid(slash + 1);
    // Cleared at each level, so that a miss returns null and not the parent found before.
    item = nullptr;
    for (HTREEITEM at = level; at; at = tree.GetNextSiblingItem(at)) {
      if (tree.GetItemText(at) == name) {
        item = at;
        break;
      }
    }
    if (!item) return nullptr;
    level = tree.GetChildItem(item);
  }
  return item;
}

// The tree a person can reach and its item at `path`, or why not.
CTreeCtrl* ReachableTreeItem(CDialog& dialog, int controlId, const CString& path, HTREEITEM& item, CString& failure) {
  CWnd* control = Reachable(dialog, controlId, failure);
  if (!control) return nullptr;
  auto* tree = dynamic_cast<CTreeCtrl*>(control);
  if (!tree) {
    failure = Describe(dialog, controlId) + " is not a tree";
    return nullptr;
  }
  item = FindTreeItem(*tree, path);
  if (!item) {
    failure = Describe(dialog, controlId) + " has no item \"" + path + "\"";
    return nullptr;
  }
  return tree;
}

// Returns the parent's answer, which counts for TVN_ITEMEXPANDING: nonzero forbids the change.
// `hdr` is the first member of NMTREEVIEW, so the handler can cast the pointer back to the whole
// structure.
LRESULT NotifyTreeExpansion(CTreeCtrl& tree, UINT code, HTREEITEM item, bool expand) {
  WindowModel* model = tree.Model();
  NMTREEVIEW change;
  change.hdr = NMHDR{model->handle(), static_cast<UINT_PTR>(model->id), code};
  change.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  change.itemNew = item;
  return SendMessage(model->parent->handle(), WM_NOTIFY, static_cast<WPARAM>(model->id),
                     reinterpret_cast<LPARAM>(&change.hdr));
}

// Climbs from the selected item towards the root. With Root/A/B selected, Root is found as the
// parent of A on the second step. An item that is itself selected does not count as below, and
// without a selection the loop never starts.
bool SelectionLiesBelow(const CTreeCtrl& tree, HTREEITEM item) {
  for (HTREEITEM at = tree.GetSelectedItem(); at; at = tree.GetParentItem(at)) {
    if (tree.GetParentItem(at) == item) return true;
  }
  return false;
}

}  // namespace

CString SelectTreeItem(CDialog& dialog, int controlId, const CString& path) {
  CString failure;
  HTREEITEM item = nullptr;
  CTreeCtrl* tree = ReachableTreeItem(dialog, controlId, path, item, failure);
  if (!tree) return failure;
  tree->SetFocus();
  tree->SelectItem(item);
  // Sent after the selection has moved, so a click handler that asks the tree for its selection
  // gets the new item.
  NotifyList(tree, NM_CLICK);
  return Finish();
}

CString ExpandTreeItem(CDialog& dialog, int controlId, const CString& path, bool expand) {
  CString failure;
  HTREEITEM item = nullptr;
  CTreeCtrl* tree = ReachableTreeItem(dialog, controlId, path, item, failure);
  if (!tree) return failure;
  if (!tree->ItemHasChildren(item)) return Describe(dialog, controlId) + ": \"" + path + "\" has no branch";
  tree->SetFocus();
  TreeNode* node = reinterpret_cast<TreeNode*>(item);
  // A branch already in the wanted state counts as success; the focus has moved, but no
  // notification is sent.
  if (node->expanded == expand) return Finish();
  // Kept by value, because the handlers called below may destroy the tree; the handle can still be
  // looked up then, whereas the pointer may no longer be used.
  const HWND hwnd = tree->m_hWnd;
  if (NotifyTreeExpansion(*tree, TVN_ITEMEXPANDING, item, expand) != 0) return Finish();  // the dialog kept it
  // Collapsing would hide a selected descendant, so the selection first moves up to the collapsing
  // item. That can run handlers as well, hence the second look at the handle on the next line.
  if (!expand && ModelOf(hwnd) && SelectionLiesBelow(*tree, item)) tree->SelectItem(item);
  if (!ModelOf(hwnd)) return Finish();  // the dialog closed meanwhile
  tree->Expand(item, expand ? TVE_EXPAND : TVE_COLLAPSE);
  NotifyTreeExpansion(*tree, TVN_ITEMEXPANDED, item, expand);
  return Finish();
}

CString Focus(CDialog& dialog, int controlId) {
  CString failure;
  CWnd* control = Reachable(dialog, controlId, failure);
  if (!control) return failure;
  // In MFC, GotoDlgCtrl lets the dialog manager move the focus, so the default button is kept up
  // to date, which a bare SetFocus does not do.
  dialog.GotoDlgCtrl(control);
  return Finish();
}

namespace {
// A menu text as a person reads it: without "&" and the shortcut after a tab.
CString ShownMenuText(const CString& text) {
  // "&Open\tCtrl+O" becomes "Open", the form in which callers name the item.
  int tab = text.Find('\t');
  CString shown = tab < 0 ? text : text.Left(tab);
  shown.Remove('&');
  return shown;
}
}  // namespace

namespace {

// Walks the dialog's menu bar down to a command and chooses it, as the
// window system does: WM_INITMENU first, WM_INITMENUPOPUP for each popup on
// the way. `steps` names one item per level; `find` gives its position in
// the menu, or -1.
CString WalkMenu(CDialog& dialog, const std::vector<CString>& steps, const CString& what,
                 const std::function<int(CMenu& menu, const CString& step)>& find) {
  CMenu* menu = dialog.GetMenu();
  if (!menu) {
    CString text;
    text.Format("dialog %u has no menu", dialog.TemplateId());
    return text;
  }
  // Sent before anything is looked up, since handlers may add, enable or grey items here; the
  // states read below are then the ones a person would see.
  dialog.SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu->m_hMenu), 0);
  for (size_t level = 0; level < steps.size(); ++level) {
    const int position = find(*menu, steps[level]);
    if (position < 0) return "the menu has no item \"" + what + "\"";
    const UINT state = menu->GetMenuState(static_cast<UINT>(position), MF_BYPOSITION);
    if (state & (MF_GRAYED | MF_DISABLED)) return "the menu item \"" + what + "\" is disabled";
    CMenu* popup = menu->GetSubMenu(position);
    // The last step must be a plain command and each earlier one must open a popup. A path that
    // stops at a popup is therefore refused, as is one that goes on past a command.
    if (level + 1 == steps.size()) {
      if (popup || (state & MF_SEPARATOR)) return "the menu item \"" + what + "\" is no command";
      const UINT id = menu->GetMenuItemID(position);
      // A high word of zero marks the command as coming from a menu.
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
      return Finish();
    }
    if (!popup) return "the menu item \"" + steps[level] + "\" opens no popup";
    dialog.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), static_cast<LPARAM>(position));
    menu = popup;
  }
  // Reached only when `steps` is empty, as with an empty key string.
  return "no menu item was named";
}

}  // namespace

CString ChooseMenuItem(CDialog& dialog, const CString& path) {
  std::vector<CString> names;
  // "File/Save As" is split into "File" and "Save As". The last piece is added even when empty, so
  // there is always at least one name.
  for (int start = 0;;) {
    const int slash = path.Find('/', start);
    names.push_back(slash < 0 ? path.Mid(start) : path.Mid(start, slash - start));
    if (slash < 0) break;
    start = slash + 1;
  }
  return WalkMenu(dialog, names, path, [](CMenu& menu, const CString& name) {
    for (int position = 0; position < menu.GetMenuItemCount(); ++position) {
      CString text;
      menu.GetMenuString(static_cast<UINT>(position), text, MF_BYPOSITION);
      if (ShownMenuText(text) == name) return position;
    }
    return -1;
  });
}

CString ChooseMenuByKeys(CDialog& dialog, const CString& keys) {
  std::vector<CString> steps;
  // One character per level: "fs" presses f on the menu bar and s in the popup it opens.
  for (int i = 0; i < keys.GetLength(); ++i) steps.push_back(CString(keys[i]));
  return WalkMenu(dialog, steps, keys, [&dialog](CMenu& menu, const CString& key) {
    // An item's own mnemonic first; owner-drawn items answer through the
    // window's WM_MENUCHAR.
    int position = FindMenuMnemonic(menu.Model(), key[0]);
    if (position >= 0) return position;
    const LRESULT answer = dialog.SendMessage(WM_MENUCHAR, MAKEWPARAM(static_cast<unsigned char>(key[0]), MF_POPUP),
                                              reinterpret_cast<LPARAM>(menu.m_hMenu));
    // The answer carries an action in its high word and an item position in its low word.
    // MNC_EXECUTE with position 2 chooses the third item; MNC_SELECT is followed in the same way,
    // and other actions count as not found.
    const UINT action = HIWORD(static_cast<WPARAM>(answer));
    return action == MNC_EXECUTE || action == MNC_SELECT ? static_cast<int>(LOWORD(static_cast<WPARAM>(answer))) : -1;
  });
}

namespace {

bool IsArrowKey(UINT key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }

bool IsRadioButton(const WindowModel& model) {
  // Button types are numbers, not flags, so the masked value is compared whole: BS_GROUPBOX (7)
  // contains the bit of BS_RADIOBUTTON (4) without being one.
  const DWORD type = model.style & BS_TYPEMASK;
  return model.kind == ControlKind::Button && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

// The radio buttons a person can reach in the group of `button`: from the
// last WS_GROUP control at or before it to the control before the next one.
std::vector<WindowModel*> RadioGroupOf(const WindowModel& button) {
  const auto& siblings = button.parent->children;
  auto first = std::find_if(siblings.begin(), siblings.end(), [&](const auto& m) { return m.get() == &button; });
  while (first != siblings.begin() && !((*first)->style & WS_GROUP)) --first;
  std::vector<WindowModel*> group;
  for (auto it = first; it != siblings.end(); ++it) {
    // The first control usually carries WS_GROUP itself, so only a later one ends the group. Of A
    // (WS_GROUP), B, C (disabled) and D (WS_GROUP), the result is A and B.
    if (it != first && ((*it)->style & WS_GROUP)) break;
    WindowModel& model = **it;
    if (IsRadioButton(model) && model.IsVisible() && model.IsEnabled()) group.push_back(&model);
  }
  return group;
}

// Whether a window from the target up to its dialog takes the key in
// PreTranslateMessage, as the modal loop lets them before dispatching it.
bool TakenBeforeDispatch(MSG& msg) {
  for (WindowModel* at = ModelOf(msg.hwnd); at; at = at->parent) {
    CWnd* wnd = at->Wnd();
    if (wnd && wnd->PreTranslateMessage(&msg)) return true;
    // If a handler destroyed the target, the key counts as taken. This has to be tested before the
    // loop reads `at->parent`, as `at` may be gone too.
    if (!ModelOf(msg.hwnd)) return true;
  }
  return false;
}

// The dialog manager's arrow keys in a group of radio buttons; false when the
// group holds no other button to go to.
bool MoveInRadioGroup(CDialog& dialog, WindowModel& button, UINT key) {
  const std::vector<WindowModel*> group = RadioGroupOf(button);
  auto at = std::find(group.begin(), group.end(), &button);
  if (group.size() < 2 || at == group.end()) return false;
  const size_t count = group.size();
  const size_t position = static_cast<size_t>(at - group.begin());
  const bool backwards = key == VK_UP || key == VK_LEFT;
  // Wraps around at both ends: among three buttons, Up from position 0 gives (0 + 2) % 3 = 2 and
  // Right from 2 gives 0. Adding `count - 1` avoids a negative step in unsigned arithmetic. The
  // handle is kept, not the model, because the focus change runs handlers.
  const HWND next = group[(position + (backwards ? count - 1 : 1)) % count]->handle();
  dialog.GotoDlgCtrl(CWnd::FromHandlePermanent(next));
  WindowModel* reached = ModelOf(next);  // unless the focus change closed it
  // A button that is already checked, perhaps through the focus change itself, is not pressed
  // again and so causes no second click.
  if (reached && reached->check != BST_CHECKED) AfxPressButton(reached->Wnd());
  return true;
}

// Where a key goes: the focused control of the dialog, else the dialog.
WindowModel* KeyTarget(CDialog& dialog) {
  CWnd* focus = CWnd::GetFocus();
  WindowModel* target = focus ? focus->Model() : nullptr;
  // Only the dialog and its direct children qualify; with the focus deeper down or in another
  // window, the key goes to the dialog.
  if (!target || (target != dialog.Model() && target->parent != dialog.Model())) target = dialog.Model();
  return target;
}

void PressArrowOnRadioButton(CDialog& dialog, HWND button, UINT key) {
  AfxPumpPostedMessages();  // what was posted before the key comes first
  MSG msg{button, WM_KEYDOWN, key, 1};
  // Messages pumped above may have closed the dialog or removed the button; the key is then
  // dropped.
  if (!ModelOf(button) || dialog.IsModalEnded()) return;
  // The order matters: TakenBeforeDispatch also answers true when the button has vanished, so the
  // model is dereferenced after that check. A key that neither step uses is sent to the button as
  // an ordinary one.
  if (!TakenBeforeDispatch(msg) && !MoveInRadioGroup(dialog, *ModelOf(button), key)) {
    SendMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
  }
  AfxPumpPostedMessages();
}

}  // namespace

CString PressKey(CDialog& dialog, UINT virtualKey, bool shift) {
  WindowModel* target = KeyTarget(dialog);
  // Shift stays down until the messages are pumped, because handlers ask for its state while they
  // process the key.
  if (shift) AfxSetKeyDown(VK_SHIFT, true);
  if (IsArrowKey(virtualKey) && IsRadioButton(*target)) {
    PressArrowOnRadioButton(dialog, target->handle(), virtualKey);
  } else {
    // Posting puts the key behind messages already waiting. Only the key-down is produced, with a
    // repeat count of 1.
    PostMessage(target->handle(), WM_KEYDOWN, virtualKey, 1);
    AfxPumpPostedMessages();
  }
  if (shift) AfxSetKeyDown(VK_SHIFT, false);
  return CString();
}

CString PressSystemKey(CDialog& dialog, UINT virtualKey) {
  PostMessage(KeyTarget(dialog)->handle(), WM_SYSKEYDOWN, virtualKey, 1);
  AfxPumpPostedMessages();
  return CString();
}

CString Close(CDialog& dialog) {
  if (!(dialog.GetStyle() & WS_SYSMENU)) {
    CString text;
    text.Format("dialog %u has no close box", dialog.TemplateId());
    return text;
  }
  // A WM_CLOSE lets the dialog's own handler decide, so success means that closing was asked for,
  // not that the dialog is gone.
  dialog.SendMessage(WM_CLOSE);
  return Finish();
}

CString Maximize(CDialog& dialog) {
  CString text;
  if (!(dialog.GetStyle() & WS_MAXIMIZEBOX)) text.Format("dialog %u has no maximise box", dialog.TemplateId());
  else if (dialog.IsZoomed()) text.Format("dialog %u is maximised already", dialog.TemplateId());
  if (!text.IsEmpty()) return text;
  dialog.ShowWindow(SW_MAXIMIZE);
  return Finish();
}

CString Restore(CDialog& dialog) {
  if (!dialog.IsZoomed()) {
    CString text;
    text.Format("dialog %u is not maximised", dialog.TemplateId());
    return text;
  }
  dialog.ShowWindow(SW_RESTORE);
  return Finish();
}

// Gives the place the template assigns to a control, not where it is now, and an empty rectangle
// when there is no template or no such control. Template units are quarters of the base width and
// eighths of the base height: with base units of 6 by 13, a size of 40 by 16 becomes 60 by 26
// pixels.
CRect TemplateRectInPixels(const CDialog& dialog, int controlId) {
  const DialogTemplate* dialogTemplate = dialog.Template();
  const ControlTemplate* control = dialogTemplate ? dialogTemplate->FindControl(controlId) : nullptr;
  if (!control) return CRect();
  CRect rect(control->rect);
  dialog.MapDialogRect(&rect);
  return rect;
}

}  // namespace userinput
