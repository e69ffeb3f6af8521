/*
 * Builds a dialog's window model from a template, runs it modal or modeless, and copies values
 * between its controls and the program's variables. DoModal and CreateIndirect both build through
 * CreateFromTemplate, and teardown goes through DestroyModel. EndDialog only records a result and
 * sets ended_, which DoModal tests between its steps. UpdateData passes a CDataExchange to
 * DoDataExchange, where m_bSaveAndValidate picks the direction; a failed check throws back to
 * UpdateData, which returns FALSE, so OnOK leaves the dialog open. Key presses go from
 * PreTranslateMessage to IsDialogMessage, which turns them into focus moves, button presses or
 * commands.
 */
#include "mfc/dialog.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "mfc/uidriver.h"
#include "window_frame.h"

namespace {

// Thrown by CDataExchange::Fail and caught by UpdateData.
struct DataExchangeFailure {};

// Where dialogs show on the screen.
constexpr int DIALOG_LEFT = 100;
constexpr int DIALOG_TOP = 100;
using window_frame::CAPTION_HEIGHT;
using window_frame::FRAME_WIDTH;

bool IsPushButton(const WindowModel* model) {
  if (!model || model->kind != ControlKind::Button) return false;
  // Button types are numbers within the mask, not separate flags, so they must be compared whole.
  DWORD type = model->style & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

// ---- data exchange ----------------------------------------------------------------------------

HWND CDataExchange::PrepareCtrl(int id) {
  CWnd* control = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(id) : nullptr;
  // Remembers the control for Fail, and a missing one clears the previous entry. The DDV_ checks
  // prepare no control themselves, so each must directly follow the DDX_ call for its field, or
  // the focus lands on another control.
  lastControl_ = control ? control->m_hWnd : nullptr;
  return lastControl_;
}

void CDataExchange::Fail() {
  if (lastControl_) ::SetFocus(lastControl_);
  // The throw skips the rest of DoDataExchange: fields handled earlier already hold their new
  // values, later ones keep the old.
  throw DataExchangeFailure{};
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // Attaching happens on the first exchange; later exchanges find the handle set and pass straight
  // through.
  if (control.m_hWnd) return;
  HWND hwnd = dx->PrepareCtrl(id);
  if (!hwnd || !control.Attach(hwnd)) {
    CString message;
    message.Format("Dialog control %d is missing.", id);
    AfxMessageBox(message, MB_ICONSTOP);
    dx->Fail();
  }
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND hwnd = dx->PrepareEditCtrl(id);
  CWnd* control = CWnd::FromHandlePermanent(hwnd);
  if (!control) return;
  if (dx->m_bSaveAndValidate) control->GetWindowText(value);
  else control->SetWindowText(value);
}

namespace {
// Serves both directions for every numeric type. The format must fit T, because it goes through a
// variadic call. On saving, the text is trimmed and parsed: " 42 " stores 42, while "4x" or a
// blank field shows the prompt and fails. The parsers write value only on success, so a rejected
// entry leaves it as it was.
template <class T>
void ExchangeNumber(CDataExchange* dx, int id, T& value, const char* format, const char* prompt,
                    bool (*parse)(const CString&, T&)) {
  HWND hwnd = dx->PrepareEditCtrl(id);
  CWnd* control = CWnd::FromHandlePermanent(hwnd);
  if (!control) return;
  if (!dx->m_bSaveAndValidate) {
    CString text;
    text.Format(format, value);
    control->SetWindowText(text);
    return;
  }
  CString text;
  control->GetWindowText(text);
  text.Trim();
  if (!parse(text, value)) {
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

template <class T>
bool ParseInteger(const CString& text, T& value) {
  if (text.IsEmpty()) return false;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise reject good input.
  errno = 0;
  char* end = nullptr;
  long long parsed = std::strtoll(text.GetString(), &end, 10);
  // Parsing must reach the terminating NUL, so "12a" is refused at the "a".
  if (errno || !end || *end) return false;
  // The range is tested in long long, before the narrowing cast could wrap. "-1" is refused for
  // UINT, and "3000000000" is refused for a 32-bit int.
  if (parsed < static_cast<long long>(std::numeric_limits<T>::min()) ||
      parsed > static_cast<long long>(std::numeric_limits<T>::max())) {
    return false;
  }
  value = static_cast<T>(parsed);
  return true;
}

bool ParseDouble(const CString& text, double& value) {
  if (text.IsEmpty()) return false;
  errno = 0;
  char* end = nullptr;
  double parsed = std::strtod(text.GetString(), &end);
  if (errno || !end || *end) return false;
  value = parsed;
  return true;
}
}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) {
  ExchangeNumber<int>(dx, id, value, "%d", "Please enter an integer.", ParseInteger<int>);
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  ExchangeNumber<UINT>(dx, id, value, "%u", "Please enter a positive integer.", ParseInteger<UINT>);
}
void DDX_Text(CDataExchange* dx, int id, long& value) {
  ExchangeNumber<long>(dx, id, value, "%ld", "Please enter an integer.", ParseInteger<long>);
}
void DDX_Text(CDataExchange* dx, int id, double& value) {
  // Fifteen significant digits show 0.1 as "0.1", not as 0.10000000000000001, but digits beyond
  // those are lost when the text is read back.
  ExchangeNumber<double>(dx, id, value, "%.15g", "Please enter a number.", ParseDouble);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  // The cast yields null both for a missing control and for one of another class, and either way
  // the variable stays untouched.
  auto* button = dynamic_cast<CButton*>(CWnd::FromHandlePermanent(dx->PrepareCtrl(id)));
  if (!button) return;
  if (dx->m_bSaveAndValidate) value = button->GetCheck();
  else button->SetCheck(value);
}

// The id names the first button of a group, and value is the zero-based position among the group's
// radio buttons. If the second of three is checked, saving gives 1; if none is, it gives -1.
// Loading -1 unchecks them all.
void DDX_Radio(CDataExchange* dx, int id, int& value) {
  HWND first = dx->PrepareCtrl(id);
  WindowModel* model = ModelOf(first);
  if (!model || !model->parent) return;
  auto& siblings = model->parent->children;
  size_t at = 0;
  while (at < siblings.size() && siblings[at].get() != model) ++at;
  if (dx->m_bSaveAndValidate) value = -1;
  int index = 0;
  for (size_t i = at; i < siblings.size(); ++i) {
    WindowModel* button = siblings[i].get();
    // The first button may carry WS_GROUP itself, hence the exception for it. After that, any
    // control with the style ends the group, whatever its kind.
    if (i != at && (button->style & WS_GROUP)) break;
    if (button->kind != ControlKind::Button) continue;
    DWORD type = button->style & BS_TYPEMASK;
    // Other controls between the radio buttons are passed over without using up an index.
    if (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON) continue;
    if (dx->m_bSaveAndValidate) {
      if (button->check == BST_CHECKED) value = index;
    } else {
      button->check = index == value ? BST_CHECKED : BST_UNCHECKED;
    }
    ++index;
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  auto* combo = dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(dx->PrepareCtrl(id)));
  if (!combo) return;
  if (dx->m_bSaveAndValidate) index = combo->GetCurSel();
  else combo->SetCurSel(index);
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
  auto* combo = dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(dx->PrepareCtrl(id)));
  if (!combo) return;
  if (dx->m_bSaveAndValidate) {
    combo->GetWindowText(value);
  } else if (combo->SelectString(-1, value) == CB_ERR) {
    // A value that selects no entry is still written as the control's text.
    combo->SetWindowText(value);
  }
}

void DDX_CBStringExact(CDataExchange* dx, int id, CString& value) {
  auto* combo = dynamic_cast<CComboBox*>(CWnd::FromHandlePermanent(dx->PrepareCtrl(id)));
  if (!combo) return;
  if (dx->m_bSaveAndValidate) {
    combo->GetWindowText(value);
    return;
  }
  int index = combo->FindStringExact(-1, value);
  if (index == CB_ERR) combo->SetWindowText(value);
  else combo->SetCurSel(index);
}

void DDX_LBIndex(CDataExchange* dx, int id, int& index) {
  auto* list = dynamic_cast<CListBox*>(CWnd::FromHandlePermanent(dx->PrepareCtrl(id)));
  if (!list) return;
  if (dx->m_bSaveAndValidate) index = list->GetCurSel();
  else list->SetCurSel(index);
}

void DDX_LBString(CDataExchange* dx, int id, CString& value) {
  auto* list = dynamic_cast<CListBox*>(CWnd::FromHandlePermanent(dx->PrepareCtrl(id)));
  if (!list) return;
  if (dx->m_bSaveAndValidate) {
    int index = list->GetCurSel();
    // Cleared first, so a list without a selection saves an empty string.
    value.Empty();
    if (index != LB_ERR) list->GetText(index, value);
  } else {
    list->SelectString(-1, value);
  }
}

// Checks only when saving, and a length equal to the limit passes. The DDX_ call has already
// stored the value by then, so a refused text stays in the variable even though UpdateData returns
// FALSE.
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
  if (dx->m_bSaveAndValidate && value.GetLength() > maxChars) {
    CString message;
    message.Format("Enter no more than %d characters.", maxChars);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

// Both bounds are inclusive.
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum) {
  if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) {
    CString message;
    message.Format("Enter an integer between %d and %d.", minimum, maximum);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum) {
  if (dx->m_bSaveAndValidate && (value < minimum || value > maximum)) {
    CString message;
    message.Format("Enter a number between %g and %g.", minimum, maximum);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    dx->Fail();
  }
}

// ---- CDialog ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), templateId_(templateId) {}

// Drops a model that still exists, without the WM_DESTROY that DoModal and DestroyModeless send
// beforehand.
CDialog::~CDialog() { DestroyModel(); }

bool CDialog::CreateFromTemplate(const DialogTemplate& dialogTemplate) {
  // Only the address is kept, so the template must outlive the model; DestroyModel clears the
  // pointer.
  template_ = &dialogTemplate;
  model_ = std::make_unique<WindowModel>();
  WindowModel& dialog = *model_;
  dialog.className = "#32770";
  dialog.templateId = dialogTemplate.id;
  dialog.text = dialogTemplate.caption;
  // The dialog starts hidden, so OnInitDialog can fill the controls before DoModal shows it.
  dialog.style = dialogTemplate.style & ~WS_VISIBLE;
  dialog.exStyle = dialogTemplate.exStyle;
  dialog.fontName = dialogTemplate.fontName;
  dialog.fontSize = dialogTemplate.fontSize;
  dialog.templateFont = std::make_unique<CFont>();
  dialog.templateFont->CreatePointFont(dialogTemplate.fontSize, dialogTemplate.fontName);
  // The base units depend on the font and must be known before any template rectangle is converted
  // to pixels.
  dialog.baseUnits = AfxGetUiDriver().DialogBaseUnits(dialogTemplate.fontName, dialogTemplate.fontSize);
  CRect client = DialogUnitsToPixels(dialogTemplate.rect, dialog.baseUnits);
  // WS_CAPTION consists of two style bits, so the test needs both; a plain border has just one of
  // them. The template gives the client size, and the frame and caption are added around it.
  int captionHeight = (dialog.style & WS_CAPTION) == WS_CAPTION ? CAPTION_HEIGHT : FRAME_WIDTH;
  dialog.rect = CRect(DIALOG_LEFT, DIALOG_TOP, DIALOG_LEFT + client.Width() + 2 * FRAME_WIDTH,
                      DIALOG_TOP + client.Height() + captionHeight + FRAME_WIDTH);
  dialog.attached = this;
  RegisterLiveWindow(&dialog);
  m_hWnd = dialog.handle();

  // The first BS_DEFPUSHBUTTON in template order becomes the default; without one, IDOK stays.
  defId_ = IDOK;
  bool defaultFound = false;
  for (const ControlTemplate& control : dialogTemplate.controls) {
    auto child = std::make_unique<WindowModel>();
    child->id = control.id;
    child->className = control.className;
    child->kind = control.kind;
    child->style = control.style;
    child->exStyle = control.exStyle;
    child->rect = DialogUnitsToPixels(control.rect, dialog.baseUnits);
    child->parent = &dialog;
    if (control.kind == ControlKind::Static && (control.style & SS_TYPEMASK) == SS_ICON) {
      // For an icon the template's text is a resource number in decimal, so "128" loads icon 128
      // and no text is set.
      child->bigIcon = AfxLoadIcon(static_cast<UINT>(std::atoi(control.text)));
    } else {
      child->text = control.text;
    }
    child->ownWnd = MakeControlObject(control.className, control.kind);
    if (!defaultFound && control.kind == ControlKind::Button && (control.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      defId_ = static_cast<UINT>(control.id);
      defaultFound = true;
    }
    // Taken before the move empties child. The model itself stays where it is on the heap, so the
    // pointer remains good as the vector grows.
    WindowModel* raw = child.get();
    dialog.children.push_back(std::move(child));
    RegisterLiveWindow(raw);
  }
  return true;
}

void CDialog::DestroyModel() {
  // Makes a repeated call harmless, for example from the destructor after DoModal has already
  // cleaned up.
  if (!model_) return;
  // The driver is told while the model and handle still exist, and the model is unregistered
  // before it is freed, so no lookup is left with a dangling pointer.
  if (modeless_) AfxGetUiDriver().ModelessDialogDestroyed(*this);
  UnregisterLiveWindow(model_.get());
  model_.reset();
  m_hWnd = nullptr;
  template_ = nullptr;
}

INT_PTR CDialog::DoModal() {
  HINSTANCE resources = AfxGetResourceHandle();
  const DialogTemplate* dialogTemplate = resources ? resources->FindDialog(templateId_) : nullptr;
  // Returns -1 when no template is found, or when this object already has a window, as in a nested
  // call.
  if (!dialogTemplate || model_) return -1;
  ended_ = false;
  result_ = -1;
  HWND previousFocus = ::GetFocus();
  CreateFromTemplate(*dialogTemplate);
  // OnInitDialog may itself call EndDialog, in which case focus, display and loop are all skipped.
  // A FALSE return means it has placed the focus on its own.
  if (OnInitDialog() && !ended_) {
    if (CWnd* first = GetNextDlgTabItem(nullptr)) GotoDlgCtrl(first);
  }
  if (!ended_) ShowWindow(SW_SHOW);
  if (!ended_) AfxGetUiDriver().RunModalLoop(*this);
  if (!ended_) EndDialog(IDCANCEL);  // a driver that gave up on the dialog
  SendMessage(WM_DESTROY);
  DestroyModel();
  // The earlier focus window may have been destroyed while the dialog ran, so it must still
  // resolve to a model.
  if (ModelOf(previousFocus)) ::SetFocus(previousFocus);
  return result_;
}

BOOL CDialog::CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent) {
  if (model_) return FALSE;
  m_pParentWnd = parent;
  modeless_ = true;
  ended_ = false;
  result_ = -1;
  CreateFromTemplate(dialogTemplate);
  // The return value is not used, so no control is given the focus here, and the dialog stays
  // hidden until something else shows it.
  OnInitDialog();
  return TRUE;
}

BOOL CDialog::DestroyModeless() {
  if (!modeless_ || !model_) return FALSE;
  SendMessage(WM_DESTROY);
  DestroyModel();
  return TRUE;
}

// Destroys nothing. A modal dialog is torn down once control returns to DoModal, while a modeless
// one keeps its model until DestroyModeless. A later call replaces the earlier result.
void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange dx(this, saveAndValidate);
  try {
    DoDataExchange(&dx);
  } catch (const DataExchangeFailure&) {
    return FALSE;
  }
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::GotoDlgCtrl(CWnd* control) {
  if (!control) return;
  control->SetFocus();
  // Selects the whole text, so typing replaces it.
  if (auto* edit = dynamic_cast<CEdit*>(control)) edit->SetSel(0, -1);
}

void CDialog::NextDlgCtrl() { GotoDlgCtrl(GetNextDlgTabItem(GetFocus(), FALSE)); }
void CDialog::PrevDlgCtrl() { GotoDlgCtrl(GetNextDlgTabItem(GetFocus(), TRUE)); }

// The high word marks that a default exists and the low word carries the id, which IsDialogMessage
// extracts with LOWORD.
DWORD CDialog::GetDefID() const { return (static_cast<DWORD>(DC_HASDEFID) << 16) | (defId_ & 0xffff); }
void CDialog::SetDefID(UINT id) { defId_ = id; }

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Closing takes the same route as the Cancel button, so an overridden cancel handler also
    // decides whether the window closes.
    case WM_CLOSE: return SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    case DM_GETDEFID: return static_cast<LRESULT>(GetDefID());
    case DM_SETDEFID: SetDefID(static_cast<UINT>(wParam)); return TRUE;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
  }
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return FALSE;
  WindowModel* target = ModelOf(msg->hwnd);
  WindowModel* self = Model();
  // Lets through keys aimed at the dialog itself or at a direct child.
  if (target != self && (!target || target->parent != self)) return FALSE;
  return IsDialogMessage(msg);
}

