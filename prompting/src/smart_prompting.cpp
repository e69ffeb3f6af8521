/*
 * Runs the prompting command: a modal dialog with a grid, one row per field of the chosen feature,
 * filled from the template and any stored record and saved on OK. RunSmartPrompting may check the
 * point description against the template before it opens the dialog. OnInitDialog builds the grid
 * and fixes the key, LoadFeature fills the rows, and OnOK checks and saves them. The lists of
 * prompt_state run beside the grid rows, so both must change together. One CDaoDatabase serves the
 * template and the output in turn and is closed between them; EndDatabaseWork releases it at the
 * end.
 */
#include "prompting/smart_prompting.h"

#include <cstdlib>
#include <ctime>

#include "arx/ads.h"
#include "core/automation/automation_calls.h"
#include "core/db/dbcheck.h"
#include "core/db/dberror.h"
#include "core/db/dbodbc.h"
#include "core/dispatch.h"
#include "core/link_data.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "core/strings.h"
#include "prompting/prompt_state.h"
#include "registry/registry.h"

FormsDllCall g_promptFormsDllCall = CallFormsDll;

namespace {

constexpr const char* DAO_MISSING = "\nPlease install DAO 3.6...";
constexpr const char* UNREADABLE_EQUATION =
    "\nError: the equation of field %s holds parentheses, which equations cannot use; its value stays empty.";
constexpr const char* AUTO_KEY = "#AUTO#";
constexpr const char* LABEL_PREFIX = "LABEL/";
constexpr DWORD GRID_WINDOW_STYLE = 0x50810000;  // child, visible, border, tab stop
constexpr int GRID_MARGIN = 6;
constexpr int GRID_BASE_HEIGHT = 17;
constexpr double MIN_LABEL_WIDTH = 16.0;
constexpr int MIN_VALUE_PIXELS = 130;
// The classic colours of an active caption and its text.

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

// The field owns a malloc buffer, which is released before the copy takes its place. `text` has
// its own storage, so it may have been built from the field itself.
void SetMallocText(char*& field, const CString& text) {
  ReleaseMallocText(field);
  field = MallocCopyOrNull(text);
}

// "TREE12" gives "TREE"; "12" gives "".
CString WithoutTrailingDigits(CString name) {
  while (!name.IsEmpty() && name[name.GetLength() - 1] >= '0' && name[name.GetLength() - 1] <= '9')
    name = name.Left(name.GetLength() - 1);
  return name;
}

bool FeatureDefined(CDaoDatabase& templateDb, const CString& name) {
  CDaoRecordset records(&templateDb);
  records.Open(dbOpenDynaset, "SELECT [GIS_NAME] FROM [KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = ?",
               {COleVariant(name)});
  bool found = !records.IsEOF();
  records.Close();
  return found;
}

// Asked before the queries, so a template without the table means "not defined" and gives no DAO
// error.
bool HasPromptTable(CDaoDatabase& templateDb) {
  for (const CString& table : UserTableNames(templateDb))
    if (table == "KGIS_SMART_PROMPTING") return true;
  return false;
}

// Whether the template defines the description whole and without its digits.
void LookUpFeature(const CString& name, const CString& base, bool& found, bool& foundWithoutDigits) {
  // Works with its own DAO session and database, both ended before the dialog starts its own. The
  // database must be closed before AfxDaoTerm. An error is shown, and the flags keep what was
  // found until then.
  AfxDaoInit();
  CDaoDatabase templateDb;
  try {
    templateDb.Open(SmartPromptArgs.templatePath, FALSE, FALSE, "");
    if (HasPromptTable(templateDb)) {
      found = FeatureDefined(templateDb, name);
      foundWithoutDigits = !base.IsEmpty() && FeatureDefined(templateDb, base);
    }
  } catch (CDaoException* e) {
    ShowDaoError(e);
  }
  if (templateDb.IsOpen()) templateDb.Close();
  AfxDaoTerm();
}

std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

}  // namespace

// ---- the command -------------------------------------------------------------------------

void RunSmartPrompting() {
  CResourceHandleOverride resources(GetModuleInstance());
  SmartPromptArguments& args = SmartPromptArgs;
  bool found = false;
  bool foundWithoutDigits = false;
  CString base;
  // The look-up runs only when a description is given and the arguments ask for it; otherwise the
  // dialog opens at once.
  bool lookUp = args.pointDescription && args.featureFromDescription == 1;
  if (lookUp) {
    CString name = UpperCopy(args.pointDescription);
    base = WithoutTrailingDigits(name);
    // An empty description has nothing to look up and counts as found. Without DAO both flags stay
    // false, so the command fails and no dialog opens.
    if (name.IsEmpty()) found = true;
    else if (!IsDaoEngineInstalled("3.6")) acutPrintf("%s", DAO_MISSING);
    else LookUpFeature(name, base, found, foundWithoutDigits);
  }
  if (lookUp && !found && !foundWithoutDigits) {
    g_lispResultCode = LISP_RESULT_FAILED;
  } else {
    // "tree12" becomes "TREE" when TREE is defined, so that ChooseFirstFeature can find it in the
    // list. The length test leaves a description without trailing digits alone, in the case it was
    // typed.
    if (lookUp && foundWithoutDigits && !base.IsEmpty() &&
        base.GetLength() < CString(args.pointDescription).GetLength())
      args.pointDescription = ReplaceMallocString(args.pointDescription, base);
    CSmartPromptDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
    INT_PTR result = dialog.DoModal();
    // A saved record has set its result code in SaveRecord; here only a cancel and a dialog that
    // could not be created are handled.
    if (result == IDCANCEL) g_lispResultCode = LISP_RESULT_FAILED;
    if (result == -1) acutPrintf("%s", CSmartPromptDlg::CANNOT_CREATE_DIALOG);
  }
  ClearPromptRowLists();
}

