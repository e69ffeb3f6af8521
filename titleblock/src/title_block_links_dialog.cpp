#include "titleblock/title_block_links_dialog.h"

#include "arx/ads.h"
#include "core/db/dbcheck.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "dialog_texts.h"
#include "titleblock/drawing_blocks.h"
#include "titleblock/error_box.h"
#include "titleblock/link_databases.h"
#include "upper_case.h"

namespace {

constexpr const char* DATABASE_FILTER =
    "Microsoft Access Databases (*.mdb)|*.mdb|Microsoft Excel Files (*.xls)|*.xls|dBASE5 Files (*.dbf)|*.dbf||";
constexpr const char* CELL_MARGIN = "      ";

struct ColumnHeading {
  const char* heading;
  const char* measured;  // the heading with the blanks its first width allows for
};
constexpr ColumnHeading COLUMNS[] = {
    {"Block Name", "Block Name      "}, {"Attribute Name", "Attribute Name      "},
    {"Key Field", "Key Field      "},   {"Table Name", "Table Name      "},
    {"Field Name", "Field Name    "},   {"Database Name", "Database Name      "},
};

}  // namespace

void EditTitleBlockLinks() {
  CResourceHandleOverride resources(GetModuleInstance());
  if (!DrawingHasBlockDefinitions()) {
    acutPrintf("\nCannot find any blocks with attributes in this drawing!");
    return;
  }
  CTitleBlockLinksDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
  if (dialog.DoModal() == -1) acutPrintf("\n\nError: cannot create dialog box. Resource not found.");
}

