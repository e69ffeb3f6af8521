/*
 * Lets the user map the columns of a delimited text file to table fields and turns the file's
 * lines into note records. A sample line is split into rows of the field list, the rows are
 * renamed, retyped or loaded from a settings file, and Import reads the file again with those rows
 * as definitions. The records go to g_noteRecords and the field types to g_asciiImportFields
 * before the preview grid opens. currentRow ties the editor to a row, and keyRowName holds the
 * name the key row had before. The database is opened just for short reads of table and field
 * names.
 */
#include "dbutil/import_ascii_dialog.h"

#include <algorithm>
#include <cstdint>

#include "core/drawing_names.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/text_file.h"
#include "core/db/dbcheck.h"
#include "dbutil/grid_handover.h"
#include "dbutil/note_import.h"
#include "template/upload.h"

namespace {

constexpr UINT ERROR_BOX = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
// Caps the lines taken from the file, not the entries shown: empty lines count towards it but are
// not listed.
constexpr int SAMPLE_LINE_LIMIT = 501;
constexpr int EXTENT_MARGIN = 6;
// The pixels of the field list's border, which its columns cannot use.
constexpr int LIST_FRAME = 4;
// Stands in the key edit while no row is the key. Import tests for this word with a literal of its
// own, ignoring case, so the two must change together.
constexpr const char* NO_KEY = "None";
constexpr const char* KEY_LABEL = "Set &Key Field";
constexpr const char* RESET_KEY_LABEL = "Reset &Key Field";
constexpr const char* FIELD_SETTINGS_FILTER = "Fields Settings Files (*.fds)|*.fds||";
constexpr const char* FIELD_SETTINGS_EXTENSION = "*.fds";
constexpr const char* YES = "Yes";
constexpr const char* NO = "No";

constexpr int COLUMN_NUMBER = 0;
constexpr int COLUMN_NAME = 1;
constexpr int COLUMN_TYPE = 2;
constexpr int COLUMN_KEY = 3;
struct ColumnHeading {
  const char* title;
  int blanks;  // after the title, for the column's first width
};
constexpr int GROW_BLANKS = 6;  // after a cell's text, for the width it needs
// The entries stand in the order of the COLUMN_ indexes, because OnInitDialog inserts each heading
// at its position in this array.
const ColumnHeading COLUMNS[] = {{"No", 6}, {"Name", 6}, {"Type", 14}, {"Is Key", 10}};

// The order is shared: TypeItemOf, TypeIndexOf and the entries of the type combo all use these
// positions as type numbers. A new type must get the same position in each of them.
const char* const FIELD_TYPES[] = {ASCII_TYPE_CHAR, ASCII_TYPE_INT, ASCII_TYPE_REAL};

// The item value of a database field type in the list of the table's fields:
// 0 "Char", 1 "Int", 2 "Real"; -1 for the types the import leaves out.
int TypeItemOf(short daoType) {
  switch (daoType) {
    case dbText:
    case dbMemo: return 0;
    case dbInteger:
    case dbLong: return 1;
    case dbSingle:
    case dbDouble: return 2;
    default: return -1;
  }
}

// Text that is neither the integer nor the real type name counts as Char, so the result can always
// be used as a combo index.
int TypeIndexOf(const CString& type) {
  if (type == ASCII_TYPE_INT) return 1;
  if (type == ASCII_TYPE_REAL) return 2;
  return 0;
}

// The count must not be negative, since the cast would turn it into a huge length.
CString Blanks(int count) { return CString(std::string(static_cast<size_t>(count), ' ')); }

CString Trimmed(CString text) { return text.Trim(); }

}  // namespace

// ---- list controls -----------------------------------------------------------------------

void CExtentListBox::Measure(int index, const char* text) {
  CClientDC dc(this);
  const int width = dc.GetTextExtent(text ? text : "").cx + EXTENT_MARGIN;
  // widths runs parallel to the list items, so a width goes in at the item's own position. The
  // bound keeps the iterator inside the vector if it is shorter than the list.
  widths.insert(widths.begin() + std::min<size_t>(static_cast<size_t>(index), widths.size()), width);
  maxWidth = std::max(maxWidth, width);
  UpdateExtent();
}

// A list box does not work out its horizontal scroll range from its items, so each change of
// maxWidth has to be passed on to it.
void CExtentListBox::UpdateExtent() { SetHorizontalExtent(maxWidth); }

int CExtentListBox::AddString(const char* text) {
  const int index = CListBox::AddString(text);
  // The returned index matters because a sorted list may place the new text between older items.
  if (index != LB_ERR) Measure(index, text);
  return index;
}

int CExtentListBox::InsertString(int index, const char* text) {
  const int at = CListBox::InsertString(index, text);
  if (at != LB_ERR) Measure(at, text);
  return at;
}

