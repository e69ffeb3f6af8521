// The dialog in the scripted driver. F12 is the tests' own key: at F12 the
// probe takes a picture of the controls.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/db/dbcheck.h"
#include "core/dialogs/common_dialogs.h"
#include "core/module_settings.h"
#include "dbutil/database_utilities.h"
#include "dbutil/note_import.h"
#include "dialog_fixture.h"
#include "importing_dialog.h"
#include "mfc/userinput.h"

namespace {

using Dlg = CDatabaseFileUtilitiesDlg;

// Plays scripted steps into the utilities dialog without a window and checks what they leave
// behind. A test writes settings and files, queues clicks, keys and answers in the driver, and
// then runs the dialog, which consumes them inside DoModal; the script must therefore be complete
// before the run and follow the order in which the dialog asks. F12 in a script copies the state
// of the controls into a picture, and the checks after the run compare these pictures, the
// settings, the log and the database on disk. The note records are global and outlive a dialog, so
// the fixture empties them around its tests.
struct ControlState {
  bool visible = false;
  bool enabled = false;
  std::string text;
  int check = 0;
};

// Holds copies, not pointers to controls, so a picture can still be read after the dialog has
// closed and shows the moment of its F12.
struct Picture {
  std::map<int, ControlState> controls;
  std::vector<std::string> tables;
  // -1 means that no row is selected, the same value the list box returns for that.
  int selectedTable = -1;
  std::vector<std::string> roots;
  std::string title;
  int featureView = 0;
  // at() throws for an id the dialog does not have, so a missing control cannot pass as a hidden
  // or disabled one.
  bool visible(int id) const { return controls.at(id).visible; }
  bool enabled(int id) const { return controls.at(id).enabled; }
  const std::string& text(int id) const { return controls.at(id).text; }
};

// The picture is taken within the dialog's own message handling, so it lies exactly between the
// step before F12 and the step after it.
class CProbeDlg : public CImportingDlg {
 public:
  std::vector<Picture> pictures;

 protected:
  BOOL PreTranslateMessage(MSG* msg) override {
    // Everything but F12 goes on to the dialog, which needs its own handling of Escape, Enter and
    // F11.
    if (msg->message != WM_KEYDOWN || msg->wParam != VK_F12) return CImportingDlg::PreTranslateMessage(msg);
    Picture picture;
    for (auto& child : Model()->children) {
      CString text;
      child->Wnd()->GetWindowText(text);
      picture.controls[child->id] = {child->IsVisible(), child->IsEnabled(), text.str(), child->check};
    }
    for (int i = 0; i < m_tableList.GetCount(); ++i) {
      CString name;
      m_tableList.GetText(i, name);
      picture.tables.push_back(name.str());
    }
    picture.selectedTable = m_tableList.GetCurSel();
    // Walks the top level only: the features are recorded, the field items below them are not.
    for (HTREEITEM root = m_featureTree.GetRootItem(); root; root = m_featureTree.GetNextSiblingItem(root))
      picture.roots.push_back(m_featureTree.GetItemText(root).str());
    CString title;
    GetWindowText(title);
    picture.title = title.str();
    picture.featureView = m_featureView;
    pictures.push_back(picture);
    // TRUE marks the key as handled, so taking a picture has no effect on the dialog.
    return TRUE;
  }
};

class UtilitiesDialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // A dialog left with Escape keeps its note records, so without this a test could start with
    // those of the one before.
    g_noteRecords.RemoveAll();
  }
  void TearDown() override {
    g_noteRecords.RemoveAll();
    DialogFixture::TearDown();
  }
  // An output database with the tables, each with PT_ID and GIS_KEY.
  std::string MakeOutput(const std::string& name, const std::vector<const char*>& tables) {
    const std::string path = PathOf(name);
    CDaoDatabase database;
    database.Create(path.c_str());
    // With an empty list the result is a valid database without tables, which the import tests use
    // to see tables being created.
    for (const char* table : tables) {
      CDaoTableDef definition(&database);
      definition.Create(table);
      for (const char* column : {KEY_COLUMN, FEATURE_KEY_COLUMN}) {
        CDaoFieldInfo info = ImportFieldInfo(column, FIELD_TYPE_TEXT);
        definition.CreateField(info);
      }
      // The table enters the database only here, so its columns have to be added first.
      definition.Append();
    }
    return path;
  }
  // Opens the file anew and so reports what is stored, independent of the list the dialog shows.
  std::vector<CString> TablesOf(const std::string& path) {
    CDaoDatabase database;
    database.Open(path.c_str());
    return UserTableNames(database);
  }
  // Directs the steps that follow to the utilities dialog. Call it again after queuing steps for
  // another dialog, or the next ones go to that one.
  ui::ScriptedDriver& Steps() { return driver_.In(IDD_DATABASE_UTILITIES); }
  // The driver collects what went wrong with the script instead of stopping, so it is checked
  // here, with the text of the errors.
  INT_PTR Run(CProbeDlg& dialog) {
    INT_PTR result = dialog.DoModal();
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    return result;
  }
  // Two road points and one manhole point. The tests rely on these numbers: the roots read "2
  // points >> 1-2" and "1 points >> 9". The ending of the name decides which log and filter fit,
  // .vtt for the collector import and .not for the note import.
  std::string NoteFile(const std::string& name = "job.vtt") {
    const std::string path = PathOf(name);
    WriteFile(path,
              "PT_ID:1  GIS_FILE:road.gis\nCEP,0.010\nWidth,5\n"
              "PT_ID:2  GIS_FILE:road.gis\nWidth,6.5\nSurface,gravel\n"
              "PT_ID:9  GIS_FILE:manhole.gis\nPt Data,9,100.0,200.0,10.0,MH\n");
    return path;
  }
};