BEGIN_MESSAGE_MAP(CTitleBlockLinksDlg, CIconDialog)
  ON_BN_CLICKED(IDC_ATTACH, &CTitleBlockLinksDlg::OnAttachDatabase)
  ON_BN_CLICKED(IDC_DETACH, &CTitleBlockLinksDlg::OnDetachDatabase)
  ON_LBN_SELCHANGE(IDC_DATABASE_LIST, &CTitleBlockLinksDlg::OnDatabaseSelected)
  ON_LBN_SELCHANGE(IDC_TABLE_LIST, &CTitleBlockLinksDlg::OnTableSelected)
  ON_LBN_SELCHANGE(IDC_BLOCK_LIST, &CTitleBlockLinksDlg::OnBlockSelected)
  ON_LBN_SELCHANGE(IDC_ATTRIBUTE_LIST, &CTitleBlockLinksDlg::OnAttributeSelected)
  ON_LBN_SELCHANGE(IDC_FIELD_LIST, &CTitleBlockLinksDlg::OnFieldSelected)
  ON_BN_CLICKED(IDC_SET_KEY, &CTitleBlockLinksDlg::OnSetKeyField)
  ON_BN_CLICKED(IDC_ADD_LINK, &CTitleBlockLinksDlg::OnAddLink)
  ON_BN_CLICKED(IDC_REMOVE_LINK, &CTitleBlockLinksDlg::OnRemoveLink)
  ON_BN_CLICKED(IDC_UP, &CTitleBlockLinksDlg::OnMoveLinkUp)
  ON_BN_CLICKED(IDC_DOWN, &CTitleBlockLinksDlg::OnMoveLinkDown)
  ON_BN_CLICKED(IDC_SAVE, &CTitleBlockLinksDlg::SaveBlockLinks)
  ON_BN_CLICKED(IDC_LOAD, &CTitleBlockLinksDlg::LoadBlockLinks)
  ON_EN_CHANGE(IDC_CURRENT_DATABASE, &CTitleBlockLinksDlg::OnCurrentDatabaseChanged)
  ON_EN_CHANGE(IDC_CURRENT_FIELD, &CTitleBlockLinksDlg::OnCurrentFieldChanged)
  ON_EN_CHANGE(IDC_KEY_FIELD, &CTitleBlockLinksDlg::OnKeyFieldChanged)
  ON_EN_CHANGE(IDC_CURRENT_ATTRIBUTE, &CTitleBlockLinksDlg::OnCurrentAttributeChanged)
  ON_NOTIFY(NM_CLICK, IDC_LINK_LIST, &CTitleBlockLinksDlg::OnLinkClick)
  ON_NOTIFY(NM_DBLCLK, IDC_LINK_LIST, &CTitleBlockLinksDlg::OnLinkDoubleClick)
  ON_NOTIFY(NM_SETFOCUS, IDC_LINK_LIST, &CTitleBlockLinksDlg::OnLinkListSetFocus)
  ON_NOTIFY(NM_KILLFOCUS, IDC_LINK_LIST, &CTitleBlockLinksDlg::OnLinkListKillFocus)
  ON_EN_SETFOCUS(IDC_CURRENT_DATABASE, &CTitleBlockLinksDlg::OnSelectorSetFocus)
  ON_EN_SETFOCUS(IDC_CURRENT_TABLE, &CTitleBlockLinksDlg::OnSelectorSetFocus)
  ON_EN_SETFOCUS(IDC_CURRENT_BLOCK, &CTitleBlockLinksDlg::OnSelectorSetFocus)
  ON_EN_SETFOCUS(IDC_CURRENT_ATTRIBUTE, &CTitleBlockLinksDlg::OnSelectorSetFocus)
  ON_EN_SETFOCUS(IDC_CURRENT_FIELD, &CTitleBlockLinksDlg::OnSelectorSetFocus)
  ON_EN_SETFOCUS(IDC_KEY_FIELD, &CTitleBlockLinksDlg::OnSelectorSetFocus)
  ON_LBN_SETFOCUS(IDC_DATABASE_LIST, &CTitleBlockLinksDlg::OnSelectorSetFocus)
  ON_LBN_SETFOCUS(IDC_TABLE_LIST, &CTitleBlockLinksDlg::OnSelectorSetFocus)
  ON_LBN_SETFOCUS(IDC_BLOCK_LIST, &CTitleBlockLinksDlg::OnSelectorSetFocus)
  ON_LBN_SETFOCUS(IDC_ATTRIBUTE_LIST, &CTitleBlockLinksDlg::OnSelectorSetFocus)
  ON_LBN_SETFOCUS(IDC_FIELD_LIST, &CTitleBlockLinksDlg::OnSelectorSetFocus)
END_MESSAGE_MAP()

CTitleBlockLinksDlg::CTitleBlockLinksDlg(CWnd* parent)
    : CIconDialog(IDD_TITLE_BLOCK_LINKS, parent), listTableFields(LinkTableFields) {}

void CTitleBlockLinksDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CURRENT_DATABASE, m_currentDatabaseEdit);
  DDX_Control(dx, IDC_CURRENT_TABLE, m_currentTableEdit);
  DDX_Control(dx, IDC_CURRENT_BLOCK, m_currentBlockEdit);
  DDX_Control(dx, IDC_CURRENT_ATTRIBUTE, m_currentAttributeEdit);
  DDX_Control(dx, IDC_CURRENT_FIELD, m_currentFieldEdit);
  DDX_Control(dx, IDC_KEY_FIELD, m_keyFieldEdit);
  DDX_Control(dx, IDC_DATABASE_LIST, m_databaseList);
  DDX_Control(dx, IDC_TABLE_LIST, m_tableList);
  DDX_Control(dx, IDC_BLOCK_LIST, m_blockList);
  DDX_Control(dx, IDC_ATTRIBUTE_LIST, m_attributeList);
  DDX_Control(dx, IDC_FIELD_LIST, m_fieldList);
  DDX_Control(dx, IDC_LINK_LIST, m_linkList);
  DDX_Control(dx, IDC_ATTACH, m_attachButton);
  DDX_Control(dx, IDC_DETACH, m_detachButton);
  DDX_Control(dx, IDC_SET_KEY, m_setKeyButton);
  DDX_Control(dx, IDC_ADD_LINK, m_addLinkButton);
  DDX_Control(dx, IDC_REMOVE_LINK, m_removeLinkButton);
  DDX_Control(dx, IDC_UP, m_upButton);
  DDX_Control(dx, IDC_DOWN, m_downButton);
  DDX_Control(dx, IDC_SAVE, m_saveButton);
  DDX_Control(dx, IDC_LOAD, m_loadButton);
}

