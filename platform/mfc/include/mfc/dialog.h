// Modal dialogs made from the templates of the current resources, and the
// data exchange between a dialog's members and its controls.
#pragma once

#include "mfc/controls.h"
#include "mfc/wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;  // TRUE: controls to members
  // The control `id`, remembered as the one to give the focus on failure.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id) { return PrepareCtrl(id); }
  // Ends the exchange: the last prepared control gets the focus and
  // UpdateData answers FALSE.
  [[noreturn]] void Fail();

 private:
  HWND lastControl_ = nullptr;
};

class CDialog : public CWnd {
 public:
  explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
  ~CDialog() override;

  // IDOK, IDCANCEL or the value given to EndDialog; -1 when the template is
  // not in the current resources.
  virtual INT_PTR DoModal();
  void EndDialog(int result);
  bool IsModalEnded() const { return ended_; }
  int ModalResult() const { return result_; }
  UINT TemplateId() const { return templateId_; }
  const DialogTemplate* Template() const { return template_; }

  // A modeless dialog from a template built in memory (kept alive by the
  // caller while the window lives): created hidden and initialised; its code
  // runs the loop itself, a turn at a time (CUiDriver::RunModelessTurn).
  BOOL CreateIndirect(const DialogTemplate& dialogTemplate, CWnd* parent = nullptr);
  // Ends a modeless dialog's window (WM_DESTROY first); FALSE for a modal one.
  BOOL DestroyModeless();
  bool IsModeless() const { return modeless_; }

  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl();
  void PrevDlgCtrl();
  DWORD GetDefID() const;
  void SetDefID(UINT id);

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Dialog-manager handling of a key (Tab, Enter, Escape, space); TRUE when
  // the key was the dialog's.
  BOOL IsDialogMessage(MSG* msg);

 protected:
  DECLARE_MESSAGE_MAP()
  virtual BOOL OnInitDialog();  // TRUE: the first tab stop gets the focus
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx);
  void OnPaint() { CWnd::OnPaint(); }

  CWnd* m_pParentWnd;

 private:
  bool CreateFromTemplate(const DialogTemplate& dialogTemplate);
  void DestroyModel();
  void ClickButton(CWnd* button);

  UINT templateId_;
  const DialogTemplate* template_ = nullptr;
  std::unique_ptr<WindowModel> model_;
  bool ended_ = false;
  int result_ = -1;
  UINT defId_ = IDOK;
  bool modeless_ = false;
};

// ---- data exchange ----------------------------------------------------------------------
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The checked button of the radio group that starts at `id`, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_CBStringExact(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
void DDV_MinMaxInt(CDataExchange* dx, int value, int minimum, int maximum);
void DDV_MinMaxDouble(CDataExchange* dx, double value, double minimum, double maximum);