TEST_F(UtilitiesDialogTest, WithoutARememberedDatabaseTheTableToolsAreOff) {
  // The setting is present but its file is never created, and no output database is set that could
  // replace it.
  WriteModuleSetting(PathOf("gone.mdb").c_str(), SETTING_UTILITIES_MDB);
  Steps().Key(VK_F12).Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  ASSERT_EQ(dialog.pictures.size(), 1u);
  const Picture& p = dialog.pictures[0];
  EXPECT_TRUE(p.tables.empty());
  EXPECT_EQ(p.text(IDC_UTILITIES_DATABASE_LABEL), "");
  for (int id : {IDC_UTILITIES_PREVIEW_TABLE, IDC_UTILITIES_IMPORT_ASCII, IDC_UTILITIES_DELETE_TABLE,
                 IDC_UTILITIES_RENAME_TABLE, IDC_UTILITIES_IMPORT_FEATURES, IDC_UTILITIES_PREVIEW_FEATURE})
    EXPECT_FALSE(p.enabled(id)) << id;
  // The model keeps the caption with its & for the access key; the window shows it without.
  EXPECT_EQ(p.text(IDOK), "&Quit");
  EXPECT_EQ(p.title, "Database File Utilities");
  for (int id :
       {IDC_UTILITIES_IMPORT_NOTE, IDC_UTILITIES_OPEN_DATABASE, IDC_UTILITIES_LIST_TABLES, IDC_UTILITIES_CURRENT_TABLE})
    EXPECT_TRUE(p.visible(id)) << id;
  for (int id : {IDC_UTILITIES_FEATURE_TREE, IDC_UTILITIES_IMPORT_FEATURES, IDC_UTILITIES_CURRENT_FEATURE,
                 IDC_UTILITIES_PROGRESS, IDC_UTILITIES_FEATURES_LABEL})
    EXPECT_FALSE(p.visible(id)) << id;
  EXPECT_TRUE(p.controls.at(IDC_UTILITIES_FORMAT_97).enabled);
  // No window may keep the focus once the dialog has closed.
  EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

TEST_F(UtilitiesDialogTest, ARememberedDatabaseListsItsTablesAndSelectsTheFirst) {
  // Setting 24 names no file: setting 2 stands in.
  WriteModuleSetting(PathOf("gone.mdb").c_str(), SETTING_UTILITIES_MDB);
  // Created in the order road, Manhole and in mixed case, so the expected MANHOLE, ROAD shows both
  // the sorting and the capitals.
  const std::string output = MakeOutput("out.mdb", {"road", "Manhole"});
  WriteModuleSetting(output.c_str(), SETTING_OUTPUT_DB);
  Steps().Key(VK_F12).Select(IDC_UTILITIES_LIST_TABLES, 1).Key(VK_F12).Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  ASSERT_EQ(dialog.pictures.size(), 2u);
  const Picture& p = dialog.pictures[0];
  EXPECT_EQ(p.tables, (std::vector<std::string>{"MANHOLE", "ROAD"}));
  EXPECT_EQ(p.selectedTable, 0);
  EXPECT_EQ(p.text(IDC_UTILITIES_CURRENT_TABLE), "MANHOLE");
  EXPECT_EQ(p.text(IDC_UTILITIES_DATABASE_LABEL), output);
  for (int id : {IDC_UTILITIES_PREVIEW_TABLE, IDC_UTILITIES_IMPORT_ASCII, IDC_UTILITIES_DELETE_TABLE,
                 IDC_UTILITIES_RENAME_TABLE})
    EXPECT_TRUE(p.enabled(id)) << id;
  EXPECT_EQ(dialog.pictures[1].text(IDC_UTILITIES_CURRENT_TABLE), "ROAD");
  EXPECT_EQ(dialog.m_databaseFolder, folder_ + "/");
}

TEST_F(UtilitiesDialogTest, TheFormatBoxesKeepExactlyOneChecked) {
  struct Case {
    const char* setting;
    std::vector<int> clicks;
    // One flag describes both boxes, since the other one must be in the opposite state.
    bool checked97;
    const char* settingAfter;
  } cases[] = {
      {"2000", {}, false, "2000"},
      {"", {}, true, ""},
      {"97", {}, true, "97"},
      {"2000", {IDC_UTILITIES_FORMAT_2000}, true, "2000"},  // unchecking the checked box writes nothing
      {"97", {IDC_UTILITIES_FORMAT_2000}, false, "2000"},
      {"2000", {IDC_UTILITIES_FORMAT_97}, true, "97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    // Removes what the previous case stored; otherwise a case that writes no setting would start
    // from that value.
    std::filesystem::remove(ModuleSettingsPath());
    if (*c.setting) WriteModuleSetting(c.setting, SETTING_NEW_MDB_FORMAT);
    // Each case has its own driver, in force until the end of the loop body. Run() looks at the
    // fixture's driver, so the errors are checked here instead.
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    driver.In(IDD_DATABASE_UTILITIES);
    for (int id : c.clicks) driver.Click(id);
    driver.Key(VK_F12).Key(VK_ESCAPE);
    CProbeDlg dialog;
    dialog.DoModal();
    EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
    const Picture& p = dialog.pictures.at(0);
    // For example, setting "97" and a click on the 2000 box must end with 2000 checked, 97
    // unchecked and "2000" stored.
    EXPECT_EQ(p.controls.at(IDC_UTILITIES_FORMAT_97).check, c.checked97 ? BST_CHECKED : BST_UNCHECKED);
    EXPECT_EQ(p.controls.at(IDC_UTILITIES_FORMAT_2000).check, c.checked97 ? BST_UNCHECKED : BST_CHECKED);
    EXPECT_EQ(ReadModuleSetting(SETTING_NEW_MDB_FORMAT), c.settingAfter);
  }
}

TEST_F(UtilitiesDialogTest, ANoteFileOpensTheFeatureViewAndEscapeReturnsToTheMainView) {
  const std::string output = MakeOutput("out.mdb", {"ROAD"});
  WriteModuleSetting(output.c_str(), SETTING_UTILITIES_MDB);
  const std::string note = NoteFile();
  // Takes five pictures: after loading the note, on a field item, on its root, back in the main
  // view, and after choosing a table. A tree item is named by its path, the root's text and the
  // field joined by a slash. The first Escape only leaves the feature view; the second one ends
  // the dialog.
  Steps()
      .Click(IDC_UTILITIES_IMPORT_COLLECTOR)
      .AnswerFile(note.c_str())
      .Key(VK_F12)
      .SelectTree(IDC_UTILITIES_FEATURE_TREE, ">>ROAD.GIS: 2 points >> 1-2/WIDTH")
      .Key(VK_F12)
      .SelectTree(IDC_UTILITIES_FEATURE_TREE, ">>ROAD.GIS: 2 points >> 1-2")
      .Key(VK_F12)
      .Key(VK_ESCAPE)
      .Key(VK_F12)
      .Select(IDC_UTILITIES_LIST_TABLES, 0)
      .Key(VK_F12)
      .Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  ASSERT_EQ(dialog.pictures.size(), 5u);
  const FileDialogRequest& request = driver_.FileDialogs().at(0).request;
  EXPECT_EQ(request.filter, "Trovex/Mapvex/Rapidex Note File|*.vtt||");
  EXPECT_EQ(request.defaultExtension, "*.vtt");
  EXPECT_EQ(request.flags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY));
  EXPECT_EQ(request.initialFolder, folder_ + "/");  // tmpdir$
  EXPECT_EQ(ReadModuleSetting(SETTING_NOTE_FILE), note.c_str());

  const Picture& shown = dialog.pictures[0];
  EXPECT_EQ(shown.featureView, 1);
  EXPECT_EQ(shown.title, "Import Trovex/Mapvex/Rapidex GIS Data");
  EXPECT_EQ(shown.text(IDOK), "E&xit");
  EXPECT_EQ(shown.roots, (std::vector<std::string>{">>MANHOLE.GIS: 1 points >> 9", ">>ROAD.GIS: 2 points >> 1-2"}));
  EXPECT_EQ(shown.text(IDC_UTILITIES_CURRENT_FILE), note);
  for (int id : {IDC_UTILITIES_FEATURE_TREE, IDC_UTILITIES_IMPORT_FEATURES, IDC_UTILITIES_PREVIEW_FEATURE,
                 IDC_UTILITIES_CURRENT_FEATURE, IDC_UTILITIES_CURRENT_FILE, IDC_UTILITIES_CURRENT_FILE_CAPTION})
    EXPECT_TRUE(shown.visible(id)) << id;
  for (int id : {IDC_UTILITIES_IMPORT_NOTE, IDC_UTILITIES_LIST_TABLES, IDC_UTILITIES_CURRENT_TABLE,
                 IDC_UTILITIES_FORMAT_97, IDC_UTILITIES_FEATURES_LABEL})
    EXPECT_FALSE(shown.visible(id)) << id;
  EXPECT_TRUE(shown.enabled(IDC_UTILITIES_IMPORT_FEATURES));
  // Loading a note does not touch the current table; only choosing a feature root clears it, as
  // picture 2 shows.
  EXPECT_EQ(shown.text(IDC_UTILITIES_CURRENT_TABLE), "ROAD");

  // A field item leaves the current feature; a root names it and ends the current table.
  EXPECT_EQ(dialog.pictures[1].text(IDC_UTILITIES_CURRENT_FEATURE), "");
  const Picture& feature = dialog.pictures[2];
  EXPECT_EQ(feature.text(IDC_UTILITIES_CURRENT_FEATURE), "ROAD");
  EXPECT_EQ(feature.text(IDC_UTILITIES_CURRENT_TABLE), "");
  EXPECT_EQ(feature.selectedTable, -1);
  EXPECT_TRUE(feature.enabled(IDC_UTILITIES_PREVIEW_FEATURE));
  for (int id : {IDC_UTILITIES_PREVIEW_TABLE, IDC_UTILITIES_DELETE_TABLE, IDC_UTILITIES_RENAME_TABLE})
    EXPECT_FALSE(feature.enabled(id)) << id;

  const Picture& back = dialog.pictures[3];
  EXPECT_EQ(back.featureView, 0);
  EXPECT_EQ(back.title, "Database File Utilities");
  EXPECT_EQ(back.text(IDOK), "&Quit");
  EXPECT_TRUE(back.visible(IDC_UTILITIES_LIST_TABLES));
  EXPECT_FALSE(back.visible(IDC_UTILITIES_FEATURE_TREE));
  EXPECT_EQ(back.roots.size(), 2u);  // the tree and the records stay
  EXPECT_EQ(back.text(IDC_UTILITIES_CURRENT_FEATURE), "ROAD");
  // A table chosen in the list ends the current feature.
  const Picture& table = dialog.pictures[4];
  EXPECT_EQ(table.text(IDC_UTILITIES_CURRENT_TABLE), "ROAD");
  EXPECT_EQ(table.text(IDC_UTILITIES_CURRENT_FEATURE), "");
  EXPECT_FALSE(table.enabled(IDC_UTILITIES_PREVIEW_FEATURE));
  for (int id : {IDC_UTILITIES_PREVIEW_TABLE, IDC_UTILITIES_DELETE_TABLE, IDC_UTILITIES_RENAME_TABLE})
    EXPECT_TRUE(table.enabled(id)) << id;
  // A record takes three strings and each of its pairs two more. Points 1 and 2 have two pairs
  // each and the Pt Data line of point 9 makes four, so 9 + 16 = 25. The records are still there
  // because Escape ended the dialog.
  EXPECT_EQ(g_noteRecords.GetCount(), 3 * 3 + 2 * (2 + 2 + 4));
}

TEST_F(UtilitiesDialogTest, EnterOnAnyOtherControlEndsTheDialogAndEmptiesTheRecords) {
  const std::string note = NoteFile("job.not");
  // The focus is moved to the tree because Enter on the button itself would press it. From the
  // tree, Enter closes the whole dialog with IDOK at once, even in the feature view.
  Steps()
      .Click(IDC_UTILITIES_IMPORT_NOTE)
      .AnswerFile(note.c_str())
      .Key(VK_F12)
      .Focus(IDC_UTILITIES_FEATURE_TREE)
      .Key(VK_RETURN);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDOK);
  EXPECT_EQ(dialog.pictures.at(0).title, "Import Note Data");
  EXPECT_FALSE(dialog.pictures[0].enabled(IDC_UTILITIES_IMPORT_FEATURES));  // no output database
  EXPECT_EQ(driver_.FileDialogs().at(0).request.filter, "Kestrum Note File|*.not||");
  // An end with IDOK empties the records, unlike an end with Escape.
  EXPECT_TRUE(g_noteRecords.IsEmpty());
}