// Returns 2 when .mdb files are registered for Access.Application.9, 1 for Access.Application.8,
// and 0 for neither. ListForms picks the forms DLL by this number.
int GetInstalledAccessVersion() {
  HKEY extension = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ".mdb", 0, KEY_READ, &extension) != ERROR_SUCCESS) return 0;
  int version = 0;
  HKEY access2000 = nullptr;
  if (RegOpenKeyExA(extension, "Access.Application.9", 0, KEY_READ, &access2000) == ERROR_SUCCESS) {
    version = 2;
    RegCloseKey(access2000);
  } else {
    char name[255] = {};
    BYTE data[100] = {};
    DWORD nameSize = sizeof name;
    // One byte is held back, so the zeroed buffer still ends the string when the registry data has
    // no terminator.
    DWORD dataSize = sizeof data - 1;
    DWORD type = 0;
    if (RegEnumValueA(extension, 0, name, &nameSize, nullptr, &type, data, &dataSize) == ERROR_SUCCESS &&
        CString(reinterpret_cast<const char*>(data)).CompareNoCase("Access.Application.8") == 0)
      version = 1;
  }
  RegCloseKey(extension);
  return version;
}

// Keeps apart the keys this process asks for within one second: the first call for 1700000000
// gives "1700000000", the next in that second "1700000000-2", and a new second starts without a
// suffix. It knows nothing of other processes; FreeKey settles those at the save.
CString MakeAutomaticKey(long seconds) {
  static long lastSeconds = -1;
  static int sameSecond = 0;
  sameSecond = seconds == lastSeconds ? sameSecond + 1 : 1;
  lastSeconds = seconds;
  CString key;
  key.Format("%ld", seconds);
  if (sameSecond > 1) key.AppendFormat("-%d", sameSecond);
  return key;
}

// ---- the dialog ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSmartPromptDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_WM_SHOWWINDOW()
  ON_CBN_SELCHANGE(IDC_PROMPT_FEATURE_COMBO, &CSmartPromptDlg::OnSelchangeFeature)
  ON_MESSAGE(GRID_TEXT_CHANGED, &CSmartPromptDlg::OnGridCellChanged)
  ON_WM_CTLCOLOR()
  ON_BN_CLICKED(IDC_PROMPT_NEW_IMAGE, &CSmartPromptDlg::OnNewImage)
  ON_BN_CLICKED(IDC_PROMPT_UPDATE_IMAGE, &CSmartPromptDlg::OnUpdateImage)
  ON_BN_CLICKED(IDC_PROMPT_DELETE_IMAGE, &CSmartPromptDlg::OnDeleteImage)
  ON_BN_CLICKED(IDC_PROMPT_FIRST_CELL, &CSmartPromptDlg::OnGoToFirstCell)
  ON_BN_CLICKED(IDC_PROMPT_FIRST_IMAGE, &CSmartPromptDlg::OnFirstImage)
  ON_BN_CLICKED(IDC_PROMPT_NEXT_IMAGE, &CSmartPromptDlg::OnNextImage)
  ON_BN_CLICKED(IDC_PROMPT_PREVIOUS_IMAGE, &CSmartPromptDlg::OnPreviousImage)
  ON_BN_CLICKED(IDC_PROMPT_LAST_IMAGE, &CSmartPromptDlg::OnLastImage)
  ON_EN_KILLFOCUS(IDC_PROMPT_IMAGE_LABEL, &CSmartPromptDlg::OnKillfocusImageLabel)
  ON_CONTROL(GRID_CHECKED_ON, IDC_PROMPT_GRID, &CSmartPromptDlg::ShowCurrentImage)
  ON_CONTROL(GRID_CHECKED_OFF, IDC_PROMPT_GRID, &CSmartPromptDlg::OnImageCheckedOff)
  ON_BN_CLICKED(IDC_PROMPT_BMP, &CSmartPromptDlg::OnImageFormatBmp)
  ON_BN_CLICKED(IDC_PROMPT_JPG, &CSmartPromptDlg::OnImageFormatJpg)
  ON_BN_CLICKED(IDC_PROMPT_CAPTURE, &CSmartPromptDlg::OnCaptureImage)
  ON_BN_CLICKED(IDC_PROMPT_PICK_CAMERA, &CSmartPromptDlg::OnPickCamera)
  ON_BN_CLICKED(IDC_PROMPT_SET_CAMERA, &CSmartPromptDlg::OnSetCamera)
END_MESSAGE_MAP()

CSmartPromptDlg::CSmartPromptDlg(CWnd* parent) : CIconDialog(IDD_SMART_PROMPTING, parent) {}

// A dialog ended without OK, Cancel or Close (a driver that gives up, say)
// still owns its database.
CSmartPromptDlg::~CSmartPromptDlg() { EndDatabaseWork(); }

void CSmartPromptDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PROMPT_TEMPLATE_EDIT, m_templateEdit);
  DDX_Control(dx, IDC_PROMPT_TEMPLATE_LABEL, m_templateLabel);
  DDX_Control(dx, IDC_PROMPT_FORM_COMBO, m_formCombo);
  DDX_Control(dx, IDC_PROMPT_USE_FORM, m_useFormCheck);
  DDX_Control(dx, IDC_PROMPT_JPG, m_jpgCheck);
  DDX_Control(dx, IDC_PROMPT_BMP, m_bmpCheck);
  DDX_Control(dx, IDC_PROMPT_PICK_CAMERA, m_pickCameraButton);
  DDX_Control(dx, IDC_PROMPT_IMAGE_COUNTER, m_imageCounter);
  DDX_Control(dx, IDC_PROMPT_IMAGE_LABEL, m_labelEdit);
  DDX_Control(dx, IDC_PROMPT_FIRST_CELL, m_firstCellButton);
  DDX_Control(dx, IDC_PROMPT_UPDATE_IMAGE, m_updateButton);
  DDX_Control(dx, IDC_PROMPT_NEW_IMAGE, m_newButton);
  DDX_Control(dx, IDC_PROMPT_DELETE_IMAGE, m_deleteButton);
  DDX_Control(dx, IDOK, m_okButton);
  DDX_Control(dx, IDCANCEL, m_cancelButton);
  DDX_Control(dx, IDC_PROMPT_CAPTURE, m_captureButton);
  DDX_Control(dx, IDC_PROMPT_PICTURE, m_pictureFrame);
  DDX_Control(dx, IDC_PROMPT_KEY_LABEL, m_keyLabel);
  DDX_Control(dx, IDC_PROMPT_FEATURE_EDIT, m_featureEdit);
  DDX_Control(dx, IDC_PROMPT_OUTPUT_EDIT, m_outputEdit);
  DDX_Control(dx, IDC_PROMPT_FEATURE_COMBO, m_featureCombo);
}