int CExtentListBox::DeleteString(UINT index) {
  const int left = CListBox::DeleteString(index);
  if (left == LB_ERR || index >= widths.size()) return left;
  const int width = widths[index];
  widths.erase(widths.begin() + index);
  // The remaining widths need a new search only when the widest item went. With widths 50, 80 and
  // 60, removing 80 gives 60, while removing 50 leaves 80 without a search.
  if (width >= maxWidth) maxWidth = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  UpdateExtent();
  return left;
}

void CExtentListBox::ResetContent() {
  CListBox::ResetContent();
  widths.clear();
  maxWidth = 0;
  UpdateExtent();
}

// Either the selection or the focus is enough for a row to count, and the first such row is
// returned, or -1 if there is none.
int CFieldListCtrl::SelectedRow() const {
  for (int row = 0; row < GetItemCount(); ++row)
    if (GetItemState(row, LVIS_SELECTED | LVIS_FOCUSED)) return row;
  return -1;
}

// Clears the other rows first so that SelectedRow cannot stop at an older one. The row must be a
// real index, because the list control takes -1 to mean every item.
void CFieldListCtrl::SelectRow(int row) {
  for (int other = 0; other < GetItemCount(); ++other) SetItemState(other, 0, LVIS_SELECTED | LVIS_FOCUSED);
  SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// ---- the dialog ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CImportAsciiDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_ASCII_SET_FIELDS, &CImportAsciiDlg::OnSetFields)
  ON_NOTIFY(NM_CLICK, IDC_ASCII_FIELD_LIST, &CImportAsciiDlg::OnFieldListClick)
  ON_EN_CHANGE(IDC_ASCII_FIELD_NAME, &CImportAsciiDlg::OnNameChange)
  ON_BN_CLICKED(IDC_ASCII_ACCEPT, &CImportAsciiDlg::OnAccept)
  ON_BN_CLICKED(IDC_ASCII_KEY_BUTTON, &CImportAsciiDlg::OnKeyField)
  ON_LBN_SELCHANGE(IDC_ASCII_TABLE_FIELDS, &CImportAsciiDlg::OnTableFieldSelect)
  ON_LBN_SELCHANGE(IDC_ASCII_TABLE_LIST, &CImportAsciiDlg::OnTableSelect)
  ON_EN_CHANGE(IDC_ASCII_TABLE_NAME, &CImportAsciiDlg::OnTableNameChange)
  ON_BN_CLICKED(IDC_ASCII_EMBEDDED_NAMES, &CImportAsciiDlg::OnEmbeddedNames)
  ON_BN_CLICKED(IDC_ASCII_SAVE_SETTINGS, &CImportAsciiDlg::SaveFieldSettings)
  ON_BN_CLICKED(IDC_ASCII_LOAD_SETTINGS, &CImportAsciiDlg::LoadFieldSettings)
END_MESSAGE_MAP()

CImportAsciiDlg::CImportAsciiDlg(CWnd* parent) : CIconDialog(IDD_IMPORT_ASCII, parent) {}

// Also works if the dialog was never shown or OnClose has already released the database, since
// CloseDatabase accepts an empty pointer.
CImportAsciiDlg::~CImportAsciiDlg() { CloseDatabase(); }

void CImportAsciiDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_ASCII_TABLE_LIST, m_tableList);
  DDX_Control(dx, IDC_ASCII_TABLE_NAME, m_tableNameEdit);
  DDX_Control(dx, IDC_ASCII_TABLE_FIELDS, m_tableFieldList);
  DDX_Control(dx, IDC_ASCII_SAMPLE_LIST, m_sampleList);
  DDX_Control(dx, IDC_ASCII_DELIMITER, m_delimiterCombo);
  DDX_Control(dx, IDC_ASCII_EMBEDDED_NAMES, m_embeddedNamesCheck);
  DDX_Control(dx, IDC_ASCII_NAME_DELIMITER, m_nameDelimiterCombo);
  DDX_Control(dx, IDC_ASCII_FIELD_LIST, m_fieldList);
  DDX_Control(dx, IDC_ASCII_FIELD_NAME, m_nameEdit);
  DDX_Control(dx, IDC_ASCII_FIELD_TYPE, m_typeCombo);
  DDX_Control(dx, IDC_ASCII_KEY_FIELD, m_keyEdit);
  DDX_Control(dx, IDC_ASCII_KEY_BUTTON, m_keyButton);
  DDX_Control(dx, IDC_ASCII_PROGRESS, m_progress);
}