TEST_F(UtilitiesDialogTest, ExitInTheFeatureViewReturnsAndQuitEnds) {
  const std::string note = NoteFile("job.not");
  // Both clicks hit the same button: in the feature view it goes back, in the main view it ends
  // the dialog. The picture between them proves that the first one did not close it.
  Steps().Click(IDC_UTILITIES_IMPORT_NOTE).AnswerFile(note.c_str()).Click(IDOK).Key(VK_F12).Click(IDOK);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDOK);
  EXPECT_EQ(dialog.pictures.at(0).featureView, 0);
  EXPECT_TRUE(g_noteRecords.IsEmpty());
}

TEST_F(UtilitiesDialogTest, AnUnreadableOrEmptyNoteFileKeepsTheMainView) {
  WriteFile(PathOf("empty.not"), "no header here\nPT_ID:1\tGIS_FILE:x.gis\n");
  // F11 starts the direct import, whose file does not exist, and gets a message. The second file
  // exists but yields no records; the script holds no message for it, and the main view must
  // simply stay.
  Steps()
      .Key(VK_F11)
      .AnswerMessageBox(IDOK, "Cannot open the *.not file!")
      .Click(IDC_UTILITIES_IMPORT_NOTE)
      .AnswerFile(PathOf("empty.not").c_str())
      .Key(VK_F12)
      .Key(VK_ESCAPE);
  CProbeDlg dialog;
  dialog.directImport = PathOf("missing.not").c_str();
  EXPECT_EQ(Run(dialog), IDCANCEL);
  EXPECT_EQ(driver_.MessageBoxes().at(0).caption, "Error");
  EXPECT_EQ(driver_.MessageBoxes()[0].flags, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  EXPECT_EQ(dialog.pictures.at(0).featureView, 0);
  EXPECT_TRUE(dialog.pictures[0].roots.empty());
  EXPECT_TRUE(g_noteRecords.IsEmpty());
}

TEST_F(UtilitiesDialogTest, ANoteFieldThatCannotNameAColumnIsReportedAndLeftOut) {
  // The closing bracket would end a name written as [name] in SQL, so this field cannot become a
  // column. Only its value is dropped; the point and its Width remain.
  WriteFile(PathOf("bad.not"), "PT_ID:1 GIS_FILE:road.gis\nWidth,5\nx];DROP TABLE ROAD;--,1\n");
  Steps()
      .Key(VK_F11)
      .AnswerMessageBox(IDOK,
                        "These field names of the file cannot name a column; their values were skipped:\n"
                        "X];DROP TABLE ROAD;--")
      .Key(VK_F12)
      .Key(VK_ESCAPE)
      .Key(VK_ESCAPE);
  CProbeDlg dialog;
  dialog.directImport = PathOf("bad.not").c_str();
  EXPECT_EQ(Run(dialog), IDCANCEL);
  EXPECT_EQ(driver_.MessageBoxes().at(0).caption, "Error");
  EXPECT_EQ(dialog.pictures.at(0).featureView, 1);
  // The records can be read after the run because the dialog was left with Escape.
  const std::vector<NoteRecord> records = ReadNoteRecords(g_noteRecords);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].pairs, (std::vector<NotePair>{{"WIDTH", "5"}}));
}

