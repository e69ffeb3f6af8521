/*
 * Checks how the extended data of an entity is made, asked for by application, replaced, removed
 * and refused, and how application names are registered. Each test starts from one POINT carrying
 * data of two applications, and a helper flattens what is read back to "code:value" strings. A
 * request for both applications yields ten strings: the -3 group, five of APP_A and four of APP_B,
 * and the size checks rest on that count.
 */
#include <string>
#include <vector>

#include "db_fixture.h"

namespace {

class ExtendedData : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // Both names must be registered before Make, since an entity with data of an unregistered
    // application is refused.
    ASSERT_EQ(acdbRegApp("APP_A"), RTNORM);
    ASSERT_EQ(acdbRegApp("APP_B"), RTNORM);
    ads_point p{1, 2, 3};
    Make(acutBuildList(RTDXF0, "POINT", 10, p, -3, 1001, "APP_A", 1002, "{", 1000, "a1", 1070, 7, 1002, "}", 1001,
                       "APP_B", 1000, "b1", 1040, 2.5, 1010, p, 0),
         point_);
  }

  // "code:value" of every group from -3 on, for the applications asked.
  std::vector<std::string> XData(std::vector<const char*> apps) {
    resbuf* appList = nullptr;
    // Prepending in reverse leaves the request list in the order of apps.
    for (auto it = apps.rbegin(); it != apps.rend(); ++it) {
      resbuf* rb = acutNewString(*it);
      rb->rbnext = appList;
      appList = rb;
    }
    RbList owned(appList);
    RbList data(acdbEntGetX(point_, appList));
    std::vector<std::string> out;
    bool on = false;
    for (const resbuf* rb = data.get(); rb; rb = rb->rbnext) {
      // Stays true once -3 is met, so the ordinary groups before it are skipped; without extended
      // data the result is empty.
      on = on || rb->restype == -3;
      if (!on) continue;
      std::string value;
      switch (acutValueKind(rb->restype)) {
        case ResbufValueKind::String: value = rb->resval.rstring; break;
        case ResbufValueKind::Short: value = std::to_string(rb->resval.rint); break;
        case ResbufValueKind::Real: value = std::to_string(rb->resval.rreal); break;
        // Only z is kept: the point 1, 2, 3 becomes "1010:3.000000".
        case ResbufValueKind::Point: value = std::to_string(rb->resval.rpoint[2]); break;
        default: break;
      }
      out.push_back(std::to_string(rb->restype) + ":" + value);
    }
    return out;
  }

  ads_name point_;
};

using Strings = std::vector<std::string>;

TEST_F(ExtendedData, GetXSelectsApplications) {
  EXPECT_EQ(XData({"APP_A"}), (Strings{"-3:", "1001:APP_A", "1002:{", "1000:a1", "1070:7", "1002:}"}));
  EXPECT_EQ(XData({"app_b"}), (Strings{"-3:", "1001:APP_B", "1000:b1", "1040:2.500000", "1010:3.000000"}));
  EXPECT_EQ(XData({"*"}).size(), 10u);
  EXPECT_EQ(XData({"APP_?"}).size(), 10u);
  EXPECT_TRUE(XData({"OTHER"}).empty()) << "no sentinel without data";
  RbList plain(acdbEntGet(point_));
  EXPECT_EQ(FindGroup(plain.get(), -3), nullptr);
  EXPECT_EQ(FindGroup(plain.get(), 1001), nullptr);
}

TEST_F(ExtendedData, ModifyReplacesOnlyTheNamedApplication) {
  RbList change(acutBuildList(-1, point_, -3, 1001, "APP_A", 1000, "longer text than before", 0));
  ASSERT_EQ(acdbEntMod(change.get()), RTNORM);
  EXPECT_EQ(XData({"APP_A"}), (Strings{"-3:", "1001:APP_A", "1000:longer text than before"}));
  EXPECT_EQ(XData({"APP_B"}).size(), 5u);
  // A 1001 group with nothing after it removes that application's data.
  RbList remove(acutBuildList(-1, point_, -3, 1001, "APP_B", 0));
  ASSERT_EQ(acdbEntMod(remove.get()), RTNORM);
  EXPECT_TRUE(XData({"APP_B"}).empty());
  // Three are left: -3, 1001 and the new 1000.
  EXPECT_EQ(XData({"*"}).size(), 3u);
}

TEST_F(ExtendedData, UnregisteredApplicationOrBadDataIsRefused) {
  struct Case {
    const char* why;
    resbuf* list;
  } cases[] = {
      {"unregistered", acutBuildList(-1, point_, -3, 1001, "NOBODY", 1000, "x", 0)},
      {"open brace", acutBuildList(-1, point_, -3, 1001, "APP_A", 1002, "{", 1000, "x", 0)},
      {"closing brace first", acutBuildList(-1, point_, -3, 1001, "APP_A", 1002, "}", 0)},
      {"no application", acutBuildList(-1, point_, -3, 1000, "x", 0)},
  };
  // Each list gets its owner here, so it lives through its own call and is released after it.
  for (auto& c : cases) {
    RbList owned(c.list);
    EXPECT_NE(acdbEntMod(c.list), RTNORM) << c.why;
  }
  EXPECT_EQ(XData({"*"}).size(), 10u) << "the data are unchanged";
  ads_point p{0, 0, 0};
  RbList make(acutBuildList(RTDXF0, "POINT", 10, p, -3, 1001, "NOBODY", 1000, "x", 0));
  EXPECT_NE(acdbEntMake(make.get()), RTNORM);
}

TEST_F(ExtendedData, ApplicationsTable) {
  EXPECT_NE(acdbRegApp("APP_A"), RTNORM) << "already registered";
  EXPECT_NE(acdbRegApp("app_a"), RTNORM) << "names ignore case";
  EXPECT_NE(acdbRegApp("BAD:NAME"), RTNORM);
  EXPECT_NE(acdbRegApp(""), RTNORM);
  std::vector<std::string> names;
  // The 1 starts at the first entry, the 0 asks for the next; a null result ends the loop.
  for (RbList entry(acdbTblNext("APPID", 1)); entry; entry.reset(acdbTblNext("APPID", 0)))
    names.push_back(TextGroup(entry.get(), 2));
  EXPECT_EQ(names, (Strings{"ACAD", "APP_A", "APP_B"}));
}

}  // namespace
