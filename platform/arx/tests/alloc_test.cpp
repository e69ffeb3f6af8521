#include <gtest/gtest.h>

#include "arx/ads.h"

TEST(Resbuf, BuildListCopiesValuesAndReleaseFreesEverything) {
  long before = arx::LiveAllocationCount();
  ads_point p{1.5, 2.5, 3.5};
  resbuf* list = acutBuildList(RTSTR, "abc", RTSHORT, 7, RTREAL, 2.25, RT3DPOINT, p, 1000, "x", 70, 3, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->resval.rstring, "abc");
  EXPECT_EQ(list->rbnext->resval.rint, 7);
  EXPECT_DOUBLE_EQ(list->rbnext->rbnext->resval.rreal, 2.25);
  EXPECT_DOUBLE_EQ(list->rbnext->rbnext->rbnext->resval.rpoint[2], 3.5);
  EXPECT_STREQ(list->rbnext->rbnext->rbnext->rbnext->resval.rstring, "x");
  EXPECT_EQ(list->rbnext->rbnext->rbnext->rbnext->rbnext->resval.rint, 3);
  EXPECT_GT(arx::LiveAllocationCount(), before);
  acutRelRb(list);
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST(Resbuf, ValueKindOfGroupCodes) {
  struct Case {
    int code;
    ResbufValueKind kind;
  } cases[] = {
      {0, ResbufValueKind::String},    {1, ResbufValueKind::String},     {-1, ResbufValueKind::Name},
      {10, ResbufValueKind::Point},    {40, ResbufValueKind::Real},      {62, ResbufValueKind::Short},
      {70, ResbufValueKind::Short},    {90, ResbufValueKind::Long},      {1000, ResbufValueKind::String},
      {1001, ResbufValueKind::String}, {1002, ResbufValueKind::String},  {1005, ResbufValueKind::String},
      {1010, ResbufValueKind::Point},  {1040, ResbufValueKind::Real},    {1070, ResbufValueKind::Short},
      {1071, ResbufValueKind::Long},   {RTSTR, ResbufValueKind::String}, {RTLB, ResbufValueKind::None},
      {-4, ResbufValueKind::String},   {330, ResbufValueKind::Name},     {5, ResbufValueKind::String},
  };
  for (const auto& c : cases) EXPECT_EQ(acutValueKind(c.code), c.kind) << c.code;
}