TEST_F(UtilitiesDialogTest, ImportFeaturesStoresEachFeatureAndLogsTheRun) {
  // The database starts without tables, so MANHOLE and ROAD can only come from the import.
  const std::string output = MakeOutput("out.mdb", {});
  WriteModuleSetting(output.c_str(), SETTING_UTILITIES_MDB);
  const std::string note = NoteFile();
  // Imports twice on purpose: the second run meets tables and keys that already exist.
  Steps()
      .Click(IDC_UTILITIES_IMPORT_COLLECTOR)
      .AnswerFile(note.c_str())
      .Click(IDC_UTILITIES_IMPORT_FEATURES)
      .Click(IDC_UTILITIES_IMPORT_FEATURES)
      .Key(VK_F12)
      .Key(VK_ESCAPE)
      .Key(VK_F12)
      .Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  EXPECT_FALSE(dialog.pictures.at(0).visible(IDC_UTILITIES_PROGRESS));
  // Back in the main view the list already holds the new tables, without the database being opened
  // again.
  EXPECT_EQ(dialog.pictures.at(1).tables, (std::vector<std::string>{"MANHOLE", "ROAD"}));
  EXPECT_EQ(TablesOf(output), (std::vector<CString>{"MANHOLE", "ROAD"}));
  {
    CDaoDatabase database;
    database.Open(output.c_str());
    CDaoRecordset rows(&database);
    rows.Open(dbOpenSnapshot, "SELECT PT_ID, GIS_KEY, WIDTH, SURFACE FROM [ROAD]");
    // Two rows after two runs, not four: the second import does not add the points again.
    ASSERT_EQ(rows.GetRecordCount(), 2);
    EXPECT_EQ(rows.GetFieldValue(0).ToText(), "1");
    EXPECT_EQ(rows.GetFieldValue(2).ToText(), "5");
    rows.MoveNext();
    EXPECT_EQ(rows.GetFieldValue(2).ToText(), "6.5");
    EXPECT_EQ(rows.GetFieldValue(3).ToText(), "gravel");
  }
  // The log lies beside the note file and takes its name, job.vtt giving job.log.
  const std::string log = ReadFile(PathOf("job.log"));
  const std::string entry =
      "MANHOLE=" + output + ",MANHOLE;\n\nROAD=" + output + ",ROAD;\n\nThe last process:\n\nDATE TIME - ";
  // Only the start and the last four characters of the log are compared, since the date and time
  // between them change with every run.
  EXPECT_EQ(log.substr(0, entry.size()), entry);
  EXPECT_EQ(log.substr(log.size() - 4), "...\n");
  // The search starts behind the first entry, so it can only succeed if the second run was
  // appended and did not overwrite the first.
  EXPECT_NE(log.find(entry, entry.size()), std::string::npos);  // the second run follows the first
}

