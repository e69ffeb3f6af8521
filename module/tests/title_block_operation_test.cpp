// Operation 5 through kf:gis_smart_prompting: the link settings dialog over
// the drawing's blocks.
#include <gtest/gtest.h>

#include "commands.h"
#include "dialog_fixture.h"
#include "module_fixture.h"
#include "res/resource.h"

namespace {

class TitleBlockOperationTest : public DialogTestBase<ModuleFixture> {
 protected:
  void SetUp() override {
    DialogTestBase<ModuleFixture>::SetUp();
    GisCommands() = LinkedGisCommands();
  }
};

TEST_F(TitleBlockOperationTest, OperationFiveShowsTheLinkSettingsOverTheDrawingsBlocks) {
  // The drawing has no block with attributes yet, so the operation prints its message and opens no
  // dialog.
  Call(acutBuildList(RTSHORT, 5, 0));
  EXPECT_NE(arx::Transcript().find("\nCannot find any blocks with attributes in this drawing!"), std::string::npos);
  EXPECT_TRUE(driver_.Dialogs().empty());

  ads_point origin = {0, 0, 0};
  // Together the three lists make one block definition and must be sent in this order: the block's
  // start, its attribute definition, its end. With "TITLE1" and its attribute "DWGNO" in the
  // drawing, the same operation now opens the dialog.
  for (resbuf* list : {acutBuildList(RTDXF0, "BLOCK", 2, "TITLE1", 70, 2, 10, origin, 0),
                       acutBuildList(RTDXF0, "ATTDEF", 10, origin, 40, 1.0, 1, "", 3, "No", 2, "DWGNO", 70, 0, 0),
                       acutBuildList(RTDXF0, "ENDBLK", 0)}) {
    ASSERT_EQ(acdbEntMake(list), RTNORM);
    acutRelRb(list);
  }
  // Both selections must succeed, which shows that the dialog offers the new block and its
  // attribute. Escape then closes it as a cancel, hence IDCANCEL below.
  driver_.In(IDD_TITLE_BLOCK_LINKS).Select(1001, "TITLE1").Select(1085, "DWGNO").Key(VK_ESCAPE);
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 5, 0)), "0") << "the operation sets no result of its own";
  EXPECT_TRUE(driver_.Errors().empty()) << driver_.ErrorText();
  ASSERT_EQ(driver_.Dialogs().size(), 1u);
  EXPECT_EQ(driver_.Dialogs()[0].templateId, static_cast<UINT>(IDD_TITLE_BLOCK_LINKS));
  EXPECT_EQ(driver_.Dialogs()[0].result, IDCANCEL);
}

}  // namespace