// Grid rows count from 1 and list entries from 0, so row r belongs to entry r - 1 of the lists.
int CSmartPromptDlg::RowCount() const { return GridGetMaxRows(m_hGrid); }

bool CSmartPromptDlg::IsCheckBoxCell(int column, int row) const {
  GridCellType type;
  return GridGetCellType(m_hGrid, column, row, &type) && type.kind == GRID_KIND_CHECKBOX;
}

// ---- initialisation ------------------------------------------------------------------------------

BOOL CSmartPromptDlg::OnInitDialog() {
  // The base call comes first because it runs DoDataExchange; before that the control members have
  // no windows.
  CIconDialog::OnInitDialog();
  m_imageCounter.SetWindowText("0 / 0");
  m_pictureFrame.GetClientRect(&m_pictureRect);
  m_endedByOk = m_closing = FALSE;
  m_shownImageRow = 0;
  m_firstCellButton.ShowWindow(SW_HIDE);
  m_convertCapture = m_keepCaptureFile = FALSE;
  CreateGrid();
  m_outputEdit.SetReadOnly(TRUE);
  m_templateEdit.SetReadOnly(TRUE);
  m_featureEdit.SetReadOnly(TRUE);
  g_currentGisName.Empty();
  g_currentFeatureName.Empty();
  g_currentImagePath.Empty();
  (ReadModuleSetting(SETTING_IMAGE_FORMAT) == "JPG" ? m_jpgCheck : m_bmpCheck).SetCheck(BST_CHECKED);
  g_accessVersion = GetInstalledAccessVersion();
  ShowTitle();
  // 1 means that AfxDaoInit has run and EndDatabaseWork owes the matching AfxDaoTerm. Without DAO
  // it is 0: the dialog still opens, but the grid stays empty and OnOK saves nothing.
  g_daoReady = 1;
  if (!IsDaoEngineInstalled("3.6")) {
    g_daoReady = 0;
    acutPrintf("%s", DAO_MISSING);
  } else {
    AfxDaoInit();
    SetGridOptions();
    // Sets m_keyValue, by which the loading that follows looks for the stored record, so it must
    // come first.
    ShowKey();
    InitialiseDatabases();
  }
  ListForms();
  RestoreFormChoice();
  if (m_formCombo.GetCount() == 0) {
    m_useFormCheck.SetCheck(BST_UNCHECKED);
    m_useFormCheck.EnableWindow(FALSE);
    m_formCombo.EnableWindow(FALSE);
  }
  return TRUE;
}

// Between the output box and the template caption, as many whole rows high as fit.
void CSmartPromptDlg::CreateGrid() {
  // The class must be registered before the window is created. The window starts one pixel high,
  // because the row height is measured only once the font is set; the last line gives it its real
  // height.
  GridRegisterClass();
  CRect client, output, templateCaption;
  GetClientRect(&client);
  GetDlgItem(IDC_PROMPT_OUTPUT_EDIT)->GetWindowRect(&output);
  ScreenToClient(&output);
  GetDlgItem(IDC_PROMPT_TEMPLATE_LABEL)->GetWindowRect(&templateCaption);
  ScreenToClient(&templateCaption);
  int top = output.bottom;
  int limit = templateCaption.top;
  int width = client.Width() - 2 * GRID_MARGIN;
  m_hGrid =
      CreateWindowEx(0, GRID_CLASS_NAME, "", GRID_WINDOW_STYLE, GRID_MARGIN, top + 2, width, 1, m_hWnd,
                     reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_PROMPT_GRID)), GetModuleInstance(), nullptr);
  // SetColumnWidths counts 8 pixels for each character, which fits this fixed-pitch font of width
  // 8; a change here must be made there too.
  if (m_gridFont.CreateFont(16, 8, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "Courier New"))
    GridSetFont(m_hGrid, -1, -1, &m_gridFont, TRUE);
  int headerHeight = 0;
  GridGetRowHeightPixels(m_hGrid, 0, &headerHeight);
  // With 200 pixels between top and limit and a row height of 16, 11 rows fit: 11 * 16 + 17 = 193
  // is below 196, while 12 rows would need 209. A height of 0 would let the loop run without end,
  // hence its first test.
  int rows = 0;
  while (headerHeight > 0 && (rows + 1) * headerHeight + GRID_BASE_HEIGHT < limit - top - 4) ++rows;
  CWnd::FromHandle(m_hGrid)->MoveWindow(GRID_MARGIN, top + 2, width, rows * headerHeight + GRID_BASE_HEIGHT, TRUE);
}