TEST_F(UtilitiesDialogTest, AFeatureNameThatCannotNameATableIsSkippedWithAMessage) {
  const std::string output = MakeOutput("out.mdb", {});
  WriteModuleSetting(output.c_str(), SETTING_UTILITIES_MDB);
  // The feature that is refused comes first, so that storing GOOD shows the import going on after
  // the message.
  WriteFile(PathOf("bad.not"), "PT_ID:1 GIS_FILE:bad]name.gis\nWidth,1\nPT_ID:2 GIS_FILE:good.gis\nWidth,2\n");
  Steps()
      .Click(IDC_UTILITIES_IMPORT_NOTE)
      .AnswerFile(PathOf("bad.not").c_str())
      .Click(IDC_UTILITIES_IMPORT_FEATURES)
      .AnswerMessageBox(IDOK, "The feature name \"BAD]NAME\" cannot name a table; its records are not stored.")
      .Key(VK_ESCAPE)
      .Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  EXPECT_EQ(TablesOf(output), (std::vector<CString>{"GOOD"}));
}

TEST_F(UtilitiesDialogTest, AFeatureThatFailsIsReportedAndTheNextOneIsStored) {
  const std::string output = MakeOutput("out.mdb", {});
  WriteModuleSetting(output.c_str(), SETTING_UTILITIES_MDB);
  // Point 1 of feature A can be stored; point 2 fails, as its 300 characters exceed the 255 a text
  // column holds. The failure thus comes when part of A is already written, which is what the
  // check for its removal needs.
  WriteFile(PathOf("job.not"), "PT_ID:1 GIS_FILE:a.gis\nWidth,1\nPT_ID:2 GIS_FILE:a.gis\nRemark," +
                                   std::string(300, 'r') + "\nPT_ID:3 GIS_FILE:b.gis\nWidth,2\n");
  Steps()
      .Click(IDC_UTILITIES_IMPORT_NOTE)
      .AnswerFile(PathOf("job.not").c_str())
      .Click(IDC_UTILITIES_IMPORT_FEATURES)
      .AnswerMessageBox(IDOK)
      .Key(VK_F12)
      .Key(VK_ESCAPE)
      .Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
  EXPECT_EQ(driver_.MessageBoxes()[0].caption, "Error");
  EXPECT_TRUE(driver_.MessageBoxes()[0].ownedByDialog);
  EXPECT_EQ(TablesOf(output), std::vector<CString>{"B"});  // A went back whole
  EXPECT_EQ(dialog.pictures.at(0).tables, std::vector<std::string>{"B"});
  const std::string log = ReadFile(PathOf("job.log"));
  // rfind with position 0 tests only the start of the text. Both features are listed in the log, A
  // too, although it was not stored.
  EXPECT_EQ(log.rfind("A=" + output + ",A;\n\nB=" + output + ",B;\n\n", 0), 0u) << log;
}