void CDialog::ClickButton(CWnd* button) {
  WindowModel* model = button ? button->Model() : nullptr;
  if (!model || !model->IsEnabled()) return;
  AfxPressButton(button);
}

BOOL CDialog::IsDialogMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN) return FALSE;
  const UINT key = static_cast<UINT>(msg->wParam);
  CWnd* focus = GetFocus();
  WindowModel* focused = focus ? focus->Model() : nullptr;
  // Focus outside this dialog counts as no focus, so Tab then searches without a starting control.
  if (focused && focused->parent != Model()) focused = nullptr;
  const UINT code = focused ? static_cast<UINT>(::SendMessage(focused->handle(), WM_GETDLGCODE, key, 0)) : 0;
  // A control that wants all keys gets Enter and Escape too, so neither closes the dialog from
  // there.
  if (code & DLGC_WANTALLKEYS) return FALSE;
  switch (key) {
    case VK_TAB:
      if (code & DLGC_WANTTAB) return FALSE;
      // GetKeyState is negative while the key is held, so Shift+Tab moves backwards.
      GotoDlgCtrl(GetNextDlgTabItem(focused ? focused->Wnd() : nullptr, GetKeyState(VK_SHIFT) < 0));
      return TRUE;
    case VK_RETURN: {
      // A focused push button takes Enter ahead of the default button; check boxes and radio
      // buttons do not.
      if (IsPushButton(focused)) {
        ClickButton(focused->Wnd());
        return TRUE;
      }
      const int id = LOWORD(GetDefID());
      CWnd* button = GetDlgItem(id);
      // A disabled default button swallows the key. If no control has the id, the command is still
      // sent, so Enter reaches OnOK even in a dialog without an OK button. Escape follows the same
      // rule with IDCANCEL.
      if (button && !button->IsWindowEnabled()) return TRUE;
      SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(id), BN_CLICKED),
                  reinterpret_cast<LPARAM>(button ? button->m_hWnd : nullptr));
      return TRUE;
    }
    case VK_ESCAPE: {
      CWnd* cancel = GetDlgItem(IDCANCEL);
      if (cancel && !cancel->IsWindowEnabled()) return TRUE;
      SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(cancel ? cancel->m_hWnd : nullptr));
      return TRUE;
    }
    case VK_SPACE:
      // This covers check boxes and radio buttons as well. For other controls the key is left
      // unhandled, so an edit field can still receive a space.
      if (focused && focused->kind == ControlKind::Button) {
        ClickButton(focused->Wnd());
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}
