/*
 * Collects the choices for a shapefile import and leaves them in globals, plus two members of the
 * dialog, for the command that opened it. Start-up clears the globals and restores the last
 * database and folder; a shapefile can be picked once an output database is known. Picking one
 * checks its companion files, reads type, fields and identifiers into the controls and, for
 * points, proposes a coordinate file. That order matters, because the proposal reads the type back
 * from its label and needs the identifier kind. The OK button follows the state of the controls,
 * and the globals are filled only when it is pressed.
 */
#include "shapefile/import_dialog.h"

#include "coordfile/coord_handle.h"
#include "coordfile/crd_chooser.h"
#include "core/db/dbcheck.h"
#include "core/db/dberror.h"
#include "core/dialogs/mdb_chooser.h"
#include "core/dispatch.h"
#include "core/drawing_names.h"
#include "core/gis_settings.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "core/strings.h"
#include "mfc/filedialog.h"
#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"
#include "shapefile/shp_import.h"

namespace {

constexpr const char* TYPE_PREFIX = "Type SHP File: ";
// Must equal the length of TYPE_PREFIX, because ShapeType cuts that many characters off the label
// to get the type name back.
constexpr int TYPE_PREFIX_LENGTH = 15;
constexpr int LAYER_NAME_LENGTH = 31;
constexpr const char* NO_ACTION = "...";
constexpr const char* INVALID_SET =
    "SHP file is corrupted or SHX(DBF) files associated with it are missing!\nInvalid SHP file!";
constexpr const char* NO_DAO = "\nPlease install DAO 3.6...";
constexpr const char* WRONG_CRD_KIND =
    "Type of CRD file is not properly for process! Using this CRD some points could be lost!";

// Adds the icon and topmost flags itself, so callers pass only the buttons; the result tells which
// one was pressed.
int ShowBox(CWnd* owner, const CString& text, const char* caption, UINT flags) {
  MessageBoxRequest box;
  box.owner = owner;
  box.caption = caption;
  box.text = text;
  box.flags = flags | MB_ICONEXCLAMATION | MB_TOPMOST;
  return AfxGetUiDriver().ShowMessageBox(box);
}

CString Upper(CString text) {
  text.MakeUpper();
  return text;
}

CString TextOf(const CWnd& window) {
  CString text;
  window.GetWindowText(text);
  return text;
}

bool EndsWithShp(const CString& name) { return name.GetLength() >= 4 && Upper(name.Right(4)) == ".SHP"; }

// The file beside `path` named `name` in any letter case; empty when there is none.
CString CompanionFile(const CString& folder, const CString& name) {
  // Two spellings are tried, the name as passed and then all in lower case: ROADS.SHX, then
  // roads.shx.
  for (const char* form : {"", "lower"}) {
    CString candidate = name;
    if (*form) candidate.MakeLower();
    const CString path = folder.IsEmpty() ? candidate : folder + "/" + candidate;
    if (FileExists(path)) return path;
  }
  return CString();
}

void SelectExact(CListBox& list, const CString& text) {
  const int index = list.FindStringExact(-1, text);
  // Without a match the selection is cleared, so the list does not keep showing an entry that
  // differs from the edit.
  list.SetCurSel(index == LB_ERR ? -1 : index);
}

}  // namespace

// The three edits share UpdateOkButton, which works out readiness from the controls afresh and so
// needs no word of what changed.
BEGIN_MESSAGE_MAP(CImportShpDlg, CIconDialog)
  ON_BN_CLICKED(IDC_USE_ELEVATION, &CImportShpDlg::OnUseElevation)
  ON_EN_CHANGE(IDC_OUTPUT_DB, &CImportShpDlg::OnOutputDbChanged)
  ON_BN_CLICKED(IDC_SELECT_SHP, &CImportShpDlg::OnSelectShp)
  ON_LBN_SELCHANGE(IDC_LAYERS, &CImportShpDlg::OnLayerSelected)
  ON_LBN_SELCHANGE(IDC_TABLES, &CImportShpDlg::OnTableSelected)
  ON_EN_CHANGE(IDC_CRD_PATH, &CImportShpDlg::UpdateOkButton)
  ON_EN_CHANGE(IDC_LAYER, &CImportShpDlg::UpdateOkButton)
  ON_EN_CHANGE(IDC_TABLE, &CImportShpDlg::UpdateOkButton)
  ON_BN_CLICKED(IDC_CREATE_POINTS, &CImportShpDlg::OnCreatePoints)
  ON_BN_CLICKED(IDC_OVERWRITE_POINTS, &CImportShpDlg::OnOverwritePoints)
  ON_BN_CLICKED(IDC_SELECT_MDB, &CImportShpDlg::OnSelectMdb)
  ON_BN_CLICKED(IDC_SELECT_CRD, &CImportShpDlg::OnSelectCrd)
