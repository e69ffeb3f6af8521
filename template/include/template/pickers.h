// The template editor's two pickers. "List Values" edits the list values of
// one attribute with its default value, or replaces them by a special code;
// "Special codes" picks one special code, or in list mode one string of
// g_pickList (the category picker's way of choosing a category).
#pragma once

#include <array>

#include "core/dialogs/module_resources.h"
#include "mfc/collections.h"

struct SpecialCode {
  const char* name;  // as the picker lists it
  const char* code;  // the default value it stands for
};
extern const std::array<SpecialCode, 13> SPECIAL_CODES;

// An attribute's list values on their way into and out of CListValuesDlg.
extern CStringList g_listValues;

class CSpecialCodesDlg : public CIconDialog {
 public:
  static constexpr int IDC_LIST = 1000;
  static constexpr int IDC_LABEL = 1058;
  static constexpr int IDC_SELECTED = 1107;
  static constexpr int IDC_CLEAR = 1004;

  explicit CSpecialCodesDlg(CWnd* parent = nullptr);

  CString m_result;     // the chosen code or string; left as the caller set it by Cancel
  CString m_preselect;  // the code (list mode: the string) selected at the start
  BOOL m_listMode = FALSE;
  CString m_caption;  // list mode: the title and the label's text
  CString m_label;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnClear();
  void OnSelchangeList();

  CListBox m_list;
  CEdit m_selected;
  CButton m_okButton;
};

class CListValuesDlg : public CIconDialog {
 public:
  static constexpr int IDC_LIST = 1000;
  static constexpr int IDC_DEFAULT = 1192;
  static constexpr int IDC_MOVE_UP = 1004;
  static constexpr int IDC_MOVE_DOWN = 1005;
  static constexpr int IDC_ADD_VALUE = 1006;
  static constexpr int IDC_DELETE_VALUE = 1007;
  static constexpr int IDC_SET_SPECIAL_CODE = 1008;
  static constexpr int IDC_SET_DEFAULT = 1009;

  explicit CListValuesDlg(CWnd* parent = nullptr);

  CString m_specialCode;   // in and out: the special code while in special-code mode
  CString m_defaultValue;  // in and out
  BOOL m_specialCodeMode = FALSE;
  int m_valueCount = 0;  // out: the values in the list at OK

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnSelchangeList();
  void OnMoveUp();
  void OnMoveDown();
  void OnAddValue();
  void OnDeleteValue();
  void OnSetSpecialCode();
  void OnSetDefaultValue();
  void UpdateButtons();

 private:
  void MoveSelection(int offset);
  void ShowDefault(const CString& value);
  CString ShownDefault() const;
  void FillList(const CStringList& values);
  CStringList ListItems() const;

  CListBox m_list;
  CStatic m_default;
  CButton m_moveUp;
  CButton m_moveDown;
  CButton m_deleteValue;
  CButton m_setDefault;
};
