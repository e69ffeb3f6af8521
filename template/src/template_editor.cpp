/*
 * Runs the window in which features and their attributes are edited and stored in a template
 * database. The tree shows categories with their features; LoadFeatureIntoGrid copies a feature
 * into the grid, and SaveFeatureToCategory checks the rows and writes them back. Loading and the
 * ways of leaving go through PromptSaveChanges, which relies on m_modified and can refuse. The
 * database is opened for each task and closed after it, with the path kept in an edit control. The
 * grid ends in a blank entry row, which counts as no data.
 */
#include "template/template_editor.h"

#include <optional>

#include "arx/ads.h"
#include "core/db/dbcheck.h"
#include "core/dialogs/common_dialogs.h"
#include "core/dialogs/gis_settings_dialog.h"
#include "core/dispatch.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "template/lisp_columns.h"
#include "template/pickers.h"
#include "template/template_store.h"

namespace {

constexpr const char* DAO_MISSING = "\nPlease install DAO 3.6...";
constexpr const char* NONE_TEXT = "None";
constexpr const char* EXIT_QUESTION = "               Exit...Please confirm...";
constexpr const char* NO_CATEGORY =
    "No Categories found in the Template Database.\nPlease add at least one category in order to be able to store "
    "Features!";
constexpr UINT ALERT_BOX = MB_OK | MB_ICONINFORMATION | MB_TOPMOST;
constexpr UINT QUESTION_BOX = MB_YESNO | MB_ICONINFORMATION | MB_TOPMOST;
constexpr DWORD GRID_WINDOW_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
constexpr int GRID_MARGIN = 4;
constexpr int GRID_BASE_HEIGHT = 17;
constexpr DWORD GRID_FIXED_TEXT = 8;  // the static style of column 5 beside a list
constexpr UINT TREE_BITMAP = 159;
constexpr int TREE_IMAGE_WIDTH = 24;
constexpr int TREE_IMAGE_COUNT = 3;
// Pixels of this colour in the tree bitmap become transparent.
constexpr COLORREF TREE_MASK = RGB(255, 0, 0);
// The classic colours of an active caption and its text.

constexpr const char* HEADERS[] = {"ATTRIBUTE (Abbr.)", "ATTRIBUTE (Full name)", "LIST VALUES", "REQ.", "TYPE"};
// Grid columns count from 1, so column n has its width at n - 1. FitColumns uses the same values
// as minimum widths.
constexpr double STANDARD_WIDTHS[] = {20.0, 22.0, 17.0, 7.0, 8.0};

// The buttons of the two toolbars, in order; 0 is a separator.
const std::vector<UINT> FIRST_TOOLBAR_BUTTONS = {32784, 32771, 32776, 32785, 32786, 32773, 32781, 0, 32780, 32792};
const std::vector<UINT> SECOND_TOOLBAR_BUTTONS = {32775, 32783, 32772, 32777, 32782, 32778, 32779, 32791};

}  // namespace

// ---- the operation ---------------------------------------------------------------------------

void RunTemplateDatabaseEditor() {
  // Without an existing template file the settings dialog gets one chance to supply it. If there
  // is still none, the command ends without a window.
  CString path = ReadModuleSetting(SETTING_TEMPLATE_MDB);
  if (path.IsEmpty() || !FileExists(path)) {
    GisSettingsCommand();
    path = ReadModuleSetting(SETTING_TEMPLATE_MDB);
  }
  if (path.IsEmpty() || !FileExists(path)) return;
  CResourceHandleOverride resources(GetModuleInstance());
  CTemplateDatabaseDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
  if (!IsDaoEngineInstalled("3.6")) {
    acutPrintf("%s", DAO_MISSING);
    return;
  }
  // DoModal returns -1 when the window could not be created.
  if (dialog.DoModal() == -1) acutPrintf("%s", CTemplateDatabaseDlg::CANNOT_CREATE_DIALOG);
}