END_MESSAGE_MAP()

CImportShpDlg::CImportShpDlg(CWnd* parent) : CIconDialog(IDD_IMPORT_SHP, parent) {}

// Only ties the members to their controls; no values are transferred here, and the handlers read
// the texts through TextOf.
void CImportShpDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_ELEVATION_FIELD, m_elevationField);
  DDX_Control(dx, IDC_USE_ELEVATION, m_useElevation);
  DDX_Control(dx, IDC_OVERWRITE_POINTS, m_overwritePoints);
  DDX_Control(dx, IDC_SELECT_CRD, m_selectCrd);
  DDX_Control(dx, IDC_CREATE_POINTS, m_createPoints);
  DDX_Control(dx, IDOK, m_ok);
  DDX_Control(dx, IDC_SHAPE_TYPE, m_shapeType);
  DDX_Control(dx, IDC_TABLES, m_tables);
  DDX_Control(dx, IDC_LAYERS, m_layers);
  DDX_Control(dx, IDC_TABLE, m_table);
  DDX_Control(dx, IDC_OUTPUT_DB, m_outputDb);
  DDX_Control(dx, IDC_CRD_PATH, m_crdPath);
  DDX_Control(dx, IDC_LAYER, m_layer);
  DDX_Control(dx, IDC_SHP_PATH, m_shpPath);
  DDX_Control(dx, IDC_SELECT_SHP, m_selectShp);
}

BOOL CImportShpDlg::OnInitDialog() {
  // Must come first: the base class runs DoDataExchange, and until then the control members have
  // no windows.
  CIconDialog::OnInitDialog();
  // After Cancel these stay empty, apart from the template path set below, which is how
  // ImportShpCommand sees that nothing was chosen.
  for (CString* text : {&g_importOutputDb, &g_importTemplateDb, &g_importCrdPath, &g_importTable, &g_importLayer,
                        &g_importShpPath, &g_importShapeType})
    text->Empty();
  g_importOverwritePoints = 0;
  g_importReplaceCrd = 0;
  g_shpIdsAlphanumeric = 0;
  // Paths come only from the choosers, so they cannot be typed.
  for (CEdit* edit : {&m_shpPath, &m_crdPath, &m_outputDb}) edit->SetReadOnly(TRUE);
  // The coordinate file button waits for a point shapefile, the shapefile button for an output
  // database.
  m_selectCrd.EnableWindow(FALSE);
  m_selectShp.EnableWindow(FALSE);
  for (CWnd* hidden : {static_cast<CWnd*>(&m_createPoints), static_cast<CWnd*>(&m_overwritePoints),
                       static_cast<CWnd*>(&m_useElevation), static_cast<CWnd*>(&m_elevationField)})
    hidden->ShowWindow(SW_HIDE);
  m_ok.SetWindowText(NO_ACTION);
  m_ok.EnableWindow(FALSE);
  g_importShpFolder = ReadModuleSetting(SETTING_SHP_FOLDER);
  if (g_importShpFolder.IsEmpty()) GetLispVariable(g_importShpFolder, "tmpdir$");
  const std::string settings = GisSettingsPath();
  CString output;
  // The GIS settings take precedence over the module's own setting for the output database. The
  // template comes from them alone; without them it stays empty and ImportShpCommand asks for the
  // settings.
  if (!settings.empty()) {
    g_importTemplateDb = ReadGisSettingLine(settings, SETTING_TEMPLATE_MDB);
    output = ReadGisSettingLine(settings, SETTING_OUTPUT_DB);
  }
  if (output.IsEmpty()) output = ReadModuleSetting(SETTING_OUTPUT_DB);
  // A remembered database that has since been moved or deleted counts as none.
  if (!output.IsEmpty() && !FileExists(output)) output.Empty();
  m_outputDb.SetWindowText(output);
  OnOutputDbChanged();
  ListTables(output);
  // Passing 1 restarts the walk through the layer table, 0 continues it. Each returned list
  // belongs to the caller, so the name (group 2) is copied into the list box before the list is
  // released.
  for (resbuf* layer = acdbTblNext("LAYER", 1); layer; layer = acdbTblNext("LAYER", 0)) {
    const resbuf* name = FindResbuf(layer, 2);
    if (name && name->resval.rstring) m_layers.AddString(Upper(name->resval.rstring));
    acutRelRb(layer);
  }
  m_shapeType.SetWindowText("");
  m_layers.EnableWindow(FALSE);
  m_layer.SetReadOnly(TRUE);
  return TRUE;
}