CString CTitleBlockLinksDlg::Text(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

int CTitleBlockLinksDlg::FindDatabase(const CString& path) const {
  for (size_t i = 0; i < m_databasePaths.size(); ++i)
    if (m_databasePaths[i].CompareNoCase(path) == 0) return static_cast<int>(i);
  return -1;
}

BOOL CTitleBlockLinksDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  for (CButton* button : {&m_setKeyButton, &m_addLinkButton, &m_saveButton, &m_detachButton, &m_removeLinkButton,
                          &m_upButton, &m_downButton})
    button->EnableWindow(FALSE);
  for (CEdit* edit : {&m_currentDatabaseEdit, &m_currentTableEdit, &m_currentBlockEdit, &m_currentAttributeEdit,
                      &m_currentFieldEdit, &m_keyFieldEdit})
    edit->SetReadOnly(TRUE);
  for (const DrawingBlock& block : BlocksWithAttributeDefinitions()) m_blockList.AddString(block.name);

  databaseKind = LINK_DB_NONE;
  daoAvailable = CheckDaoEngine() ? TRUE : FALSE;
  CString stored = ReadModuleSetting(SETTING_LINK_DATABASES);
  for (int start = 0; start <= stored.GetLength();) {
    int bar = stored.Find('|', start);
    if (bar < 0) bar = stored.GetLength();
    CString path = stored.Mid(start, bar - start);
    start = bar + 1;
    if (path.IsEmpty() || !FileExists(path) || FindDatabase(path) >= 0) continue;
    m_databaseList.AddString(Upper(path));
    m_databasePaths.push_back(path);
    if (m_currentDatabase.IsEmpty()) {
      m_databaseList.SetCurSel(m_databaseList.GetCount() - 1);
      OnDatabaseSelected();
    }
  }
  if (m_currentDatabase.IsEmpty() && m_databaseList.GetCount() > 0) {
    m_databaseList.SetCurSel(0);
    OnDatabaseSelected();
  }
  SaveDatabaseList();
  for (int column = 0; column < LINK_COLUMN_COUNT; ++column)
    m_linkList.InsertColumn(column, COLUMNS[column].heading, LVCFMT_LEFT,
                            m_linkList.GetStringWidth(COLUMNS[column].measured));
  return TRUE;
}

// The current database first, then the others in list order. An empty list
// is stored only when the user detached the last database, so that files
// missing for a while do not empty the setting.
void CTitleBlockLinksDlg::SaveDatabaseList(bool detached) {
  CString text = m_currentDatabase;
  for (const CString& path : m_databasePaths) {
    if (path.IsEmpty() || path == m_currentDatabase) continue;
    text += (text.IsEmpty() ? "" : "|") + path;
  }
  if (!text.IsEmpty()) {
    WriteModuleSetting(text, SETTING_LINK_DATABASES);
  } else if (detached) {
    ClearModuleSetting(SETTING_LINK_DATABASES);
  }
}

// ---- databases and tables -------------------------------------------------------------------

void CTitleBlockLinksDlg::OnAttachDatabase() {
  ClearLeftLinkSelection();
  CFileDialog chooser(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, DATABASE_FILTER, this);
  CString folder = m_currentDatabase.IsEmpty() ? CString() : GetFolderOfPath(m_currentDatabase);
  if (!folder.IsEmpty()) chooser.m_ofn.lpstrInitialDir = folder;
  if (chooser.DoModal() == IDOK) {
    CString path = chooser.GetPathName();
    if (FindDatabase(path) < 0) {
      m_databaseList.AddString(Upper(path));
      m_databasePaths.push_back(path);
      m_databaseList.SetCurSel(m_databaseList.GetCount() - 1);
      OnDatabaseSelected();
    }
  }
  SaveDatabaseList();
}

