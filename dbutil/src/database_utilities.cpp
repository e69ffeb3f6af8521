/*
 * Runs the modal dialog that imports note and ASCII files into an output database and previews,
 * renames and deletes its tables. A main view with the table list gives way to a feature view with
 * a tree once a note file has been read. The label, the two name boxes, the list and the tree hold
 * the working state, and commands read it back from them, while the imported records wait in
 * g_noteRecords. Choosing a table clears the current feature and the reverse, which also sets the
 * preview mode. One CDaoDatabase object is shared: an operation closes it, opens it, works and
 * closes it again.
 */
#include "dbutil/database_utilities.h"

#include <algorithm>
#include <ctime>

#include "arx/ads.h"
#include "base/text.h"
#include "core/db/dbcheck.h"
#include "core/dialogs/common_dialogs.h"
#include "core/dispatch.h"
#include "core/drawing_names.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "dbutil/maintenance.h"
#include "dbutil/note_file.h"
#include "dbutil/note_import.h"

namespace {

constexpr const char* CANNOT_CREATE_DIALOG = "\n\nError: cannot create dialog box. Resource not found.";
constexpr const char* DIALOG_TITLE = "Database File Utilities";
constexpr UINT ERROR_BOX = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
constexpr UINT TREE_BITMAP = 163;
constexpr int TREE_IMAGE_WIDTH = 24;
constexpr COLORREF TREE_MASK = RGB(255, 0, 0);
// The image also marks the kind of a tree item: TakeFeatureFromTreeItem accepts a name only from
// an item with this image.
constexpr int FEATURE_IMAGE = 0;
constexpr int FIELD_IMAGE = 1;

using Dlg = CDatabaseFileUtilitiesDlg;
// Controls in neither list, such as the database label and IDOK, stay visible in both views. A new
// control that belongs to one view has to be entered in its list, or it will not switch.
const int MAIN_VIEW[] = {
    IDC_UTILITIES_IMPORT_NOTE,   IDC_UTILITIES_IMPORT_COLLECTOR, IDC_UTILITIES_IMPORT_ASCII,
    IDC_UTILITIES_OPEN_DATABASE, IDC_UTILITIES_NEW_DATABASE,     IDC_UTILITIES_FORMAT_97,
    IDC_UTILITIES_FORMAT_2000,   IDC_UTILITIES_PREVIEW_TABLE,    IDC_UTILITIES_RENAME_TABLE,
    IDC_UTILITIES_DELETE_TABLE,  IDC_UTILITIES_CURRENT_TABLE,    IDC_UTILITIES_CURRENT_TABLE_CAPTION,
    IDC_UTILITIES_LIST_TABLES};
const int FEATURE_VIEW[] = {IDC_UTILITIES_FEATURES_LABEL,       IDC_UTILITIES_CURRENT_FEATURE_CAPTION,
                            IDC_UTILITIES_CURRENT_FEATURE,      IDC_UTILITIES_FEATURE_TREE,
                            IDC_UTILITIES_CURRENT_FILE_CAPTION, IDC_UTILITIES_CURRENT_FILE,
                            IDC_UTILITIES_IMPORT_FEATURES,      IDC_UTILITIES_PREVIEW_FEATURE};

// The remembered database: setting 24, else setting 2, when it names a file.
CString RememberedDatabase() {
  for (int id : {SETTING_UTILITIES_MDB, SETTING_OUTPUT_DB}) {
    const CString path = ReadModuleSetting(id);
    if (!path.IsEmpty() && FileExists(path)) return path;
  }
  return CString();
}

// The feature of a root of the tree: between ">>" and the first ".GIS:".
CString FeatureOfRootText(const CString& text) {
  // ">>VALVE.GIS: 6 points >> 1-6" loses its first two characters and is cut at ".GIS:", which
  // leaves VALVE.
  CString name = text.Mid(2);
  const int end = name.Find(".GIS:");
  if (end >= 0) name = name.Left(end);
  return UpperCopy(name);
}

CString LocalTimeText() {
  const time_t now = std::time(nullptr);
  struct tm local {};
  char text[128] = "";
  // The text stays empty when the time cannot be converted.
  if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDatabaseFileUtilitiesDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_WM_PAINT()
  ON_BN_CLICKED(IDC_UTILITIES_IMPORT_NOTE, &CDatabaseFileUtilitiesDlg::OnImportNoteFile)
  ON_BN_CLICKED(IDC_UTILITIES_IMPORT_COLLECTOR, &CDatabaseFileUtilitiesDlg::OnImportCollectorFile)
  ON_BN_CLICKED(IDC_UTILITIES_IMPORT_ASCII, &CDatabaseFileUtilitiesDlg::OnImportAscii)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_UTILITIES_NEW_DATABASE, &CDatabaseFileUtilitiesDlg::OnNewDatabase)
  ON_BN_CLICKED(IDC_UTILITIES_OPEN_DATABASE, &CDatabaseFileUtilitiesDlg::OnOpenDatabase)
  ON_BN_CLICKED(IDC_UTILITIES_IMPORT_FEATURES, &CDatabaseFileUtilitiesDlg::OnImportFeatures)
  ON_BN_CLICKED(IDC_UTILITIES_FORMAT_97, &CDatabaseFileUtilitiesDlg::On97)
  ON_BN_CLICKED(IDC_UTILITIES_FORMAT_2000, &CDatabaseFileUtilitiesDlg::On2000)
  ON_LBN_SELCHANGE(IDC_UTILITIES_LIST_TABLES, &CDatabaseFileUtilitiesDlg::OnTableListSelChange)
  ON_NOTIFY(TVN_SELCHANGED, IDC_UTILITIES_FEATURE_TREE, &CDatabaseFileUtilitiesDlg::OnTreeSelChanged)
  ON_EN_UPDATE(IDC_UTILITIES_CURRENT_FEATURE, &CDatabaseFileUtilitiesDlg::OnFeatureEditUpdate)
  ON_EN_UPDATE(IDC_UTILITIES_CURRENT_TABLE, &CDatabaseFileUtilitiesDlg::OnTableEditUpdate)
  ON_BN_CLICKED(IDC_UTILITIES_PREVIEW_FEATURE, &CDatabaseFileUtilitiesDlg::OnPreviewFeature)
  ON_NOTIFY(NM_SETFOCUS, IDC_UTILITIES_FEATURE_TREE, &CDatabaseFileUtilitiesDlg::OnTreeSetFocus)
  ON_BN_CLICKED(IDC_UTILITIES_PREVIEW_TABLE, &CDatabaseFileUtilitiesDlg::OnPreviewTable)
  ON_BN_CLICKED(IDC_UTILITIES_DELETE_TABLE, &CDatabaseFileUtilitiesDlg::OnDeleteTable)
  ON_BN_CLICKED(IDC_UTILITIES_RENAME_TABLE, &CDatabaseFileUtilitiesDlg::OnRenameTable)
END_MESSAGE_MAP()

CDatabaseFileUtilitiesDlg::CDatabaseFileUtilitiesDlg(CWnd* parent) : CIconDialog(IDD_DATABASE_UTILITIES, parent) {}

// m_database is made right after AfxDaoInit in OnInitDialog, so it also tells whether DAO was
// started. A dialog that never got that far must not call AfxDaoTerm, and the database has to be
// closed before DAO is shut down.
CDatabaseFileUtilitiesDlg::~CDatabaseFileUtilitiesDlg() {
  if (!m_database) return;
  CloseDatabase();
  AfxDaoTerm();
}

void CDatabaseFileUtilitiesDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_UTILITIES_RENAME_TABLE, m_renameButton);
  DDX_Control(dx, IDC_UTILITIES_DELETE_TABLE, m_deleteButton);
  DDX_Control(dx, IDC_UTILITIES_PREVIEW_TABLE, m_previewTableButton);
  DDX_Control(dx, IDC_UTILITIES_IMPORT_FEATURES, m_importFeaturesButton);
  DDX_Control(dx, IDC_UTILITIES_PREVIEW_FEATURE, m_previewFeatureButton);
  DDX_Control(dx, IDC_UTILITIES_FORMAT_97, m_format97Check);
  DDX_Control(dx, IDC_UTILITIES_FORMAT_2000, m_format2000Check);
  DDX_Control(dx, IDC_UTILITIES_PROGRESS, m_progress);
  DDX_Control(dx, IDC_UTILITIES_CURRENT_TABLE, m_tableEdit);
  DDX_Control(dx, IDC_UTILITIES_LIST_TABLES, m_tableList);
  DDX_Control(dx, IDC_UTILITIES_IMPORT_NOTE, m_importNoteButton);
  DDX_Control(dx, IDC_UTILITIES_DATABASE_LABEL, m_databaseLabel);
  DDX_Control(dx, IDC_UTILITIES_FEATURE_TREE, m_featureTree);
  DDX_Control(dx, IDC_UTILITIES_CURRENT_FEATURE, m_featureEdit);
  DDX_Control(dx, IDC_UTILITIES_CURRENT_FILE, m_fileLabel);
}