TEST_F(UtilitiesDialogTest, NewDatabaseTakesTheFormatAndEnablesTheAsciiImport) {
  WriteModuleSetting("97", SETTING_NEW_MDB_FORMAT);
  // A file of that name exists and is no database, so opening it further down proves that it was
  // replaced.
  WriteFile(PathOf("new.mdb"), "an old file");
  Steps().Click(IDC_UTILITIES_NEW_DATABASE).AnswerFile(PathOf("new.mdb").c_str()).Key(VK_F12).Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  const FileDialogRequest& request = driver_.FileDialogs().at(0).request;
  EXPECT_FALSE(request.open);
  EXPECT_EQ(request.filter, "Access Databases Files (*.mdb)|*.mdb||");
  // The dialog replaces an existing file, so the file box has to ask for consent first.
  EXPECT_EQ(request.flags, static_cast<DWORD>(OFN_OVERWRITEPROMPT));
  const Picture& p = dialog.pictures.at(0);
  EXPECT_EQ(p.text(IDC_UTILITIES_DATABASE_LABEL), PathOf("new.mdb"));
  EXPECT_TRUE(p.enabled(IDC_UTILITIES_IMPORT_ASCII));
  EXPECT_TRUE(p.tables.empty());
  EXPECT_EQ(ReadModuleSetting(SETTING_UTILITIES_MDB), PathOf("new.mdb").c_str());
  CDaoDatabase created;
  created.Open(PathOf("new.mdb").c_str());
  // 3.0 is the engine format of Access 97, so the setting "97" reached the new file.
  EXPECT_EQ(created.GetVersion(), "3.0");
}

