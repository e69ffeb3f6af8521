// Operations 9 and 10 through kf:gis_smart_prompting with the module's own
// export.
#include <gtest/gtest.h>

#include "core/paths.h"
#include "dialog_fixture.h"
#include "module_fixture.h"
#include "shapefile/export_dialog.h"
#include "shapefile/shp_export.h"

namespace {

class ShapefileOperationsTest : public DialogTestBase<ModuleFixture> {
 protected:
  void SetUp() override {
    DialogTestBase<ModuleFixture>::SetUp();
    // Only the two export commands are linked; the rest of the table stays empty.
    GisCommands().exportShpCommand = LinkedGisCommands().exportShpCommand;
    GisCommands().exportShapefile = LinkedGisCommands().exportShapefile;
    ads_point from = {0, 0, 0}, to = {3, 4, 0};
    ASSERT_EQ(MakeEntity("LINE", acutBuildList(8, "0", 10, from, 11, to, 0), line_), RTNORM);
  }
  ads_name line_ = {0, 0};
};

TEST_F(ShapefileOperationsTest, OperationTenWritesTheSetOfItsShapeTypeAndSaysWhetherItDid) {
  ads_name set;
  // Operation 10 gets its set as an argument, so the test makes one holding the line and frees it
  // itself at the end.
  acedSSAdd(line_, nullptr, set);
  // Only the last extension is replaced: "job.2005.dwg" gives "job.2005.shp" and "job.2005.dbf",
  // and the dot inside the name stays.
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 10, RTSTR, PathOf("job.2005.dwg").c_str(), RTPICKS, set, RTSHORT, 3, 0)), "1");
  EXPECT_TRUE(FileExists(PathOf("job.2005.shp").c_str()));
  EXPECT_TRUE(FileExists(PathOf("job.2005.dbf").c_str()));
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 10, RTSTR, PathOf("other").c_str(), RTPICKS, set, RTSHORT, 7, 0)), "0");
  EXPECT_FALSE(FileExists(PathOf("other.dbf").c_str()));
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 10, RTSTR, PathOf("none/x").c_str(), RTPICKS, set, RTSHORT, 3, 0)), "0");
  // The text is the whole transcript of three calls, so the refusal of shape type 7 printed
  // nothing and only the missing folder was reported.
  EXPECT_EQ(arx::Transcript(), "Cannot create dbf file!");
  acedSSFree(set);
}

TEST_F(ShapefileOperationsTest, OperationNineExportsWhatTheDialogChose) {
  // The answers are queued before the call because the dialog runs inside it.
  driver_.In(IDD_EXPORT_SHP).Click(IDC_EXPORT_SHP_EXPORT_ALL).Click(IDOK);
  input_.Push("ALL");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 9, RTSTR, PathOf("site.dwg").c_str(), 0)), "0");
  EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  EXPECT_TRUE(FileExists(PathOf("site.shp").c_str()));  // one feature chosen: the base name alone
  // The list of entities to export is global and must be empty again after the operation.
  EXPECT_TRUE(g_exportEntityList.IsEmpty());
}

}  // namespace