BOOL CDatabaseFileUtilitiesDlg::OnInitDialog() {
  // The control members are attached through DoDataExchange during the base initialisation, so
  // they can be used only after this call.
  CIconDialog::OnInitDialog();
  CString temporaryFolder;
  GetLispVariable(temporaryFolder, "tmpdir$");
  const CString noteFile = ReadModuleSetting(SETTING_NOTE_FILE);
  // Only a remembered file with one of these endings gives the start folder for the import
  // dialogs; otherwise the temporary folder does.
  if (base::EndsWithIgnoringCase(noteFile.str(), ".NOT") || base::EndsWithIgnoringCase(noteFile.str(), ".VTT") ||
      base::EndsWithIgnoringCase(noteFile.str(), ".TXT"))
    m_noteFolder = GetFolderOfPath(noteFile);
  if (m_noteFolder.IsEmpty()) m_noteFolder = temporaryFolder;
  m_databaseFolder = temporaryFolder;

  // The user cannot type into these two boxes; code fills them from the table list, the tree and a
  // rename.
  m_featureEdit.SetReadOnly(TRUE);
  m_tableEdit.SetReadOnly(TRUE);
  m_deleteButton.EnableWindow(FALSE);
  m_renameButton.EnableWindow(FALSE);
  m_selectedTreeItem = nullptr;
  m_treeImages.Create(TREE_BITMAP, TREE_IMAGE_WIDTH, 1, TREE_MASK);
  m_featureTree.SetImageList(&m_treeImages, 0);

  // Has to come before FillTableList opens a database; the destructor makes the matching
  // AfxDaoTerm call.
  AfxDaoInit();
  m_database = std::make_unique<CDaoDatabase>();
  const CString remembered = RememberedDatabase();
  if (!remembered.IsEmpty()) {
    m_databaseFolder = GetFolderOfPath(remembered);
    m_databaseLabel.SetWindowText(remembered);
    FillTableList(remembered);
  }

  const CString format = ReadModuleSetting(SETTING_NEW_MDB_FORMAT);
  ShowFeatureView(FALSE);
  SetDlgItemText(IDOK, "&Quit");
  (format == "2000" ? m_format2000Check : m_format97Check).SetCheck(BST_CHECKED);
  m_progress.ShowWindow(SW_HIDE);
  UpdateImportButtons();
  if (m_tableList.GetCount() > 0) {
    // SetCurSel sends no selection message, so the first table is made current by hand. That also
    // enables the delete, rename and preview buttons.
    m_tableList.SetCurSel(0);
    CString first;
    m_tableList.GetText(0, first);
    SetCurrentTable(first);
  } else {
    m_previewTableButton.EnableWindow(FALSE);
  }
  m_previewFeatureButton.EnableWindow(FALSE);
  return TRUE;
}

