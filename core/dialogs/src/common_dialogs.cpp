/*
 * Implements three small modal dialogs and the character check for names. In each, DoModal leads
 * to OnInitDialog, where the base call binds the controls through DoDataExchange; only then can
 * the members set by the caller be copied into them. The name box tests its text in OnOK and stays
 * open until the text passes, the notice closes itself by a timer, and the alert only steers the
 * focus. The name box also depends on g_pickList, which has to hold the existing names before the
 * dialog runs.
 */
#include "core/dialogs/common_dialogs.h"

#include "core/dispatch.h"

namespace {

constexpr int MAX_ATTRIBUTE_NAME_LENGTH = 63;
constexpr const char* ATTRIBUTE_NAME_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_#-$(): ";

constexpr const char* INVALID_NAME_MESSAGE =
    "Invalid characters in Feature Name or string length more than 64 characters!\n\nValid characters:\n"
    "A-Z\n0-9\n_\n$\n#\n-\n:\n(\n)\n'space'";

bool PickListHolds(const CString& text) { return g_pickList.Find(text) != nullptr; }

}  // namespace

// Works on its own copy, so the caller's text keeps its case and its outer blanks.
BOOL IsValidAttributeName(CString name) {
  name.MakeUpper();
  name.Trim(' ');
  if (name.IsEmpty() || name.GetLength() > MAX_ATTRIBUTE_NAME_LENGTH) return FALSE;
  // SpanIncluding returns the leading run of allowed characters, so any bad character makes it
  // shorter: "POLE.1" gives "POLE", 4 against 6, and is refused.
  return name.SpanIncluding(ATTRIBUTE_NAME_CHARACTERS).GetLength() == name.GetLength();
}

// ---- name box -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNameInputDlg, CIconDialog)
END_MESSAGE_MAP()

CNameInputDlg::CNameInputDlg(CWnd* parent) : CIconDialog(IDD_NAME_INPUT, parent) {}

void CNameInputDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_NAME_EDIT, m_nameEdit);
}

BOOL CNameInputDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  SetWindowText(m_caption);
  if (m_useInitialText == 1) m_nameEdit.SetWindowText(m_initialText);
  if (m_mode == NAME_INPUT_VALUE) {
    // Values keep the case they are typed in.
    ::SetWindowLong(
        m_nameEdit.m_hWnd, GWL_STYLE,
        static_cast<LONG>(static_cast<DWORD>(::GetWindowLong(m_nameEdit.m_hWnd, GWL_STYLE)) & ~ES_UPPERCASE));
  }
  return TRUE;
}

void CNameInputDlg::Refuse(const CString& message) {
  MessageBox(message, "Error", MB_ICONWARNING | MB_TOPMOST);
  m_nameEdit.SetFocus();
}

void CNameInputDlg::OnOK() {
  CString text;
  m_nameEdit.GetWindowText(text);
  if (m_useInitialText == 1 && text.IsEmpty()) {
    Refuse("Invalid string!");
    return;
  }
  const bool valid = m_useInitialText == 1 || IsValidAttributeName(text);
  // The look-up uses the text exactly as the edit box holds it, without trimming.
  const bool duplicate = PickListHolds(text);
  if (duplicate && m_mode == NAME_INPUT_VALUE) {
    Refuse("Value already exist!");
    return;
  }
  if (duplicate && m_mode == NAME_INPUT_REFUSE_DUPLICATE) {
    Refuse("Cannot rename this Feature!\n" + text + "\nFeature already exist!");
    return;
  }
  // A listed text gets this far only with NAME_INPUT_ALLOW_DUPLICATE and is then accepted without
  // regard to its characters.
  if (!duplicate && !valid) {
    Refuse(INVALID_NAME_MESSAGE);
    return;
  }
  m_result = text;
  CIconDialog::OnOK();
}

// ---- Information notice -------------------------------------------------------------------

CInformationDlg::CInformationDlg(CWnd* parent) : CIconDialog(IDD_INFORMATION, parent) {}

void CInformationDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDOK, m_okButton);
  DDX_Control(dx, IDC_INFORMATION_TEXT, m_textStatic);
}

BOOL CInformationDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  // Without a callback the timer arrives as a WM_TIMER message, which PreTranslateMessage picks
  // up.
  SetTimer(CLOSE_TIMER, CLOSE_DELAY_MS, nullptr);
  m_textStatic.SetWindowText(m_text);
  m_okButton.ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CInformationDlg::PreTranslateMessage(MSG* msg) {
  // Posting the command takes the same way as a click on the hidden OK button, so the dialog ends
  // through OnOK.
  if (msg->message == WM_TIMER) PostMessage(WM_COMMAND, IDOK, 0);
  return CIconDialog::PreTranslateMessage(msg);
}

void CInformationDlg::OnOK() {
  // The timer repeats every 300 ms until it is killed.
  KillTimer(CLOSE_TIMER);
  CIconDialog::OnOK();
}

// ---- Alert ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CAlertDlg, CIconDialog)
  ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CAlertDlg::CAlertDlg(CWnd* parent) : CIconDialog(IDD_ALERT, parent) {}

void CAlertDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDCANCEL, m_noButton);
  DDX_Control(dx, IDC_ALERT_MESSAGE, m_messageStatic);
}

BOOL CAlertDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  m_messageStatic.SetWindowText(m_message);
  return TRUE;
}

// Enter answers No unless the user moves the focus.
void CAlertDlg::OnShowWindow(BOOL show, UINT status) {
  CIconDialog::OnShowWindow(show, status);
  // Done on showing because OnInitDialog returns TRUE, which lets the dialog manager choose the
  // first focus itself and would undo an earlier SetFocus.
  if (show) m_noButton.SetFocus();
}
