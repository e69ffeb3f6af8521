/*
 * Checks the GIS settings command and its dialog against the two places they write: gps.ini in the
 * test folder and the module's own settings. Most tests write gps.ini, queue the user's steps, run
 * the command and compare the whole file afterwards, so an added, moved or lost line shows up as
 * well as a wrong value. The different ways of closing the dialog save different things, and the
 * cases set them side by side.
 */
#include <gtest/gtest.h>

#include "core/dialogs/gis_settings_dialog.h"
#include "core/dialogs/mdb_chooser.h"
#include "core/module_settings.h"
#include "dialog_fixture.h"

namespace {

using Settings = CGeoSettingsDlg;

class GisSettingsDialogTest : public DialogFixture {
 protected:
  // Suits tests that use the fixture's driver; those with a driver per case call the command
  // directly and check that driver's errors.
  void RunCommand() {
    GisSettingsCommand();
    EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  }
};

// Without gps.ini the command stops with a message on the command line before a dialog is opened.
TEST_F(GisSettingsDialogTest, WithoutGpsIniNothingShows) {
  GisSettingsCommand();
  EXPECT_EQ(arx::Transcript(), "\nCannot find GIS settings file!");
  EXPECT_TRUE(driver_.Dialogs().empty());
}

// Exit and the close box treat is_objdata in opposite ways. Exit sets an existing key to 0 but
// does not add a missing one; the close box keeps an existing value and appends a missing key as
// 0.
TEST_F(GisSettingsDialogTest, ExitAgainstTheCloseBoxAgainstEnterInAnEditBox) {
  struct Case {
    const char* label;
    std::string objectDataLine;  // empty: no is_objdata= line
    std::function<void(ui::ScriptedDriver&)> script;
    std::string expectedObjectData;
  } cases[] = {
      {"Exit rewrites a 1 as 0", "is_objdata=1\n", [](ui::ScriptedDriver& d) { d.In(IDD_GIS_SETTINGS).Click(IDOK); },
       "is_objdata=0\n"},
      {"the close box keeps the 1", "is_objdata=1\n", [](ui::ScriptedDriver& d) { d.In(IDD_GIS_SETTINGS).Close(); },
       "is_objdata=1\n"},
      {"the close box appends the missing key", "", [](ui::ScriptedDriver& d) { d.In(IDD_GIS_SETTINGS).Close(); },
       "is_objdata=0\n"},
      {"Exit leaves a missing key missing", "", [](ui::ScriptedDriver& d) { d.In(IDD_GIS_SETTINGS).Click(IDOK); }, ""},
      {"Enter in an edit box does not close; Exit then does", "is_objdata=1\n",
       [](ui::ScriptedDriver& d) {
         d.In(IDD_GIS_SETTINGS).Focus(IDC_GIS_SETTINGS_OUTPUT_PATH).Key(VK_RETURN).Key(VK_RETURN).Click(IDOK);
       },
       "is_objdata=0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    // Both files have to exist, since the dialog shows a path whose file is gone as empty.
    Touch(PathOf("tpl.mdb"));
    Touch(PathOf("out.mdb"));
    const std::string keys =
        "is_database=\ngisoutfile=" + PathOf("out.mdb") + "\ngismdbfile=" + PathOf("tpl.mdb") + "\n";
    // The first line, "is_database=" with its line break, is 13 characters long, so the split at
    // 13 puts the is_objdata line second and leaves the rest in order.
    WriteFile(GpsIni(), c.objectDataLine.empty() ? keys : keys.substr(0, 13) + c.objectDataLine + keys.substr(13));
    c.script(driver);
    GisSettingsCommand();
    EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
    // No step may be left over. In the Enter case this shows that the dialog was still open for
    // the click on Exit after two Enters in the edit box.
    EXPECT_EQ(driver.PendingSteps(), 0u);
    // A key that was there is rewritten in its place on the second line; an added one goes to the
    // end of the file.
    const std::string expected = c.objectDataLine.empty() ? keys + c.expectedObjectData
                                                          : keys.substr(0, 13) + c.expectedObjectData + keys.substr(13);
    EXPECT_EQ(ReadFile(GpsIni()), expected);
    EXPECT_EQ(ReadModuleSetting(SETTING_TEMPLATE_MDB), PathOf("tpl.mdb").c_str());
    EXPECT_EQ(ReadModuleSetting(SETTING_OUTPUT_DB), PathOf("out.mdb").c_str());
  }
}

TEST_F(GisSettingsDialogTest, OpeningShowsExistingFilesHidesTheFormatGroupAndStartsAtTheTemplateBox) {
  struct CProbe : Settings {
    CString shownTemplate, shownOutput;
    BOOL groupVisible = TRUE, accessVisible = TRUE, objectVisible = TRUE, dsnVisible = TRUE;
    BOOL readOnly = FALSE;
    // The windows are gone once DoModal returns, so texts, visibility and styles are copied before
    // the base class closes the dialog.
    void OnOK() override {
      m_templateEdit.GetWindowText(shownTemplate);
      m_outputEdit.GetWindowText(shownOutput);
      groupVisible = m_dataFormatGroup.IsWindowVisible();
      accessVisible = m_accessRadio.IsWindowVisible();
      objectVisible = m_objectDataRadio.IsWindowVisible();
      dsnVisible = m_selectDsnButton.IsWindowVisible();
      readOnly = (m_templateEdit.GetStyle() & ES_READONLY) && (m_outputEdit.GetStyle() & ES_READONLY);
      Settings::OnOK();
    }
  };
  // The file check applies to plain paths: gone.mdb is blanked, while a text starting with ODBC;
  // is shown although no such file exists.
  struct Case {
    const char* label;
    std::string templateValue, outputValue;
    std::string shownTemplate, shownOutput;
  } cases[] = {
      {"a missing template shows empty", PathOf("gone.mdb"), PathOf("out.mdb"), "", PathOf("out.mdb")},
      {"an ODBC source needs no file", PathOf("out.mdb"), "ODBC;DSN=gis", PathOf("out.mdb"), "ODBC;DSN=gis"},
  };
  Touch(PathOf("out.mdb"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    WriteFile(GpsIni(), "is_database=\ngisoutfile=" + c.outputValue + "\ngismdbfile=" + c.templateValue + "\n");
    CProbe dialog;
    driver.In(IDD_GIS_SETTINGS).Key(VK_TAB, true).Key(VK_RETURN);  // back from the first box to Exit
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
    EXPECT_EQ(dialog.shownTemplate, c.shownTemplate.c_str());
    EXPECT_EQ(dialog.shownOutput, c.shownOutput.c_str());
    EXPECT_FALSE(dialog.groupVisible || dialog.accessVisible || dialog.objectVisible || dialog.dsnVisible);
    EXPECT_TRUE(dialog.readOnly);
    // The format group is hidden, so the user cannot change this value from 0.
    EXPECT_EQ(dialog.m_dataFormat, 0);
  }
}

TEST_F(GisSettingsDialogTest, BrowsingRunsTheChooserAndTheChoiceIsSaved) {
  WriteFile(GpsIni(), "is_database=\ngisoutfile=\ngismdbfile=\n");
  Touch(PathOf("picked.mdb"));
  // The steps follow the nesting of the dialogs: each Select button opens the chooser over the
  // settings dialog, the chooser opens a file dialog, and the next step for the settings dialog is
  // played after the chooser has closed. Creating a new template also brings up a message box,
  // which has to be answered before the script can go on.
  driver_.In(IDD_GIS_SETTINGS)
      .Click(IDC_GIS_SETTINGS_SELECT_OUTPUT)
      .In(IDD_NEW_OR_EXISTING_MDB)
      .Key(VK_RETURN)
      .AnswerFile(PathOf("picked.mdb").c_str())
      .In(IDD_GIS_SETTINGS)
      .Click(IDC_GIS_SETTINGS_SELECT_TEMPLATE)
      .In(IDD_NEW_OR_EXISTING_MDB)
      .Click(IDC_MDB_CHOOSER_NEW_ACCESS_97)
      .AnswerFile(PathOf("new.mdb").c_str())
      .AnswerMessageBox(
          IDOK, "New template database is empty!\nPlease use <Define Template Database> command to create GIS prompts!")
      .In(IDD_GIS_SETTINGS)
      .Click(IDOK);
  RunCommand();
  EXPECT_EQ(ReadFile(GpsIni()),
            "is_database=\ngisoutfile=" + PathOf("picked.mdb") + "\ngismdbfile=" + PathOf("new.mdb") + "\n");
  // new.mdb was not made by the test: the chooser created it, with the template tables in it.
  EXPECT_TRUE(IsTemplateMdb(PathOf("new.mdb").c_str()));
  EXPECT_EQ(ReadModuleSetting(SETTING_OUTPUT_DB), PathOf("picked.mdb").c_str());
  ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
  EXPECT_EQ(driver_.MessageBoxes()[0].caption, "Alert");
  EXPECT_EQ(driver_.MessageBoxes()[0].flags, MB_ICONEXCLAMATION | MB_TOPMOST);
  // The settings dialog, then the chooser twice over it.
  ASSERT_EQ(driver_.Dialogs().size(), 3u);
  EXPECT_EQ(driver_.Dialogs()[1].templateId, static_cast<UINT>(IDD_NEW_OR_EXISTING_MDB));
}

TEST_F(GisSettingsDialogTest, CancelWritesNothing) {
  // The 1 matters here: Exit would have turned it into 0, so an unchanged file shows that Escape
  // did not take that path.
  const std::string content = "is_database=\ngisoutfile=\ngismdbfile=\nis_objdata=1\n";
  WriteFile(GpsIni(), content);
  driver_.In(IDD_GIS_SETTINGS).Key(VK_ESCAPE);
  RunCommand();
  EXPECT_EQ(ReadFile(GpsIni()), content);
}

}  // namespace

// Exit copies the output database into the module's settings without the
// password of its connect text; gps.ini keeps the text as it was.
TEST_F(GisSettingsDialogTest, ExitKeepsAConnectTextsPasswordOutOfTheModuleSettings) {
  Touch(PathOf("tpl.mdb"));
  const std::string gps =
      "is_database=\ngisoutfile=ODBC;DSN=SURVEY;UID=jane;PWD=secret\ngismdbfile=" + PathOf("tpl.mdb") + "\n";
  WriteFile(GpsIni(), gps);
  driver_.In(IDD_GIS_SETTINGS).Click(IDOK);
  RunCommand();
  // The PWD part is cut out, while the parts before it stay with their closing semicolon.
  EXPECT_EQ(ReadModuleSetting(SETTING_OUTPUT_DB), "ODBC;DSN=SURVEY;UID=jane;");
  // The whole settings file is searched, so a copy of the password under another key would be
  // found too.
  EXPECT_EQ(ReadFile(PathOf("geoatt.ini")).find("secret"), std::string::npos);
  EXPECT_EQ(ReadFile(GpsIni()), gps);
}
