/*
 * Builds a new feature definition from the columns of an existing Access table. The dialog lists
 * the suitable tables of an output database and hands back a path and a table name.
 * OnNewFeatureFromTable then opens that database, ReadTableFeature turns its columns into planned
 * rows, and the editor's grid is filled from them. DAO has to be started before the dialog's
 * database object exists and is shut down after it is deleted.
 */
#include "template/table_feature.h"

#include <algorithm>

#include "arx/ads.h"
#include "core/db/dbcheck.h"
#include "core/dialogs/common_dialogs.h"
#include "core/gis_settings.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "template/file_choice.h"
#include "template/lisp_columns.h"
#include "template/standard_attributes.h"
#include "template/template_editor.h"

// The names listed while the object data box is checked. OnAddObjectDataTables empties it.
CStringList g_objectDataTables;

namespace {

constexpr const char* OUTPUT_TITLE = "Create New Feature Using Output Database Table";
constexpr const char* OBJECT_DATA_TITLE = "Create New Feature Using Object Data Table";
constexpr UINT ERROR_BOX = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;

// Other column types, such as dates, booleans and currency, cannot become attributes.
bool IsUsableType(short type) {
  return type == dbText || type == dbMemo || type == dbInteger || type == dbLong || type == dbSingle ||
         type == dbDouble;
}

// The results have to match the choices "Char", "Int" and "Real" that AppendGridRow puts in the
// type column. Text and memo columns take the last return.
const char* GridType(short type) {
  if (type == dbInteger || type == dbLong) return "Int";
  if (type == dbSingle || type == dbDouble) return "Real";
  return "Char";
}

// The table definition must already be open. Primary info is enough here, as it covers the name
// and the type.
std::vector<CDaoFieldInfo> TableFields(CDaoTableDef& def) {
  std::vector<CDaoFieldInfo> fields(static_cast<size_t>(def.GetFieldCount()));
  for (size_t i = 0; i < fields.size(); ++i) def.GetFieldInfo(static_cast<int>(i), fields[i], AFX_DAO_PRIMARY_INFO);
  return fields;
}

// The two key columns may be absent, but if present they must be text, and they do not count as
// usable. A text PT_ID with a double DEPTH passes; PT_ID alone fails, and so does a PT_ID of type
// long.
bool IsCandidate(const std::vector<CDaoFieldInfo>& fields) {
  bool usable = false;
  for (const CDaoFieldInfo& field : fields) {
    if (field.m_strName == "PT_ID" || field.m_strName == "GIS_KEY") {
      if (field.m_nType != dbText) return false;
    } else if (IsUsableType(field.m_nType)) {
      usable = true;
    }
  }
  return usable;
}

// Takes over the exception: MFC throws it by pointer, so the handler has to delete it once the
// text has been shown.
void ShowError(CWnd& owner, CDaoException* e) {
  owner.MessageBox(e->m_pErrorInfo->m_strDescription, "Error", ERROR_BOX);
  e->Delete();
}

}  // namespace

// Needs an open database. A CDaoException goes through to the caller, which then gets no partial
// list.
std::vector<CString> CandidateTables(CDaoDatabase& outputDb) {
  std::vector<CString> tables;
  for (int i = 0; i < outputDb.GetTableDefCount(); ++i) {
    CDaoTableDefInfo info;
    outputDb.GetTableDefInfo(i, info, AFX_DAO_ALL_INFO);
    if (!IsUserTable(info)) continue;
    CDaoTableDef def(&outputDb);
    def.Open(info.m_strName);
    const bool candidate = IsCandidate(TableFields(def));
    def.Close();
    if (candidate) tables.push_back(CString(info.m_strName).MakeUpper());
  }
  return tables;
}

