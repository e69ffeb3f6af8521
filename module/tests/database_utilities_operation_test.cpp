// Operation 16 through kf:gis_smart_prompting.
#include <gtest/gtest.h>

#include "dbutil/database_utilities.h"
#include "dbutil/note_records.h"
#include "dialog_fixture.h"
#include "module_fixture.h"

namespace {

class DatabaseUtilitiesOperationTest : public DialogTestBase<ModuleFixture> {};

TEST_F(DatabaseUtilitiesOperationTest, TheOperationRunsTheDialogAndLeavesNoRecords) {
  EXPECT_EQ(LinkedGisCommands().runDatabaseFileUtilities, &RunDatabaseFileUtilities);
  GisCommands().runDatabaseFileUtilities = RunDatabaseFileUtilities;
  WriteFile(PathOf("job.not"), "PT_ID:1 GIS_FILE:road.gis\nWidth,5\n");
  driver_.In(IDD_DATABASE_UTILITIES)
      .Click(IDC_UTILITIES_IMPORT_NOTE)
      .AnswerFile(PathOf("job.not").c_str())
      .Click(IDOK)
      .Click(IDOK);
  Call(acutBuildList(RTSHORT, 16, 0));
  EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  ASSERT_EQ(driver_.Dialogs().size(), 1u);
  EXPECT_EQ(driver_.Dialogs()[0].result, IDOK);
  EXPECT_TRUE(g_noteRecords.IsEmpty());
}

}  // namespace