// Only appends to the list box, so a caller that changes the database must empty the list first.
// Without the engine or a path the list stays as it is.
void CImportShpDlg::ListTables(const CString& database) {
  if (!IsDaoEngineInstalled("3.6")) {
    acutPrintf("%s", NO_DAO);
    return;
  }
  if (database.IsEmpty()) return;
  CDaoDatabase db;
  try {
    db.Open(database, FALSE, FALSE, "");
    for (const CString& table : UserTableNames(db)) m_tables.AddString(table);
    db.Close();
  } catch (CDaoException* e) {
    // The text is taken before Delete, which destroys the exception and its error info.
    ShowBox(this, e->m_pErrorInfo->m_strDescription, "Error", MB_OK);
    e->Delete();
  }
}

void CImportShpDlg::OnOutputDbChanged() {
  if (!TextOf(m_outputDb).IsEmpty()) m_selectShp.EnableWindow(TRUE);
}

void CImportShpDlg::OnSelectMdb() {
  CNewOrExistingMdbDlg chooser(this);
  chooser.m_mode = MDB_CHOOSER_OUTPUT;
  // No dialog, no path or a closed chooser: each leaves the current database and its tables in
  // place.
  if (chooser.DoModal() == -1 || chooser.m_resultPath.IsEmpty() || g_mdbChooserClosed) return;
  m_outputDb.SetWindowText(chooser.m_resultPath);
  OnOutputDbChanged();
  // Stored in both places, because OnInitDialog looks in the GIS settings first and falls back to
  // the module's setting.
  WriteModuleSetting(chooser.m_resultPath, SETTING_OUTPUT_DB);
  SetGisSetting(SETTING_OUTPUT_DB, chooser.m_resultPath);
  m_tables.ResetContent();
  ListTables(chooser.m_resultPath);
}

// The label is the only store of the type. An empty label, or one with nothing after the prefix,
// gives an empty type.
CString CImportShpDlg::ShapeType() const {
  const CString label = TextOf(m_shapeType);
  return label.GetLength() > TYPE_PREFIX_LENGTH ? label.Mid(TYPE_PREFIX_LENGTH) : CString();
}