// ---- the window ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CTemplateDatabaseDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_WM_INITMENUPOPUP()
  ON_MESSAGE(WM_MENUCHAR, &CTemplateDatabaseDlg::OnMenuChar)
  ON_BN_CLICKED(IDC_EDIT_FEATURE, &CTemplateDatabaseDlg::OnEditFeature)
  ON_BN_CLICKED(IDC_CLEAR_FEATURE, &CTemplateDatabaseDlg::OnClearFeature)
  ON_BN_CLICKED(IDC_ROW_UP, &CTemplateDatabaseDlg::OnMoveRowUp)
  ON_BN_CLICKED(IDC_ROW_DOWN, &CTemplateDatabaseDlg::OnMoveRowDown)
  ON_BN_CLICKED(IDC_REMOVE_ROW, &CTemplateDatabaseDlg::OnRemoveRow)
  ON_BN_CLICKED(IDC_SAVE_FEATURE, &CTemplateDatabaseDlg::OnSaveFeatureButton)
  ON_COMMAND(ID_TEMPLATE_EXIT, &CTemplateDatabaseDlg::OnTemplateExit)
  ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CTemplateDatabaseDlg::OnSelchangedTree)
  ON_MESSAGE(GRID_LEAVE_CELL, &CTemplateDatabaseDlg::OnGridLeaveCell)
  ON_MESSAGE(GRID_CELL_CLICKED, &CTemplateDatabaseDlg::OnGridClick)
  ON_MESSAGE(GRID_EDIT_ENDED, &CTemplateDatabaseDlg::OnGridEditEnded)
  ON_MESSAGE(GRID_TEXT_CHANGED, &CTemplateDatabaseDlg::OnGridTextChanged)
  ON_MESSAGE(GRID_KEY, &CTemplateDatabaseDlg::OnGridKeyDown)
  ON_NOTIFY(NM_DBLCLK, IDC_TREE, &CTemplateDatabaseDlg::OnDblclkTree)
  ON_NOTIFY(NM_KILLFOCUS, IDC_TREE, &CTemplateDatabaseDlg::OnKillfocusTree)
  ON_NOTIFY(NM_SETFOCUS, IDC_TREE, &CTemplateDatabaseDlg::OnSetfocusTree)
  ON_BN_CLICKED(IDC_OPEN_GIS_FILE, &CTemplateDatabaseDlg::OpenGisFile)
  ON_BN_CLICKED(IDC_SAVE_GIS_FILE, &CTemplateDatabaseDlg::SaveGisFile)
  ON_BN_CLICKED(IDC_DELETE_GIS_FILE, &CTemplateDatabaseDlg::DeleteGisFile)
  ON_BN_CLICKED(IDC_FROM_TABLE, &CTemplateDatabaseDlg::OnNewFeatureFromTable)
  ON_BN_CLICKED(IDC_ADD_OBJECT_DATA, &CTemplateDatabaseDlg::OnAddObjectDataTables)
  ON_BN_CLICKED(IDC_NEW_MDB, &CTemplateDatabaseDlg::OnNewMdb)
  ON_BN_CLICKED(IDC_OPEN_MDB, &CTemplateDatabaseDlg::OnOpenMdb)
  ON_BN_CLICKED(IDC_DELETE_FEATURE, &CTemplateDatabaseDlg::OnDeleteFeature)
  ON_BN_CLICKED(IDC_NEW_CATEGORY, &CTemplateDatabaseDlg::OnNewCategory)
  ON_BN_CLICKED(IDC_RADIO_97, &CTemplateDatabaseDlg::OnFormat97)
  ON_BN_CLICKED(IDC_RADIO_2000, &CTemplateDatabaseDlg::OnFormat2000)
  ON_BN_CLICKED(IDC_INSERT_ROW, &CTemplateDatabaseDlg::OnInsertRow)
  ON_BN_CLICKED(IDC_EDIT_LIST_VALUES, &CTemplateDatabaseDlg::OnEditListValues)
  ON_BN_CLICKED(IDC_NEW_FEATURE, &CTemplateDatabaseDlg::OnFeatureNew)
  ON_COMMAND(ID_TEMPLATE_NEW, &CTemplateDatabaseDlg::OnTemplateNew)
  ON_COMMAND(ID_TEMPLATE_OPEN, &CTemplateDatabaseDlg::OnTemplateOpen)
  ON_COMMAND(ID_CATEGORY_NEW, &CTemplateDatabaseDlg::OnCategoryNew)
  ON_COMMAND(ID_CATEGORY_DELETE, &CTemplateDatabaseDlg::OnCategoryDelete)
  ON_COMMAND(ID_CATEGORY_RENAME, &CTemplateDatabaseDlg::OnCategoryRename)
  ON_COMMAND(ID_CATEGORY_SEARCH, &CTemplateDatabaseDlg::OnCategorySearch)
  ON_COMMAND(ID_FEATURE_NEW, &CTemplateDatabaseDlg::OnFeatureNew)
  ON_COMMAND(ID_FEATURE_SAVE_AS, &CTemplateDatabaseDlg::OnFeatureSaveAs)
  ON_COMMAND(ID_FEATURE_DELETE, &CTemplateDatabaseDlg::OnFeatureDelete)
  ON_COMMAND(ID_FEATURE_RENAME, &CTemplateDatabaseDlg::OnFeatureRename)
  ON_COMMAND(ID_FEATURE_IMPORT, &CTemplateDatabaseDlg::OnFeatureImport)
  ON_COMMAND(ID_FEATURE_SEARCH, &CTemplateDatabaseDlg::OnFeatureSearch)
  ON_COMMAND(ID_GIS_FILE_IMPORT, &CTemplateDatabaseDlg::OnGisFileImport)
  ON_COMMAND(ID_GIS_FILE_EXPORT, &CTemplateDatabaseDlg::OnGisFileExport)
  ON_COMMAND(ID_GIS_FILE_DELETE, &CTemplateDatabaseDlg::OnGisFileDelete)
  ON_COMMAND(ID_GIS_FILE_UPLOAD, &CTemplateDatabaseDlg::UploadFeaturesToCollector)
  ON_COMMAND(ID_TEMPLATE_PRINT, &CTemplateDatabaseDlg::OnPrint)
  ON_BN_CLICKED(IDC_PRINT, &CTemplateDatabaseDlg::OnPrint)
END_MESSAGE_MAP()

CTemplateDatabaseDlg::CTemplateDatabaseDlg(CWnd* parent) : CIconDialog(IDD_TEMPLATE_DATABASE, parent) {}

// A window that a driver gave up on still owns its database.
CTemplateDatabaseDlg::~CTemplateDatabaseDlg() { EndWindow(); }