// Appends to feature.rows, standard attributes first and the other columns after them in table
// order. The table itself may be changed at the end, so the database has to be open for writing.
void ReadTableFeature(CDaoDatabase& outputDb, const CString& table, TableFeature& feature) {
  CDaoTableDef def(&outputDb);
  def.Open(table);
  const std::vector<CDaoFieldInfo> fields = TableFields(def);
  // Counts all columns, including the keys and those skipped below, for the report to the user.
  feature.tableFieldCount = static_cast<int>(fields.size());
  bool hasPointId = false, hasKey = false;
  std::vector<TableFeatureRow> taken;
  for (const CDaoFieldInfo& field : fields) {
    CString name = field.m_strName;
    name.MakeUpper();
    if (name == "PT_ID" || name == "GIS_KEY") {
      (name == "PT_ID" ? hasPointId : hasKey) = true;
      continue;
    }
    // Image and label columns are left out by prefix, for example "IMAGE_KGI2" or "LABEL/A", as
    // are names the attribute rules refuse.
    if (name.Left(9) == "IMAGE_KGI" || name.Left(6) == "LABEL/" || !IsValidAttributeName(name) ||
        !IsUsableType(field.m_nType))
      continue;
    taken.push_back({name, name, GridType(field.m_nType), std::nullopt});
  }
  // Standard attributes come out in the order of STANDARD_ATTRIBUTES, whatever their order in the
  // table. If NORTHING and ELEVATION are within the range searched, the columns DEPTH, ELEVATION,
  // NORTHING become NORTHING, ELEVATION, DEPTH.
  for (size_t s = 0; s < STANDARD_TABLE_FIELD_COUNT; ++s) {
    auto it = std::find_if(taken.begin(), taken.end(), [s](const TableFeatureRow& row) {
      return row.abbreviation == STANDARD_ATTRIBUTES[s].abbreviation;
    });
    if (it == taken.end()) continue;
    feature.rows.push_back({it->abbreviation, STANDARD_ATTRIBUTES[s].fullName, "Char", s});
    // The row is erased after its text has been copied, since erase invalidates the iterator; what
    // stays in taken is the non-standard rest.
    taken.erase(it);
  }
  feature.rows.insert(feature.rows.end(), taken.begin(), taken.end());
  // Adds the missing key columns to the table as variable-length text of up to 255 characters.
  // They come after the count above and so are not in it.
  for (const auto& [present, key] : {std::pair{hasPointId, "PT_ID"}, std::pair{hasKey, "GIS_KEY"}})
    if (!present) def.CreateField(key, dbText, 255, dbVariableField | dbUpdatableField);
  def.Close();
}

// ---- the dialog ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNewFeatureFromTableDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_BN_CLICKED(IDC_OBJECT_DATA, &CNewFeatureFromTableDlg::OnSelectObjectData)
  ON_BN_CLICKED(IDC_OPEN_DATABASE, &CNewFeatureFromTableDlg::OnOpenOutputDatabase)
  ON_EN_UPDATE(IDC_SELECTED_TABLE, &CNewFeatureFromTableDlg::OnUpdateSelectedTable)
  ON_LBN_SELCHANGE(IDC_TABLE_LIST, &CNewFeatureFromTableDlg::OnSelchangeTableList)
END_MESSAGE_MAP()

CNewFeatureFromTableDlg::CNewFeatureFromTableDlg(CWnd* parent) : CIconDialog(IDD_NEW_FEATURE_FROM_TABLE, parent) {}

// Covers a dialog that ended without one of the handlers; after them EndDatabase finds nothing
// left to do.
CNewFeatureFromTableDlg::~CNewFeatureFromTableDlg() { EndDatabase(); }

void CNewFeatureFromTableDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDOK, m_okButton);
  DDX_Control(dx, IDC_OBJECT_DATA, m_objectDataBox);
  DDX_Control(dx, IDC_TABLE_LIST, m_tableList);
  DDX_Control(dx, IDC_SELECTED_TABLE, m_selectedTable);
  DDX_Control(dx, IDC_DATABASE_PATH, m_databasePathEdit);
}