void CTitleBlockLinksDlg::OnDetachDatabase() {
  ClearLeftLinkSelection();
  int selected = m_databaseList.GetCurSel();
  if (selected >= 0) {
    CString detached = m_databasePaths[static_cast<size_t>(selected)];
    m_databaseList.DeleteString(static_cast<UINT>(selected));
    m_databasePaths.erase(m_databasePaths.begin() + selected);
    m_databaseList.SetCurSel(-1);
    if (detached == m_currentDatabase) {
      m_currentDatabase.Empty();
      SetEditText(m_currentDatabaseEdit, "");
      EmptyTablesAndFields();
      m_setKeyButton.EnableWindow(FALSE);
    }
    for (int row = m_linkList.GetItemCount() - 1; row >= 0; --row)
      if (m_linkList.GetItemText(row, COL_DATABASE) == Upper(detached)) m_linkList.DeleteItem(row);
    if (m_currentDatabase.IsEmpty() && m_databaseList.GetCount() > 0) {
      m_databaseList.SetCurSel(0);
      OnDatabaseSelected();
    }
  }
  SaveDatabaseList(selected >= 0);
}

void CTitleBlockLinksDlg::OnCurrentDatabaseChanged() {
  m_detachButton.EnableWindow(!Text(IDC_CURRENT_DATABASE).IsEmpty());
}

void CTitleBlockLinksDlg::EmptyTablesAndFields() {
  m_tableList.ResetContent();
  m_fieldList.ResetContent();
  SetEditText(m_keyFieldEdit, "");
  SetEditText(m_currentTableEdit, "");
  SetEditText(m_currentFieldEdit, "");
}

void CTitleBlockLinksDlg::OnDatabaseSelected() {
  int selected = m_databaseList.GetCurSel();
  if (selected >= 0) {
    const CString path = m_databasePaths[static_cast<size_t>(selected)];
    m_currentDatabase = path;
    SetEditText(m_currentDatabaseEdit, Upper(path));
    LinkDatabaseKind kind = LinkDatabaseKindOf(path);
    if (kind == LINK_DB_DBF || kind == LINK_DB_XLS || (kind == LINK_DB_MDB && daoAvailable)) {
      databaseKind = kind;
      EmptyTablesAndFields();
      for (const CString& table : LinkDatabaseTables(path, daoAvailable)) m_tableList.AddString(table);
    }
  }
  SaveDatabaseList();
}

void CTitleBlockLinksDlg::OnTableSelected() {
  CString table;
  if (!GetSelectedText(m_tableList, table) || table.IsEmpty()) return;
  SetEditText(m_currentTableEdit, table);
  if (databaseKind == LINK_DB_NONE || (databaseKind == LINK_DB_MDB && !daoAvailable)) return;
  m_fieldList.ResetContent();
  SetEditText(m_keyFieldEdit, "");
  if (auto fields = listTableFields(m_currentDatabase, table, daoAvailable))
    for (const CString& field : *fields) m_fieldList.AddString(field);
}

// ---- blocks, attributes, fields and the key ---------------------------------------------------

// Current Block and the attributes list for the block, without touching the
// link list.
void CTitleBlockLinksDlg::ShowBlock(const CString& name) {
  SetEditText(m_currentBlockEdit, name);
  if (name.IsEmpty()) return;
  SetEditText(m_currentAttributeEdit, "");
  m_attributeList.ResetContent();
  for (const CString& tag : AttributeTagsOfBlock(name)) m_attributeList.AddString(tag);
}

