// Operation 15 through kf:gis_smart_prompting: the template editor as the
// command table links it.
#include <gtest/gtest.h>

#include "commands.h"
#include "core/module_settings.h"
#include "dialog_fixture.h"
#include "module_fixture.h"

namespace {

class TemplateOperationTest : public DialogTestBase<ModuleFixture> {
 protected:
  void SetUp() override {
    DialogTestBase<ModuleFixture>::SetUp();
    // Only the editor is linked, as operation 15 needs no other command here.
    GisCommands().runTemplateDatabaseEditor = LinkedGisCommands().runTemplateDatabaseEditor;
  }
};

TEST_F(TemplateOperationTest, TheEditorOpensOnTheTemplateOfTheSettingAndTheResultIsOne) {
  const std::string path = PathOf("template.mdb");
  ASSERT_TRUE(dialog_test::MakeDatabase(path, true));
  // The operation has no path argument: it finds the database through this setting, which must be
  // written before the call.
  WriteModuleSetting(path.c_str(), SETTING_TEMPLATE_MDB);
  // Queued beforehand, because the dialog is modal and the call does not return until it is
  // closed.
  driver_.In(IDD_TEMPLATE_DATABASE).ChooseMenu("Template Database/Exit");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 15, 0)), "1");
  EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  ASSERT_EQ(driver_.Dialogs().size(), 1u);
  EXPECT_EQ(driver_.Dialogs()[0].caption, "Define Template Database");
  // Leaving through the Exit menu closes the dialog with IDOK, not as a cancel.
  EXPECT_EQ(driver_.Dialogs()[0].result, IDOK);
}

}  // namespace