// Reads the set's type, fields, identifier kind and table name into the
// controls; false when the .shp and the .dbf disagree on the record count.
bool CImportShpDlg::InspectShapefile(const CString& path, const CString& baseName) {
  const std::string shpPath = path.str();
  ShpHandle* shp = ShpOpen(shpPath.c_str(), "rb");
  // Replaces the last three characters of the path, which must therefore be the extension. The
  // .dbf is opened only after the .shp, so on failure only the .shp can need closing.
  DbfHandle* dbf = shp ? DbfOpen((shpPath.substr(0, shpPath.size() - 3) + "dbf").c_str(), "rb") : nullptr;
  if (!shp || !dbf) {
    if (shp) ShpClose(shp);
    return true;
  }
  int32_t records = 0, type = 0;
  ShpGetInfo(shp, &records, &type, nullptr, nullptr);
  // Shapes and attribute rows belong together by position, so the pairing holds only when both
  // files have the same number of records.
  const bool agree = records == dbf->recordCount;
  if (agree) {
    // Clears what an earlier shapefile left behind before the new one fills the controls.
    dbfFieldNames.clear();
    m_useElevation.SetCheck(BST_UNCHECKED);
    m_elevationField.EnableWindow(TRUE);
    m_elevationField.ResetContent();
    m_useElevation.ShowWindow(SW_HIDE);
    m_elevationField.ShowWindow(SW_HIDE);
    const CString typeName = ShapeTypeName(type);
    const bool points = IsPointTypeName(typeName);
    m_layers.EnableWindow(points ? FALSE : TRUE);
    m_layer.SetReadOnly(points ? TRUE : FALSE);
    // Points go into a coordinate file, so a layer left from an earlier polyline set is removed.
    // Other types get the file name as layer when it is a valid object name; otherwise the edit
    // keeps its text.
    if (points) {
      m_layers.SetCurSel(-1);
      m_layer.SetWindowText("");
    } else if (IsValidObjectName(baseName.str())) {
      m_layer.SetWindowText(baseName);
      SelectExact(m_layers, baseName);
    }
    m_shapeType.SetWindowText(TYPE_PREFIX + typeName);
    int keyField = -1, tableField = -1;
    for (int field = 0; field < DbfGetFieldCount(dbf); ++field) {
      // A dBASE field name has at most 10 characters, so 12 bytes hold it with its terminator.
      char name[12] = {};
      // Only text fields can serve as PT_ID or GIS_KEY; a numeric PT_ID leaves keyField at -1 and
      // the identifiers count as numeric.
      const bool text = DbfGetFieldInfo(dbf, field, name, nullptr, nullptr) == DBF_STRING;
      dbfFieldNames.push_back(name);
      if (text && Upper(name) == "PT_ID") keyField = field;
      if (text && Upper(name) == "GIS_KEY") tableField = field;
    }
    // One identifier with a character other than a digit, such as "A12", settles the kind and ends
    // the scan. Empty identifiers do not count as alphanumeric.
    for (int32_t record = 0; keyField >= 0 && record < records && !g_shpIdsAlphanumeric; ++record) {
      const char* id = DbfReadStringAttribute(dbf, record, keyField);
      if (id && std::string(id).find_first_not_of("0123456789") != std::string::npos) g_shpIdsAlphanumeric = 1;
    }
    // The first non-empty GIS_KEY value names the table for the whole set.
    CString table;
    for (int32_t record = 0; tableField >= 0 && record < records && table.IsEmpty(); ++record)
      if (const char* text = DbfReadStringAttribute(dbf, record, tableField)) table = text;
    // A table named by the data is fixed: the edit turns read-only and the list is disabled.
    // Otherwise the user chooses, with the file name as proposal when it is a valid name.
    m_tables.EnableWindow(table.IsEmpty() ? TRUE : FALSE);
    m_table.SetReadOnly(table.IsEmpty() ? FALSE : TRUE);
    if (!table.IsEmpty()) {
      m_table.SetWindowText(table);
    } else if (IsValidObjectName(baseName.str())) {
      m_table.SetWindowText(baseName);
      SelectExact(m_tables, baseName);
    }
    // Z types carry an elevation in each vertex; for the others a field of the .dbf can supply it.
    if (!(type == SHPT_POINTZ || type == SHPT_ARCZ || type == SHPT_POLYGONZ) && !dbfFieldNames.empty()) {
      for (const CString& name : dbfFieldNames) m_elevationField.AddString(name);
      m_useElevation.ShowWindow(SW_SHOW);
      m_elevationField.ShowWindow(SW_SHOW);
      m_elevationField.SetCurSel(0);
      // The first field is preselected, but the list stays disabled until OnUseElevation sees the
      // box ticked.
      m_elevationField.EnableWindow(FALSE);
    }
  }
  DbfClose(dbf);
  ShpClose(shp);
  return agree;
}