// ---- views -------------------------------------------------------------------------------

void CDatabaseFileUtilitiesDlg::ShowMainView(BOOL show) {
  for (int id : MAIN_VIEW) GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDatabaseFileUtilitiesDlg::ShowFeatureView(BOOL show) {
  for (int id : FEATURE_VIEW) {
    // The tree's heading is the tables' label; its own stays hidden.
    if (show && id == IDC_UTILITIES_FEATURES_LABEL) continue;
    GetDlgItem(id)->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}

void CDatabaseFileUtilitiesDlg::LeaveFeatureView() {
  // Only the display changes here: the tree and g_noteRecords keep what the last import put there.
  m_featureView = 0;
  ShowMainView(TRUE);
  ShowFeatureView(FALSE);
  SetDlgItemText(IDOK, "&Quit");
  SetWindowText(DIALOG_TITLE);
  // The focus may have been on a control that is hidden now.
  m_importNoteButton.SetFocus();
}

void CDatabaseFileUtilitiesDlg::OnOK() {
  CWnd* focus = GetFocus();
  if (!focus) return;
  // IDOK is "Exit" in the feature view and "Quit" in the main one. With the focus on the button
  // the feature view only steps back to the main view; an IDOK that arrives while another control
  // has the focus ends the dialog from either view.
  if (focus == GetDlgItem(IDOK)) {
    if (m_featureView == 1) {
      LeaveFeatureView();
      return;
    }
    CloseDatabase();
  }
  g_noteRecords.RemoveAll();
  CIconDialog::OnOK();
}

void CDatabaseFileUtilitiesDlg::OnCancel() {
  // Escape in the feature view goes back one step and does not end the dialog.
  if (m_featureView == 1) {
    LeaveFeatureView();
    return;
  }
  CIconDialog::OnCancel();
}

void CDatabaseFileUtilitiesDlg::OnClose() {
  CloseDatabase();
  g_noteRecords.RemoveAll();
  // Ends the dialog directly and not through OnCancel, so closing the window works from the
  // feature view too.
  EndDialog(IDCANCEL);
}

void CDatabaseFileUtilitiesDlg::OnShowWindow(BOOL show, UINT status) {
  CIconDialog::OnShowWindow(show, status);
  if (!show) return;
  m_importNoteButton.SetFocus();
  // An empty feature only disables its preview button; the table that OnInitDialog made current
  // stays.
  SetCurrentFeature("");
}

// ---- the current table and feature -------------------------------------------------

CString CDatabaseFileUtilitiesDlg::ItemText(int id) const {
  CString text;
  GetDlgItemText(id, text);
  return text;
}

CString CDatabaseFileUtilitiesDlg::DatabaseLabel() const { return ItemText(IDC_UTILITIES_DATABASE_LABEL); }

void CDatabaseFileUtilitiesDlg::SetCurrentTable(const CString& table) {
  m_tableEdit.SetWindowText(table);
  // Called directly, so that the buttons and the feature box agree with the new table when this
  // returns.
  OnTableEditUpdate();
}

void CDatabaseFileUtilitiesDlg::SetCurrentFeature(const CString& feature) {
  m_featureEdit.SetWindowText(feature);
  OnFeatureEditUpdate();
}

// This handler and OnFeatureEditUpdate clear each other's box through the setters. The recursion
// ends because a handler whose own box is empty does not touch the other box; changing that rule
// would make them call each other without end.
void CDatabaseFileUtilitiesDlg::OnTableEditUpdate() {
  const bool hasTable = !ItemText(IDC_UTILITIES_CURRENT_TABLE).IsEmpty();
  m_deleteButton.EnableWindow(hasTable);
  m_renameButton.EnableWindow(hasTable);
  if (hasTable) {
    SetCurrentFeature("");
    const bool hasDatabase = !DatabaseLabel().IsEmpty();
    m_previewTableButton.EnableWindow(hasDatabase);
    if (hasDatabase) {
      m_previewFeatureButton.EnableWindow(FALSE);
      m_previewMode = PREVIEW_TABLE;
    }
  }
  // Reached with an empty table box. If a feature is current, the table was cleared in its favour
  // and OnFeatureEditUpdate sets the buttons; only with both boxes empty is there nothing to
  // preview.
  if (!hasTable && ItemText(IDC_UTILITIES_CURRENT_FEATURE).IsEmpty()) {
    m_previewFeatureButton.EnableWindow(FALSE);
    m_previewTableButton.EnableWindow(FALSE);
  }
}

void CDatabaseFileUtilitiesDlg::OnFeatureEditUpdate() {
  if (ItemText(IDC_UTILITIES_CURRENT_FEATURE).IsEmpty()) {
    m_previewFeatureButton.EnableWindow(FALSE);
    return;
  }
  // SetCurrentTable changes the box alone, so the highlight in the list is removed separately.
  m_tableList.SetCurSel(-1);
  SetCurrentTable("");
  const bool hasDatabase = !DatabaseLabel().IsEmpty();
  m_previewFeatureButton.EnableWindow(hasDatabase);
  if (hasDatabase) {
    m_previewTableButton.EnableWindow(FALSE);
    m_previewMode = PREVIEW_FEATURE;
  }
}

void CDatabaseFileUtilitiesDlg::OnTableListSelChange() {
  const int selected = m_tableList.GetCurSel();
  if (selected == LB_ERR) return;
  CString table;
  m_tableList.GetText(selected, table);
  SetCurrentTable(table);
}

void CDatabaseFileUtilitiesDlg::OnTreeSelChanged(NMHDR* header, LRESULT* result) {
  m_selectedTreeItem = reinterpret_cast<NMTREEVIEW*>(header)->itemNew;
  TakeFeatureFromTreeItem(m_selectedTreeItem);
  *result = 0;
}

void CDatabaseFileUtilitiesDlg::OnTreeSetFocus(NMHDR*, LRESULT* result) {
  // Choosing a table has cleared the feature, and coming back to the tree need not change its
  // selection. Taking the remembered item again makes its feature current once more.
  TakeFeatureFromTreeItem(m_selectedTreeItem);
  *result = 0;
}

void CDatabaseFileUtilitiesDlg::TakeFeatureFromTreeItem(HTREEITEM item) {
  if (!item) return;
  int image = -1;
  int selectedImage = -1;
  m_featureTree.GetItemImage(item, image, selectedImage);
  // A field below a feature has the other image, so selecting it leaves the current feature as it
  // is.
  if (image != FEATURE_IMAGE || selectedImage != FEATURE_IMAGE) return;
  // ">>VALVE.GIS: 6 points" becomes "VALVE.GIS" at the first colon, then VALVE without the ending.
  CString name = m_featureTree.GetItemText(item).Mid(2);
  const int colon = name.Find(':');
  if (colon >= 0) name = name.Left(colon);
  if (base::EndsWithIgnoringCase(name.str(), ".GIS")) name = name.Left(name.GetLength() - 4);
  SetCurrentFeature(name);
}

// Import Features wants records and a database; the ASCII import a database
// that exists.
void CDatabaseFileUtilitiesDlg::UpdateImportButtons() {
  const CString database = DatabaseLabel();
  m_importFeaturesButton.EnableWindow(m_featureTree.GetCount() > 0 && !database.IsEmpty());
  GetDlgItem(IDC_UTILITIES_IMPORT_ASCII)->EnableWindow(!database.IsEmpty() && FileExists(database));
}

// ---- formats ---------------------------------------------------------------------------------

// Exactly one box stays checked; only checking a box remembers its format.
void CDatabaseFileUtilitiesDlg::FormatClicked(CButton& clicked, CButton& other, const char* format) {
  if (clicked.GetCheck() == BST_CHECKED) {
    other.SetCheck(BST_UNCHECKED);
    WriteModuleSetting(format, SETTING_NEW_MDB_FORMAT);
  } else {
    other.SetCheck(BST_CHECKED);
  }
}

void CDatabaseFileUtilitiesDlg::On97() { FormatClicked(m_format97Check, m_format2000Check, "97"); }

void CDatabaseFileUtilitiesDlg::On2000() { FormatClicked(m_format2000Check, m_format97Check, "2000"); }

// ---- imports ----------------------------------------------------------------------------------

CString CDatabaseFileUtilitiesDlg::PickImportFile(const char* filter, const char* defaultExtension) {
  CFileDialog dialog(TRUE, defaultExtension, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter, this);
  // The file dialog keeps only a pointer to this text, so the copy must live until DoModal
  // returns. OnNewDatabase and OnOpenDatabase do the same.
  const CString startFolder = m_noteFolder;
  dialog.m_ofn.lpstrInitialDir = startFolder;
  if (dialog.DoModal() != IDOK || dialog.GetPathName().IsEmpty()) return CString();
  // The three import commands share this folder, so the next one starts where the last file was
  // picked.
  m_noteFolder = GetFolderOfPath(dialog.GetPathName());
  return dialog.GetPathName();
}

void CDatabaseFileUtilitiesDlg::OnImportNoteFile() {
  const CString path = PickImportFile("Kestrum Note File|*.not||", "*.not");
  if (!path.IsEmpty()) ImportNoteFile(path, NOTE_FILE);
}

void CDatabaseFileUtilitiesDlg::OnImportCollectorFile() {
  const CString path = PickImportFile("Trovex/Mapvex/Rapidex Note File|*.vtt||", "*.vtt");
  if (!path.IsEmpty()) ImportNoteFile(path, COLLECTOR_FILE);
}

void CDatabaseFileUtilitiesDlg::OnImportAscii() {
  const CString path = PickImportFile("ASCII File|*.txt||", "*.txt");
  if (!path.IsEmpty()) LaunchAsciiImport(path);
}

void CDatabaseFileUtilitiesDlg::LaunchAsciiImport(const CString& path) {
  m_databasePath = DatabaseLabel();
  if (m_databasePath.IsEmpty()) {
    MessageBox("Please select an Output Database!", "Alert", ERROR_BOX);
    GetDlgItem(IDC_UTILITIES_OPEN_DATABASE)->SetFocus();
    return;
  }
  // The ASCII dialog uses the same list as the note files. It is emptied before, so that no note
  // record gets into the grid, and after, so that no ASCII record is taken for one of a note file.
  g_noteRecords.RemoveAll();
  RunAsciiImport(this, m_databasePath, path);
  g_noteRecords.RemoveAll();
}

void CDatabaseFileUtilitiesDlg::ImportNoteFile(const CString& path, int fileKind) {
  WriteModuleSetting(path, SETTING_NOTE_FILE);
  SetCurrentFeature("");
  std::vector<CString> lines;
  // The file is read before the records and the tree are cleared, so one that cannot be opened
  // leaves the earlier import in place.
  if (!ReadNoteFileLines(path, lines)) {
    MessageBox("Cannot open the *.not file!", "Error", ERROR_BOX);
    UpdateImportButtons();
    return;
  }
  g_noteRecords.RemoveAll();
  m_featureTree.DeleteAllItems();
  // The remembered handle belongs to an item just deleted; OnTreeSetFocus would otherwise use it.
  m_selectedTreeItem = nullptr;
  // The feature was cleared above, so the preview goes back to the current table if there is one.
  if (!ItemText(IDC_UTILITIES_CURRENT_TABLE).IsEmpty() && !DatabaseLabel().IsEmpty()) {
    m_previewTableButton.EnableWindow(TRUE);
    m_previewFeatureButton.EnableWindow(FALSE);
    m_previewMode = PREVIEW_TABLE;
  } else {
    m_previewTableButton.EnableWindow(FALSE);
  }
  m_fileLabel.SetWindowText(path);

  std::vector<CString> skippedFields;
  const std::vector<NoteRecord> records = CutNoteBlocks(lines, &skippedFields);
  if (!skippedFields.empty()) {
    CString names;
    for (const CString& name : skippedFields) names += "\n" + name;
    MessageBox("These field names of the file cannot name a column; their values were skipped:" + names, "Error",
               ERROR_BOX);
  }
  // Import Features and the grid take the values from this list; the tree supplies only feature
  // and field names.
  for (const NoteRecord& record : records) AppendNoteRecord(g_noteRecords, record);
  // A file without a usable header gives no records: the tree stays empty and the main view stays
  // up.
  if (!records.empty()) {
    for (const NoteFeature& feature : NoteFeatures(records)) {
      m_rangeLabel = BuildPointRangeLabel(records, feature.name);
      // This text is read back: FeatureOfRootText and TakeFeatureFromTreeItem rely on the two
      // leading characters, the ".GIS" ending and the colon. A change of format has to be made in
      // all three places.
      HTREEITEM root = m_featureTree.InsertItem(">>" + feature.name + ".GIS: " + m_rangeLabel, FEATURE_IMAGE,
                                                FEATURE_IMAGE, TVI_ROOT, TVI_SORT);
      // The item text is the bare field name, because OnImportFeatures collects the fields from
      // these children. They come back sorted, not in file order.
      for (const CString& field : feature.fields)
        m_featureTree.InsertItem(field, FIELD_IMAGE, FIELD_IMAGE, root, TVI_SORT);
    }
    m_featureView = 1;
    ShowMainView(FALSE);
    ShowFeatureView(TRUE);
    SetDlgItemText(IDOK, "E&xit");
    SetWindowText(fileKind == COLLECTOR_FILE ? "Import Trovex/Mapvex/Rapidex GIS Data" : "Import Note Data");
    m_featureTree.SetFocus();  // the import button that had it is hidden now
  }
  UpdateImportButtons();
}

void CDatabaseFileUtilitiesDlg::OnImportFeatures() {
  const std::vector<NoteRecord> records = ReadNoteRecords(g_noteRecords);
  const int count = static_cast<int>(records.size());
  // The two extra steps let the bar show something before the first record is stored. With 10
  // records the range is 0 to 12, the start is 2, and the third record moves it to 5.
  m_progress.SetRange32(0, count + 2);
  m_progress.SetPos(2);
  m_progress.ShowWindow(SW_SHOW);
  const CString notePath = ItemText(IDC_UTILITIES_CURRENT_FILE);
  int recordsDone = 0;
  for (HTREEITEM root = m_featureTree.GetRootItem(); root; root = m_featureTree.GetNextSiblingItem(root)) {
    // The tree decides which features are imported. ImportFeature gets all records each time, and
    // ImportFeatureRecords passes over those of other features.
    const CString feature = FeatureOfRootText(m_featureTree.GetItemText(root));
    std::vector<CString> fields;
    for (HTREEITEM child = m_featureTree.GetChildItem(root); child; child = m_featureTree.GetNextSiblingItem(child))
      fields.push_back(m_featureTree.GetItemText(child));
    const CString database = DatabaseLabel();
    if (!database.IsEmpty()) ImportFeature(feature, fields, records, recordsDone);
    // For feature VALVE and database out.mdb the entry reads "VALVE=out.mdb,VALVE;".
    AppendImportLog(notePath, feature + "=" + database + "," + feature + ";");
  }
  // Records of a refused or failed feature may not have been counted, so the bar is taken to its
  // end here.
  m_progress.SetPos(count + 2);
  m_progress.ShowWindow(SW_HIDE);
  AppendImportLog(notePath, "The last process:");
  AppendImportLog(notePath, "DATE TIME - " + LocalTimeText() + ".");
  AppendImportLog(notePath, "...");
}

// One feature in one transaction: a failure leaves its table as it was and
// the next feature follows.
void CDatabaseFileUtilitiesDlg::ImportFeature(const CString& feature, const std::vector<CString>& fields,
                                              const std::vector<NoteRecord>& records, int& recordsDone) {
  // The feature's name becomes the table's name, so a bad one is turned away before the database
  // is opened.
  if (!IsValidObjectName(feature.str())) {
    MessageBox("The feature name \"" + feature + "\" cannot name a table; its records are not stored.", "Error",
               ERROR_BOX);
    return;
  }
  // Whether the table exists is judged by the list box, not by the database, so the list has to be
  // kept in step with it. The search covers the whole list and ignores case.
  const bool listed = m_tableList.FindStringExact(-1, feature) != LB_ERR;
  FeatureImportReport report;
  try {
    // The shared object may still be open, and Open needs it closed; on a closed one this does
    // nothing.
    CloseDatabase();
    m_database->Open(DatabaseLabel());
    RunInTransaction(*m_database, [&] {
      // If the import throws, report keeps its empty defaults, so no skipped names are listed for
      // it. recordsDone is not set back, and records counted before the failure stay counted.
      report = ImportFeatureRecords(*m_database, feature, fields, records, listed, [&] {
        ++recordsDone;
        m_progress.SetPos(recordsDone + 2);
      });
    });
    // Runs only after the commit, so a table that was rolled back does not enter the list.
    if (report.tableCreated) m_tableList.AddString(feature);
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
  }
  CloseDatabase();
  if (report.skippedFields.empty()) return;
  CString names;
  for (const CString& name : report.skippedFields) names += "\n" + name;
  MessageBox("These fields of " + feature + " cannot name a column and were not stored:" + names, "Error", ERROR_BOX);
}

// ---- maintenance --------------------------------------------------------------------------

bool CDatabaseFileUtilitiesDlg::FillTableList(const CString& path) {
  bool listed = true;
  try {
    CloseDatabase();
    m_database->Open(path);
    // Adds to whatever the list holds; callers that refill it call ResetContent first.
    for (const CString& name : UserTableNames(*m_database)) m_tableList.AddString(name);
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
    listed = false;
  }
  CloseDatabase();
  return listed;
}

void CDatabaseFileUtilitiesDlg::OnNewDatabase() {
  CFileDialog dialog(FALSE, "*.mdb", nullptr, OFN_OVERWRITEPROMPT, "Access Databases Files (*.mdb)|*.mdb||", this);
  const CString startFolder = m_databaseFolder;
  dialog.m_ofn.lpstrInitialDir = startFolder;
  const CString path = dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
  if (!path.IsEmpty()) {
    // The chosen path may be the file that is open now, which could not be replaced while in use.
    CloseDatabase();
    try {
      // Setting, folder, label and list change only after the file has been created. A false
      // result or an exception leaves them on the old database. The list is just emptied, as a new
      // database has no tables to show.
      if (CreateOutputDatabase(path, m_format97Check.GetCheck() == BST_CHECKED)) {
        WriteModuleSetting(path, SETTING_UTILITIES_MDB);
        m_databaseFolder = GetFolderOfPath(path);
        SetCurrentTable("");
        m_previewFeatureButton.EnableWindow(FALSE);
        m_tableList.ResetContent();
        m_databaseLabel.SetWindowText(path);
      } else {
        MessageBox("Cannot delete *.mdb file!", "Error", ERROR_BOX);
      }
    } catch (CDaoException* e) {
      ShowDatabaseError(e);
    }
  }
  UpdateImportButtons();
}

void CDatabaseFileUtilitiesDlg::OnOpenDatabase() {
  CFileDialog dialog(TRUE, "*.mdb", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     "Microsoft Access Databases (*.mdb)|*.mdb||", this);
  const CString startFolder = m_databaseFolder;
  dialog.m_ofn.lpstrInitialDir = startFolder;
  const CString path = dialog.DoModal() == IDOK ? dialog.GetPathName() : CString();
  if (!path.IsEmpty()) {
    WriteModuleSetting(path, SETTING_UTILITIES_MDB);
    SetCurrentTable("");
    m_previewFeatureButton.EnableWindow(FALSE);
    m_tableList.ResetContent();
    m_databaseFolder = GetFolderOfPath(path);
    // The label takes the new path only when its tables could be read, as other commands open
    // whatever the label names.
    if (FillTableList(path)) m_databaseLabel.SetWindowText(path);
  }
  UpdateImportButtons();
}

void CDatabaseFileUtilitiesDlg::OnDeleteTable() {
  CAlertDlg alert(this);
  alert.m_message = "Are you sure you want to delete this table?";
  if (alert.DoModal() != IDOK) return;
  const CString table = ItemText(IDC_UTILITIES_CURRENT_TABLE);
  try {
    CloseDatabase();
    m_database->Open(DatabaseLabel());
    m_database->DeleteTableDef(table);
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
    CloseDatabase();
    // Leaves before the list and the name box are touched, since the table is still there.
    return;
  }
  CloseDatabase();
  // Clears the box that the name came from; table holds the copy needed to find the list entry.
  SetCurrentTable("");
  const int entry = m_tableList.FindStringExact(-1, table);
  if (entry != LB_ERR) m_tableList.DeleteString(static_cast<UINT>(entry));
}

void CDatabaseFileUtilitiesDlg::OnRenameTable() {
  CNameInputDlg input(this);
  input.m_caption = "New Table Name";
  input.m_result.Empty();
  input.m_mode = NAME_INPUT_REFUSE_DUPLICATE;
  input.m_useInitialText = 0;
  // The name dialog gets the existing names through the global g_pickList, so that it can refuse a
  // duplicate. The list has to be emptied at the end, or the names would still be there for its
  // next user.
  for (int i = 0; i < m_tableList.GetCount(); ++i) {
    CString name;
    m_tableList.GetText(i, name);
    g_pickList.AddTail(name);
  }
  input.DoModal();
  if (!input.m_result.IsEmpty()) {
    const CString newName = UpperCopy(input.m_result);
    const CString oldName = ItemText(IDC_UTILITIES_CURRENT_TABLE);
    try {
      CloseDatabase();
      m_database->Open(DatabaseLabel());
      // The rename and the new GIS_KEY values belong together; the transaction keeps a failure
      // from leaving the rows with a key that does not fit the table's name.
      RunInTransaction(*m_database, [&] { RenameFeatureTable(*m_database, oldName, newName); });
      CloseDatabase();
      SetCurrentTable(newName);
      const int entry = m_tableList.FindStringExact(-1, oldName);
      if (entry != LB_ERR) {
        m_tableList.DeleteString(static_cast<UINT>(entry));
        // AddString returns the place the list gave the entry, which need not be the old one, so
        // that result is selected.
        m_tableList.SetCurSel(m_tableList.AddString(newName));
      }
    } catch (CDaoException* e) {
      ShowDatabaseError(e);
    }
    // Covers the path through the exception; after a success the database is closed already and
    // nothing happens.
    CloseDatabase();
  }
  g_pickList.RemoveAll();
}

// ---- the grid ------------------------------------------------------------------------------------

int CDatabaseFileUtilitiesDlg::EnsureKeyColumns(const CString& databasePath, const CString& tableName) {
  try {
    CloseDatabase();
    m_database->Open(databasePath);
    // The leading :: reaches the free function; without it the name would mean this member.
    RunInTransaction(*m_database, [&] { ::EnsureKeyColumns(*m_database, tableName); });
  } catch (CDaoException* e) {
    ShowDatabaseError(e);
  }
  CloseDatabase();
  // The result is 1 after an error too, which has been shown by then, so it does not tell success.
  return 1;
}

void CDatabaseFileUtilitiesDlg::RunPreview(CButton& button, const PreviewRequest& request) {
  CString caption;
  // The caption is read from the button and put back afterwards, so this works for either preview
  // button without knowing its text.
  button.GetWindowText(caption);
  button.SetWindowText("Please wait...");
  RunPreviewGrid(this, request);
  button.SetWindowText(caption);
}

void CDatabaseFileUtilitiesDlg::OnPreviewFeature() {
  m_databasePath = DatabaseLabel();
  if (m_databasePath.IsEmpty()) return;
  m_previewMode = PREVIEW_FEATURE;
  m_tableName = ItemText(IDC_UTILITIES_CURRENT_FEATURE);
  if (!m_tableName.IsEmpty()) {
    m_tableMissing = m_tableList.FindStringExact(-1, m_tableName) == LB_ERR;
    // Feature mode matches notes and stored rows by PT_ID and GIS_KEY, so an existing table must
    // have both as text columns before the grid opens.
    if (!m_tableMissing) EnsureKeyColumns(m_databasePath, m_tableName);
    RunPreview(m_previewFeatureButton, {m_previewMode, m_tableMissing, m_databasePath, m_tableName});
  }
  // The grid's save may have created the table.
  m_tableList.ResetContent();
  FillTableList(m_databasePath);
}

void CDatabaseFileUtilitiesDlg::OnPreviewTable() {
  m_databasePath = DatabaseLabel();
  m_tableName = ItemText(IDC_UTILITIES_CURRENT_TABLE);
  // Unlike the feature preview, this leaves the table's columns alone: table mode shows the
  // records as they are and pairs nothing by key.
  if (m_databasePath.IsEmpty() || m_tableName.IsEmpty()) return;
  m_previewMode = PREVIEW_TABLE;
  m_tableMissing = FALSE;
  RunPreview(m_previewTableButton, {m_previewMode, FALSE, m_databasePath, m_tableName});
}

// ---- database ----------------------------------------------------------------------------------

void CDatabaseFileUtilitiesDlg::CloseDatabase() {
  if (!m_database || !m_database->IsOpen()) return;
  try {
    m_database->Close();
  } catch (CDaoException* e) {
    // An error on closing is dropped: callers close before opening again or while cleaning up, and
    // the destructor must not let an exception out.
    e->Delete();
  }
}

void CDatabaseFileUtilitiesDlg::ShowDatabaseError(CDaoException* e) {
  // Takes over the exception: the text is read first, then the object is deleted, so a caller must
  // not use e afterwards.
  MessageBox(e->m_pErrorInfo->m_strDescription, "Error", ERROR_BOX);
  e->Delete();
}

void RunDatabaseFileUtilities() {
  // Makes the dialog template come from this module and not from the host program; the object has
  // to live until DoModal returns.
  CResourceHandleOverride resources(GetModuleInstance());
  // Checked before the dialog is made, because OnInitDialog starts DAO and may open a database at
  // once.
  if (!IsDaoEngineInstalled("3.6")) {
    acutPrintf("\nPlease install DAO 3.6...");
    return;
  }
  CDatabaseFileUtilitiesDlg dialog(CWnd::FromHandle(adsw_acadMainWnd()));
  // DoModal returns -1 when the dialog could not be created, as with a missing template.
  if (dialog.DoModal() == -1) acutPrintf("%s", CANNOT_CREATE_DIALOG);
}