// Ties the members to their controls. MFC calls this from the base OnInitDialog, so the members
// can be used after that call but not before.
void CTemplateDatabaseDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_TREE, m_tree);
  DDX_Control(dx, IDC_FEATURE_NAME, m_editFeatureName);
  DDX_Control(dx, IDC_TEMPLATE_PATH, m_editTemplatePath);
  DDX_Control(dx, IDC_HIDDEN_1127, m_editHidden1127);
  DDX_Control(dx, IDC_HIDDEN_1129, m_editHidden1129);
  DDX_Control(dx, IDC_RADIO_97, m_radio97);
  DDX_Control(dx, IDC_RADIO_2000, m_radio2000);
  DDX_Control(dx, IDC_ROW_UP, m_btnRowUp);
  DDX_Control(dx, IDC_ROW_DOWN, m_btnRowDown);
  DDX_Control(dx, IDC_REMOVE_ROW, m_btnRemoveRow);
  DDX_Control(dx, IDC_INSERT_ROW, m_btnInsertRow);
  DDX_Control(dx, IDC_EDIT_LIST_VALUES, m_btnEditListValues);
  DDX_Control(dx, IDC_NEW_FEATURE, m_btnNewFeature);
  DDX_Control(dx, IDC_EDIT_FEATURE, m_btnEditFeature);
  DDX_Control(dx, IDC_CLEAR_FEATURE, m_btnClearFeature);
  DDX_Control(dx, IDC_OPEN_GIS_FILE, m_btnOpenGisFile);
  DDX_Control(dx, IDC_SAVE_FEATURE, m_btnSaveFeature);
  DDX_Control(dx, IDC_DELETE_FEATURE, m_btnDeleteFeature);
  DDX_Control(dx, IDC_ADD_OBJECT_DATA, m_btnAddObjectData);
  DDX_Control(dx, IDC_NEW_CATEGORY, m_btnNewCategory);
  DDX_Control(dx, IDC_OPEN_MDB, m_btnOpenMdb);
  DDX_Control(dx, IDCANCEL, m_btnCancel);
}

BOOL CTemplateDatabaseDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  LOGFONT font;
  if (GetFont() && GetFont()->GetLogFont(&font)) {
    font.lfWeight = FW_HEAVY;
    // SetFont does not copy the font, so it lives in a member for as long as the labels use it.
    m_boldFont.CreateFontIndirect(&font);
    for (int label : {IDC_CURRENT_FEATURE_LABEL, IDC_FEATURE_LABEL, IDC_ATTRIBUTE_LABEL})
      GetDlgItem(label)->SetFont(&m_boldFont);
  }
  const CString tmpDir = LispString("tmpdir$");
  m_usrDir = LispString("usrdir$");
  m_exeDir = LispString("exedir$");
  m_gisFileFolder = ReadModuleSetting(SETTING_GIS_FILE);
  // Without a stored setting the GIS file dialogs start in the temporary folder.
  if (m_gisFileFolder.IsEmpty()) m_gisFileFolder = tmpDir;
  m_templateFolder = tmpDir;
  // The grid must exist before SetGridOptions and AppendGridRow, which work through its handle.
  CreateGrid();
  m_btnCancel.ShowWindow(SW_HIDE);
  m_skipExitConfirm = FALSE;
  m_menu.SetMenuDrawMode(IcoMenu::DrawMode::Classic);
  if (m_menu.LoadMenu(IDR_TEMPLATE_MENU)) {
    m_menu.LoadToolbar(TOOLBAR_FIRST, FIRST_TOOLBAR_BUTTONS);
    m_menu.LoadToolbar(TOOLBAR_SECOND, SECOND_TOOLBAR_BUTTONS);
    SetMenu(&m_menu);
  }
  SetGridOptions();
  (ReadModuleSetting(SETTING_NEW_MDB_FORMAT) == "2000" ? m_radio2000 : m_radio97).SetCheck(BST_CHECKED);
  AppendGridRow();
  m_editTemplatePath.SetReadOnly(TRUE);
  m_btnRowUp.EnableWindow(FALSE);
  m_btnRowDown.EnableWindow(FALSE);
  m_btnRemoveRow.EnableWindow(FALSE);
  // Hidden controls still do their work: IDC_TEMPLATE_PATH holds the path for TemplatePath and
  // IDC_FEATURE_NAME the name for FeatureName. Removing them from the dialog would break both.
  for (int hidden : {IDC_FEATURE_NAME, IDC_TEMPLATE_PATH, IDC_HIDDEN_1127, IDC_HIDDEN_1129, IDC_RADIO_97,
                     IDC_RADIO_2000, IDC_CLEAR_FEATURE, IDC_OPEN_GIS_FILE, IDC_SAVE_GIS_FILE, IDC_DELETE_GIS_FILE,
                     IDC_FROM_TABLE, IDOK, IDC_SAVE_FEATURE, IDC_DELETE_FEATURE, IDC_ADD_OBJECT_DATA, IDC_NEW_MDB,
                     IDC_OPEN_MDB, IDC_PRINT, IDC_NEW_CATEGORY})
    GetDlgItem(hidden)->ShowWindow(SW_HIDE);
  m_treeImages.Create(TREE_BITMAP, TREE_IMAGE_WIDTH, 0, TREE_MASK);
  m_treeImages.SetImageCount(TREE_IMAGE_COUNT);
  m_tree.SetImageList(&m_treeImages, 0);
  AfxDaoInit();
  // Tells EndWindow that AfxDaoTerm is due, so a window that never got this far does not shut DAO
  // down.
  daoStarted_ = true;
  m_pTemplateDb = new CDaoDatabase(CDaoWorkspace::GetDefault());
  const CString path = ReadModuleSetting(SETTING_TEMPLATE_MDB);
  // This comes after the images and the database object, both of which filling the tree depends
  // on.
  if (FileExists(path)) OpenTemplateAtStart(path);
  for (int col = 1; col <= COLUMN_COUNT; ++col) GridSetColWidth(m_hGrid, col, STANDARD_WIDTHS[col - 1]);
  ShowFeatureName("");
  m_btnEditFeature.EnableWindow(FALSE);
  // The grid stays locked until a feature is loaded or begun.
  GridWindow().EnableWindow(FALSE);
  m_btnInsertRow.EnableWindow(FALSE);
  m_btnEditListValues.EnableWindow(FALSE);
  m_modified = FALSE;  // the empty row is no edit
  m_btnNewFeature.SetFocus();
  // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
  // first control.
  return FALSE;
}