void CSmartPromptDlg::SetGridOptions() {
  GridSetSwitch(m_hGrid, GRID_DIALOG_SWITCH);
  GridSetBoolOption(m_hGrid, GRID_OPTION_16, TRUE);
  GridSetBoolOption(m_hGrid, GRID_OPTION_12, TRUE);
  GridSetBoolOption(m_hGrid, GRID_OPTION_3, FALSE);
  GridSetBoolOption(m_hGrid, GRID_OPTION_4, FALSE);
  GridSetColMode(m_hGrid, GRID_ALL_COLS, GRID_DIALOG_MODE);
  GridSetRowMode(m_hGrid, GRID_ALL_ROWS, GRID_DIALOG_MODE);
  GridSetMaxCols(m_hGrid, 2);
  GridSetMaxRows(m_hGrid, 0);
  GridSetCaptionHeaderColors(m_hGrid);
}

void CSmartPromptDlg::ShowTitle() {
  CString caption;
  GetWindowText(caption);
  SetWindowText(caption + (HasGisXData(SmartPromptArgs.entity) == RTNORM ? " - Entity has GIS Data"
                                                                         : " - Entity has no GIS Data"));
}

// A generated key replaces "#AUTO#" in the arguments too, so the link written
// after the save carries it.
void CSmartPromptDlg::ShowKey() {
  CString key = TextOrEmpty(SmartPromptArgs.keyValue);
  m_automaticKey = key == AUTO_KEY;
  if (m_automaticKey) {
    key = MakeAutomaticKey(static_cast<long>(std::time(nullptr)));
    SetMallocText(SmartPromptArgs.keyValue, key);
  }
  m_keyValue = key;
  m_keyLabel.SetWindowText(UpperCopy(TextOrEmpty(SmartPromptArgs.keyField)) + " : " + key);
  // The box shows a connect string without its password.
  m_outputEdit.SetWindowText(OutputDatabaseToKeep(SmartPromptArgs.outputDatabase));
  m_templateEdit.SetWindowText(TextOrEmpty(SmartPromptArgs.templatePath));
}

void CSmartPromptDlg::InitialiseDatabases() {
  m_pDatabase = new CDaoDatabase;
  g_templateTableCount = 0;
  try {
    m_pDatabase->Open(SmartPromptArgs.templatePath, FALSE, FALSE, "");
    if (PrepareTemplateTables(*m_pDatabase, g_templateTableCount)) {
      for (const CString& feature : ReadFeatureNames(*m_pDatabase)) m_featureCombo.AddString(feature);
      ChooseFirstFeature();
      if (!g_currentGisName.IsEmpty()) LoadFeature(true);
    }
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
  }
  if (m_pDatabase->IsOpen()) m_pDatabase->Close();
}

// The point description wins, then the link that ReadCurrentLink finds, then the first feature in
// the list. With an empty list g_currentGisName stays empty and nothing is loaded.
void CSmartPromptDlg::ChooseFirstFeature() {
  if (SmartPromptArgs.pointDescription) {
    m_featureCombo.SetCurSel(m_featureCombo.FindString(-1, SmartPromptArgs.pointDescription));
  } else {
    CString gisName, tableName;
    if (ReadCurrentLink(*m_pDatabase, gisName, tableName)) {
      m_featureCombo.SetCurSel(m_featureCombo.FindString(-1, gisName));
      m_featureEdit.SetWindowText(tableName);
    }
  }
  // FindString gives CB_ERR (-1) for no match, and SetCurSel(-1) leaves nothing selected, so the
  // first feature steps in.
  if (m_featureCombo.GetCurSel() < 0 && m_featureCombo.GetCount() > 0) m_featureCombo.SetCurSel(0);
  if (m_featureCombo.GetCurSel() >= 0) m_featureCombo.GetLBText(m_featureCombo.GetCurSel(), g_currentGisName);
}

void CSmartPromptDlg::ListForms() {
  CString output;
  m_outputEdit.GetWindowText(output);
  const char* dllName = g_accessVersion == 1 ? "formsx97.dll" : g_accessVersion == 2 ? "formsx00.dll" : nullptr;
  CString dll = dllName ? JoinFolderAndName(TextOrEmpty(SmartPromptArgs.moduleFolder), dllName) : CString();
  if (!dllName || !FileExists(dll)) {
    g_accessVersion = 0;
    return;
  }
  // The exchange with the DLL goes through two global strings: the argument is set before the call
  // and released after it, and the answer in g_automationResult is released once it is split.
  SetMallocText(g_formsArgument, output);
  g_promptFormsDllCall(dll, "formsx", "callfct", "getforms", TextOrEmpty(g_formsArgument));
  ReleaseMallocText(g_formsArgument);
  if (!g_automationResult) return;
  CString forms = g_automationResult;
  // "Trees|Poles" adds "Trees" in the loop, moves start to 6 and adds "Poles" after it; a closing
  // bar adds no empty entry.
  int start = 0;
  for (int bar; (bar = forms.Find('|', start)) >= 0; start = bar + 1)
    m_formCombo.AddString(forms.Mid(start, bar - start));
  if (start < forms.GetLength()) m_formCombo.AddString(forms.Mid(start));
  ReleaseMallocText(g_automationResult);
}

// Reads what LeaveFormsRequest wrote: "+trees.mdb|Poles" ticks the check and selects Poles, while
// "-" in front leaves it unticked. The choice holds for one output database, so a state for a
// different one, or without a sign or bar, is ignored.
void CSmartPromptDlg::RestoreFormChoice() {
  CString state = ReadModuleSetting(SETTING_PROMPT_DIALOG_STATE);
  if (state.IsEmpty() || (state[0] != '-' && state[0] != '+')) return;
  bool use = state[0] == '+';
  state = state.Mid(1);
  int bar = state.Find('|');
  CString output;
  m_outputEdit.GetWindowText(output);
  if (bar < 0 || UpperCopy(state.Left(bar)) != UpperCopy(output)) return;
  CString form = state.Mid(bar + 1);
  if (!form.IsEmpty()) m_formCombo.SetCurSel(m_formCombo.FindStringExact(-1, form));
  m_useFormCheck.SetCheck(use ? BST_CHECKED : BST_UNCHECKED);
}