BOOL CImportAsciiDlg::OnInitDialog() {
  // Has to come first: the control members used below are bound to their windows by the data
  // exchange that it runs.
  CIconDialog::OnInitDialog();
  SetDlgItemText(IDC_ASCII_DATABASE_LABEL, databasePath);
  SetDlgItemText(IDC_ASCII_FILE_LABEL, asciiPath);
  // Must exist before the first open, because the code below and FillTableFields use the pointer
  // without a check.
  database = std::make_unique<CDaoDatabase>();
  m_progress.ShowWindow(SW_HIDE);
  GetDlgItem(IDC_ASCII_EXISTS_LABEL)->ShowWindow(SW_HIDE);

  const CString defaultTable = UpperCopy(ExtractFileTitle(asciiPath));
  m_tableNameEdit.SetWindowText(defaultTable);
  try {
    CloseDatabase();
    database->Open(databasePath);
    for (const CString& name : UserTableNames(*database)) m_tableList.AddString(UpperCopy(name));
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
  }
  CloseDatabase();
  // The table name was put into its edit while the list was still empty, so the match with an
  // existing table has to be made here. Both sides are in upper case.
  const int defaultEntry = m_tableList.FindStringExact(-1, defaultTable);
  if (defaultEntry != LB_ERR) {
    FillTableFields(defaultTable);
    m_tableList.SetCurSel(defaultEntry);
  }

  m_keyEdit.SetReadOnly(TRUE);
  m_keyEdit.SetWindowText(NO_KEY);
  for (const char* type : FIELD_TYPES) m_typeCombo.AddString(type);
  m_typeCombo.SetCurSel(0);
  // The position of a name in the combos is the number used in the saved setting, so the combos
  // must keep the order of this array.
  for (const char* name : ASCII_DELIMITER_NAMES) {
    m_delimiterCombo.AddString(name);
    m_nameDelimiterCombo.AddString(name);
  }
  const AsciiDelimiters delimiters = ParseDelimiterSetting(ReadModuleSetting(SETTING_ASCII_IMPORT_OPTIONS));
  m_delimiterCombo.SetCurSel(delimiters.field);
  m_embeddedNamesCheck.SetCheck(delimiters.embeddedNames ? BST_CHECKED : BST_UNCHECKED);
  m_nameDelimiterCombo.SetCurSel(delimiters.name);
  m_nameDelimiterCombo.EnableWindow(delimiters.embeddedNames);

  std::vector<CString> lines;
  // A file that cannot be read just leaves the sample list empty here; OnSetFields then asks for a
  // sample line, and Import reports the read error.
  if (ReadAsciiFileLines(asciiPath, AsciiEncodingOfSetting(ReadModuleSetting(SETTING_ASCII_ENCODING)), lines)) {
    const size_t shown = std::min<size_t>(lines.size(), SAMPLE_LINE_LIMIT);
    for (size_t i = 0; i < shown; ++i)
      if (!lines[i].IsEmpty()) m_sampleList.AddString(lines[i]);
  }

  for (int c = 0; c < static_cast<int>(std::size(COLUMNS)); ++c) {
    const CString heading = COLUMNS[c].title;
    m_fieldList.InsertColumn(c, heading, LVCFMT_LEFT, m_fieldList.GetStringWidth(heading + Blanks(COLUMNS[c].blanks)));
  }
  FitColumns();

  if (m_sampleList.GetCount() > 0) m_sampleList.SetCurSel(0);
  EnableFieldTools(FALSE);
  // Returning FALSE tells the framework that the focus is already set; with TRUE it would move it
  // to the first control. The focus also decides what OnOK does.
  GetDlgItem(IDC_ASCII_SET_FIELDS)->SetFocus();
  return FALSE;
}

// ---- small helpers ----------------------------------------------------------------------------

CString CImportAsciiDlg::ItemText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

// Without a selection the result is an empty string.
CString CImportAsciiDlg::ComboText(const CComboBox& combo) const {
  CString text;
  const int selected = combo.GetCurSel();
  if (selected != CB_ERR) combo.GetLBText(selected, text);
  return text;
}

CString CImportAsciiDlg::FieldDelimiter() const { return DelimiterCharacter(ComboText(m_delimiterCombo)); }

CString CImportAsciiDlg::NameDelimiter() const {
  // With the check box off, the choice in the disabled combo is ignored, and the splitting gets an
  // empty name delimiter.
  if (m_embeddedNamesCheck.GetCheck() != BST_CHECKED) return CString();
  return DelimiterCharacter(ComboText(m_nameDelimiterCombo));
}

void CImportAsciiDlg::ShowError(const char* message) { MessageBox(message, "Error", ERROR_BOX); }

// Takes over the exception: it is deleted here, so a caller must not use it afterwards.
void CImportAsciiDlg::ShowDatabaseError(CDaoException* e) {
  ShowError(e->m_pErrorInfo->m_strDescription);
  e->Delete();
}

void CImportAsciiDlg::CloseDatabase() {
  if (!database || !database->IsOpen()) return;
  try {
    database->Close();
  } catch (CDaoException* e) {
    // A failed close is dropped without a message, since this also runs from the destructor and
    // before each open.
    e->Delete();
  }
}