// Between the "Current Feature:" line and the row buttons, as many whole
// rows high as fit.
void CTemplateDatabaseDlg::CreateGrid() {
  GridRegisterClass();
  CRect client, above, below;
  GetClientRect(&client);
  GetDlgItem(IDC_CURRENT_FEATURE_LABEL)->GetWindowRect(&above);
  ScreenToClient(&above);
  GetDlgItem(IDC_ATTRIBUTE_LABEL)->GetWindowRect(&below);
  ScreenToClient(&below);
  const int top = above.bottom + GRID_MARGIN;
  const int width = client.Width() - 2 * GRID_MARGIN;
  // The grid starts one pixel high, because its row height can be asked for only once the window
  // exists; MoveWindow then gives it the final size.
  m_hGrid = CreateWindowEx(0, GRID_CLASS_NAME, "", GRID_WINDOW_STYLE, GRID_MARGIN, top, width, 1, m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_GRID)), GetModuleInstance(), nullptr);
  int rowHeight = 0;
  GridGetRowHeightPixels(m_hGrid, 0, &rowHeight);
  const int available = below.top - above.bottom;
  // With rows 20 pixels high and 200 available, the eighth row fits (8 * 20 + 17 = 177, below 192)
  // and a ninth does not (197), so the grid becomes 177 high. The test for a positive row height
  // keeps the loop from running forever.
  int rows = 0;
  while (rowHeight > 0 && (rows + 1) * rowHeight + GRID_BASE_HEIGHT < available - 8) ++rows;
  CWnd::FromHandle(m_hGrid)->MoveWindow(GRID_MARGIN, top, width, rows * rowHeight + GRID_BASE_HEIGHT, TRUE);
}

void CTemplateDatabaseDlg::SetGridOptions() {
  GridSetSwitch(m_hGrid, GRID_DIALOG_SWITCH);
  for (int option : {GRID_OPTION_16, GRID_OPTION_0D, GRID_OPTION_12}) GridSetBoolOption(m_hGrid, option, TRUE);
  GridSetColMode(m_hGrid, GRID_ALL_COLS, GRID_DIALOG_MODE);
  GridSetRowMode(m_hGrid, GRID_ALL_ROWS, GRID_DIALOG_MODE);
  GridSetMaxCols(m_hGrid, COLUMN_COUNT);
  GridSetMaxRows(m_hGrid, 0);
  GridSetCaptionHeaderColors(m_hGrid);
  // Row 0 is the header row; data starts at row 1.
  for (int col = 1; col <= COLUMN_COUNT; ++col) GridSetText(m_hGrid, col, 0, HEADERS[col - 1]);
}

void CTemplateDatabaseDlg::OpenTemplateAtStart(const CString& path) {
  // Set before the attempt to open, so the file dialog starts in this folder even if opening
  // fails.
  m_templateFolder = GetFolderOfPath(path);
  try {
    if (m_pTemplateDb->IsOpen()) m_pTemplateDb->Close();
    m_pTemplateDb->Open(path, FALSE, FALSE, "");
    if (PrepareEditorTables(*m_pTemplateDb)) {
      m_btnNewCategory.EnableWindow(FALSE);
      FillTree();
    }
    m_pTemplateDb->Close();
    // The path is shown after the database has opened and been read. An error on the way skips
    // this, and TemplatePath does not take up the file.
    m_editTemplatePath.SetWindowText(path);
    SetDlgItemText(IDC_TEMPLATE_LABEL, path);
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
  }
}

// ---- ending ----------------------------------------------------------------------------------------

void CTemplateDatabaseDlg::EndWindow() {
  // The ending handlers and the destructor all come here, often one after the other, so each part
  // resets its pointer or flag and a second call does nothing. The database object is deleted
  // before DAO is shut down.
  if (m_pTemplateDb) {
    CloseTemplate();
    delete m_pTemplateDb;
    m_pTemplateDb = nullptr;
  }
  if (daoStarted_) {
    AfxDaoTerm();
    daoStarted_ = false;
  }
  if (m_menu.m_hMenu) {
    // The menu is detached before it is destroyed, so the window does not hold a dead handle.
    if (GetMenu() && GetMenu()->m_hMenu == m_menu.m_hMenu) SetMenu(nullptr);
    m_menu.DestroyMenu();
  }
}

// Enter reaches here through the hidden default button too, so the edits
// are offered for saving before the window goes.
void CTemplateDatabaseDlg::OnOK() {
  if (!PromptSaveChanges()) return;
  EndWindow();
  EndDialog(IDOK);
}

void CTemplateDatabaseDlg::OnTemplateExit() {
  if (!PromptSaveChanges()) return;
  // OnOK asks PromptSaveChanges again; with the flag cleared it passes without a second question.
  m_modified = FALSE;
  OnOK();
}

// A save that the prompt could not make (a refused grid, no category)
// keeps the window open with its edits, as Exit does.
void CTemplateDatabaseDlg::OnClose() {
  if (!PromptSaveChanges()) return;
  // The default handling of WM_CLOSE in a dialog leads to OnCancel. The flag lets that call
  // through without asking again, and its EndWindow then finds nothing to do.
  m_skipExitConfirm = TRUE;
  EndWindow();
  CIconDialog::OnClose();
}

// Escape offers the unsaved edits for saving before it asks to leave.
void CTemplateDatabaseDlg::OnCancel() {
  if (!m_skipExitConfirm) {
    // Answering No to saving does not leave yet; the exit question still follows.
    if (!PromptSaveChanges()) return;
    CAlertDlg confirm(this);
    confirm.m_message = EXIT_QUESTION;
    if (confirm.DoModal() != IDOK) return;
  }
  EndWindow();
  EndDialog(IDCANCEL);
}

// ---- the menu bar ------------------------------------------------------------------------------

