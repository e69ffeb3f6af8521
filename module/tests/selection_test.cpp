// Operations that work on a selection the dispatcher takes from the user.
#include <vector>

#include "module_fixture.h"

namespace {

// The commands set by these tests capture nothing and report through this global. It outlives a
// test, so SetUp clears it.
std::vector<long> g_setLengths;

// Gives -1 for a set that cannot be queried, which keeps a freed set apart from a valid empty one,
// whose length is 0.
long LengthOf(const ads_name set) {
  long length = -1;
  return acedSSLength(set, &length) == RTNORM ? length : -1;
}

class SelectionOperations : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    g_setLengths.clear();
  }

  // Hides the base fixture's MakeLine. Different y values keep the lines apart.
  static void MakeLine(double y) {
    ads_point start = {0, y, 0};
    ads_point end = {10, y, 0};
    ASSERT_EQ(MakeEntity("LINE", acutBuildList(8, "0", 10, start, 11, end, 0)), RTNORM);
  }

  static void MakeCircle() {
    ads_point centre = {5, 5, 0};
    ASSERT_EQ(MakeEntity("CIRCLE", acutBuildList(8, "0", 10, centre, 40, 1.0, 0)), RTNORM);
  }

  static void MakeInsert(const char* block) {
    ads_point origin = {0, 0, 0};
    resbuf* known = acdbTblSearch("BLOCK", block, 0);
    // Only the existence of the block matters. The list is released at once, and from here on the
    // pointer is compared with null but not followed.
    acutRelRb(known);
    if (!known) {
      // The definition is opened by BLOCK and closed by ENDBLK, and must be complete before an
      // INSERT can refer to it. A second insert of the same block skips this step.
      ASSERT_EQ(MakeEntity("BLOCK", acutBuildList(2, block, 70, 0, 10, origin, 0)), RTNORM);
      ASSERT_EQ(MakeEntity("ENDBLK", nullptr), RTNORM);
    }
    ASSERT_EQ(MakeEntity("INSERT", acutBuildList(8, "0", 2, block, 10, origin, 0)), RTNORM);
  }
};

}  // namespace

// Operations 4 and 6 hand over g_selectionSet and operation 8 g_auditSelectionSet. Each command
// sees both lines, hence 2, 2, 2, and after the calls neither set can be queried.
TEST_F(SelectionOperations, TheCommandRunsOnTheUsersSelectionWhichIsFreedAfterIt) {
  MakeLine(0);
  MakeLine(1);
  GisCommands().createLinksFromBlocks = [] { g_setLengths.push_back(LengthOf(g_selectionSet)); };
  GisCommands().updateTitleBlocks = [] { g_setLengths.push_back(LengthOf(g_selectionSet)); };
  GisCommands().auditGisLinks = [] { g_setLengths.push_back(LengthOf(g_auditSelectionSet)); };
  for (int operation : {4, 6, 8}) {
    input_.Push("ALL");
    EXPECT_EQ(Call(acutBuildList(RTSHORT, operation, 0)), "0");
  }
  EXPECT_EQ(g_setLengths, (std::vector<long>{2, 2, 2}));
  EXPECT_EQ(LengthOf(g_selectionSet), -1);
  EXPECT_EQ(LengthOf(g_auditSelectionSet), -1);
  EXPECT_EQ(arx::Transcript().find("Invalid selection"), std::string::npos);
}

// The command would add an entry if it ran, so an empty list proves that the cancelled selection
// stopped the operation before it.
TEST_F(SelectionOperations, NoSelectionMeansNoCommand) {
  GisCommands().createLinksFromBlocks = [] { g_setLengths.push_back(0); };
  input_.PushCancel();
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 4, 0)), "0");
  EXPECT_TRUE(g_setLengths.empty());
  EXPECT_EQ(arx::Transcript(), "\nInvalid selection! Please try again!");
}

// The line in the drawing must not get into the set: the command sees a valid set of length 0, and
// the user is asked for nothing.
TEST_F(SelectionOperations, InsertingBlocksStartsFromAnEmptySet) {
  MakeLine(0);
  GisCommands().insertBlocksFromGisData = [] { g_setLengths.push_back(LengthOf(g_selectionSet)); };
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 17, 0)), "1");
  EXPECT_EQ(g_setLengths, (std::vector<long>{0}));
  EXPECT_EQ(LengthOf(g_selectionSet), -1);
  EXPECT_TRUE(input_.Prompts().empty());
}

// Five entities are selected and three remain: two lines and the insert of "tavpno1", which
// matches in spite of its lower case. The circle and the insert of "OTHER" are dropped.
TEST_F(SelectionOperations, TheExportGetsOnlyLinesPolylinesAndPointBlocks) {
  MakeLine(0);
  MakeCircle();
  MakeInsert("tavpno1");  // the point block, named in lower case
  MakeInsert("OTHER");
  MakeLine(2);
  GisCommands().exportShpCommand = [](const ads_name set) {
    g_setLengths.push_back(LengthOf(set));
    // The base path is set only while the operation runs; it is null again once the call is back.
    g_setLengths.push_back(g_shpBasePath ? 1 : 0);
  };
  input_.Push("ALL");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 9, RTSTR, "/out/base.shp", 0)), "0");
  EXPECT_EQ(g_setLengths, (std::vector<long>{3, 1}));
  EXPECT_EQ(g_shpBasePath, nullptr);
  EXPECT_EQ(arx::Transcript(), "");
  // Without the text nothing is asked.
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 9, RTSTR, "", 0)), "0");
  // Still the one prompt of the first call, so the call with an empty path ended before the
  // selection.
  EXPECT_TRUE(input_.Prompts().size() == 1);
}

// A selection that the filter leaves empty and a cancelled selection are told apart by their
// messages; the command runs in neither case.
TEST_F(SelectionOperations, AnExportSelectionWithNothingLinkableIsReported) {
  MakeCircle();
  MakeInsert("OTHER");
  GisCommands().exportShpCommand = [](const ads_name) { g_setLengths.push_back(0); };
  input_.Push("ALL");
  Call(acutBuildList(RTSHORT, 9, RTSTR, "/out/base", 0));
  EXPECT_TRUE(g_setLengths.empty());
  EXPECT_EQ(arx::Transcript(), "\nCannot find any Kestrum Software entities in this selection! Please try again");
  input_.PushCancel();
  arx::ClearTranscript();
  Call(acutBuildList(RTSHORT, 9, RTSTR, "/out/base", 0));
  EXPECT_EQ(arx::Transcript(), "\nInvalid selection! Please try again!");
}