// ---- feature loading ---------------------------------------------------------------------------------

void CSmartPromptDlg::OnSelchangeFeature() {
  try {
    LoadFeature(false);
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
  }
  if (m_pDatabase && m_pDatabase->IsOpen()) m_pDatabase->Close();
}

// Builds the grid anew for the selected feature. The order matters: the template gives the rows,
// then the output database gives a stored record to fill them, then the special cells are worked
// out, and only then are the labels locked and the widths measured. DAO exceptions go to the
// caller. `firstLoad` keeps the focus where it is while the dialog is being set up.
void CSmartPromptDlg::LoadFeature(bool firstLoad) {
  m_featureEdit.SetWindowText("");
  m_labelEdit.SetWindowText("");
  if (g_templateTableCount != 2 || !m_pDatabase) return;
  int selection = m_featureCombo.GetCurSel();
  g_currentGisName.Empty();
  if (selection >= 0) m_featureCombo.GetLBText(selection, g_currentGisName);
  if (g_currentGisName.IsEmpty()) return;
  ClearPromptRowLists();
  GridClearRowRange(m_hGrid, 0, RowCount());
  GridSetMaxCols(m_hGrid, 2);
  GridSetMaxRows(m_hGrid, 0);
  g_currentImagePath.Empty();
  ClearPictureFrame();
  if (m_pDatabase->IsOpen()) m_pDatabase->Close();
  m_pDatabase->Open(SmartPromptArgs.templatePath, FALSE, FALSE, "");
  g_currentFeatureName = LinkedTableName(*m_pDatabase, g_currentGisName);
  m_featureEdit.SetWindowText(g_currentFeatureName);
  std::vector<PromptFieldRow> fields = ReadPromptFieldRows(*m_pDatabase, g_currentGisName);
  for (size_t i = 0; i < fields.size(); ++i) AddFieldRow(static_cast<int>(i) + 1, fields[i]);
  SpecialCodeContext context = CodeContext();
  if (RowCount() > 0) {
    if (!firstLoad) ::SetFocus(m_hGrid);
    GridSetActiveCell(m_hGrid, 2, 1);
    // The fields are already copied into `fields` and the grid, so the template can make way for
    // the output in the same object.
    m_pDatabase->Close();
    // An output file that is not there yet holds no record.
    const char* output = TextOrEmpty(SmartPromptArgs.outputDatabase);
    bool odbc = IsOdbcConnectText(output);
    if (odbc || FileExists(output)) {
      OpenOutputDatabase(*m_pDatabase, output);
      StoredRecord record = FindStoredRecord(*m_pDatabase, odbc, g_currentFeatureName,
                                             TextOrEmpty(SmartPromptArgs.keyField), m_keyValue, g_currentGisName);
      if (record.found) {
        LoadRecordValues(record, context);
        AddImageRows(record);
      }
      m_pDatabase->Close();
    }
  }
  FillSpecialCells(false, context);
  GridCellType label;
  GridMakeStaticType(&label, GRID_STATIC_READONLY);
  if (RowCount() > 0) GridSetCellTypeRange(m_hGrid, 1, 1, 1, RowCount(), &label);
  SetColumnWidths(true);
  ShowImageCounter();
}

// Adds one row and its entries in the lists. `row` must be the next free one, as the lists only
// append and are read as entry row - 1.
void CSmartPromptDlg::AddFieldRow(int row, const PromptFieldRow& field) {
  DecodedFieldName decoded = DecodeFieldName(field.fieldName);
  g_promptFieldRequired.push_back(decoded.required);
  g_promptFieldTypes.push_back(decoded.type);
  g_promptFieldNames.Add(decoded.name);
  GridInsertRow(m_hGrid, row);
  GridSetMaxRows(m_hGrid, row);
  GridSetText(m_hGrid, 1, row, field.prompt);
  // A field has no image, but the empty entry keeps the list in step with the rows, so image paths
  // land at their own row.
  g_promptImagePaths.Add("");
  GridCellType cell;
  ValueCell kind = ValueCellOf(field, decoded.type);
  switch (kind) {
    case ValueCell::NumberEdit:
    case ValueCell::TextEdit:
    case ValueCell::DescriptionEdit:
      GridMakeEditType(&cell, GRID_EDIT_AUTOHSCROLL, 255,
                       kind == ValueCell::NumberEdit ? GRID_CHARSET_NUMBERS : GRID_CHARSET_ANY, GRID_CASE_AS_TYPED);
      break;
    case ValueCell::Computed: GridMakeStaticType(&cell, GRID_STATIC_READONLY); break;
    case ValueCell::PickList: {
      CString items = field.listValues;
      items.Replace(',', '\t');
      GridMakeComboType(&cell, GRID_COMBO_DROPDOWN_LIST, items);
      break;
    }
  }
  GridSetCellType(m_hGrid, 2, row, &cell);
  if (kind == ValueCell::PickList) GridSetText(m_hGrid, 2, row, field.defaultValue);
  if (HasSpecialDefault(field)) {
    CString number;
    // Stored in pairs, the row number as text and then the code; FillSpecialCells turns the number
    // back with atol.
    number.Format("%ld", static_cast<long>(row));
    g_promptSpecialCells.Add(number);
    g_promptSpecialCells.Add(field.defaultValue);
  }
}

// Field names match the table's columns without regard to case.
void CSmartPromptDlg::LoadRecordValues(const StoredRecord& record, SpecialCodeContext& context) {
  for (int row = 1; row <= g_promptFieldNames.GetSize(); ++row) {
    CString name = UpperCopy(g_promptFieldNames[row - 1]);
    if (name.IsEmpty() || !record.Value(name)) continue;
    CString text = record.Text(name);
    // The cell then keeps what AddFieldRow put there, such as the default of a pick list.
    if (text.IsEmpty()) continue;
    GridSetText(m_hGrid, 2, row, text);
    if (name == "DESCRIPTION") context.storedDescription = text;
    if (name == "DATE") context.storedDate = text;
    if (name == "TIME") context.storedTime = text;
    if (name == "INSTRUMENT") context.storedInstrument = text;
  }
}

