/*
 * Drives the new-or-existing CRD dialog with a scripted user and checks what it leaves behind: the
 * dialog's filePath, the globals its caller reads, the remembered folder and the files on disk. A
 * test first queues clicks and answers, then runs DoModal, then compares the recorded requests
 * with the expected ones. Ending with IDOK does not mean that a file was chosen, since cancelled
 * and failed picks end that way too; g_chosenCrdPath tells them apart.
 */
#include "coordfile/crd_chooser.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "coordfile/coord_handle.h"
#include "core/module_settings.h"
#include "crd_fixtures.h"
#include "test_support.h"
#include "ui/scripted_driver.h"

namespace {

namespace fs = std::filesystem;
using Chooser = CNewOrExistingCrdDlg;

constexpr const char* NUMERIC_LABEL = "File type> Numerical .CRD";
constexpr const char* ALPHANUMERIC_LABEL = "File type> Alphanumerical .CRD";
// MFC filter text: description and pattern separated by a bar, with two bars at the end.
constexpr const char* CRD_FILTER = "Kestrum Coordinate File (*.crd)|*.crd||";
constexpr const char* WRONG_KIND_WARNING =
    "Type of CRD file is not properly for process! Using this CRD some points could be lost!";
// A marker rather than an empty text, so that a path left alone can be told from one that the
// dialog cleared.
constexpr const char* UNTOUCHED = "untouched";  // what the caller left in g_chosenCrdPath

class CrdChooserTest : public ::testing::Test {
 protected:
  // The globals outlive a test, so SetUp and TearDown both reset them. Settings start out empty
  // because usrdir$ points into the scratch folder.
  void SetUp() override {
    host_.SetLispString("usrdir$", Folder().c_str());  // geoatt.ini lives here
    host_.SetLispString("tmpdir$", TmpFolder().c_str());
    fs::create_directories(TmpFolder());
    g_crdFileTypeLabel = NUMERIC_LABEL;
    g_shpIdsAlphanumeric = 0;
    g_chosenCrdPath = UNTOUCHED;
  }

  void TearDown() override {
    g_crdFileTypeLabel.Empty();
    g_shpIdsAlphanumeric = 0;
    g_chosenCrdPath.Empty();
  }

  std::string Folder() const { return folder_.File(""); }
  std::string TmpFolder() const { return folder_.File("tmp/"); }
  std::string File(const std::string& name) const { return folder_.File(name); }

  INT_PTR Run(Chooser& chooser) {
    INT_PTR result = chooser.DoModal();
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
    // A queued click or answer that the dialog never used is a failure too, not just a step that
    // went wrong.
    EXPECT_EQ(driver_.PendingSteps(), 0u);
    return result;
  }

  void WriteNumericCrd(const std::string& path) {
    WriteBytes(path, NumericCrdBytes({{"1", 100.0, 200.0, 10.0, "STAKE"}}, 1));
  }
  void WriteNewCrd(const std::string& path) { WriteBytes(path, NewCrdBytes({{"A1", 100.0, 200.0, 10.0, "STAKE"}})); }

