#include "template/pickers.h"

#include "core/dialogs/common_dialogs.h"
#include "core/dispatch.h"

const std::array<SpecialCode, 13> SPECIAL_CODES = {{{"NORTHING", "$EQN=$NOR"},
                                                    {"EASTING", "$EQN=$EAS"},
                                                    {"ELEVATION", "$EQN=$ELV"},
                                                    {"DESCRIPTION", "$EQN=$DSC"},
                                                    {"DATE", "$EQN=$DAT"},
                                                    {"TIME", "$EQN=$TIM"},
                                                    {"LATITUDE", "$EQN=$LAT"},
                                                    {"LONGITUDE", "$EQN=$LON"},
                                                    {"RAW_ELEV", "$EQN=$REL"},
                                                    {"ROD HEIGHT", "$EQN=$HGT"},
                                                    {"HRMS", "$EQN=$HRM"},
                                                    {"VRMS", "$EQN=$VRM"},
                                                    {"INSTRUMENT", "$EQN=$INS"}}};

CStringList g_listValues;

namespace {

// The index of the item that is `text` exactly (the list box's own search
// ignores case), -1 when none is.
int FindExact(const CListBox& list, const CString& text) {
  for (int i = 0; i < list.GetCount(); ++i) {
    CString item;
    list.GetText(i, item);
    if (item == text) return i;
  }
  return -1;
}

}  // namespace

// ---- Special codes ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSpecialCodesDlg, CIconDialog)
  ON_BN_CLICKED(IDC_CLEAR, &CSpecialCodesDlg::OnClear)
  ON_LBN_SELCHANGE(IDC_LIST, &CSpecialCodesDlg::OnSelchangeList)
END_MESSAGE_MAP()

CSpecialCodesDlg::CSpecialCodesDlg(CWnd* parent) : CIconDialog(IDD_SPECIAL_CODES, parent) {}

void CSpecialCodesDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_LIST, m_list);
  DDX_Control(dx, IDC_SELECTED, m_selected);
  DDX_Control(dx, IDOK, m_okButton);
}

BOOL CSpecialCodesDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  m_selected.SetReadOnly(TRUE);
  int preselected = -1;
  if (m_listMode) {
    for (POSITION at = g_pickList.GetHeadPosition(); at;) m_list.AddString(g_pickList.GetNext(at));
    SetWindowText(m_caption);
    SetDlgItemText(IDC_LABEL, m_label);
    preselected = FindExact(m_list, m_preselect);
  } else {
    for (size_t i = 0; i < SPECIAL_CODES.size(); ++i) {
      m_list.AddString(SPECIAL_CODES[i].name);
      if (m_preselect == SPECIAL_CODES[i].code) preselected = static_cast<int>(i);
    }
  }
  if (preselected >= 0 || !m_preselect.IsEmpty()) {
    m_list.SetCurSel(preselected);
    m_selected.SetWindowText(m_preselect);
  } else if (m_list.GetCount() > 0) {
    m_list.SetCurSel(0);
    if (m_listMode) m_selected.SetWindowText(g_pickList.GetHead());
  }
  return TRUE;
}

void CSpecialCodesDlg::OnSelchangeList() {
  int selection = m_list.GetCurSel();
  if (selection < 0) return;
  CString text;
  if (m_listMode) m_list.GetText(selection, text);
  else if (selection < static_cast<int>(SPECIAL_CODES.size()))
    text = SPECIAL_CODES[static_cast<size_t>(selection)].code;
  m_selected.SetWindowText(text);
}

void CSpecialCodesDlg::OnClear() {
  m_list.SetCurSel(-1);
  m_selected.SetWindowText("");
}

// Enter in the list reaches OK too: only the button itself chooses.
void CSpecialCodesDlg::OnOK() {
  if (::GetFocus() != m_okButton.m_hWnd) return;
  m_selected.GetWindowText(m_result);
  EndDialog(IDOK);
}

// ---- List Values ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CListValuesDlg, CIconDialog)
  ON_LBN_SELCHANGE(IDC_LIST, &CListValuesDlg::OnSelchangeList)
  ON_BN_CLICKED(IDC_MOVE_UP, &CListValuesDlg::OnMoveUp)
  ON_BN_CLICKED(IDC_MOVE_DOWN, &CListValuesDlg::OnMoveDown)
  ON_BN_CLICKED(IDC_ADD_VALUE, &CListValuesDlg::OnAddValue)
  ON_BN_CLICKED(IDC_DELETE_VALUE, &CListValuesDlg::OnDeleteValue)
  ON_BN_CLICKED(IDC_SET_SPECIAL_CODE, &CListValuesDlg::OnSetSpecialCode)
  ON_BN_CLICKED(IDC_SET_DEFAULT, &CListValuesDlg::OnSetDefaultValue)
END_MESSAGE_MAP()

CListValuesDlg::CListValuesDlg(CWnd* parent) : CIconDialog(IDD_LIST_VALUES, parent) {}

void CListValuesDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_LIST, m_list);
  DDX_Control(dx, IDC_DEFAULT, m_default);
  DDX_Control(dx, IDC_MOVE_UP, m_moveUp);
  DDX_Control(dx, IDC_MOVE_DOWN, m_moveDown);
  DDX_Control(dx, IDC_DELETE_VALUE, m_deleteValue);
  DDX_Control(dx, IDC_SET_DEFAULT, m_setDefault);
}