void CTemplateDatabaseDlg::OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu) {
  CIconDialog::OnInitMenuPopup(popup, index, systemMenu);
  // A dialog does not refresh its menu items by itself as a frame window does, so their states are
  // updated each time a popup opens. The system menu is left to Windows.
  if (!systemMenu) UpdateMenuCommandStates(popup, *this);
}

LRESULT CTemplateDatabaseDlg::OnMenuChar(WPARAM wParam, LPARAM lParam) {
  HMENU popup = reinterpret_cast<HMENU>(lParam);
  // Shortcuts are looked up just for popups of this window's menu; others get the default
  // handling.
  if (m_menu.IsMenu(popup)) return m_menu.FindKeyboardShortcut(static_cast<char>(LOWORD(wParam)), popup);
  return Default();
}

// ---- the tree -----------------------------------------------------------------------------------

void CTemplateDatabaseDlg::FillTree() {
  // Expects m_pTemplateDb to be open. Each row names a category and a feature, and the category
  // node is made on first sight. Rows (ROADS, SIGN), (ROADS, POLE) and (WATER, NO_FEATURE) give
  // ROADS with POLE and SIGN below it, and WATER with no children.
  m_tree.DeleteAllItems();
  m_newFeatureItem = nullptr;  // gone with every other node
  for (const CategoryRow& row : ReadCategoryRows(*m_pTemplateDb)) {
    HTREEITEM root = m_tree.GetRootItem();
    for (; root; root = m_tree.GetNextSiblingItem(root))
      if (m_tree.GetItemText(root) == row.category && !IsFeatureItem(root)) break;
    if (!root) root = m_tree.InsertItem(row.category, IMAGE_CATEGORY, IMAGE_CATEGORY, TVI_ROOT, TVI_SORT);
    if (row.feature != NO_FEATURE) m_tree.InsertItem(row.feature, IMAGE_FEATURE, IMAGE_FEATURE, root, TVI_SORT);
  }
}

// The kind of a node is read from its image and not from its depth, so nodes must be inserted with
// the matching image. A null item is no feature.
bool CTemplateDatabaseDlg::IsFeatureItem(HTREEITEM item) const {
  int image = 0, selectedImage = 0;
  return item && m_tree.GetItemImage(item, image, selectedImage) && selectedImage == IMAGE_FEATURE;
}

// Returns the first match in tree order, or null. The comparison is case-sensitive.
HTREEITEM CTemplateDatabaseDlg::FindFeatureItem(const CString& feature) const {
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
    for (HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child))
      if (m_tree.GetItemText(child) == feature) return child;
  return nullptr;
}

void CTemplateDatabaseDlg::OnSelchangedTree(NMHDR*, LRESULT* result) {
  // Only a node below a category can be edited. When nothing is selected the button keeps its
  // state.
  if (HTREEITEM item = m_tree.GetSelectedItem()) m_btnEditFeature.EnableWindow(m_tree.GetParentItem(item) != nullptr);
  *result = 0;
}

void CTemplateDatabaseDlg::OnEditFeature() { LoadFeatureIntoGrid(); }

void CTemplateDatabaseDlg::OnClearFeature() {
  ShowFeatureName("");
  ClearGrid();
  AppendGridRow();
  DisableRowButtons();
  GridWindow().EnableWindow(FALSE);
  // This has to follow AppendGridRow, which marks the grid as changed.
  m_modified = FALSE;
  m_newFeatureItem = nullptr;
  m_currentCategory.Empty();
  m_newFeatureName.Empty();
  m_btnNewFeature.SetFocus();
}

// ---- the template database ------------------------------------------------------------------

CString CTemplateDatabaseDlg::TemplatePath() const {
  CString path;
  m_editTemplatePath.GetWindowText(path);
  return path;
}

CString CTemplateDatabaseDlg::FeatureName() const {
  CString name;
  m_editFeatureName.GetWindowText(name);
  return name;
}

void CTemplateDatabaseDlg::ShowFeatureName(const CString& name) {
  m_editFeatureName.SetWindowText(name);
  // "None" goes to the label alone; the edit stays empty, so FeatureName still returns an empty
  // name.
  SetDlgItemText(IDC_FEATURE_LABEL, name.IsEmpty() ? CString(NONE_TEXT) : name);
}

// Closes whatever is open first, since the one database object is shared by all tasks. It opens
// shared and writable and throws CDaoException on failure. The caller has to call CloseTemplate on
// the error path as well.
CDaoDatabase& CTemplateDatabaseDlg::OpenTemplate() {
  CloseTemplate();
  m_pTemplateDb->Open(TemplatePath(), FALSE, FALSE, "");
  return *m_pTemplateDb;
}

// Can be called in any state, with no object or nothing open. A close error is swallowed, which
// allows the call inside a catch block.
void CTemplateDatabaseDlg::CloseTemplate() {
  if (!m_pTemplateDb || !m_pTemplateDb->IsOpen()) return;
  try {
    m_pTemplateDb->Close();
  } catch (CDaoException* e) {
    e->Delete();
  }
}

// Deletes the exception after showing it, so e must not be used after this call.
void CTemplateDatabaseDlg::ShowDatabaseError(CDaoException* e) {
  MessageBox(e->m_pErrorInfo->m_strDescription, "Error", ERROR_BOX);
  e->Delete();
}

// ---- the grid's rows ------------------------------------------------------------------------------

CWnd& CTemplateDatabaseDlg::GridWindow() const { return *CWnd::FromHandle(m_hGrid); }

// The last row is the blank entry row: four grid rows hold three data rows. An emptied grid gives
// -1, and loops that start at 1 then do not run.
int CTemplateDatabaseDlg::DataRowCount() const { return GridGetMaxRows(m_hGrid) - 1; }