// Appends to the field list without clearing it, so the caller must pass an empty list. If the
// database fails halfway, the fields added so far stay in the list.
void CImportAsciiDlg::FillTableFields(const CString& table) {
  try {
    CloseDatabase();
    database->Open(databasePath);
    CDaoTableDef definition(database.get());
    definition.Open(table);
    const int count = definition.GetFieldCount();
    for (int i = 0; i < count; ++i) {
      CDaoFieldInfo info;
      definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
      const CString name = UpperCopy(info.m_strName);
      const int type = TypeItemOf(info.m_nType);
      // Leaves out the two key columns, which are not offered as targets for a text column, and
      // the types with no counterpart in the import.
      if (name == KEY_COLUMN || name == FEATURE_KEY_COLUMN || type < 0) continue;
      // The type number travels with the item as its data. It is set at the index AddString
      // returns, as a sorted list may not add at the end.
      m_tableFieldList.SetItemData(m_tableFieldList.AddString(name), static_cast<std::uintptr_t>(type));
    }
    definition.Close();
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
  }
  CloseDatabase();
}

// Whether `name` is a field of the chosen table; `type` gets its type name.
bool CImportAsciiDlg::IsTableField(const CString& name, CString* type) const {
  const int entry = m_tableFieldList.FindStringExact(-1, name);
  // type stays untouched when the name is not found. AddFieldRow and LoadFieldSettings rely on
  // this: they pass in their own type, which is replaced only by that of an existing field.
  if (entry == LB_ERR) return false;
  // The remainder keeps the index inside FIELD_TYPES whatever the item data holds.
  if (type) *type = FIELD_TYPES[m_tableFieldList.GetItemData(entry) % std::size(FIELD_TYPES)];
  return true;
}

void CImportAsciiDlg::EnableFieldTools(BOOL enable) {
  // These four need rows to work on, so they stay disabled until OnSetFields has filled the list.
  for (int id : {IDOK, IDC_ASCII_ACCEPT, IDC_ASCII_SAVE_SETTINGS, IDC_ASCII_LOAD_SETTINGS})
    GetDlgItem(id)->EnableWindow(enable);
}

// The type combo is left to the name's change handling, which locks it for
// the key and for a field of the chosen table.
void CImportAsciiDlg::EnableFieldEditor(BOOL enable) {
  for (int id :
       {IDC_ASCII_FIELD_NAME, IDC_ASCII_EXISTS_LABEL, IDC_ASCII_NAME_CAPTION, IDC_ASCII_TYPE_CAPTION, IDC_ASCII_ACCEPT})
    GetDlgItem(id)->EnableWindow(enable);
}

// Setting the name edit from code runs its change handling as typing does.
void CImportAsciiDlg::SetNameEditText(const CString& text) {
  m_nameEdit.SetWindowText(text);
  OnNameChange();
}

// ---- the field list ------------------------------------------------------------------------

void CImportAsciiDlg::FitColumns() {
  CRect client;
  m_fieldList.GetClientRect(&client);
  const int room = client.Width() - LIST_FRAME;
  int total = 0;
  for (int c = 0; c < m_fieldList.GetColumnCount(); ++c) total += m_fieldList.GetColumnWidth(c);
  // The name column takes up all the spare width. With a client width of 400 the room is 396, and
  // columns totalling 300 widen it by 96. Columns that already exceed the room are not shrunk.
  if (total < room) m_fieldList.SetColumnWidth(COLUMN_NAME, m_fieldList.GetColumnWidth(COLUMN_NAME) + room - total);
}

void CImportAsciiDlg::GrowColumn(int column, const CString& text) {
  const int width = m_fieldList.GetStringWidth(text + Blanks(GROW_BLANKS));
  if (width > m_fieldList.GetColumnWidth(column)) m_fieldList.SetColumnWidth(column, width);
}

void CImportAsciiDlg::AddFieldRow(int index, const SplitField& field) {
  CString number;
  // The number is one above the index, so row 0 shows "1". The same text goes into the key edit to
  // identify the key row.
  number.Format("%ld", static_cast<long>(index) + 1);
  CString type = field.type;
  IsTableField(field.name, &type);  // the existing table's type wins
  const int row = m_fieldList.InsertItem(index, number);
  const CString cells[] = {number, field.name, type, field.isKey};
  for (int c = COLUMN_NAME; c <= COLUMN_KEY; ++c) m_fieldList.SetItemText(row, c, cells[c]);
  for (int c = COLUMN_NUMBER; c <= COLUMN_KEY; ++c) GrowColumn(c, cells[c]);
}

void CImportAsciiDlg::ShowRow(int row) {
  // Set before anything else, because the name's change handling below looks up the key state
  // through currentRow.
  currentRow = row;
  if (row < 0) return;
  const CString type = m_fieldList.GetItemText(row, COLUMN_TYPE);
  const bool isKey = m_fieldList.GetItemText(row, COLUMN_KEY) == YES;
  // The combo is set before the name, since a name that exists in the chosen table then overrides
  // the type and locks the combo.
  m_typeCombo.SetCurSel(TypeIndexOf(type));
  SetNameEditText(m_fieldList.GetItemText(row, COLUMN_NAME));
  EnableFieldEditor(!isKey);
}