  ScratchFolder folder_;
  HostSession host_;
  CResourceHandleOverride resources_{GetModuleInstance()};
  // driver_ has to come before driverScope_: members are built in this order and destroyed in
  // reverse, so the scope ends while its driver still exists.
  ui::ScriptedDriver driver_;
  CUiDriverScope driverScope_{driver_};
};

TEST_F(CrdChooserTest, ExistingReturnsTheFileAndRemembersItsFolder) {
  fs::create_directories(File("jobs"));
  WriteNumericCrd(File("jobs/site.crd"));
  g_crdFileTypeLabel = NUMERIC_LABEL;
  // The label and icons are read inside OnInitDialog, after the base class has run, because the
  // window is gone once DoModal returns.
  struct CProbe : Chooser {
    CString label;
    HICON largeIcon = nullptr, smallIcon = nullptr;
    BOOL OnInitDialog() override {
      BOOL result = Chooser::OnInitDialog();
      GetDlgItemText(IDC_CRD_CHOOSER_FILE_TYPE, label);
      largeIcon = GetIcon(TRUE);
      smallIcon = GetIcon(FALSE);
      return result;
    }
  } chooser;
  driver_.In(IDD_NEW_OR_EXISTING_CRD).Click(IDOK).AnswerFile(File("jobs/site.crd").c_str());

  EXPECT_EQ(Run(chooser), IDOK);
  EXPECT_EQ(chooser.label, NUMERIC_LABEL);
  EXPECT_EQ(IconIdOf(chooser.largeIcon), static_cast<UINT>(IDI_GEOATT));
  EXPECT_EQ(IconIdOf(chooser.smallIcon), static_cast<UINT>(IDI_GEOATT));
  EXPECT_EQ(driver_.Dialogs().at(0).caption, "New or Existing File");
  ASSERT_EQ(driver_.FileDialogs().size(), 1u);
  const FileDialogRequest& request = driver_.FileDialogs()[0].request;
  EXPECT_TRUE(request.open);
  // Nothing is remembered yet, so the file dialog starts in tmpdir$.
  EXPECT_EQ(request.initialFolder, TmpFolder().c_str());
  EXPECT_EQ(request.flags, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  EXPECT_EQ(request.filter, CRD_FILTER);
  EXPECT_EQ(request.defaultExtension, "*.crd");
  EXPECT_TRUE(driver_.MessageBoxes().empty());
  // What the caller finds: the file, in both places, closed again, and its folder remembered.
  EXPECT_EQ(chooser.filePath, File("jobs/site.crd").c_str());
  EXPECT_EQ(g_chosenCrdPath, File("jobs/site.crd").c_str());
  EXPECT_FALSE(g_coordFile.IsCoordFileOpen());
  // The folder is remembered with its trailing slash and without the file name.
  EXPECT_EQ(ReadModuleSetting(SETTING_CRD_FILE), File("jobs/").c_str());
  // Opening the file to check its kind must not change a byte of it.
  EXPECT_EQ(ReadBytes(File("jobs/site.crd")), NumericCrdBytes({{"1", 100.0, 200.0, 10.0, "STAKE"}}, 1));
}

TEST_F(CrdChooserTest, TheFileKindIsComparedWithTheIdentifiersToImport) {
  WriteNumericCrd(File("numeric.crd"));
  WriteNewCrd(File("text.crd"));
  // A numeric file faced with alphanumeric identifiers is the one mismatch that warns; a text file
  // takes numeric identifiers without a message.
  struct Case {
    const char* label;
    const char* file;
    int alphanumericIds;
    bool warned;
  } cases[] = {
      {"numeric file, alphanumeric identifiers", "numeric.crd", 1, true},
      {"numeric file, numeric identifiers", "numeric.crd", 0, false},
      {"text identifiers file, alphanumeric identifiers", "text.crd", 1, false},
      {"text identifiers file, numeric identifiers", "text.crd", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh driver per case starts without records, so the counts below belong to a single run.
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    g_shpIdsAlphanumeric = c.alphanumericIds;
    g_crdFileTypeLabel = c.alphanumericIds ? ALPHANUMERIC_LABEL : NUMERIC_LABEL;
    g_chosenCrdPath.Empty();
    driver.In(IDD_NEW_OR_EXISTING_CRD).Click(IDOK).AnswerFile(File(c.file).c_str());
    if (c.warned) driver.AnswerMessageBox(IDOK, WRONG_KIND_WARNING);
    Chooser chooser;
    EXPECT_EQ(chooser.DoModal(), IDOK);
    EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
    // Asserted rather than expected, because the lines below index the first box.
    ASSERT_EQ(driver.MessageBoxes().size(), c.warned ? 1u : 0u);
    if (c.warned) {
      EXPECT_EQ(driver.MessageBoxes()[0].caption, "Error");
      EXPECT_EQ(driver.MessageBoxes()[0].flags, MB_ICONWARNING | MB_TOPMOST);
      EXPECT_TRUE(driver.MessageBoxes()[0].ownedByDialog);
    }
    EXPECT_EQ(g_chosenCrdPath, File(c.file).c_str());  // a warned file is still the choice
    EXPECT_FALSE(g_coordFile.IsCoordFileOpen());
  }
}

TEST_F(CrdChooserTest, AnExistingFileThatDoesNotOpenIsNoChoice) {
  fs::create_directories(File("folder.crd"));  // picked, but no file a store can open
  driver_.In(IDD_NEW_OR_EXISTING_CRD).Click(IDOK).AnswerFile(File("folder.crd").c_str());
  Chooser chooser;
  EXPECT_EQ(Run(chooser), IDOK);
  EXPECT_NE(host_.Output().find("Could not open file: " + File("folder.crd")), std::string::npos) << host_.Output();
  // After the failed open filePath holds just the folder, and that folder is remembered all the
  // same, while g_chosenCrdPath is not written.
  EXPECT_EQ(chooser.filePath, Folder().c_str());
  EXPECT_EQ(g_chosenCrdPath, UNTOUCHED);
  EXPECT_EQ(ReadModuleSetting(SETTING_CRD_FILE), Folder().c_str());
  EXPECT_FALSE(g_coordFile.IsCoordFileOpen());
}

TEST_F(CrdChooserTest, StartFolders) {
  // The remembered setting goes before tmpdir$ and may name a file, of which the folder is used:
  // last/POINTS.CRD starts in last/.
  struct Case {
    const char* label;
    std::string setting21;  // empty: none
    bool tmpdirIsText;
    std::string expected;
  } cases[] = {
      {"tmpdir$ when nothing is remembered", "", true, TmpFolder()},
      {"the remembered folder", File("last/"), true, File("last/")},
      {"the folder of a remembered file", File("last/POINTS.CRD"), true, File("last/")},
      {"nothing when tmpdir$ holds no text", "", false, ""},
  };
  for (const Case& c : cases) {
    for (int button : {IDOK, IDC_CRD_CHOOSER_NEW_FILE}) {
      SCOPED_TRACE(std::string(c.label) + (button == IDOK ? " (Existing)" : " (New)"));
      // A folder written for an earlier row would still be in geoatt.ini and would decide the
      // start folder of the rows that remember nothing.
      fs::remove(File("geoatt.ini"));
      if (!c.setting21.empty()) {
        ASSERT_TRUE(WriteModuleSetting(c.setting21.c_str(), SETTING_CRD_FILE));
      }
      // A short stands for a variable that holds no text. The host session lasts across the rows,
      // so each pass sets the variable again.
      if (c.tmpdirIsText) host_.SetLispString("tmpdir$", TmpFolder().c_str());
      else host_.SetLispShort("tmpdir$", 1);
      ui::ScriptedDriver driver;
      CUiDriverScope scope(driver);
      driver.In(IDD_NEW_OR_EXISTING_CRD).Click(button).CancelFile();
      Chooser chooser;
      EXPECT_EQ(chooser.DoModal(), IDOK);  // a cancelled file dialog still ends the chooser with OK
      EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
      ASSERT_EQ(driver.FileDialogs().size(), 1u);
      EXPECT_EQ(driver.FileDialogs()[0].request.open, button == IDOK);
      EXPECT_EQ(driver.FileDialogs()[0].request.initialFolder, c.expected.c_str());
      // With no file picked, filePath keeps the start folder.
      EXPECT_EQ(chooser.filePath, c.expected.c_str());
      EXPECT_EQ(g_chosenCrdPath, UNTOUCHED);
    }
  }
}

TEST_F(CrdChooserTest, NewKeepsTheFileUntilTheCallerCreatesIt) {
  fs::create_directories(File("jobs"));
  WriteNumericCrd(File("jobs/site.crd"));
  WriteBytes(File("jobs/site.idx"), "stale index");
  // SITE.CRD is a second file only on a case-sensitive file system, which this test needs.
  WriteNumericCrd(File("jobs/SITE.CRD"));
  driver_.In(IDD_NEW_OR_EXISTING_CRD).Click(IDC_CRD_CHOOSER_NEW_FILE).AnswerFile(File("jobs/site.crd").c_str());
  Chooser chooser;
  EXPECT_EQ(Run(chooser), IDOK);
  ASSERT_EQ(driver_.FileDialogs().size(), 1u);
  const ui::FileDialogRecord& record = driver_.FileDialogs()[0];
  EXPECT_FALSE(record.request.open);
  EXPECT_EQ(record.request.flags, OFN_OVERWRITEPROMPT);
  EXPECT_EQ(record.request.filter, CRD_FILTER);
  EXPECT_EQ(record.request.defaultExtension, "*.crd");
  // The overwrite question comes up because site.crd exists; for a free name it must stay away.
  EXPECT_TRUE(record.overwriteAsked);
  // Nothing is deleted before its replacement exists.
  EXPECT_TRUE(fs::exists(File("jobs/site.crd")));
  EXPECT_EQ(chooser.filePath, File("jobs/site.crd").c_str());
  EXPECT_EQ(g_chosenCrdPath, File("jobs/site.crd").c_str());
  // The flag is how the caller learns that the path is to be created; the test plays that caller
  // below and opens with the create flag.
  EXPECT_EQ(g_chosenCrdIsNew, 1);
  EXPECT_EQ(ReadModuleSetting(SETTING_CRD_FILE), File("jobs/").c_str());
  // The caller's creation replaces the file and drops its old index; a name
  // that differs in case is another file.
  ASSERT_TRUE(g_coordFile.OpenCoordFile(g_chosenCrdPath, 1, COORD_FORMAT_NEW_CRD));
  // The old file held one point, so a count of 0 shows that it was replaced.
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 0);
  g_coordFile.CloseCoordFile();
  EXPECT_FALSE(fs::exists(File("jobs/site.idx")));
  EXPECT_TRUE(fs::exists(File("jobs/SITE.CRD")));
}

TEST_F(CrdChooserTest, NewOnAFreeNameReturnsIt) {
  driver_.In(IDD_NEW_OR_EXISTING_CRD).Click(IDC_CRD_CHOOSER_NEW_FILE).AnswerFile(File("fresh.crd").c_str());
  Chooser chooser;
  EXPECT_EQ(Run(chooser), IDOK);
  EXPECT_FALSE(driver_.FileDialogs().at(0).overwriteAsked);
  EXPECT_EQ(g_chosenCrdPath, File("fresh.crd").c_str());
  EXPECT_FALSE(fs::exists(File("fresh.crd")));  // nothing is made before the caller opens it
}

TEST_F(CrdChooserTest, TheCloseBoxAndEscapeCancelWithoutAChoice) {
  for (bool closeBox : {true, false}) {
    SCOPED_TRACE(closeBox ? "close box" : "Escape");
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    if (closeBox) driver.In(IDD_NEW_OR_EXISTING_CRD).Close();
    else driver.In(IDD_NEW_OR_EXISTING_CRD).Key(VK_ESCAPE);
    Chooser chooser;
    EXPECT_EQ(chooser.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
    EXPECT_TRUE(driver.FileDialogs().empty());
    // filePath holds the start folder even after a cancel, so it alone is no sign of a choice.
    EXPECT_EQ(chooser.filePath, TmpFolder().c_str());
    EXPECT_EQ(g_chosenCrdPath, UNTOUCHED);
    // A cancelled chooser writes no setting, so the next one starts where this one did.
    EXPECT_TRUE(ReadModuleSetting(SETTING_CRD_FILE).IsEmpty());
  }
}

}  // namespace