void CImportShpDlg::OnSelectShp() {
  // InspectShapefile only raises this flag, so it has to be cleared before a new set is read.
  g_shpIdsAlphanumeric = 0;
  CFileDialog dialog(TRUE, "*.shp", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "ArcView Shape File (*.shp)|*.shp||",
                     this);
  // The dialog keeps only a pointer to this text, so the global must not change until DoModal
  // returns.
  if (!g_importShpFolder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = g_importShpFolder;
  if (dialog.DoModal() == IDOK) {
    const CString path = dialog.GetPathName();
    const CString folder = GetFolderOfPath(path);
    // The upper-cased name without extension also becomes the proposed layer and table: roads.shp
    // gives ROADS.
    CString baseName = Upper(dialog.GetFileName());
    if (EndsWithShp(baseName)) baseName = baseName.Left(baseName.GetLength() - 4);
    // Checked before any control changes, so a set without its companions leaves the previous
    // choice standing.
    if (CompanionFile(folder, baseName + ".SHX").IsEmpty() || CompanionFile(folder, baseName + ".DBF").IsEmpty()) {
      ShowBox(this, INVALID_SET, "Alert", MB_OK);
      UpdateOkButton();
      return;
    }
    m_shpPath.SetWindowText(path);
    // Emptied so that a table from the previous shapefile cannot remain; InspectShapefile proposes
    // a new one.
    m_table.SetWindowText("");
    g_importShpFolder = folder;
    WriteModuleSetting(folder, SETTING_SHP_FOLDER);
    if (!InspectShapefile(path, baseName)) {
      ShowBox(this, INVALID_SET, "Alert", MB_OK);
      UpdateOkButton();
      return;
    }
  }
  g_crdFileTypeText = g_shpIdsAlphanumeric ? "File type> Alphanumerical .CRD" : "File type> Numerical .CRD";
  // Runs after InspectShapefile, which sets the type label and the identifier kind used there.
  if (!TextOf(m_shpPath).IsEmpty()) ProposeCoordFile();
  UpdateOkButton();
}

void CImportShpDlg::ProposeCoordFile() {
  // Polylines use no coordinate file, so its path and both point options are reset, not just
  // hidden; OnOK reads the boxes whether they show or not.
  if (!IsPointTypeName(ShapeType())) {
    m_crdPath.SetWindowText("");
    m_selectCrd.EnableWindow(FALSE);
    for (CButton* box : {&m_createPoints, &m_overwritePoints}) {
      box->SetCheck(BST_UNCHECKED);
      box->ShowWindow(SW_HIDE);
    }
    return;
  }
  m_selectCrd.EnableWindow(TRUE);
  m_createPoints.SetWindowText("Create Ne&w Points in CRD File");
  m_overwritePoints.SetWindowText("Over&write Points in CRD File");
  m_createPoints.ShowWindow(SW_SHOW);
  m_overwritePoints.ShowWindow(SW_SHOW);
  // Any other stored value, also an empty one, selects overwriting.
  const bool create = ReadModuleSetting(SETTING_SHP_IMPORT_MODE) == "1";
  m_createPoints.SetCheck(create ? BST_CHECKED : BST_UNCHECKED);
  m_overwritePoints.SetCheck(create ? BST_UNCHECKED : BST_CHECKED);
  const CString shp = TextOf(m_shpPath);
  // The proposal keeps the folder's letter case; only the name is upper-cased.
  CString name = Upper(shp.Mid(GetFolderOfPath(shp).GetLength()));
  // The name was cut off right behind the folder, so joining the two needs no extra separator:
  // /data/roads.shp gives /data/ROADS.CRD.
  if (EndsWithShp(name)) name = name.Left(name.GetLength() - 4) + ".CRD";
  const CString proposal = GetFolderOfPath(shp) + name;
  g_importReplaceCrd = 0;
  if (FileExists(proposal)) {
    const CString question = proposal + " already exist!\nDo you want to replace it?";
    // On No the existing file is kept and opened just to read its format, so that a numeric file
    // chosen for alphanumeric identifiers brings a warning.
    if (ShowBox(this, question, "Alert", MB_YESNO) == IDYES) {
      g_importReplaceCrd = 1;
    } else if (g_coordFile.OpenCoordFile(proposal, 0, COORD_FORMAT_NONE)) {
      if (g_coordFile.GetCoordFormat() == COORD_FORMAT_NUMERIC_CRD && g_shpIdsAlphanumeric)
        ShowBox(this, WRONG_CRD_KIND, "Error", MB_OK);
      g_coordFile.CloseCoordFile();
    }
  }
  // The proposal is entered whatever the answer was; g_importReplaceCrd carries the decision.
  m_crdPath.SetWindowText(proposal);
  WriteModuleSetting(GetFolderOfPath(shp), SETTING_CRD_FILE);
}

void CImportShpDlg::OnSelectCrd() {
  // The chooser hands back its result through these globals, so they are cleared first; an empty
  // path afterwards means that nothing was picked.
  g_chosenCrdPath.Empty();
  g_chosenCrdIsNew = 0;
  CNewOrExistingCrdDlg chooser(this);
  chooser.DoModal();
  if (g_chosenCrdPath.IsEmpty()) return;
  // A newly named file is handled like one to be replaced, which also overrides an earlier answer
  // in ProposeCoordFile.
  g_importReplaceCrd = g_chosenCrdIsNew;
  m_crdPath.SetWindowText(g_chosenCrdPath);
  UpdateOkButton();
}

// Together with OnOverwritePoints this lets at most one box be ticked. Unticking one does not tick
// the other, so both can be off.
void CImportShpDlg::OnCreatePoints() {
  if (m_createPoints.GetCheck() == BST_CHECKED) m_overwritePoints.SetCheck(BST_UNCHECKED);
}

void CImportShpDlg::OnOverwritePoints() {
  if (m_overwritePoints.GetCheck() == BST_CHECKED) m_createPoints.SetCheck(BST_UNCHECKED);
}

void CImportShpDlg::OnUseElevation() {
  m_elevationField.EnableWindow(m_useElevation.GetCheck() == BST_CHECKED ? TRUE : FALSE);
}

void CImportShpDlg::OnLayerSelected() {
  const int index = m_layers.GetCurSel();
  // The change notice can arrive without a selected entry; the edit then keeps its text.
  if (index == LB_ERR) return;
  CString layer;
  m_layers.GetText(index, layer);
  m_layer.SetWindowText(layer);
  UpdateOkButton();
}

void CImportShpDlg::OnTableSelected() {
  const int index = m_tables.GetCurSel();
  if (index == LB_ERR) return;
  CString table;
  m_tables.GetText(index, table);
  m_table.SetWindowText(table);
  UpdateOkButton();
}

// A table is needed in every case; points also need a coordinate file, all other types a valid
// layer name. While something is missing the button shows "..." and is disabled.
void CImportShpDlg::UpdateOkButton() {
  const CString layer = TextOf(m_layer), table = TextOf(m_table), type = ShapeType();
  const bool hasLayer = IsValidObjectName(layer.str()) != 0;
  const bool hasTable = IsValidObjectName(table.str()) != 0;
  const bool points = IsPointTypeName(type);
  const bool ready = hasTable && (points ? !TextOf(m_crdPath).IsEmpty() : hasLayer);
  m_ok.SetWindowText(!ready ? NO_ACTION : points ? "&Import SHP into a CRD File" : "Import &Polylin&es from SHP");
  m_ok.EnableWindow(ready ? TRUE : FALSE);
}

// Only the OK button ends the dialog: Enter in an edit or a list does nothing.
void CImportShpDlg::OnOK() {
  CWnd* focus = GetFocus();
  if (!focus || focus != GetDlgItem(IDOK)) return;
  g_importShapeType = ShapeType();
  g_importOutputDb = TextOf(m_outputDb);
  g_importCrdPath = TextOf(m_crdPath);
  g_importShpPath = TextOf(m_shpPath);
  g_importTable = TextOf(m_table);
  if (IsPointTypeName(g_importShapeType)) {
    // Points have no layer; the dash fills the global, and createLayer keeps its value.
    g_importLayer = "-";
  } else {
    // Cut before the comparison, so the name looked up is the one that will be used. The list
    // holds the drawing's layers, and a name not among them, letter case aside, sets createLayer.
    g_importLayer = TextOf(m_layer).Left(LAYER_NAME_LENGTH);
    bool known = false;
    for (int i = 0; i < m_layers.GetCount() && !known; ++i) {
      CString entry;
      m_layers.GetText(i, entry);
      known = entry.CompareNoCase(g_importLayer) == 0;
    }
    createLayer = known ? 0 : 1;
  }
  // With neither box ticked, as for polylines, an empty mode is stored and g_importOverwritePoints
  // keeps the 0 from OnInitDialog.
  CString mode;
  if (m_createPoints.GetCheck() == BST_CHECKED) {
    mode = "1";
    g_importOverwritePoints = 0;
  } else if (m_overwritePoints.GetCheck() == BST_CHECKED) {
    mode = "0";
    g_importOverwritePoints = 1;
  }
  WriteModuleSetting(mode, SETTING_SHP_IMPORT_MODE);
  // Finds the end of the list, so entries already there stay in front. The four texts follow in a
  // fixed order: coordinate file, template, output database, table.
  resbuf* tail = g_shpImportList;
  while (tail && tail->rbnext) tail = tail->rbnext;
  for (const CString& text : {g_importCrdPath, ReadModuleSetting(SETTING_TEMPLATE_MDB),
                              ReadModuleSetting(SETTING_OUTPUT_DB), g_importTable}) {
    // Linked behind the last item, or made the head when the list was empty.
    resbuf* item = acutNewRb(RTSTR);
    item->resval.rstring = ReplaceMallocString(nullptr, text);
    (tail ? tail->rbnext : g_shpImportList) = item;
    tail = item;
  }
  // Counts only when the controls are shown and the box is ticked; otherwise elevationField keeps
  // its earlier value. A list without a selection gives -1.
  if (m_useElevation.IsWindowVisible() && m_useElevation.GetCheck() == BST_CHECKED &&
      m_elevationField.IsWindowVisible() && m_elevationField.IsWindowEnabled())
    elevationField = m_elevationField.GetCurSel() == CB_ERR ? -1 : m_elevationField.GetCurSel();
  // Comes last, after every control has been read, because it ends the dialog.
  CIconDialog::OnOK();
}
