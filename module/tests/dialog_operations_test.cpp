// Operations 7 and 14 through kf:gis_smart_prompting.
#include <gtest/gtest.h>

#include "core/dialogs/gis_settings_dialog.h"
#include "core/dialogs/mdb_chooser.h"
#include "dialog_fixture.h"
#include "module_fixture.h"

namespace {

class DialogOperationsTest : public DialogTestBase<ModuleFixture> {
 protected:
  void SetUp() override {
    DialogTestBase<ModuleFixture>::SetUp();
    GisCommands().chooseMdbFileCommand = ChooseMdbFileCommand;
    GisCommands().gisSettingsCommand = GisSettingsCommand;
  }
};

TEST_F(DialogOperationsTest, ChooseMdbGivesThePathOrNil) {
  WriteFile(PathOf("db.mdb"), "x");
  struct Case {
    const char* label;
    std::function<void(ui::ScriptedDriver&)> script;
    std::string result;
  } cases[] = {
      {"an existing file",
       [&](ui::ScriptedDriver& d) {
         d.In(IDD_NEW_OR_EXISTING_MDB).Key(VK_RETURN).AnswerFile(PathOf("db.mdb").c_str());
       },
       "\"" + PathOf("db.mdb") + "\""},
      {"a new file",
       [&](ui::ScriptedDriver& d) { d.In(IDD_NEW_OR_EXISTING_MDB).Click(1005).AnswerFile(PathOf("new.mdb").c_str()); },
       "\"" + PathOf("new.mdb") + "\""},
      {"a cancelled file dialog",
       [](ui::ScriptedDriver& d) { d.In(IDD_NEW_OR_EXISTING_MDB).Key(VK_RETURN).CancelFile(); }, "nil"},
      {"the close box", [](ui::ScriptedDriver& d) { d.In(IDD_NEW_OR_EXISTING_MDB).Close(); }, "nil"},
      {"Escape", [](ui::ScriptedDriver& d) { d.In(IDD_NEW_OR_EXISTING_MDB).Key(VK_ESCAPE); }, "nil"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ui::ScriptedDriver driver;
    CUiDriverScope scope(driver);
    c.script(driver);
    const long allocations = arx::LiveAllocationCount();
    EXPECT_EQ(Call(acutBuildList(RTSHORT, 14, 0)), c.result);
    EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
    EXPECT_EQ(arx::LiveAllocationCount(), allocations);  // the result text was released
  }
}

TEST_F(DialogOperationsTest, TheStartFolderOfOperation14StaysForLaterOutputBrowsing) {
  WriteFile(PathOf("gps.ini"), "is_database=\ngisoutfile=\ngismdbfile=\n");
  driver_.In(IDD_NEW_OR_EXISTING_MDB).Key(VK_RETURN).CancelFile();
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 14, RTSTR, "/start/", 0)), "nil");
  driver_.In(IDD_GIS_SETTINGS)
      .Click(1006)
      .In(IDD_NEW_OR_EXISTING_MDB)
      .Key(VK_RETURN)
      .CancelFile()
      .In(IDD_GIS_SETTINGS)
      .Click(IDOK);
  Call(acutBuildList(RTSHORT, 7, 0));
  EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  ASSERT_EQ(driver_.FileDialogs().size(), 2u);
  EXPECT_EQ(driver_.FileDialogs()[0].request.initialFolder, "/start/");
  EXPECT_EQ(driver_.FileDialogs()[1].request.initialFolder, "/start/");
  // A later operation 14 without a folder forgets it.
  driver_.In(IDD_NEW_OR_EXISTING_MDB).Key(VK_RETURN).CancelFile();
  Call(acutBuildList(RTSHORT, 14, 0));
  EXPECT_EQ(driver_.FileDialogs().at(2).request.initialFolder, (folder_ + "/").c_str());
}

}  // namespace