TEST_F(UtilitiesDialogTest, AFailedNewDatabaseKeepsTheDatabaseShownAndTheSetting) {
  const std::string output = MakeOutput("out.mdb", {"ROAD"});
  WriteModuleSetting(output.c_str(), SETTING_UTILITIES_MDB);
  std::filesystem::create_directories(PathOf("taken.mdb/inside"));  // a folder cannot be replaced by a file
  // Fails in two ways: the old file cannot be deleted because a folder has its name, and the new
  // one cannot be created because its folder does not exist. After both, the label, list, current
  // table and setting must still belong to out.mdb.
  Steps()
      .Click(IDC_UTILITIES_NEW_DATABASE)
      .AnswerFile(PathOf("taken.mdb").c_str())
      .AnswerMessageBox(IDOK, "Cannot delete *.mdb file!")
      .Click(IDC_UTILITIES_NEW_DATABASE)
      .AnswerFile(PathOf("no/such/folder.mdb").c_str())
      .AnswerMessageBox(IDOK)
      .Key(VK_F12)
      .Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  const Picture& p = dialog.pictures.at(0);
  EXPECT_EQ(p.text(IDC_UTILITIES_DATABASE_LABEL), output);
  EXPECT_EQ(p.tables, std::vector<std::string>{"ROAD"});
  EXPECT_EQ(p.text(IDC_UTILITIES_CURRENT_TABLE), "ROAD");
  EXPECT_EQ(ReadModuleSetting(SETTING_UTILITIES_MDB), output.c_str());
  EXPECT_EQ(driver_.MessageBoxes().at(1).caption, "Error");
}

TEST_F(UtilitiesDialogTest, OpenDatabaseListsItsTablesAndEnablesTheAsciiImport) {
  const std::string output = MakeOutput("other.mdb", {"PIPE", "VALVE"});
  WriteFile(PathOf("not-a-database.mdb"), "plain text");
  Steps()
      .Click(IDC_UTILITIES_OPEN_DATABASE)
      .AnswerFile(PathOf("not-a-database.mdb").c_str())
      .AnswerMessageBox(IDOK)
      .Key(VK_F12)
      .Click(IDC_UTILITIES_OPEN_DATABASE)
      .AnswerFile(output.c_str())
      .Key(VK_F12)
      .Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  EXPECT_EQ(driver_.FileDialogs().at(0).request.filter, "Microsoft Access Databases (*.mdb)|*.mdb||");
  const Picture& failed = dialog.pictures.at(0);
  // With no database open before, a failed opening leaves the dialog as it started: no label and
  // no ASCII import.
  EXPECT_EQ(failed.text(IDC_UTILITIES_DATABASE_LABEL), "");
  EXPECT_FALSE(failed.enabled(IDC_UTILITIES_IMPORT_ASCII));
  const Picture& opened = dialog.pictures.at(1);
  EXPECT_EQ(opened.text(IDC_UTILITIES_DATABASE_LABEL), output);
  EXPECT_EQ(opened.tables, (std::vector<std::string>{"PIPE", "VALVE"}));
  // Opening by the button selects no table, unlike the start with a remembered database. The ASCII
  // import needs only a database and is on; deleting needs a current table and stays off.
  EXPECT_EQ(opened.text(IDC_UTILITIES_CURRENT_TABLE), "");
  EXPECT_TRUE(opened.enabled(IDC_UTILITIES_IMPORT_ASCII));
  EXPECT_FALSE(opened.enabled(IDC_UTILITIES_DELETE_TABLE));
  EXPECT_EQ(ReadModuleSetting(SETTING_UTILITIES_MDB), output.c_str());
}

TEST_F(UtilitiesDialogTest, DeleteAndRenameTheCurrentTable) {
  const std::string output = MakeOutput("out.mdb", {"A_ROAD", "PIPE", "VALVE"});
  WriteModuleSetting(output.c_str(), SETTING_UTILITIES_MDB);
  // The start selects A_ROAD, the first table, so both delete clicks refer to it. The first is
  // declined and must leave it there, or the second would have no table to ask about.
  Steps().Click(IDC_UTILITIES_DELETE_TABLE);
  driver_.In(IDD_ALERT).Key(VK_RETURN);  // No has the focus
  Steps().Click(IDC_UTILITIES_DELETE_TABLE);
  driver_.In(IDD_ALERT).Click(IDOK);
  // With A_ROAD gone, row 0 is PIPE, which is the table renamed below.
  Steps().Key(VK_F12).Select(IDC_UTILITIES_LIST_TABLES, 0).Click(IDC_UTILITIES_RENAME_TABLE);
  // "valve" collides with VALVE although the case differs; after the message the input stays open
  // and takes a second name.
  driver_.In(IDD_NAME_INPUT)
      .Type(CNameInputDlg::IDC_NAME_EDIT, "valve")
      .Key(VK_RETURN)
      .AnswerMessageBox(IDOK)
      .Type(CNameInputDlg::IDC_NAME_EDIT, "main pipe")
      .Key(VK_RETURN);
  Steps().Key(VK_F12).Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  const Picture& deleted = dialog.pictures.at(0);
  EXPECT_EQ(deleted.tables, (std::vector<std::string>{"PIPE", "VALVE"}));
  EXPECT_EQ(deleted.text(IDC_UTILITIES_CURRENT_TABLE), "");
  EXPECT_FALSE(deleted.enabled(IDC_UTILITIES_DELETE_TABLE));
  EXPECT_FALSE(deleted.enabled(IDC_UTILITIES_RENAME_TABLE));
  EXPECT_FALSE(deleted.enabled(IDC_UTILITIES_PREVIEW_TABLE));
  const Picture& renamed = dialog.pictures.at(1);
  EXPECT_EQ(renamed.tables, (std::vector<std::string>{"MAIN PIPE", "VALVE"}));
  // The renamed table is selected again at its sorted place, MAIN PIPE before VALVE.
  EXPECT_EQ(renamed.selectedTable, 0);
  EXPECT_EQ(renamed.text(IDC_UTILITIES_CURRENT_TABLE), "MAIN PIPE");
  EXPECT_EQ(TablesOf(output), (std::vector<CString>{"MAIN PIPE", "VALVE"}));
  EXPECT_TRUE(g_pickList.IsEmpty());
  ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
  EXPECT_NE(driver_.MessageBoxes()[0].text.Find("already exist"), -1);
}