// Leaves no rows at all, not even the entry row, so the caller has to append that afterwards.
void CTemplateDatabaseDlg::ClearGrid() {
  GridClearRowRange(m_hGrid, 0, GridGetMaxRows(m_hGrid));
  GridSetMaxCols(m_hGrid, COLUMN_COUNT);
  GridSetMaxRows(m_hGrid, 0);
}

void CTemplateDatabaseDlg::AppendGridRow() {
  // Appending counts as an edit. Code that fills the grid just for display has to clear the flag
  // when it is done.
  m_modified = TRUE;
  const int row = GridGetMaxRows(m_hGrid) + 1;
  GridInsertRow(m_hGrid, row);
  GridSetMaxRows(m_hGrid, row);
  // m_cellType is one scratch structure that is rebuilt for each kind of cell. Names are forced to
  // upper case here, while prompts and values below stay as typed.
  GridMakeEditType(&m_cellType, GRID_EDIT_AUTOHSCROLL, TEMPLATE_TEXT_LIMIT, GRID_CHARSET_ANY, GRID_CASE_UPPER);
  GridSetCellType(m_hGrid, COL_NAME, row, &m_cellType);
  GridMakeEditType(&m_cellType, GRID_EDIT_AUTOHSCROLL, TEMPLATE_TEXT_LIMIT, GRID_CHARSET_ANY, GRID_CASE_AS_TYPED);
  GridSetCellType(m_hGrid, COL_PROMPT, row, &m_cellType);
  GridSetCellType(m_hGrid, COL_VALUES, row, &m_cellType);
  // Tabs separate the choices of a combo cell.
  GridMakeComboType(&m_cellType, 0, "No\tYes");
  GridSetCellType(m_hGrid, COL_REQUIRED, row, &m_cellType);
  GridSetText(m_hGrid, COL_REQUIRED, row, "No");
  GridMakeComboType(&m_cellType, 0, "Char\tInt\tReal");
  GridSetCellType(m_hGrid, COL_TYPE, row, &m_cellType);
  GridSetText(m_hGrid, COL_TYPE, row, "Char");
}

AttributeRow CTemplateDatabaseDlg::ReadGridRow(int row) {
  AttributeRow attribute;
  attribute.name = GridGetText(m_hGrid, COL_NAME, row);
  attribute.prompt = GridGetText(m_hGrid, COL_PROMPT, row);
  attribute.value = GridGetText(m_hGrid, COL_VALUES, row);
  // Whether an attribute has a list is not stored apart; it follows from the kind of the cell in
  // the values column. The call overwrites m_cellType.
  GridGetCellType(m_hGrid, COL_VALUES, row, &m_cellType);
  attribute.hasList = m_cellType.kind == GRID_KIND_COMBO;
  if (attribute.hasList) attribute.items = m_cellType.items;
  attribute.required = GridGetText(m_hGrid, COL_REQUIRED, row);
  attribute.type = GridGetText(m_hGrid, COL_TYPE, row);
  return attribute;
}

// A row with a list has a combo of its items in column 3 and the fixed
// type "Char".
void CTemplateDatabaseDlg::WriteGridRow(int row, const AttributeRow& attribute) {
  GridSetText(m_hGrid, COL_NAME, row, attribute.name);
  // An empty prompt is not written, so the cell keeps what it had.
  if (!attribute.prompt.IsEmpty()) GridSetText(m_hGrid, COL_PROMPT, row, attribute.prompt);
  GridSetText(m_hGrid, COL_REQUIRED, row, attribute.required);
  GridSetText(m_hGrid, COL_TYPE, row, attribute.type);
  if (!attribute.hasList) {
    GridSetText(m_hGrid, COL_VALUES, row, attribute.value);
    return;
  }
  // The items are joined with the tab that combo cells split on, so an item must not contain one.
  GridMakeComboType(&m_cellType, GRID_COMBO_EDITABLE, JoinItems(attribute.items, "\t"));
  GridSetCellType(m_hGrid, COL_VALUES, row, &m_cellType);
  GridSetText(m_hGrid, COL_VALUES, row, attribute.value);
  GridMakeStaticType(&m_cellType, GRID_FIXED_TEXT);
  GridSetCellType(m_hGrid, COL_TYPE, row, &m_cellType);
  // The type text is written again after the cell has become static, so an "Int" stored with a
  // list ends up as "Char".
  GridSetText(m_hGrid, COL_TYPE, row, "Char");
}

// Measures the header row and the data rows but not the last, blank row. Columns do not shrink
// below their standard width: in column 1 a longest text of 26.5 gives 26.5, while one of 12
// leaves 20.
void CTemplateDatabaseDlg::FitColumns() {
  const int rows = GridGetMaxRows(m_hGrid);
  for (int col = 1; col <= COLUMN_COUNT; ++col) {
    double width = STANDARD_WIDTHS[col - 1];
    for (int row = 0; row < rows; ++row) {
      double needed = 0, height = 0;
      if (GridGetTextExtent(m_hGrid, col, row, &needed, &height) && needed > width) width = needed;
    }
    GridSetColWidth(m_hGrid, col, width);
  }
}

void CTemplateDatabaseDlg::DisableRowButtons() {
  for (CButton* button : {&m_btnRowUp, &m_btnRowDown, &m_btnRemoveRow, &m_btnInsertRow, &m_btnEditListValues})
    button->EnableWindow(FALSE);
}