bool CImportAsciiDlg::SelectedRowIsKey() const {
  return currentRow >= 0 && m_fieldList.GetItemText(currentRow, COLUMN_KEY) == YES;
}

void CImportAsciiDlg::SplitSampleLine(CString line, const CString& fieldDelimiter, const CString& nameDelimiter) {
  splitFields.RemoveAll();
  for (const SplitField& field : SplitAsciiLine(line, fieldDelimiter, nameDelimiter)) {
    // Each field is stored as four strings in a row. OnSetFields takes them out in the same order,
    // so both places must change together.
    for (const CString& text : {field.name, field.value, field.type, field.isKey}) splitFields.AddTail(text);
  }
}

void CImportAsciiDlg::OnSetFields() {
  // The former split is discarded before the checks below, so a missing or unusable sample line
  // leaves an empty list with its tools disabled.
  ClearKey();
  m_typeCombo.SetCurSel(0);
  SetNameEditText(CString());
  m_fieldList.DeleteAllItems();
  currentRow = -1;
  EnableFieldTools(FALSE);

  const int selected = m_sampleList.GetCurSel();
  if (selected == LB_ERR) {
    ShowError("Please select a sample text line from the list!");
    return;
  }
  CString line;
  m_sampleList.GetText(selected, line);
  SplitSampleLine(Trimmed(line), FieldDelimiter(), NameDelimiter());
  if (splitFields.IsEmpty()) {
    ShowError("Cannot parse the sample text line!");
    return;
  }
  POSITION position = splitFields.GetHeadPosition();
  // The position becomes null after the last string. Four reads per pass are sound because
  // SplitSampleLine adds the strings in groups of four.
  for (int index = 0; position; ++index) {
    SplitField field;
    field.name = splitFields.GetNext(position);
    field.value = splitFields.GetNext(position);
    field.type = splitFields.GetNext(position);
    field.isKey = splitFields.GetNext(position);
    AddFieldRow(index, field);
  }
  FitColumns();
  m_fieldList.SelectRow(0);
  ShowRow(0);
  EnableFieldTools(TRUE);
}

void CImportAsciiDlg::OnFieldListClick(NMHDR*, LRESULT* result) {
  *result = 0;
  // When no row is selected or focused, currentRow becomes -1, and OnAccept and OnKeyField then
  // ask for a field.
  ShowRow(m_fieldList.SelectedRow());
  // The name edit is disabled for the key row, and a disabled window must not get the focus.
  if (currentRow >= 0 && m_nameEdit.IsWindowEnabled()) {
    m_nameEdit.SetFocus();
    m_nameEdit.SetSel(0, -1);
  }
}

void CImportAsciiDlg::OnNameChange() {
  CWnd* existsLabel = GetDlgItem(IDC_ASCII_EXISTS_LABEL);
  existsLabel->ShowWindow(SW_HIDE);
  // Starts from an unlocked combo at each change, so a lock left by the former name does not
  // persist. The two tests below lock it again where needed.
  m_typeCombo.EnableWindow(TRUE);
  CString type;
  if (IsTableField(Trimmed(ItemText(IDC_ASCII_FIELD_NAME)), &type)) {
    m_typeCombo.SetCurSel(TypeIndexOf(type));
    m_typeCombo.EnableWindow(FALSE);
    existsLabel->ShowWindow(SW_SHOW);
  }
  if (currentRow < 0) return;
  const bool isKey = SelectedRowIsKey();
  m_keyButton.SetWindowText(isKey ? RESET_KEY_LABEL : KEY_LABEL);
  // The key keeps its type even when its name is not a field of the chosen table.
  if (isKey) m_typeCombo.EnableWindow(FALSE);
}

void CImportAsciiDlg::OnAccept() {
  const CString name = UpperCopy(Trimmed(ItemText(IDC_ASCII_FIELD_NAME)));
  if (!IsImportableFieldName(name)) {
    ShowError("Invalid Field Name!");
    m_nameEdit.SetFocus();
    m_nameEdit.SetSel(0, -1);
    return;
  }
  if (currentRow < 0) {
    ShowError("Please select a field from the Fields list!");
    return;
  }
  // The key edit holds the number of the key row or "None". If row "3" is the key, both texts are
  // "3" and the change is refused; for other rows they differ.
  if (m_fieldList.GetItemText(currentRow, COLUMN_NUMBER) == ItemText(IDC_ASCII_KEY_FIELD)) {
    ShowError("Cannot change properties of a Key Field!");
    return;
  }
  m_fieldList.SetItemText(currentRow, COLUMN_NAME, name);
  m_fieldList.SetItemText(currentRow, COLUMN_TYPE, ComboText(m_typeCombo));
}

// ---- the key -------------------------------------------------------------------------------