void CTitleBlockLinksDlg::OnBlockSelected() {
  CString name;
  if (!GetSelectedText(m_blockList, name)) return;
  m_saveButton.EnableWindow(TRUE);
  name = Upper(name.Trim());
  if (!name.IsEmpty() && m_linkList.GetItemCount() > 0 && m_linkList.GetItemText(0, COL_BLOCK) != name) {
    m_linkList.DeleteAllItems();
    DisableRowButtons();
  }
  ShowBlock(name);
}

void CTitleBlockLinksDlg::OnAttributeSelected() {
  CString tag;
  if (GetSelectedText(m_attributeList, tag)) SetEditText(m_currentAttributeEdit, tag);
}

void CTitleBlockLinksDlg::OnFieldSelected() {
  CString field;
  if (GetSelectedText(m_fieldList, field)) SetEditText(m_currentFieldEdit, field);
}

void CTitleBlockLinksDlg::OnSetKeyField() {
  ClearLeftLinkSelection();
  CString field;
  if (!GetSelectedText(m_fieldList, field)) return;
  SetEditText(m_keyFieldEdit, field);
  if (!Text(IDC_CURRENT_ATTRIBUTE).IsEmpty()) m_addLinkButton.EnableWindow(TRUE);
}

void CTitleBlockLinksDlg::OnCurrentFieldChanged() {
  if (Text(IDC_CURRENT_FIELD).IsEmpty()) {
    m_addLinkButton.EnableWindow(FALSE);
    return;
  }
  m_setKeyButton.EnableWindow(TRUE);
  if (!Text(IDC_KEY_FIELD).IsEmpty()) m_addLinkButton.EnableWindow(TRUE);
}

void CTitleBlockLinksDlg::OnKeyFieldChanged() {
  if (Text(IDC_KEY_FIELD).IsEmpty()) m_addLinkButton.EnableWindow(FALSE);
}

void CTitleBlockLinksDlg::OnCurrentAttributeChanged() {
  if (Text(IDC_CURRENT_ATTRIBUTE).IsEmpty()) {
    m_addLinkButton.EnableWindow(FALSE);
  } else if (!Text(IDC_CURRENT_FIELD).IsEmpty() && !Text(IDC_KEY_FIELD).IsEmpty()) {
    m_addLinkButton.EnableWindow(TRUE);
  }
}

// ---- the link list ----------------------------------------------------------------------------

void CTitleBlockLinksDlg::WidenColumn(int column, const CString& text) {
  int width = m_linkList.GetStringWidth(text + CELL_MARGIN);
  if (width > m_linkList.GetColumnWidth(column)) m_linkList.SetColumnWidth(column, width);
}

void CTitleBlockLinksDlg::SetLinkCell(int row, int column, const CString& text) {
  m_linkList.SetItemText(row, column, text);
  WidenColumn(column, text);
}

int CTitleBlockLinksDlg::InsertLinkRow(int row, const CString& block) {
  row = m_linkList.InsertItem(row, block);
  WidenColumn(COL_BLOCK, block);
  return row;
}

std::vector<CString> CTitleBlockLinksDlg::LinkRowTexts(int row) const {
  std::vector<CString> texts;
  for (int column = 0; column < LINK_COLUMN_COUNT; ++column) texts.push_back(m_linkList.GetItemText(row, column));
  return texts;
}

void CTitleBlockLinksDlg::InsertLink(int row, const std::vector<CString>& texts) {
  row = InsertLinkRow(row, texts[COL_BLOCK]);
  for (int column = COL_ATTRIBUTE; column < LINK_COLUMN_COUNT; ++column) SetLinkCell(row, column, texts[column]);
  m_linkList.EnsureVisible(row, FALSE);
}

int CTitleBlockLinksDlg::FirstActiveLink() const {
  for (int row = 0; row < m_linkList.GetItemCount(); ++row)
    if (m_linkList.GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED)) return row;
  return -1;
}