BOOL CNewFeatureFromTableDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  m_databasePathEdit.SetReadOnly(TRUE);
  m_selectedTable.SetReadOnly(TRUE);
  m_okButton.EnableWindow(FALSE);
  // The caller sets m_source to 1 in object data mode; at 0 there is no choice of source to offer.
  if (m_source == 0) m_objectDataBox.ShowWindow(SW_HIDE);
  CString path = ReadModuleSetting(SETTING_OUTPUT_DB);
  // A remembered file that no longer exists is treated as if none had been set.
  if (!path.IsEmpty() && !FileExists(path)) path.Empty();
  m_daoReady = IsDaoEngineInstalled("3.6");
  if (!m_daoReady) {
    acutPrintf("%s", "\nPlease install DAO 3.6...");
    m_browseFolder = LispString("tmpdir$");
    return TRUE;
  }
  // DAO must be running before the first CDaoDatabase is made. When the engine is missing,
  // m_pDatabase is not created and m_daoReady keeps ListTables from being called.
  AfxDaoInit();
  m_pDatabase = new CDaoDatabase(CDaoWorkspace::GetDefault());
  if (!path.IsEmpty()) {
    m_databasePathEdit.SetWindowText(path);
    ListTables(path);
  }
  m_browseFolder = path.IsEmpty() ? CString() : GetFolderOfPath(path);
  return TRUE;
}

// Needs m_pDatabase. The names go into both the list box and m_outputTables, so ShowList can bring
// them back without the file. It only adds, so a caller replacing the names clears both first.
void CNewFeatureFromTableDlg::ListTables(const CString& path) {
  try {
    if (m_pDatabase->IsOpen()) m_pDatabase->Close();
    m_pDatabase->Open(path, FALSE, FALSE, "");
    for (const CString& table : CandidateTables(*m_pDatabase)) {
      m_tableList.AddString(table);
      m_outputTables.AddTail(table);
    }
    m_pDatabase->Close();
  } catch (CDaoException* e) {
    if (m_pDatabase->IsOpen()) m_pDatabase->Close();
    ShowError(*this, e);
  }
}

void CNewFeatureFromTableDlg::ShowList(const CStringList& tables) {
  m_tableList.ResetContent();
  // GetNext moves the position on and leaves it null after the last entry; an empty list starts at
  // null.
  for (POSITION at = tables.GetHeadPosition(); at;) m_tableList.AddString(tables.GetNext(at));
}

void CNewFeatureFromTableDlg::OnOpenOutputDatabase() {
  const CString path = AskFilePath(this, TRUE, "*.mdb", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                                   "Microsoft Access Databases (*.mdb)|*.mdb||", m_browseFolder);
  // Cancelling leaves the current database, list and settings as they are.
  if (path.IsEmpty()) return;
  m_outputTables.RemoveAll();
  m_tableList.ResetContent();
  ShowSelectedTable("");
  m_databasePathEdit.SetWindowText(path);
  WriteModuleSetting(path, SETTING_OUTPUT_DB);
  SetGisSetting(SETTING_OUTPUT_DB, path);
  if (path.IsEmpty()) return;
  m_browseFolder = GetFolderOfPath(path);
  if (m_daoReady) ListTables(path);
}

void CNewFeatureFromTableDlg::OnSelectObjectData() {
  const bool objectData = m_objectDataBox.GetCheck() == BST_CHECKED;
  SetWindowText(objectData ? OBJECT_DATA_TITLE : OUTPUT_TITLE);
  // Another output database cannot be picked while the list shows object data, so ListTables
  // cannot mix its names in.
  GetDlgItem(IDC_OPEN_DATABASE)->EnableWindow(!objectData);
  // A name from the other source must not stay selected; clearing it also disables OK.
  ShowSelectedTable("");
  ShowList(objectData ? g_objectDataTables : m_outputTables);
}

void CNewFeatureFromTableDlg::OnSelchangeTableList() {
  const int selection = m_tableList.GetCurSel();
  // GetCurSel returns a negative value when nothing is selected.
  if (selection < 0) return;
  CString table;
  m_tableList.GetText(selection, table);
  ShowSelectedTable(table);
}

// The edit is read-only, so only this changes it; OK follows its text.
void CNewFeatureFromTableDlg::ShowSelectedTable(const CString& table) {
  m_selectedTable.SetWindowText(table);
  OnUpdateSelectedTable();
}

void CNewFeatureFromTableDlg::OnUpdateSelectedTable() {
  CString table;
  m_selectedTable.GetWindowText(table);
  m_okButton.EnableWindow(!table.IsEmpty());
}