TEST_F(UtilitiesDialogTest, PreviewingAFeatureFirstMakesTheKeysOfItsTableTexts) {
  const std::string output = PathOf("out.mdb");
  {
    CDaoDatabase database;
    database.Create(output.c_str());
    CDaoTableDef definition(&database);
    definition.Create("ROAD");
    // Built by hand because MakeOutput makes text keys: here the key is a number and the GIS_KEY
    // column is absent, so the preview has to change both.
    definition.CreateField("PT_ID", dbLong, 4, dbUpdatableField);
    definition.Append();
    database.Execute("INSERT INTO [ROAD] VALUES (5)");
  }
  WriteModuleSetting(output.c_str(), SETTING_UTILITIES_MDB);
  const std::string note = NoteFile();
  Steps()
      .Click(IDC_UTILITIES_IMPORT_COLLECTOR)
      .AnswerFile(note.c_str())
      .SelectTree(IDC_UTILITIES_FEATURE_TREE, ">>ROAD.GIS: 2 points >> 1-2")
      .Click(IDC_UTILITIES_PREVIEW_FEATURE);
  // The grid opens over the utilities; its first close asks to save, which is declined.
  driver_.In(IDD_PREVIEW_EDIT_VALUES).Close();
  driver_.In(IDD_ALERT).Click(IDCANCEL);
  // The first Escape leaves the feature view, since the table list and its preview button belong
  // to the main view. This second grid is closed without a question to save.
  Steps().Key(VK_F12).Key(VK_ESCAPE).Select(IDC_UTILITIES_LIST_TABLES, 0).Click(IDC_UTILITIES_PREVIEW_TABLE);
  driver_.In(IDD_PREVIEW_EDIT_VALUES).Click(IDCANCEL);
  Steps().Key(VK_F12).Key(VK_ESCAPE);
  CProbeDlg dialog;
  EXPECT_EQ(Run(dialog), IDCANCEL);
  EXPECT_EQ(dialog.pictures.at(0).text(IDC_UTILITIES_PREVIEW_FEATURE), "Preview/Edit &Feature");
  EXPECT_EQ(dialog.pictures[0].tables, std::vector<std::string>{"ROAD"});
  // Holds the kind of the last preview, the table opened from the main view, not the feature
  // before it.
  EXPECT_EQ(dialog.m_previewMode, PREVIEW_TABLE);
  EXPECT_EQ(dialog.m_tableName, "ROAD");
  EXPECT_FALSE(dialog.m_tableMissing);
  EXPECT_EQ(dialog.pictures.at(1).text(IDC_UTILITIES_PREVIEW_TABLE), "Preview/Edit &Table");
  CDaoDatabase database;
  database.Open(output.c_str());
  CDaoRecordset rows(&database);
  rows.Open(dbOpenSnapshot, "SELECT PT_ID, GIS_KEY FROM [ROAD]");
  // The type is checked as well as the text, because a number 5 would also read "5". The existing
  // row keeps its key and gets 1 in the added GIS_KEY.
  EXPECT_EQ(rows.GetFieldValue(0).vt, VT_BSTR);
  EXPECT_EQ(rows.GetFieldValue(0).ToText(), "5");
  EXPECT_EQ(rows.GetFieldValue(1).ToText(), "1");
}

TEST_F(UtilitiesDialogTest, WithoutTheDatabaseEngineTheDialogDoesNotOpen) {
  // The engine must be gone before the command starts, as the command tests for it first and then
  // writes to the command line instead of opening a dialog.
  RemoveDaoEngine();
  RunDatabaseFileUtilities();
  EXPECT_EQ(arx::Transcript(), "\nPlease install DAO 3.6...");
  EXPECT_TRUE(driver_.Dialogs().empty());
}

}  // namespace
