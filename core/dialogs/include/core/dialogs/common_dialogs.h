// Small common dialogs that callers run as local objects: the one-line name
// box, the "Information" notice that closes itself, and the Yes/No "Alert"
// question that starts on No. Callers set the members before DoModal and
// read the result afterwards; the module's resources must be switched in.
#pragma once

#include "core/dialogs/module_resources.h"

// TRUE when `name`, upper-cased and trimmed of blanks, has 1 to 63
// characters, each of A-Z, 0-9, "_", "#", "-", "$", "(", ")", ":" or blank.
BOOL IsValidAttributeName(CString name);

// Mode of the name box (m_mode).
constexpr int NAME_INPUT_REFUSE_DUPLICATE = 0;  // upper case; a text in g_pickList is refused
constexpr int NAME_INPUT_ALLOW_DUPLICATE = 1;   // upper case; a text in g_pickList is accepted
constexpr int NAME_INPUT_VALUE = 2;             // letters as typed; a text in g_pickList is refused

class CNameInputDlg : public CIconDialog {
 public:
  static constexpr int IDC_NAME_EDIT = IDC_NAME_INPUT_NAME_EDIT;

  explicit CNameInputDlg(CWnd* parent = nullptr);

  CString m_result;  // the accepted text; empty after Cancel
  CString m_caption;
  int m_mode = NAME_INPUT_REFUSE_DUPLICATE;
  int m_useInitialText = 0;  // 1: shows m_initialText and relaxes the character check
  CString m_initialText;
  CEdit m_nameEdit;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void Refuse(const CString& message);
};

class CInformationDlg : public CIconDialog {
 public:
  static constexpr UINT_PTR CLOSE_TIMER = 1;
  static constexpr UINT CLOSE_DELAY_MS = 300;

  explicit CInformationDlg(CWnd* parent = nullptr);

  CString m_text;  // the notice
  CButton m_okButton;
  CStatic m_textStatic;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
};

class CAlertDlg : public CIconDialog {
 public:
  explicit CAlertDlg(CWnd* parent = nullptr);

  CString m_message;  // the question; IDOK answers Yes, IDCANCEL No
  CButton m_noButton;
  CStatic m_messageStatic;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnShowWindow(BOOL show, UINT status);
};