// Image columns are known by the mark in their name. Each adds a label pair and a row after the
// field rows, which is the order SaveRows and the save count on.
void CSmartPromptDlg::AddImageRows(const StoredRecord& record) {
  for (const CString& column : record.columns) {
    if (column.Find(IMAGE_LABEL_MARK) < 0) continue;
    g_promptImageLabels.Add(column);
    g_promptImageLabels.Add(record.Text(LABEL_PREFIX + column.Mid(IMAGE_LABEL_MARK_LENGTH)));
    int row = RowCount() + 1;
    GridInsertRow(m_hGrid, row);
    GridSetMaxRows(m_hGrid, row);
    GridSetText(m_hGrid, 1, row, column);
    CString path = record.Text(column);
    bool exists = !path.IsEmpty() && FileExists(path);
    SetImageCell(row, exists ? path : CString(NO_IMAGE_TEXT));
    g_promptImagePaths.Add(exists ? path : CString(NO_IMAGE_TEXT));
    if (exists && g_currentImagePath.IsEmpty()) {
      g_currentImagePath = path;
      g_imageDisplayEnabled = 1;
      GridSetValue(m_hGrid, 2, row, "1");
    }
  }
}

SpecialCodeContext CSmartPromptDlg::CodeContext() const {
  const SmartPromptArguments& args = SmartPromptArgs;
  SpecialCodeContext context;
  // The order must match the members of the structures, since the values are assigned by position.
  // Northing, easting and elevation have no flag in `given`.
  context.point = {args.northing,     args.easting,   args.elevation,     args.latitude,   args.longitude,
                   args.rawElevation, args.rodHeight, args.horizontalRms, args.verticalRms};
  context.given = {args.latitudeGiven != 0,  args.longitudeGiven != 0,     args.rawElevationGiven != 0,
                   args.rodHeightGiven != 0, args.horizontalRmsGiven != 0, args.verticalRmsGiven != 0};
  context.pointDescription = TextOrEmpty(args.pointDescription);
  context.instrument = TextOrEmpty(args.instrument);
  context.now = LocalNow();
  return context;
}

// Collects the values that equations work with. The name list has no entries for image rows, so
// min() leaves those out.
std::vector<NamedValue> CSmartPromptDlg::GridFields() const {
  std::vector<NamedValue> fields;
  int rows = std::min(RowCount(), g_promptFieldNames.GetSize());
  for (int row = 1; row <= rows; ++row) {
    if (IsCheckBoxCell(2, row)) continue;
    fields.push_back({g_promptFieldNames[row - 1], GridGetText(m_hGrid, 2, row)});
  }
  return fields;
}

void CSmartPromptDlg::EvaluateEquation(CString expression, double northing, double easting, double elevation,
                                       double latitude, double longitude, double rawElevation, double rodHeight,
                                       double horizontalRms, double verticalRms) {
  g_lastEquation = expression;
  m_equationResult = EvaluateExpression(
      expression,
      {northing, easting, elevation, latitude, longitude, rawElevation, rodHeight, horizontalRms, verticalRms},
      GridFields());
}

// With `onlyComputed` the cells of the recorded codes keep their text.
void CSmartPromptDlg::FillSpecialCells(bool onlyComputed, const SpecialCodeContext& context) {
  for (int i = 0; i + 1 < g_promptSpecialCells.GetSize(); i += 2) {
    int row = static_cast<int>(std::atol(g_promptSpecialCells[i]));
    CString code = UpperCopy(g_promptSpecialCells[i + 1]);
    if (onlyComputed && IsRecordedCode(code)) continue;
    // Told at the full fill after loading; the refills after each edit stay silent.
    if (!onlyComputed && !IsReadableExpression(code) && row <= g_promptFieldNames.GetSize())
      acutPrintf(UNREADABLE_EQUATION, g_promptFieldNames[row - 1].GetString());
    if (!IsRecordedCode(code)) g_lastEquation = code;
    // GridFields is read afresh for each cell, so an equation sees the result of one that stands
    // earlier in the list; one that uses a later cell works with that cell's text so far.
    std::optional<CString> text = SpecialCellText(code, context, GridFields());
    if (!text) continue;
    if (!IsRecordedCode(code)) m_equationResult = *text;
    GridSetText(m_hGrid, 2, row, *text);
  }
}

void CSmartPromptDlg::SetColumnWidths(bool firstColumnToo) {
  int rows = RowCount();
  if (firstColumnToo) {
    double labelWidth = MIN_LABEL_WIDTH;
    for (int row = 1; row <= rows; ++row) {
      double width = 0, height = 0;
      GridGetTextExtent(m_hGrid, 1, row, &width, &height);
      labelWidth = std::max(labelWidth, width);
    }
    GridSetColWidth(m_hGrid, 1, labelWidth);
  }
  int valuePixels = 0;
  for (int row = 1; row <= rows; ++row) {
    bool box = IsCheckBoxCell(2, row);
    int length = box && row <= g_promptImagePaths.GetSize() ? g_promptImagePaths[row - 1].GetLength()
                                                            : GridGetText(m_hGrid, 2, row).GetLength();
    // Eight pixels a character, plus 24 beside a check box or 8 for plain text: a path of 40
    // characters asks for 344.
    valuePixels = std::max(valuePixels, 8 * length + (box ? 24 : 8));
  }
  SetValueColumnWidth(valuePixels);
}