// With four rows, the last of them blank, row 1 can move down but not up, row 3 up but not down,
// and row 4 allows nothing. List values need a data row with the cell in the values column.
// Without a cell or a data row the buttons stay as they are.
void CTemplateDatabaseDlg::UpdateRowButtons(int col, int row) {
  const int rows = GridGetMaxRows(m_hGrid);
  if (col <= 0 || row <= 0 || rows <= 1) return;
  m_btnRowUp.EnableWindow(row >= 2 && row <= rows - 1);
  m_btnRowDown.EnableWindow(row >= 1 && row <= rows - 2);
  m_btnRemoveRow.EnableWindow(row <= rows - 1);
  m_btnInsertRow.EnableWindow(row < rows);
  m_btnEditListValues.EnableWindow(row < rows && col == COL_VALUES);
}

void CTemplateDatabaseDlg::OnMoveRowUp() {
  const int row = m_curRow;
  // The first row has nowhere to go, and the blank row must remain last.
  if (row <= 1 || row >= GridGetMaxRows(m_hGrid)) return;
  GridSwapRange(m_hGrid, 1, row, COLUMN_COUNT, row, 1, row - 1);
  ::SetFocus(m_hGrid);
  GridSetActiveCell(m_hGrid, m_curCol, row - 1);
  m_curRow = row - 1;  // the cell moves with its row
  UpdateRowButtons(m_curCol, m_curRow);
}

void CTemplateDatabaseDlg::OnMoveRowDown() {
  const int row = m_curRow;
  // The last data row stays too, since a swap would put the blank row above it. Of four rows, 1
  // and 2 can move down.
  if (row <= 0 || row >= GridGetMaxRows(m_hGrid) - 1) return;
  GridSwapRange(m_hGrid, 1, row, COLUMN_COUNT, row, 1, row + 1);
  ::SetFocus(m_hGrid);
  GridSetActiveCell(m_hGrid, m_curCol, row + 1);
  m_curRow = row + 1;
  UpdateRowButtons(m_curCol, m_curRow);
}

void CTemplateDatabaseDlg::OnRemoveRow() {
  const int rows = GridGetMaxRows(m_hGrid);
  const int row = m_curRow;
  if (rows <= 1 || row <= 0 || row >= rows) return;
  m_modified = TRUE;
  GridDeleteRow(m_hGrid, row);
  GridSetMaxRows(m_hGrid, rows - 1);
  // With just the blank row left, the window goes back to its state without a feature: no name, a
  // locked grid and the focus on the New button.
  if (rows - 1 == 1) {
    DisableRowButtons();
    ShowFeatureName("");
    GridWindow().EnableWindow(FALSE);
    m_btnNewFeature.SetFocus();
    return;
  }
  ::SetFocus(m_hGrid);
  int col = 0, active = 0;
  // After the deletion rows - 1 is the blank row. If four rows become three and the active cell is
  // in row 3, it moves up to row 2, the last data row.
  if (GridGetActiveCell(m_hGrid, &col, &active) && active == rows - 1) {
    GridSetActiveCell(m_hGrid, col, active - 1);
    m_curRow = active - 1;
  }
  UpdateRowButtons(m_curCol, m_curRow);
}

// ---- the feature in the grid ----------------------------------------------------------------------

void CTemplateDatabaseDlg::LoadFeatureIntoGrid() {
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item || !PromptSaveChanges()) return;
  m_modified = FALSE;
  if (!GridWindow().IsWindowEnabled()) GridWindow().EnableWindow(TRUE);
  if (IsFeatureItem(item)) {
    const CString feature = m_tree.GetItemText(item);
    ShowFeatureName(feature);
    ClearGrid();
    try {
      std::vector<StoredField> fields = ReadFeatureFields(OpenTemplate(), feature);
      // The fields are already copied into the vector, so the database need not stay open while
      // the grid is filled.
      CloseTemplate();
      for (const StoredField& field : fields) {
        // A stored field that yields no attribute row is left out of the grid.
        if (std::optional<AttributeRow> row = AttributeRowOf(field)) {
          AppendGridRow();
          WriteGridRow(GridGetMaxRows(m_hGrid), *row);
        }
      }
    } catch (CDaoException* e) {
      ShowDatabaseError(e);
      CloseTemplate();
    }
    AppendGridRow();
    FitColumns();
  }
  // Filling the grid marked it as changed through AppendGridRow, so the flag is cleared again once
  // loading is over.
  m_modified = FALSE;
  ::SetFocus(m_hGrid);
  GridSetActiveCell(m_hGrid, COL_NAME, 1);
  // Set by hand to match the cell just activated, because the row buttons act on m_curRow and
  // m_curCol.
  m_curCol = COL_NAME;
  m_curRow = 1;
  UpdateRowButtons(COL_NAME, 1);
}

// Returns true when the check failed and the message has been shown. A column of 0 means that the
// error belongs to no single cell, and the active cell then stays where it is.
bool CTemplateDatabaseDlg::ReportCheck(const SaveCheck& check) {
  if (check.code == SAVE_OK) return false;
  MessageBox(SaveCheckMessage(check.code), "Error", ERROR_BOX);
  SetActiveWindow();
  if (check.col > 0) {
    ::SetFocus(m_hGrid);
    GridSetActiveCell(m_hGrid, check.col, check.row);
  }
  return true;
}

