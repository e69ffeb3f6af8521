#include <gtest/gtest.h>

#include "coordfile/coord_handle.h"
#include "coordfile/point_db_file.h"
#include "test_support.h"

namespace {

TEST(PointDbResults, EveryModuleResultMapsToItsCode) {
  struct Case {
    int result;
    int zak;
    int ldd;
  };
  for (const Case& c : {Case{1, 0, 0}, Case{2, 0, 0}, Case{-1, 34, 29}, Case{-3, 34, 29}, Case{-4, 23, 23},
                        Case{-5, 22, 22}, Case{-6, 50, 51}, Case{-7, 13, 6}, Case{-8, 50, 6}, Case{-9, 35, 30},
                        Case{-10, 35, 30}, Case{-11, 35, 30}, Case{-12, 21, 21}, Case{-13, 21, 21}, Case{-14, 50, 23},
                        Case{-15, 50, 30}, Case{0, 50, 50}, Case{-99, 50, 50}}) {
    EXPECT_EQ(MapZakResult(c.result), c.zak) << c.result;
    EXPECT_EQ(MapLddResult(c.result), c.ldd) << c.result;
  }
}

TEST(PointDbIds, Rules) {
  struct Case {
    const char* id;
    int zak;
    int ldd;
  };
  std::string longId(256, 'a');
  for (const Case& c : {Case{"", 2, 2}, Case{"12345678", 0, 6}, Case{"1234567", 0, 0}, Case{"A_1", 0, 0},
                        Case{"A-1", 0, 6}, Case{"1A", 0, 6}, Case{longId.c_str(), 0, 1}}) {
    EXPECT_EQ(ValidateZakId(c.id), c.zak) << c.id;
    EXPECT_EQ(ValidateLddId(c.id), c.ldd) << c.id;
  }
}

TEST(PointDbOpen, FailuresBeforeTheModuleIsCalled) {
  HostSession host;
  ScratchFolder folder;
  host.SetLispString("lspdir$", (folder.File("") + "/").c_str());  // no module there
  CZakCoordFile zak;
  EXPECT_EQ(zak.Create(folder.File("a.zak").c_str(), 31), 0);
  EXPECT_EQ(zak.lastError, COORD_ERR_ZAK_NO_MODULE);
  EXPECT_EQ(zak.Open(folder.File("a.pts").c_str()), 0);
  EXPECT_EQ(zak.lastError, COORD_ERR_ZAK_EXTENSION);
  EXPECT_EQ(zak.Open(folder.File("missing.zak").c_str()), 0);
  EXPECT_EQ(zak.lastError, COORD_ERR_CANNOT_OPEN);
  CLddCoordFile ldd;
  EXPECT_EQ(ldd.Create(folder.File("a.mdb").c_str(), 31), 0);
  EXPECT_EQ(ldd.lastError, COORD_ERR_LDD_NO_MODULE);
  EXPECT_EQ(ldd.Open(folder.File("a.zak").c_str()), 0);
  EXPECT_EQ(ldd.lastError, COORD_ERR_LDD_EXTENSION);
  arx::ClearAlerts();
  EXPECT_EQ(ldd.Open(folder.File("missing.mdb").c_str()), 0);
  EXPECT_EQ(ldd.lastError, COORD_ERR_CANNOT_OPEN);
  EXPECT_EQ(arx::Alerts().size(), 1u);
  CoordPoint point;
  EXPECT_EQ(zak.FindPoint("1", &point, 0, 1), 0);
  EXPECT_EQ(zak.lastError, COORD_ERR_NO_HANDLE);
  // Through the handle: the open message names the file.
  arx::ClearTranscript();
  EXPECT_FALSE(g_coordFile.OpenCoordFile(folder.File("site.zak").c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_NE(host.Output().find("Could not open file: " + folder.File("site.zak")), std::string::npos);
}

}  // namespace