void CImportAsciiDlg::ClearKey() {
  m_keyEdit.SetWindowText(NO_KEY);
  keyRowName.Empty();
}

// Every row marked as the key gets back the name it had before.
void CImportAsciiDlg::RestoreKeyRows() {
  for (int row = 0; row < m_fieldList.GetItemCount(); ++row) {
    if (m_fieldList.GetItemText(row, COLUMN_KEY) != YES) continue;
    m_fieldList.SetItemText(row, COLUMN_NAME, keyRowName);
    m_fieldList.SetItemText(row, COLUMN_KEY, NO);
  }
}

// formerName is passed in because the name cell is overwritten with KEY_COLUMN. RestoreKeyRows and
// SaveFieldSettings need it later.
void CImportAsciiDlg::MakeKeyRow(int row, const CString& formerName) {
  m_keyEdit.SetWindowText(m_fieldList.GetItemText(row, COLUMN_NUMBER));
  keyRowName = formerName;
  m_fieldList.SetItemText(row, COLUMN_NAME, KEY_COLUMN);
  m_fieldList.SetItemText(row, COLUMN_KEY, YES);
}

void CImportAsciiDlg::OnKeyField() {
  if (currentRow < 0) {
    ShowError("Please select a field from the Fields list!");
    return;
  }
  if (SelectedRowIsKey()) {
    m_fieldList.SetItemText(currentRow, COLUMN_NAME, keyRowName);
    m_fieldList.SetItemText(currentRow, COLUMN_KEY, NO);
    // Comes after the row has lost its mark, so that the button and type combo follow the new
    // state, and before ClearKey, which empties keyRowName.
    SetNameEditText(keyRowName);
    ClearKey();
    EnableFieldEditor(TRUE);
    return;
  }
  // There is room for one saved name, so the old key row must get its name back before MakeKeyRow
  // replaces it. If "ID" was the key and "X" becomes it, "ID" returns to its row and "X" is saved.
  RestoreKeyRows();
  MakeKeyRow(currentRow, m_fieldList.GetItemText(currentRow, COLUMN_NAME));
  m_fieldList.SetItemText(currentRow, COLUMN_TYPE, ASCII_TYPE_CHAR);
  // The row is already marked as key at this point, which makes the change handling offer the
  // reset label and lock the type.
  SetNameEditText(KEY_COLUMN);
  EnableFieldEditor(FALSE);
}

// ---- the table ------------------------------------------------------------------------------

void CImportAsciiDlg::OnTableFieldSelect() {
  const int selected = m_tableFieldList.GetCurSel();
  // A key row is left alone, as its name is fixed to KEY_COLUMN while it is the key.
  if (selected == LB_ERR || currentRow < 0 || SelectedRowIsKey()) return;
  CString name;
  m_tableFieldList.GetText(selected, name);
  CString type;
  IsTableField(name, &type);
  m_fieldList.SetItemText(currentRow, COLUMN_NAME, name);
  m_fieldList.SetItemText(currentRow, COLUMN_TYPE, type);
  SetNameEditText(name);
}

void CImportAsciiDlg::OnTableSelect() {
  if (selectingTable) return;
  const int selected = m_tableList.GetCurSel();
  if (selected == LB_ERR) return;
  CString name;
  m_tableList.GetText(selected, name);
  m_tableNameEdit.SetWindowText(name);
  OnTableNameChange();
}

void CImportAsciiDlg::OnTableNameChange() {
  const CString table = Trimmed(ItemText(IDC_ASCII_TABLE_NAME));
  // Emptied before the lookup, so that a name matching no table leaves no fields of the former
  // table behind.
  m_tableFieldList.ResetContent();
  const int entry = m_tableList.FindStringExact(-1, table);
  if (entry == LB_ERR) {
    m_tableList.SetCurSel(-1);
    // With no table fields left, running the name's handling again hides the exists label and
    // unlocks the type, except for the key row.
    SetNameEditText(ItemText(IDC_ASCII_FIELD_NAME));
    return;
  }
  // While this is set, OnTableSelect returns at once and cannot write the name back into the edit
  // being handled.
  selectingTable = TRUE;
  m_tableList.SetCurSel(entry);
  selectingTable = FALSE;
  FillTableFields(table);
  // The editor shows whether the field being edited exists in this table.
  SetNameEditText(ItemText(IDC_ASCII_FIELD_NAME));
}

void CImportAsciiDlg::OnEmbeddedNames() {
  m_nameDelimiterCombo.EnableWindow(m_embeddedNamesCheck.GetCheck() == BST_CHECKED);
}

// ---- fields settings files ---------------------------------------------------------------

CString CImportAsciiDlg::FieldSettingsFolder() const {
  CString folder;
  GetLispVariable(folder, "tmpdir$");
  return folder;
}