// At least MIN_VALUE_PIXELS, and at least what the grid leaves beside column 1.
void CSmartPromptDlg::SetValueColumnWidth(int pixels) {
  CRect client;
  CWnd::FromHandle(m_hGrid)->GetClientRect(&client);
  int labelPixels = 0;
  GridGetColWidthInPixels(m_hGrid, 1, &labelPixels);
  // A grid 400 wide with a label column of 100 and a scroll bar of 17 leaves 400 - 100 - 17 - 1 =
  // 282 pixels.
  int free = client.Width() - labelPixels - GetSystemMetrics(SM_CXVSCROLL) - 1;
  GridSetColWidthInPixels(m_hGrid, 2, std::max({pixels, MIN_VALUE_PIXELS, free}));
}

// Column 2 only grows here; column 1 grows for the label of the last row.
void CSmartPromptDlg::WidenColumnsForPath(int pathLength) {
  int current = 0;
  GridGetColWidthInPixels(m_hGrid, 2, &current);
  SetValueColumnWidth(std::max(current, 8 * pathLength + 24));
  double extent = 0, height = 0, labelWidth = 0;
  GridGetTextExtent(m_hGrid, 1, RowCount(), &extent, &height);
  GridGetColWidth(m_hGrid, 1, &labelWidth);
  if (extent > labelWidth) GridSetColWidth(m_hGrid, 1, extent);
}

LRESULT CSmartPromptDlg::OnGridCellChanged(WPARAM, LPARAM) {
  if (m_closing) return 0;
  FillSpecialCells(true, CodeContext());
  SetColumnWidths(false);
  return 1;
}

// ---- keys ------------------------------------------------------------------------------------------------

// A key is never swallowed: Enter, say, still reaches the default button.
BOOL CSmartPromptDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN) HandleKey(static_cast<UINT>(msg->wParam));
  return CIconDialog::PreTranslateMessage(msg);
}

// Runs before the message is dispatched and only adds to what the key does. The function keys act
// whatever control of the dialog has the focus; Tab and Enter move through the grid.
void CSmartPromptDlg::HandleKey(UINT key) {
  static constexpr std::pair<UINT, int> BUTTON_KEYS[] = {
      {VK_F2, IDC_PROMPT_CAPTURE},    {VK_F3, IDC_PROMPT_FIRST_CELL},     {VK_F5, IDC_PROMPT_FIRST_IMAGE},
      {VK_F6, IDC_PROMPT_NEXT_IMAGE}, {VK_F7, IDC_PROMPT_PREVIOUS_IMAGE}, {VK_F8, IDC_PROMPT_LAST_IMAGE},
  };
  for (auto [buttonKey, button] : BUTTON_KEYS) {
    if (key == buttonKey) {
      // Sent as WM_COMMAND with code 0, which is BN_CLICKED, so the message map handles it like a
      // click. That works for the first-cell button too, though OnInitDialog hides it.
      SendMessage(WM_COMMAND, MAKEWPARAM(button, 0), 0);
      return;
    }
  }
  // OnOK saves only with the focus on the OK button, and F4 puts it there.
  if (key == VK_F4) {
    m_okButton.SetFocus();
    return;
  }
  int column = 0, row = 0;
  int rows = RowCount();
  if (key == VK_TAB) {
    // From a value cell Tab goes to column 1 of the next row, and from the last row to row 1; the
    // key itself is still passed on afterwards.
    if (::GetFocus() == m_hGrid && GridGetActiveCell(m_hGrid, &column, &row) && column != 1)
      GridSetActiveCell(m_hGrid, 1, row >= rows ? 1 : row + 1);
    return;
  }
  if (key == VK_RETURN) {
    // Enter starts editing a cell that is not static. In a cell being edited or a static one it
    // moves on: from the label to the value in the same row, from the value to the next row, and
    // from the last row to row 1.
    if (!GridGetActiveCell(m_hGrid, &column, &row)) return;
    GridGetCellType(m_hGrid, column, row, &m_cellType);
    // With the focus in the grid, the grid itself starts editing on Enter.
    if (!GridGetEditMode(m_hGrid) && m_cellType.kind != GRID_KIND_STATIC) {
      if (::GetFocus() != m_hGrid) GridSetEditMode(m_hGrid, TRUE);
    } else if (column == 1) GridSetActiveCell(m_hGrid, 2, row);
    else GridSetActiveCell(m_hGrid, 2, row >= rows ? 1 : row + 1);
  }
}

void CSmartPromptDlg::OnShowWindow(BOOL show, UINT status) {
  Default();
  if (show) ::SetFocus(m_hGrid);
}

// ---- the ends ----------------------------------------------------------------------------------------------

void CSmartPromptDlg::EndDatabaseWork() {
  // The destructor calls this again after OK, Cancel or Close; the flag lets AfxDaoTerm run once
  // for the one AfxDaoInit. The database must be deleted before that call, which ends the engine
  // it depends on.
  if (!g_daoReady) return;
  if (m_pDatabase) {
    if (m_pDatabase->IsOpen()) m_pDatabase->Close();
    delete m_pDatabase;
    m_pDatabase = nullptr;
  }
  AfxDaoTerm();
  g_daoReady = 0;
}

// Takes over the exception: `e` is deleted here, and the caller must not touch it again.
void CSmartPromptDlg::ShowDatabaseError(CDaoException* e) {
  MessageBox(e->m_pErrorInfo->m_strDescription, "Error", ERROR_BOX);
  e->Delete();
}

void CSmartPromptDlg::OnClose() {
  if (!m_endedByOk) m_closing = TRUE;
  EndDatabaseWork();
  g_lispResultCode = LISP_RESULT_FAILED;
  ClearPromptRowLists();
  Default();
}