void CTitleBlockLinksDlg::SelectLink(int row) {
  m_linkList.SetFocus();
  m_linkList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CTitleBlockLinksDlg::UpdateMoveButtons(int row) {
  m_removeLinkButton.EnableWindow(TRUE);
  m_upButton.EnableWindow(row != 0);
  m_downButton.EnableWindow(row == 0 || row != m_linkList.GetItemCount() - 1);
}

void CTitleBlockLinksDlg::DisableRowButtons() {
  for (CButton* button : {&m_removeLinkButton, &m_upButton, &m_downButton}) button->EnableWindow(FALSE);
}

std::vector<BlockLinkLine> CTitleBlockLinksDlg::Links() const {
  std::vector<BlockLinkLine> links;
  for (int row = 0; row < m_linkList.GetItemCount(); ++row) {
    std::vector<CString> texts = LinkRowTexts(row);
    int database = FindDatabase(texts[COL_DATABASE]);
    links.push_back({texts[COL_BLOCK], texts[COL_ATTRIBUTE], texts[COL_KEY], texts[COL_TABLE], texts[COL_FIELD],
                     database >= 0 ? m_databasePaths[static_cast<size_t>(database)] : texts[COL_DATABASE]});
  }
  return links;
}

void CTitleBlockLinksDlg::OnAddLink() {
  ClearLeftLinkSelection();
  std::vector<CString> texts{Text(IDC_CURRENT_BLOCK), Text(IDC_CURRENT_ATTRIBUTE), Text(IDC_KEY_FIELD),
                             Text(IDC_CURRENT_TABLE), Text(IDC_CURRENT_FIELD),     Text(IDC_CURRENT_DATABASE)};
  if (std::any_of(texts.begin(), texts.end(), [](const CString& text) { return text.IsEmpty(); })) {
    ShowLinkError("Invalid link!");
    return;
  }
  const int count = m_linkList.GetItemCount();
  int row = -1;
  for (int r = 0; r < count && row < 0; ++r)
    if (m_linkList.GetItemText(r, COL_ATTRIBUTE) == texts[COL_ATTRIBUTE]) row = r;
  if (row < 0) {
    int after = -1;
    for (int column : {COL_KEY, COL_FIELD})
      for (int r = 0; r < count && after < 0; ++r)
        if (m_linkList.GetItemText(r, column) == texts[COL_KEY]) after = r;
    row = InsertLinkRow(after < 0 ? count : after + 1, texts[COL_BLOCK]);
  }
  m_linkList.EnsureVisible(row, FALSE);
  for (int column = COL_ATTRIBUTE; column < LINK_COLUMN_COUNT; ++column) SetLinkCell(row, column, texts[column]);
  m_fieldList.SetCurSel(-1);
  SetEditText(m_currentFieldEdit, "");
}

void CTitleBlockLinksDlg::OnLinkClick(NMHDR*, LRESULT*) {
  int row = FirstActiveLink();
  if (row >= 0) UpdateMoveButtons(row);
}

void CTitleBlockLinksDlg::OnRemoveLink() {
  int row = FirstActiveLink();
  if (row < 0) {
    ShowLinkError("Please select an item from settings list!");
    return;
  }
  m_linkList.DeleteItem(row);
  if (m_linkList.GetItemCount() == 0) {
    DisableRowButtons();
    return;
  }
  int above = row > 0 ? row - 1 : 0;
  UpdateMoveButtons(above);
  SelectLink(above);
}

void CTitleBlockLinksDlg::MoveLink(int step) {
  int row = FirstActiveLink();
  int target = row + step;
  if (row < 0 || target < 0 || target >= m_linkList.GetItemCount()) return;
  std::vector<CString> texts = LinkRowTexts(row);
  m_linkList.DeleteItem(row);
  InsertLink(target, texts);
  UpdateMoveButtons(target);
  SelectLink(target);
}

void CTitleBlockLinksDlg::OnMoveLinkUp() { MoveLink(-1); }
void CTitleBlockLinksDlg::OnMoveLinkDown() { MoveLink(1); }

// The row's values back into the selectors, so that one can be changed and
// the link added again in its place.
void CTitleBlockLinksDlg::OnLinkDoubleClick(NMHDR*, LRESULT*) {
  int row = FirstActiveLink();
  if (row < 0) return;
  std::vector<CString> texts = LinkRowTexts(row);
  int found = 0;
  auto select = [&](CListBox& list, const CString& text) {
    int index = list.FindStringExact(-1, text);
    if (index < 0) return false;
    list.SetCurSel(index);
    ++found;
    return true;
  };
  CString name;
  if (select(m_blockList, texts[COL_BLOCK]) && GetSelectedText(m_blockList, name)) ShowBlock(Upper(name.Trim()));
  if (select(m_attributeList, texts[COL_ATTRIBUTE])) OnAttributeSelected();
  if (select(m_databaseList, texts[COL_DATABASE])) OnDatabaseSelected();
  if (select(m_tableList, texts[COL_TABLE])) OnTableSelected();
  if (select(m_fieldList, texts[COL_FIELD])) OnFieldSelected();
  if (m_fieldList.FindStringExact(-1, texts[COL_KEY]) >= 0) {
    SetEditText(m_keyFieldEdit, texts[COL_KEY]);
    ++found;
  }
  if (found == LINK_COLUMN_COUNT) m_addLinkButton.EnableWindow(TRUE);
}

void CTitleBlockLinksDlg::ClearLinkSelection() {
  int row = FirstActiveLink();
  if (row >= 0) {
    std::vector<CString> texts = LinkRowTexts(row);
    m_linkList.DeleteItem(row);
    InsertLink(row, texts);
  }
  DisableRowButtons();
}

void CTitleBlockLinksDlg::ClearLeftLinkSelection() {
  if (linkListFocus == 2) ClearLinkSelection();
  linkListFocus = 0;
}

void CTitleBlockLinksDlg::OnLinkListSetFocus(NMHDR*, LRESULT*) { linkListFocus = 1; }
void CTitleBlockLinksDlg::OnLinkListKillFocus(NMHDR*, LRESULT*) { ++linkListFocus; }

void CTitleBlockLinksDlg::OnSelectorSetFocus() {
  if (linkListFocus == 2) ClearLinkSelection();
  linkListFocus = 0;
}

// ---- keys, Save and Exit ----------------------------------------------------------------------

BOOL CTitleBlockLinksDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) SendMessage(WM_COMMAND, IDC_ADD_LINK, 0);
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_DELETE) SendMessage(WM_COMMAND, IDC_REMOVE_LINK, 0);
  return CIconDialog::PreTranslateMessage(msg);
}

// Enter anywhere but on Exit only tries to add a link.
void CTitleBlockLinksDlg::OnOK() {
  CWnd* focus = CWnd::GetFocus();
  if (focus && focus->GetDlgCtrlID() == IDOK) CIconDialog::OnOK();
}

void CTitleBlockLinksDlg::SaveBlockLinks() {
  ClearLeftLinkSelection();
  std::optional<std::string> path = BlockLinksFilePath();
  if (!path) return;
  EnsureBlockLinksFile(*path);
  CString block;
  if (!GetSelectedText(m_blockList, block)) return;
  CString question =
      (m_linkList.GetItemCount() > 0 ? "Update links settings for block: " : "Erase links settings for block: ") +
      block;
  if (MessageBox(question, "Please confirm", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST) != IDYES) return;
  std::vector<CString> lines;
  for (const BlockLinkLine& link : Links())
    if (link.blockName == block) lines.push_back(link.Joined());
  // The user confirmed the save, so a file that cannot be rewritten is said.
  if (!ReplaceBlockLinks(*path, block, lines))
    ShowLinkError(CString("Cannot save the links settings in ") + path->c_str() + "!");
}