// Enter in the list or elsewhere does not end the dialog.
void CNewFeatureFromTableDlg::OnOK() {
  CWnd* focus = CWnd::GetFocus();
  if (!focus || focus->GetDlgCtrlID() != IDOK) return;
  m_databasePathEdit.GetWindowText(m_databasePath);
  m_selectedTable.GetWindowText(m_tableName);
  // Source 2 is object data, for which OnNewFeatureFromTable opens no database; 1 is the output
  // table.
  m_source = m_objectDataBox.GetCheck() == BST_CHECKED ? 2 : 1;
  EndDatabase();
  EndDialog(IDOK);
}

void CNewFeatureFromTableDlg::OnCancel() {
  EndDatabase();
  EndDialog(IDCANCEL);
}

void CNewFeatureFromTableDlg::OnClose() {
  EndDatabase();
  CIconDialog::OnClose();
}

// May run more than once, because the pointer and the flag are reset. The database object goes
// before AfxDaoTerm, since DAO objects must not outlive the engine. An error on closing is
// dropped, as the window is ending anyway.
void CNewFeatureFromTableDlg::EndDatabase() {
  if (m_pDatabase) {
    if (m_pDatabase->IsOpen()) {
      try {
        m_pDatabase->Close();
      } catch (CDaoException* e) {
        e->Delete();
      }
    }
    delete m_pDatabase;
    m_pDatabase = nullptr;
  }
  if (m_daoReady) {
    AfxDaoTerm();
    m_daoReady = FALSE;
  }
}

// ---- the editor's side ------------------------------------------------------------------------------------

void CTemplateDatabaseDlg::OnAddObjectDataTables() { g_objectDataTables.RemoveAll(); }

// This system has no object-data source: no table has fields.
void CTemplateDatabaseDlg::GetObjectDataFields(const CString&, CStringList&) {}

void CTemplateDatabaseDlg::OnNewFeatureFromTable() {
  CNewFeatureFromTableDlg dialog(this);
  if (m_objectDataMode) {
    dialog.m_source = 1;
    OnAddObjectDataTables();
  }
  dialog.DoModal();
  TableFeature feature;
  // The result of DoModal is not needed: OnOK is what fills in the table name and path, so after a
  // cancel they are empty.
  if (!dialog.m_tableName.IsEmpty() && !dialog.m_databasePath.IsEmpty() && dialog.m_source != 2) {
    try {
      // The editor's own database object is borrowed for the output database, so the template is
      // closed first. Later work reopens the template by its path through OpenTemplate.
      CloseTemplate();
      m_pTemplateDb->Open(dialog.m_databasePath, FALSE, FALSE, "");
      ReadTableFeature(*m_pTemplateDb, dialog.m_tableName, feature);
    } catch (CDaoException* e) {
      ShowDatabaseError(e);
    }
    CloseTemplate();
  }
  if (!feature.rows.empty()) {
    ShowFeatureName(dialog.m_tableName);
    ClearGrid();
    for (const TableFeatureRow& planned : feature.rows) {
      AppendGridRow();
      const int row = GridGetMaxRows(m_hGrid);
      GridSetText(m_hGrid, COL_NAME, row, planned.abbreviation);
      GridSetText(m_hGrid, COL_PROMPT, row, planned.fullName);
      // A standard attribute gets its code as the single item and value of a list cell; other
      // columns just get their type.
      if (planned.standard) {
        const char* code = STANDARD_ATTRIBUTES[*planned.standard].code;
        MakeListCell(row, {code}, code);
      } else {
        GridSetText(m_hGrid, COL_TYPE, row, planned.type);
      }
    }
    // The grid has to end in a blank entry row, which DataRowCount leaves out.
    AppendGridRow();
    FitColumns();
    CString report;
    // A table of PT_ID, GIS_KEY and six usable columns reports 8 and 6.
    report.Format("Process done!\nNumber fields from    TABLE : %d\nNumber fields  used in the new Feature : %d",
                  feature.tableFieldCount, static_cast<int>(feature.rows.size()));
    MessageBox(report, "Details", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
  }
  ActivateFirstCell();
}
