/*
 * Checks the chooser that picks an existing database or creates a new one, for output or for
 * template use. The scripted driver presses its buttons and answers the file dialog that follows;
 * the tests then look at the request the file dialog received, the chooser's result members and
 * the files on disk. A result of IDOK alone does not mean that a file was chosen, since
 * m_resultPath stays empty after a cancelled file dialog or a failed creation. The start folder
 * also depends on gps.ini, the module settings and a global, which the tests set beforehand.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/dialogs/mdb_chooser.h"
#include "core/module_settings.h"
#include "dialog_fixture.h"
#include "mfc/userinput.h"

namespace {

namespace fs = std::filesystem;
using Chooser = CNewOrExistingMdbDlg;

class MdbChooserTest : public DialogFixture {
 protected:
  // Returns the result instead of checking it, because closing with Cancel is the expected outcome
  // in some tests.
  INT_PTR Run(Chooser& chooser) {
    INT_PTR result = chooser.DoModal();
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    return result;
  }
  std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted to let two listings be
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(MdbChooserTest, ExistingPicksAFileStartingInTmpdirWhenGpsIniNamesNoFile) {
  WriteFile(GpsIni(), "is_database=\ngisoutfile=" + PathOf("gone.mdb") + "\ngismdbfile=\n");
  WriteModuleSetting(PathOf("setting.mdb").c_str(), SETTING_OUTPUT_DB);
  Touch(PathOf("setting.mdb"));
  fs::create_directories(PathOf("data"));
  Touch(PathOf("data/points.mdb"));
  driver_.In(IDD_NEW_OR_EXISTING_MDB).Key(VK_RETURN).AnswerFile(PathOf("data/points.mdb").c_str());

  Chooser chooser;
  EXPECT_EQ(Run(chooser), IDOK);
  EXPECT_EQ(chooser.m_resultPath, PathOf("data/points.mdb"));
  // The folder of the picked file is kept with its trailing slash, the form in which start folders
  // are passed around.
  EXPECT_EQ(chooser.m_outputFolder, PathOf("data/"));
  ASSERT_EQ(driver_.FileDialogs().size(), 1u);
  const FileDialogRequest& request = driver_.FileDialogs()[0].request;
  EXPECT_TRUE(request.open);
  EXPECT_EQ(request.initialFolder, folder_ + "/");  // setting 2 is not consulted: gps.ini named a file
  EXPECT_EQ(request.flags, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY);
  EXPECT_EQ(request.filter, "Microsoft Access Databases (*.mdb)|*.mdb||");
  EXPECT_EQ(request.defaultExtension, "*.mdb");
  EXPECT_EQ(request.structSize, 76u);
  EXPECT_EQ(g_mdbChooserClosed, 0);
}

// The two modes look in different places. Output mode takes g_chooserStartFolder or the caller's
// folder if one is set, and with both empty and no output file in gps.ini it uses the folder of
// the output setting. Template mode ignores the global and takes the folder of the template named
// in gps.ini.
TEST_F(MdbChooserTest, StartFolders) {
  fs::create_directories(PathOf("current"));
  Touch(PathOf("current/out.mdb"));
  Touch(PathOf("current/tpl.mdb"));
  WriteFile(GpsIni(), "is_database=\ngisoutfile=\ngismdbfile=" + PathOf("current/tpl.mdb") + "\n");
  WriteModuleSetting(PathOf("current/out.mdb").c_str(), SETTING_OUTPUT_DB);
  struct Case {
    const char* label;
    int mode;
    const char* startFolder;   // g_chooserStartFolder
    const char* callerFolder;  // set in the mode's folder member before DoModal
    std::string expected;
  } cases[] = {
      {"output: the folder of setting 2 when gps.ini is empty", MDB_CHOOSER_OUTPUT, "", "", PathOf("current/")},
      {"template: the folder of the gps.ini template", MDB_CHOOSER_TEMPLATE, "", "", PathOf("current/")},
      {"output: operation 14's start folder wins", MDB_CHOOSER_OUTPUT, "/start/", "", "/start/"},
      {"template: the start folder is the output's only", MDB_CHOOSER_TEMPLATE, "/start/", "", PathOf("current/")},
      {"output: the caller's folder", MDB_CHOOSER_OUTPUT, "", "/caller/", "/caller/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    // The global outlives a case, so every row sets it, if only to an empty text.
    g_chooserStartFolder = c.startFolder;
    driver.In(IDD_NEW_OR_EXISTING_MDB).Click(IDOK).CancelFile();
    Chooser chooser;
    chooser.m_mode = c.mode;
    (c.mode == MDB_CHOOSER_OUTPUT ? chooser.m_outputFolder : chooser.m_templateFolder) = c.callerFolder;
    EXPECT_EQ(chooser.DoModal(), IDOK);  // a cancelled file dialog still closes the chooser with OK
    EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
    EXPECT_TRUE(chooser.m_resultPath.IsEmpty());
    ASSERT_EQ(driver.FileDialogs().size(), 1u);
    EXPECT_EQ(driver.FileDialogs()[0].request.initialFolder, c.expected.c_str());
  }
}

// A refused file brings the user back to the chooser instead of closing it, so the second Enter
// presses Existing again and the second file answer is used.
TEST_F(MdbChooserTest, TemplateModeRefusesAnMdbWithoutTheTemplateTablesAndStaysOpen) {
  ASSERT_TRUE(dialog_test::MakeDatabase(PathOf("plain.mdb"), false));
  ASSERT_TRUE(dialog_test::MakeDatabase(PathOf("tpl.mdb"), true));
  driver_.In(IDD_NEW_OR_EXISTING_MDB)
      .Key(VK_RETURN)
      .AnswerFile(PathOf("plain.mdb").c_str())
      .AnswerMessageBox(IDOK, (PathOf("plain.mdb") + " is not a GIS template database!").c_str())
      .Key(VK_RETURN)
      .AnswerFile(PathOf("tpl.mdb").c_str());
  Chooser chooser;
  chooser.m_mode = MDB_CHOOSER_TEMPLATE;
  EXPECT_EQ(Run(chooser), IDOK);
  EXPECT_EQ(chooser.m_resultPath, PathOf("tpl.mdb"));
  EXPECT_EQ(chooser.m_templateFolder, folder_ + "/");
  ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
  EXPECT_EQ(driver_.MessageBoxes()[0].caption, "Error");
  EXPECT_EQ(driver_.MessageBoxes()[0].flags, MB_ICONWARNING | MB_TOPMOST);
  EXPECT_TRUE(driver_.MessageBoxes()[0].ownedByDialog);
  // The flag stands for creation: picking an existing template leaves it at 0.
  EXPECT_EQ(chooser.m_newTemplateCreated, 0);
}

TEST_F(MdbChooserTest, NewOnlyHidesExistingMovesTheNewButtonsUpAndSetsTheCaption) {
  struct CProbe : Chooser {
    CRect placed97, placed2000, template97, template2000;
    BOOL existingVisible = TRUE;
    BOOL OnInitDialog() override {
      BOOL result = Chooser::OnInitDialog();
      existingVisible = GetDlgItem(IDOK)->IsWindowVisible();
      // GetWindowRect gives screen coordinates, and these have to be turned into client
      // coordinates before they can be compared with the template's rectangles.
      auto place = [this](int id) {
        CRect rect;
        GetDlgItem(id)->GetWindowRect(&rect);
        ScreenToClient(&rect);
        return rect;
      };
      placed97 = place(IDC_MDB_CHOOSER_NEW_ACCESS_97);
      placed2000 = place(IDC_MDB_CHOOSER_NEW_ACCESS_2000);
      template97 = userinput::TemplateRectInPixels(*this, IDC_MDB_CHOOSER_NEW_ACCESS_97);
      template2000 = userinput::TemplateRectInPixels(*this, IDC_MDB_CHOOSER_NEW_ACCESS_2000);
      return result;
    }
  } chooser;
  chooser.m_mode = MDB_CHOOSER_TEMPLATE;
  chooser.m_newOnly = 1;
  chooser.m_caption = "Select New File";
  // The first tab stop is now the 2000 button: Enter presses it.
  driver_.In(IDD_NEW_OR_EXISTING_MDB).Key(VK_RETURN).AnswerFile(PathOf("new.mdb").c_str());
  EXPECT_EQ(Run(chooser), IDOK);
  EXPECT_FALSE(chooser.existingVisible);
  EXPECT_EQ(driver_.Dialogs()[0].caption, "Select New File");
  for (auto [placed, original] :
       {std::pair{chooser.placed97, chooser.template97}, std::pair{chooser.placed2000, chooser.template2000}}) {
    // Each button moves up by its own height and keeps its size and left edge. In dialog units the
    // tops at 36 and 56, less a height of 14, become 22 and 42.
    EXPECT_EQ(placed.top, original.top - original.Height());
    EXPECT_EQ(placed.left, original.left);
    EXPECT_EQ(placed.Width(), original.Width());
    EXPECT_EQ(placed.Height(), original.Height());
  }
  EXPECT_EQ(chooser.m_newFormat, MDB_NEW_FORMAT_ACCESS_2000);
  // A new file made in template mode sets the flag and already holds the template tables.
  EXPECT_EQ(chooser.m_newTemplateCreated, 1);
  EXPECT_TRUE(IsTemplateMdb(PathOf("new.mdb").c_str()));
}

// The user agrees to overwrite in the file dialog, and the old content has to give way to a real
// database, not merely be deleted.
TEST_F(MdbChooserTest, NewAccess97ReplacesAnExistingFileOnlyOnceTheNewOneExists) {
  Touch(PathOf("old.mdb"), "old content");
  driver_.In(IDD_NEW_OR_EXISTING_MDB).Click(IDC_MDB_CHOOSER_NEW_ACCESS_97).AnswerFile(PathOf("old.mdb").c_str());
  Chooser chooser;
  EXPECT_EQ(Run(chooser), IDOK);
  EXPECT_TRUE(driver_.FileDialogs().at(0).overwriteAsked);
  EXPECT_FALSE(driver_.FileDialogs()[0].request.open);
  EXPECT_EQ(driver_.FileDialogs()[0].request.flags, OFN_OVERWRITEPROMPT);
  EXPECT_EQ(driver_.FileDialogs()[0].request.filter, "Access Databases Files (*.mdb)|*.mdb||");
  // A new, empty database took the old file's place.
  EXPECT_TRUE(dialog_test::IsSqliteFile(ReadFile(PathOf("old.mdb"))));
  // The mode is left at its default here, and the new database is created without the template
  // tables.
  EXPECT_FALSE(IsTemplateMdb(PathOf("old.mdb").c_str()));
  EXPECT_EQ(chooser.m_resultPath, PathOf("old.mdb"));
  EXPECT_EQ(chooser.m_newFormat, MDB_NEW_FORMAT_ACCESS_97);
  // A file name with a tilde left in the folder would be a temporary file that was not moved or
  // removed.
  for (const auto& name : FilesIn(folder_)) EXPECT_EQ(name.find("~"), std::string::npos) << name;
  EXPECT_EQ(SmartPromptArgs.outputDatabase, nullptr);
}

TEST_F(MdbChooserTest, AFailedCreationKeepsTheOldFile) {
  Touch(PathOf("old.mdb"), "old content");
  WriteModuleSetting("x", SETTING_CURRENT_FEATURE);  // geoatt.ini exists before
  // Without this registry key the database engine cannot be created, which makes the creation fail
  // after the file dialog was confirmed.
  RemoveDaoEngine();
  // Taken after geoatt.ini and old.mdb were written, so a difference later can come only from the
  // chooser.
  const auto before = FilesIn(folder_);
  driver_.In(IDD_NEW_OR_EXISTING_MDB).Click(IDC_MDB_CHOOSER_NEW_ACCESS_2000).AnswerFile(PathOf("old.mdb").c_str());
  Chooser chooser;
  // The chooser closes with OK even though nothing was created; the empty m_resultPath is what
  // tells a caller.
  EXPECT_EQ(Run(chooser), IDOK);
  EXPECT_EQ(arx::Transcript(), "\nPlease install DAO 3.6...");
  EXPECT_EQ(ReadFile(PathOf("old.mdb")), "old content");
  EXPECT_TRUE(chooser.m_resultPath.IsEmpty());
  EXPECT_EQ(chooser.m_newFormat, MDB_NEW_FORMAT_ACCESS_2000);  // set once the file dialog was confirmed
  EXPECT_EQ(FilesIn(folder_), before);                         // no temporary file is left
}

// The close box and Escape both return IDCANCEL, and g_mdbChooserClosed tells them apart: 1 after
// the close box, 0 after Escape. It has to be read before the chooser is opened again.
TEST_F(MdbChooserTest, TheCloseBoxCancelsAndIsRemembered) {
  driver_.In(IDD_NEW_OR_EXISTING_MDB).Close();
  Chooser chooser;
  EXPECT_EQ(Run(chooser), IDCANCEL);
  EXPECT_EQ(g_mdbChooserClosed, 1);
  driver_.In(IDD_NEW_OR_EXISTING_MDB).Key(VK_ESCAPE);
  Chooser again;
  EXPECT_EQ(Run(again), IDCANCEL);
  EXPECT_EQ(g_mdbChooserClosed, 0);  // every opening clears it
}

}  // namespace