BOOL CListValuesDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  if (m_specialCodeMode) {
    m_list.AddString(m_defaultValue);
  } else {
    FillList(g_listValues);
  }
  if (m_list.GetCount() > 0) {
    int selection = FindExact(m_list, m_defaultValue);
    m_list.SetCurSel(selection >= 0 ? selection : 0);
  }
  ShowDefault(m_defaultValue);
  UpdateButtons();
  return TRUE;
}

void CListValuesDlg::FillList(const CStringList& values) {
  m_list.ResetContent();
  for (POSITION at = values.GetHeadPosition(); at;) m_list.AddString(values.GetNext(at));
}

CStringList CListValuesDlg::ListItems() const {
  CStringList items;
  for (int i = 0; i < m_list.GetCount(); ++i) {
    CString item;
    m_list.GetText(i, item);
    items.AddTail(item);
  }
  return items;
}

void CListValuesDlg::ShowDefault(const CString& value) { m_default.SetWindowText(value); }

CString CListValuesDlg::ShownDefault() const {
  CString value;
  m_default.GetWindowText(value);
  return value;
}

void CListValuesDlg::UpdateButtons() {
  const int count = m_list.GetCount();
  const int selection = m_list.GetCurSel();
  const bool selected = selection >= 0;
  m_deleteValue.EnableWindow(selected);
  m_setDefault.EnableWindow(selected && count > 1);
  m_moveUp.EnableWindow(selected && count > 1 && selection > 0);
  m_moveDown.EnableWindow(selected && count > 1 && selection < count - 1);
}

void CListValuesDlg::OnSelchangeList() { UpdateButtons(); }

void CListValuesDlg::MoveSelection(int offset) {
  const int selection = m_list.GetCurSel();
  const int target = selection + offset;
  if (selection < 0 || target < 0 || target >= m_list.GetCount()) return;
  CString item;
  m_list.GetText(selection, item);
  m_list.DeleteString(static_cast<UINT>(selection));
  m_list.InsertString(target, item);
  m_list.SetCurSel(target);
  UpdateButtons();
}

void CListValuesDlg::OnMoveUp() { MoveSelection(-1); }
void CListValuesDlg::OnMoveDown() { MoveSelection(1); }

// A value typed while a special code is set brings the list back: the code
// gives way to the list it replaced, with the new value as its default.
void CListValuesDlg::OnAddValue() {
  CStringList current = m_specialCodeMode ? g_listValues : ListItems();
  CNameInputDlg box(this);
  box.m_caption = "New value";
  box.m_mode = NAME_INPUT_VALUE;
  box.m_useInitialText = 1;
  g_pickList.RemoveAll();
  g_pickList.AddTail(current);
  box.DoModal();
  g_pickList.RemoveAll();
  if (box.m_result.IsEmpty()) return;
  if (m_specialCodeMode) {
    m_specialCodeMode = FALSE;
    m_specialCode.Empty();
    FillList(current);
    ShowDefault("");
  }
  m_list.SetCurSel(m_list.AddString(box.m_result));
  if (ShownDefault().IsEmpty()) ShowDefault(box.m_result);
  UpdateButtons();
}

void CListValuesDlg::OnDeleteValue() {
  const int selection = m_list.GetCurSel();
  if (selection < 0) return;
  CString removed;
  m_list.GetText(selection, removed);
  m_list.DeleteString(static_cast<UINT>(selection));
  CString value = ShownDefault();
  if (value == removed) value.Empty();
  const int count = m_list.GetCount();
  if (count > 0) {
    const int next = selection < count ? selection : count - 1;
    m_list.SetCurSel(next);
    m_list.GetText(next, value);
  }
  ShowDefault(value);
  UpdateButtons();
}

void CListValuesDlg::OnSetDefaultValue() {
  const int selection = m_list.GetCurSel();
  if (selection < 0) return;
  CString value;
  m_list.GetText(selection, value);
  ShowDefault(value);
}

void CListValuesDlg::OnSetSpecialCode() {
  CSpecialCodesDlg picker(this);
  picker.m_preselect = m_specialCode;
  picker.DoModal();
  if (picker.m_result.IsEmpty()) return;
  // The list a code replaces is kept, for a value added afterwards.
  if (!m_specialCodeMode) g_listValues = ListItems();
  m_specialCodeMode = TRUE;
  m_specialCode = m_defaultValue = picker.m_result;
  m_list.ResetContent();
  m_list.SetCurSel(m_list.AddString(m_specialCode));
  ShowDefault(m_specialCode);
  UpdateButtons();
}

// Enter in the list does not close.
void CListValuesDlg::OnOK() {
  if (::GetFocus() == m_list.m_hWnd) return;
  m_valueCount = m_list.GetCount();
  m_defaultValue = ShownDefault();
  if (!m_specialCodeMode) {
    g_listValues = ListItems();
    if (m_valueCount > 0 && FindExact(m_list, m_defaultValue) < 0) m_list.GetText(0, m_defaultValue);
  }
  EndDialog(IDOK);
}

void CListValuesDlg::OnCancel() {
  g_listValues.RemoveAll();
  EndDialog(IDCANCEL);
}