void CSmartPromptDlg::OnCancel() {
  EndDatabaseWork();
  g_lispResultCode = LISP_RESULT_FAILED;
  g_promptSpecialCells.RemoveAll();
  g_promptImageLabels.RemoveAll();
  g_promptImagePaths.RemoveAll();
  g_promptFieldNames.RemoveAll();
  CIconDialog::OnCancel();
}

// ---- saving ----------------------------------------------------------------------------------------------------

std::vector<SaveRow> CSmartPromptDlg::SaveRows() const {
  // Turns the grid into save rows, one for each grid row in the same order, so that a fault's row
  // leads back to its cell. Rows past the name list are image rows, named by column 1.
  std::vector<SaveRow> rows;
  int fieldRows = g_promptFieldNames.GetSize();
  for (int row = 1; row <= RowCount(); ++row) {
    SaveRow save;
    if (row <= fieldRows) {
      save.name = g_promptFieldNames[row - 1];
      save.type = row <= static_cast<int>(g_promptFieldTypes.size()) ? g_promptFieldTypes[row - 1] : 0;
      save.required = row <= static_cast<int>(g_promptFieldRequired.size()) ? g_promptFieldRequired[row - 1] : 0;
    } else {
      save.name = GridGetText(m_hGrid, 1, row);
      save.image = true;
    }
    save.value = IsCheckBoxCell(2, row) && row <= g_promptImagePaths.GetSize() ? g_promptImagePaths[row - 1]
                                                                               : GridGetText(m_hGrid, 2, row);
    rows.push_back(save);
  }
  return rows;
}

bool CSmartPromptDlg::ReportSaveFault(const SaveFault& fault) {
  if (fault.message.IsEmpty()) return false;
  MessageBox(fault.message, "Error", ERROR_BOX);
  if (fault.row >= 0) {
    ::SetFocus(m_hGrid);
    // fault.row counts from 0 and grid rows from 1. A fault in the feature name has row -1 and
    // moves no focus.
    GridSetActiveCell(m_hGrid, 2, fault.row + 1);
    GridSetEditMode(m_hGrid, TRUE);
  }
  return true;
}

// A failure before the record is written keeps the dialog open with what was
// typed; once it is written the dialog ends.
bool CSmartPromptDlg::SaveRecord() {
  RecordToSave record;
  record.outputDatabase = TextOrEmpty(SmartPromptArgs.outputDatabase);
  record.keyField = TextOrEmpty(SmartPromptArgs.keyField);
  record.keyValue = m_keyValue;
  record.automaticKey = m_automaticKey;
  record.gisName = g_currentGisName;
  record.tableName = g_currentFeatureName;
  record.rows = SaveRows();
  for (int i = 0; i + 1 < g_promptImageLabels.GetSize(); i += 2)
    record.imageLabels.emplace_back(g_promptImageLabels[i], g_promptImageLabels[i + 1]);
  CString savedGisName, savedKey;
  try {
    WriteRecord(*m_pDatabase, record, savedGisName, &savedKey);
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
    if (m_pDatabase->IsOpen()) m_pDatabase->Close();
    return false;
  }
  // FreeKey may have added a suffix, say "1700000000-2", and the link written after the save must
  // carry the key that was stored.
  if (m_automaticKey) SetMallocText(SmartPromptArgs.keyValue, savedKey);
  g_promptSpecialCells.RemoveAll();
  g_lispResultCode = LISP_RESULT_DONE;
  SmartPromptArgs.pointDescription = ReplaceMallocString(SmartPromptArgs.pointDescription, savedGisName);
  try {
    // By now the record is stored, so a failure here is shown but the dialog still ends: a second
    // OK would save a record with an automatic key again under a new one.
    MarkCurrentLink(*m_pDatabase, TextOrEmpty(SmartPromptArgs.templatePath), g_currentGisName, g_currentFeatureName);
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
  }
  return true;
}

// Leaves "output|form" in g_formsArgument as a request when the check is on, and in either case
// stores the choice for RestoreFormChoice. Both take the text of the output box, which
// RestoreFormChoice compares with the same box on a later run.
void CSmartPromptDlg::LeaveFormsRequest() {
  bool use = m_useFormCheck.GetCheck() == BST_CHECKED;
  CString output, form;
  m_outputEdit.GetWindowText(output);
  m_formCombo.GetWindowText(form);
  if (use && !output.IsEmpty()) SetMallocText(g_formsArgument, output + "|" + form);
  WriteModuleSetting(CString(use ? "+" : "-") + output + "|" + form, SETTING_PROMPT_DIALOG_STATE);
}

void CSmartPromptDlg::OnOK() {
  // Computed cells are refilled first, so the save reads equations worked out from the latest
  // entries.
  FillSpecialCells(true, CodeContext());
  CWnd* focus = CWnd::GetFocus();
  // Enter can reach the default button from elsewhere in the dialog, because HandleKey does not
  // swallow it. Only with the focus on OK does the record get saved; otherwise the dialog stays
  // open for more entries.
  if (!focus || focus->m_hWnd != m_okButton.m_hWnd || !g_daoReady) return;
  int selection = m_featureCombo.GetCurSel();
  g_currentGisName.Empty();
  if (selection >= 0) m_featureCombo.GetLBText(selection, g_currentGisName);
  m_featureEdit.GetWindowText(g_currentFeatureName);
  if (ReportSaveFault(CheckRecordToSave(SaveRows(), g_currentFeatureName))) return;
  WriteModuleSetting(g_currentFeatureName, SETTING_CURRENT_FEATURE);
  // After a failed write the lists must stay as they are, since the open dialog still needs them.
  if (!SaveRecord()) return;
  EndDatabaseWork();
  g_promptImageLabels.RemoveAll();
  g_promptFieldNames.RemoveAll();
  g_promptImagePaths.RemoveAll();
  g_promptFieldRequired.clear();
  m_endedByOk = TRUE;
  LeaveFormsRequest();
  CIconDialog::OnOK();
}