void CImportAsciiDlg::SaveFieldSettings() {
  CFileDialog dialog(FALSE, FIELD_SETTINGS_EXTENSION, nullptr, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                     FIELD_SETTINGS_FILTER, this);
  // Must be a variable that outlives DoModal, because the dialog structure keeps a pointer to its
  // text and no copy.
  const CString folder = FieldSettingsFolder();
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK || dialog.GetPathName().IsEmpty()) return;
  std::vector<FieldSetting> settings;
  for (int row = 0; row < m_fieldList.GetItemCount(); ++row) {
    const CString isKey = m_fieldList.GetItemText(row, COLUMN_KEY);
    // The key row is saved under its former name, not KEY_COLUMN, so that loading can mark it as
    // key and still restore that name later.
    settings.push_back({isKey == YES ? keyRowName : m_fieldList.GetItemText(row, COLUMN_NAME),
                        m_fieldList.GetItemText(row, COLUMN_TYPE), isKey});
  }
  if (!WriteFileReplacing(dialog.GetPathName().str(), FormatFieldSettings(settings)))
    ShowError("Cannot write Fields Settings File!");
}

void CImportAsciiDlg::LoadFieldSettings() {
  CFileDialog dialog(TRUE, FIELD_SETTINGS_EXTENSION, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     FIELD_SETTINGS_FILTER, this);
  const CString folder = FieldSettingsFolder();
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() != IDOK || dialog.GetPathName().IsEmpty()) return;
  std::vector<TextFileLine> fileLines;
  if (ReadTextFileLines(dialog.GetPathName().str(), fileLines) != TextFileRead::Read) {
    ShowError("Cannot read Fields Settings File!");
    return;
  }
  std::vector<CString> lines;
  for (const TextFileLine& line : fileLines) lines.push_back(line.text.c_str());
  std::vector<FieldSetting> settings = ParseFieldSettings(lines);

  const int rows = m_fieldList.GetItemCount();
  // Entries are matched to rows by position. Five entries for three rows apply the first three;
  // two entries for four rows leave the last two rows as they are.
  const size_t applied = std::min(settings.size(), static_cast<size_t>(rows));
  CString refused;
  for (size_t k = 0; k < applied; ++k) {
    FieldSetting& setting = settings[k];
    if (!IsImportableFieldName(setting.name)) {
      refused += "\n" + setting.name;
      // The empty name also serves as the mark by which the steps below skip this entry.
      setting.name.Empty();  // the row keeps its definition
      continue;
    }
    IsTableField(setting.name, &setting.type);
  }
  const bool marksKey = std::any_of(settings.begin(), settings.begin() + static_cast<long>(applied),
                                    [](const FieldSetting& s) { return !s.name.IsEmpty() && s.isKey == YES; });
  // The present key is released only if a usable entry brings a new one. This must come before the
  // loop, where MakeKeyRow replaces the saved name.
  if (marksKey) {
    RestoreKeyRows();
    ClearKey();
  }
  for (size_t k = 0; k < applied; ++k) {
    const FieldSetting& setting = settings[k];
    if (setting.name.IsEmpty()) continue;
    const int row = static_cast<int>(k);
    if (setting.isKey == YES) MakeKeyRow(row, setting.name);
    m_fieldList.SetItemText(row, COLUMN_NAME, setting.isKey == YES ? CString(KEY_COLUMN) : setting.name);
    m_fieldList.SetItemText(row, COLUMN_TYPE, setting.type);
    m_fieldList.SetItemText(row, COLUMN_KEY, setting.isKey);
  }
  // A key row that an entry overwrote is no key any more.
  bool keyLeft = false;
  for (int row = 0; row < rows; ++row) keyLeft = keyLeft || m_fieldList.GetItemText(row, COLUMN_KEY) == YES;
  if (!keyLeft) ClearKey();
  // The row being edited may have changed, so the editor, the key button and the type lock are
  // brought up to date.
  if (currentRow >= 0) ShowRow(currentRow);
  if (!refused.IsEmpty())
    ShowError("These field names of the Fields Settings File cannot name a column and were not loaded:" + refused);
}

// ---- OK, the import ----------------------------------------------------------------------

std::vector<AsciiFieldDefinition> CImportAsciiDlg::FieldDefinitions() const {
  std::vector<AsciiFieldDefinition> definitions;
  for (int row = 0; row < m_fieldList.GetItemCount(); ++row)
    definitions.push_back({UpperCopy(m_fieldList.GetItemText(row, COLUMN_NAME)),
                           AsciiTypeCode(m_fieldList.GetItemText(row, COLUMN_TYPE)),
                           m_fieldList.GetItemText(row, COLUMN_KEY) == YES});
  return definitions;
}

void CImportAsciiDlg::OnOK() {
  // Enter in a dialog leads here whichever control has the focus. Only with the focus on the OK
  // button does it start the import; elsewhere it accepts the edited field, or does nothing while
  // the accept button is disabled.
  CWnd* focus = GetFocus();
  if (focus && focus == GetDlgItem(IDOK)) {
    Import();
  } else if (GetDlgItem(IDC_ASCII_ACCEPT)->IsWindowEnabled()) {
    OnAccept();
  }
}

