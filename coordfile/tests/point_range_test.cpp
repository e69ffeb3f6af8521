#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coordfile/coord_handle.h"
#include "crd_fixtures.h"
#include "test_support.h"

namespace {

TEST(PointRange, SplittingItems) {
  struct Case {
    const char* text;
    int result;
    const char* from;
    const char* to;
    const char* rest;
  };
  for (const Case& c :
       {Case{"10-12,20", 1, "10", "12", "20"}, Case{"20", 1, "20", "20", ""}, Case{"5-,7", 1, "5", "5", "7"},
        Case{",5", 1, "", "", "5"}, Case{"-5", 0, "", "", "-5"}, Case{"", 0, "", "", ""},
        Case{"GROUP[A,B],3", 1, "GROUP[A,B]", "GROUP[A,B]", "3"}, Case{"GROUP[OPEN", 1, "GROUP[OPEN", "GROUP[OPEN", ""},
        Case{"GROUP,4", 1, "GROUP", "GROUP", "4"}}) {
    char from[COORD_TEXT_SIZE], to[COORD_TEXT_SIZE];
    const char* rest = nullptr;
    EXPECT_EQ(SplitRangeItem(c.text, from, to, &rest), c.result) << c.text;
    if (!c.result) continue;
    EXPECT_STREQ(from, c.from) << c.text;
    EXPECT_STREQ(to, c.to) << c.text;
    EXPECT_STREQ(rest, c.rest) << c.text;
  }
}

TEST(PointRange, Membership) {
  struct Case {
    const char* id;
    const char* range;
    int in;
  };
  for (const Case& c : {Case{"7", "10-5", 1}, Case{"7", "1-5,9", 0}, Case{"9", "1-5,9", 1}, Case{"A10", "a9-a11", 1},
                        Case{"anything", " all ", 1}, Case{"A1B", "A1-A3", 1}, Case{"B1", "A1-A3", 0}})
    EXPECT_EQ(IsPointInRange(c.id, c.range), c.in) << c.id << " in " << c.range;
}

TEST(PointRange, DescriptionPatterns) {
  HostSession host;
  EXPECT_EQ(MatchPointDescription("fence post", "FENCE*"), RTNORM);
  EXPECT_EQ(MatchPointDescription("[x]", "[x]"), RTNORM);  // equal texts match even as a bad pattern
  EXPECT_NE(MatchPointDescription("tree", "FENCE*"), RTNORM);
  EXPECT_EQ(MatchPointDescription(nullptr, "*"), RTNONE);
}

TEST(PointRange, Remainders) {
  CMallocString range("20");
  PushRangeRemainder(range, "11", "12");
  EXPECT_STREQ(range.c_str(), "11-12,20");
  CMallocString empty("");
  PushRangeRemainder(empty, "a-1", "A-1");
  EXPECT_STREQ(empty.c_str(), "a_1");
}

class RangeWalkTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string path = folder.File(GetParam() == COORD_FORMAT_ISAM_KGC ? "walk.kgc" : "walk.crd");
    if (GetParam() == COORD_FORMAT_NUMERIC_CRD) WriteBytes(path, NumericCrdBytes({}, 0));
    ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), GetParam() != COORD_FORMAT_NUMERIC_CRD, GetParam()));
    ASSERT_TRUE(g_coordFile.IsCoordFileOpen());
    for (int n : {9, 10, 11, 12, 13, 20}) {
      CoordPoint point(n, n, n, std::to_string(n).c_str(), "x", "");
      ASSERT_TRUE(g_coordFile.WriteCoordPoint(&point, 1));
    }
  }
  HostSession host;
  ScratchFolder folder;
};

TEST_P(RangeWalkTest, WalksItemsInOrder) {
  using Ids = std::vector<std::string>;
  EXPECT_EQ(WalkRange("10-12,20"), (Ids{"10", "11", "12", "20"}));
  EXPECT_EQ(WalkRange("12-10"), (Ids{"12", "11", "10"}));
  EXPECT_EQ(WalkRange("5"), Ids{});
  EXPECT_EQ(WalkRange("14-19,9"), (Ids{"9"}));
  EXPECT_EQ(WalkRange("all"), (Ids{"9", "10", "11", "12", "13", "20"}));
  EXPECT_EQ(WalkRange(nullptr), (Ids{"9", "10", "11", "12", "13", "20"}));
  EXPECT_EQ(g_coordFile.CountPointsInRange("11-30"), 4);
}

INSTANTIATE_TEST_SUITE_P(EveryWalkingStore, RangeWalkTest,
                         ::testing::Values(COORD_FORMAT_NUMERIC_CRD, COORD_FORMAT_NEW_CRD, COORD_FORMAT_ISAM_CRD,
                                           COORD_FORMAT_ISAM_KGC));

TEST(RangeWalkEmpty, NothingToWalk) {
  HostSession host;
  ScratchFolder folder;
  ASSERT_TRUE(g_coordFile.OpenCoordFile(folder.File("e.crd").c_str(), 1, COORD_FORMAT_NEW_CRD));
  CoordPoint point;
  g_coordFile.SetPointRange("ALL");
  EXPECT_EQ(g_coordFile.NextPointInRange(&point), 0);
  g_coordFile.CloseCoordFile();
  arx::ClearTranscript();
  CPointRangeIterator walk(&g_coordFile);
  EXPECT_EQ(walk.NextPointInRange(&point), 0);
  EXPECT_NE(host.Output().find("Error1: crd file not open"), std::string::npos);
}

}  // namespace