// Every text is checked before the template is touched, and the rows are
// replaced in one transaction: a save that fails leaves the old definition
// whole and counts as refused, so the caller keeps the edits.
void CTemplateDatabaseDlg::SaveFeatureToCategory() {
  // Set at the start, so the returns after a failed check or a database error leave the save
  // marked as refused.
  m_saveRejected = TRUE;
  std::vector<AttributeRow> rows;
  for (int row = 1; row <= DataRowCount(); ++row) rows.push_back(ReadGridRow(row));
  const CString feature = FeatureName();
  if (ReportCheck(CheckAttributeRows(feature, rows))) return;
  if (TemplatePath().IsEmpty()) {
    MessageBox("Template Database not set!", "Error", ERROR_BOX);
    m_btnOpenMdb.SetFocus();
    m_saveRejected = FALSE;
    return;
  }
  if (feature.IsEmpty()) {
    MessageBox("Current feature name cannot be an empty string!", "Error", ERROR_BOX);
    m_saveRejected = FALSE;
    return;
  }
  FeatureDefinition definition{feature, m_currentCategory, {}, true};
  for (const AttributeRow& row : rows) definition.fields.push_back(StoredFieldOf(row));
  try {
    CDaoDatabase& db = OpenTemplate();
    if (FeatureHasFields(db, feature)) {
      CAlertDlg replace(this);
      replace.m_message = "Feature already exist! Do you want to replace it?";
      // The answer travels in definition.write; WriteFeatureDefinition is called either way.
      definition.write = replace.DoModal() == IDOK;
    }
    WriteFeatureDefinition(db, definition);
    // Reads through the same open database, so it must come before CloseTemplate.
    FillTree();
  } catch (CDaoException* e) {
    CloseTemplate();
    ShowDatabaseError(e);
    return;
  }
  CloseTemplate();
  // FillTree has replaced the nodes, and older handles are dead; the feature is therefore looked
  // up again by name.
  if (HTREEITEM item = FindFeatureItem(feature)) {
    m_tree.SelectItem(item);
    m_tree.SetFocus();
  }
  CInformationDlg done(this);
  done.m_text = "Process done...";
  done.DoModal();
  m_saveRejected = FALSE;
}

void CTemplateDatabaseDlg::RestoreCellAfterRefusal(int col, int row) {
  if (col > 0 && row > 0) {
    GridSetActiveCell(m_hGrid, col, row);
    UpdateRowButtons(col, row);
  }
  // PromptSaveChanges cleared the flag before it asked. Setting it again makes the next attempt to
  // leave offer the save once more.
  m_modified = TRUE;
}

// TRUE means that the caller may go on, FALSE that the edits must stay. FALSE comes from a
// template without categories and from a refused save; answering No gives TRUE.
BOOL CTemplateDatabaseDlg::PromptSaveChanges() {
  int col = 0, row = 0;
  // The position is kept for RestoreCellAfterRefusal; both numbers stay 0 if there is no active
  // cell.
  if (GridGetActiveCell(m_hGrid, &col, &row)) GridSetActiveCell(m_hGrid, col, row);
  if (!m_modified) return TRUE;
  m_modified = FALSE;
  // Rows without a name or a prompt are not worth a question, so a grid holding nothing but
  // defaults such as "No" and "Char" passes silently.
  bool named = false;
  for (int r = 1; r <= DataRowCount() && !named; ++r)
    named = !GridGetText(m_hGrid, COL_NAME, r).IsEmpty() || !GridGetText(m_hGrid, COL_PROMPT, r).IsEmpty();
  if (!named) return TRUE;
  CString name = FeatureName();
  const CString question = name.IsEmpty() ? CString("Save Changes?") : "Current Feature: " + name + "\nSave Changes?";
  if (MessageBox(question, "Alert", QUESTION_BOX) != IDYES) return TRUE;
  if (name.IsEmpty()) {
    CNameInputDlg box(this);
    box.m_caption = "Feature Name";
    // The pick list is a global shared with the category picker, so it is emptied before the name
    // box opens and again afterwards.
    g_pickList.RemoveAll();
    box.DoModal();
    g_pickList.RemoveAll();
    if (box.m_result.IsEmpty()) return TRUE;
    name = box.m_result;
    name.MakeUpper();
    ShowFeatureName(name);
  }
  if (SelectCategory(name, FALSE) == 0) {
    MessageBox(NO_CATEGORY, "Alert", ALERT_BOX);
    RestoreCellAfterRefusal(col, row);
    return FALSE;
  }
  if (m_currentCategory.IsEmpty()) return TRUE;
  SaveFeatureToCategory();
  if (m_saveRejected) {
    RestoreCellAfterRefusal(col, row);
    return FALSE;
  }
  m_newFeatureItem = nullptr;
  return TRUE;
}

// Puts the category for a feature into m_currentCategory. It returns 0 if the tree has no
// categories, 1 if the picker was shown and 2 if the feature was found and nobody had to be asked.
// With SIGN below ROADS, a call with "sign" and FALSE sets "ROADS" and returns 2.
int CTemplateDatabaseDlg::SelectCategory(const CString& featureName, BOOL alwaysAsk) {
  CString wanted = featureName;
  wanted.MakeUpper();
  CString preselect;
  g_pickList.RemoveAll();
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root)) {
    CString category = m_tree.GetItemText(root);
    category.MakeUpper();
    g_pickList.AddTail(category);
    for (HTREEITEM child = m_tree.GetChildItem(root); child; child = m_tree.GetNextSiblingItem(child)) {
      CString feature = m_tree.GetItemText(child);
      feature.MakeUpper();
      if (feature != wanted) continue;
      // When the person is to be asked anyway, the category found becomes the preselection, and
      // the search goes on to complete the list.
      if (!alwaysAsk) {
        m_currentCategory = m_tree.GetItemText(root);
        g_pickList.RemoveAll();
        return 2;
      }
      preselect = m_tree.GetItemText(root);
    }
  }
  // m_currentCategory keeps its old value in this case, so the caller has to test for 0 before
  // using it.
  if (g_pickList.IsEmpty()) return 0;
  CSpecialCodesDlg picker(this);
  picker.m_listMode = TRUE;
  picker.m_caption = "Select Category";
  picker.m_label = "Selected Category:";
  picker.m_preselect = preselect;
  picker.DoModal();
  g_pickList.RemoveAll();
  m_currentCategory = picker.m_result;
  return 1;
}
