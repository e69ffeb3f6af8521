// Operations 4, 8 and 20 through kf:gis_smart_prompting with the module's
// own link commands: the user's selection reaches them and is freed after.
#include "module_fixture.h"

namespace {

class LinkOperations : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    GisCommands() = LinkedGisCommands();
    ads_point start = {0, 0, 0};
    ads_point end = {10, 0, 0};
    // One plain line, so "ALL" picks up an entity that has neither attributes nor a link.
    ASSERT_EQ(MakeEntity("LINE", acutBuildList(8, "0", 10, start, 11, end, 0)), RTNORM);
  }
};

TEST_F(LinkOperations, ASelectionWithoutBlocksOrLinksEndsAtOnce) {
  struct Case {
    int operation;
    const char* printed;
  } cases[] = {
      {4, "\nCannot find any blocks with attributes in this selection set!"},
      {8, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    arx::ClearTranscript();
    input_.Push("ALL");
    EXPECT_EQ(Call(acutBuildList(RTSHORT, c.operation, 0)), "0");
    EXPECT_EQ(arx::Transcript(), c.printed);
    // Operation 8 keeps its selection in a set of its own. A failed length query shows that the
    // set was freed; the length itself is not looked at.
    long length = 0;
    EXPECT_NE(acedSSLength(c.operation == 4 ? g_selectionSet : g_auditSelectionSet, &length), RTNORM);
  }
}

TEST_F(LinkOperations, LinksFromTextLabelsAskForTheKeyAndEndQuietlyOnCancel) {
  WriteFile(PathOf("t.mdb"), "");
  WriteFile(PathOf("o.mdb"), "");
  arx::ClearTranscript();
  input_.Push("Handle");
  input_.PushCancel();  // the selection
  EXPECT_EQ(
      Call(acutBuildList(RTSHORT, 20, RTSTR, "x", RTSTR, PathOf("t.mdb").c_str(), RTSTR, PathOf("o.mdb").c_str(), 0)),
      "1");
  EXPECT_EQ(arx::Transcript(), "\nSelect lines and polylines");
  // Both queued answers, the key and the cancel, were used up. The result is "1" although nothing
  // was selected.
  EXPECT_EQ(input_.Pending(), 0u);
}

}  // namespace