void CImportAsciiDlg::Import() {
  const CString table = UpperCopy(Trimmed(ItemText(IDC_ASCII_TABLE_NAME)));
  if (!IsValidObjectName(table.str())) {
    ShowError("Invalid Table Name!");
    m_tableNameEdit.SetFocus();
    m_tableNameEdit.SetSel(0, -1);
    return;
  }
  // Taken from the list filled when the dialog opened; the grid is told whether the table exists.
  const bool tableMissing = m_tableList.FindStringExact(-1, table) == LB_ERR;
  const CString key = Trimmed(ItemText(IDC_ASCII_KEY_FIELD));
  if (key.IsEmpty() || key.CompareNoCase("NONE") == 0) {
    ShowError("Key Field is missing!");
    m_keyButton.SetFocus();
    return;
  }
  const std::vector<AsciiFieldDefinition> definitions = FieldDefinitions();
  for (size_t i = 0; i < definitions.size(); ++i) {
    for (size_t j = i + 1; j < definitions.size(); ++j) {
      // FieldDefinitions gives the names in upper case, so "Name" and "NAME" clash. The key row
      // takes part under KEY_COLUMN.
      if (definitions[i].name != definitions[j].name) continue;
      ShowError("Cannot allow duplicate Name in the Fields List!");
      m_fieldList.SetFocus();
      return;
    }
  }

  std::vector<CString> lines;
  // Reads the whole file, with the same encoding setting as the sample, because the sample list
  // holds only its beginning.
  if (!ReadAsciiFileLines(asciiPath, AsciiEncodingOfSetting(ReadModuleSetting(SETTING_ASCII_ENCODING)), lines)) {
    ShowError("Cannot read the ASCII file!\n" + asciiPath);
    return;
  }
  long length = 0;
  // The extra one per line stands for its line break: lines of 4 and 6 characters give 5 + 7 = 12.
  // A file without lines falls back to 10 below, so the range is never empty.
  for (const CString& line : lines) length += line.GetLength() + 1;
  m_progress.SetRange32(0, length > 0 ? static_cast<int>(std::min<long>(length, INT32_MAX)) : 10);
  m_progress.SetPos(0);
  m_progress.ShowWindow(SW_SHOW);
  const std::vector<NoteRecord> records = AsciiRecords(lines, definitions, table, FieldDelimiter(), NameDelimiter(),
                                                       [this](int done) { m_progress.OffsetPos(done); });
  int low = 0;
  int high = 0;
  m_progress.GetRange(low, high);
  m_progress.SetPos(high);
  m_progress.ShowWindow(SW_HIDE);

  for (const NoteRecord& record : records) AppendNoteRecord(g_noteRecords, record);
  for (const AsciiFieldDefinition& definition : definitions) {
    CString present;
    // A field already registered keeps its first type code, and the key is not registered at all.
    if (!definition.isKey && !g_asciiImportFields.Lookup(definition.name, present))
      g_asciiImportFields.SetAt(definition.name, definition.typeCode);
  }
  // The dialog stays open with its rows, so the user can try again; the field types registered
  // just above are taken back first.
  if (records.empty()) {
    ShowError("No records found in the ASCII file!\nPlease select new sample line or new delimiters and try again.");
    g_asciiImportFields.RemoveAll();
    splitFields.RemoveAll();
    return;
  }
  // Returns only once the modal grid is closed. The registered field types therefore stay
  // available during that time and are cleared by EndImport afterwards.
  RunGrid({PREVIEW_FEATURE, tableMissing ? TRUE : FALSE, databasePath, table});
  AsciiDelimiters delimiters{DelimiterIndex(ComboText(m_delimiterCombo)),
                             m_embeddedNamesCheck.GetCheck() == BST_CHECKED,
                             DelimiterIndex(ComboText(m_nameDelimiterCombo))};
  // Saved only after records were found, so delimiters that gave nothing do not become the
  // defaults of the next start.
  WriteModuleSetting(FormatDelimiterSetting(delimiters), SETTING_ASCII_IMPORT_OPTIONS);
  EndImport(IDOK);
}

void CImportAsciiDlg::RunGrid(const PreviewRequest& request) { RunPreviewGrid(this, request); }

// Finishing, cancelling and closing all pass through here, so no field types or split strings
// carry over into another import. g_noteRecords is left as it is.
void CImportAsciiDlg::EndImport(int result) {
  g_asciiImportFields.RemoveAll();
  splitFields.RemoveAll();
  EndDialog(result);
}

void CImportAsciiDlg::OnCancel() { EndImport(IDCANCEL); }

void CImportAsciiDlg::OnClose() {
  CloseDatabase();
  // The destructor still calls CloseDatabase later, which returns at once for the empty pointer.
  database.reset();
  EndImport(IDCANCEL);
}
