// The point-database stores against the point-database module, loaded the way
// the host loads it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arx/host.h"
#include "coordfile/coord_handle.h"
#include "coordfile/point_db_file.h"
#include "test_support.h"
#include "test_support/scratch_folder.h"

namespace {

// Each test gets its own document, module load and scratch folder, while the global handle is
// shared, so TearDown has to leave it closed.
class PointDbStoreTest : public ::testing::Test {
 protected:
  // The document must be active before the symbol is set, since the folder is passed as a Lisp
  // variable of that document. Alerts are cleared last so that tests can count their own.
  void SetUp() override {
    arx::SetOutputSink([](const std::string&) {});
    arx::SetAlertHandler([](const std::string&) {});
    document_ = arx::NewDocument();
    arx::ActivateDocument(document_);
    resbuf* folder = acutNewString((std::string(COMPANION_DIR) + "/").c_str());
    acedPutSym("lspdir$", folder);
    acutRelRb(folder);
    arx::ClearAlerts();
  }
  // The file is closed first, while the document and the module that serve it still exist.
  void TearDown() override {
    g_coordFile.CloseCoordFile();
    arx::CloseDocument(document_);
    arx::UnloadAllModules();
  }
  std::string File(const char* name) const { return (folder_ / name).string(); }
  CCoordFile& Store() { return *g_coordFile.Store(); }
  // A failed ASSERT in here leaves just this helper; the calling test goes on.
  void Write(const char* id, const char* description, double z = 1.0) {
    CoordPoint point(10, 20, z, id, description, "");
    ASSERT_TRUE(g_coordFile.WriteCoordPoint(&point, 0)) << id << " " << Store().lastError;
  }

  arx::Document* document_ = nullptr;
  test_support::ScratchFolder scratch_{"drondb"};
  // Refers into scratch_, so it has to stay declared after it: members are initialised in the
  // order of declaration.
  const std::filesystem::path& folder_ = scratch_.path();
  CoordPoint point;
};

TEST_F(PointDbStoreTest, ZakFileWritesFindsAndWalks) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(File("pts.zak").c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_EQ(g_coordFile.GetCoordFormat(), COORD_FORMAT_ZAK);
  // The twelve-character identifier is stored as its first eight characters, ABCDEFGH.
  for (const char* id : {"P10", "P2", "P1", "ABCDEFGHIJKL"}) Write(id, "Fence post");
  ASSERT_TRUE(g_coordFile.FindCoordPoint("ABCDEFGH", &point, 1));  // the first 8 characters
  EXPECT_EQ(point.x, 10.0);
  EXPECT_EQ(point.y, 20.0);
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 4);
  // The walk goes in sorted order, not in the order of writing, and P2 comes before P10 because
  // the number part compares by value.
  EXPECT_EQ(WalkRange(nullptr), (std::vector<std::string>{"ABCDEFGH", "P1", "P2", "P10"}));
  EXPECT_FALSE(g_coordFile.FindCoordPoint("Q1", &point, 1));
  EXPECT_EQ(Store().lastError, COORD_ERR_NOT_FOUND);
  CoordPoint longDescription(1, 1, 1, "P3", std::string(40, 'd').c_str(), "");
  ASSERT_TRUE(g_coordFile.WriteCoordPoint(&longDescription, 0));  // cut to the store's width
  ASSERT_TRUE(g_coordFile.FindCoordPoint("P3", &point, 1));
  // Forty characters become 28, the width of this store's description.
  EXPECT_EQ(std::string(point.description), std::string(28, 'd'));
  g_coordFile.CloseCoordFile();
  ASSERT_TRUE(g_coordFile.OpenCoordFile(File("pts.zak").c_str(), 0, COORD_FORMAT_NONE));
  // Reopening shows that the four points and the added P3 were really stored. P3 lies between P2
  // and P10, so the highest identifier stays P10.
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 5);
  EXPECT_STREQ(g_coordFile.GetLowId(), "ABCDEFGH");
  EXPECT_STREQ(g_coordFile.GetHighId(), "P10");
}

TEST_F(PointDbStoreTest, WalkContinuesPastARemovedPoint) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(File("pts.zak").c_str(), 0, COORD_FORMAT_NONE));
  for (const char* id : {"1", "2", "3", "4"}) Write(id, "x");
  CoordCursor cursor;
  // A fresh cursor stands before the first point, so two steps forward lead to 2.
  ASSERT_TRUE(Store().ReadRelative(&cursor, &point, 1));
  ASSERT_TRUE(Store().ReadRelative(&cursor, &point, 1));
  EXPECT_STREQ(point.id, "2");
  ASSERT_TRUE(Store().RemovePoint("2", &g_coordFile));
  // The cursor's own point is gone now, yet a step forward still gives 3 and the step back after
  // it gives 1, past the place where 2 was.
  ASSERT_TRUE(Store().ReadRelative(&cursor, &point, 1));
  EXPECT_STREQ(point.id, "3");
  ASSERT_TRUE(Store().ReadRelative(&cursor, &point, -1));
  EXPECT_STREQ(point.id, "1");
  EXPECT_EQ(Store().RemovePoint("2", &g_coordFile), 0);
  // Removing a point that is not there has its own code in this store, unlike a failed search,
  // which gives COORD_ERR_NOT_FOUND.
  EXPECT_EQ(Store().lastError, COORD_ERR_ZAK_RECORD);
}

TEST_F(PointDbStoreTest, RangesAndClearing) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(File("pts.zak").c_str(), 0, COORD_FORMAT_NONE));
  for (const char* id : {"1", "2", "3", "4", "5"}) Write(id, std::string(id) == "3" ? "TREE" : "FENCE");
  EXPECT_EQ(g_coordFile.CountPointsInRange("2-4"), 3);
  // Points 2 and 4 match both the range and the description; 3 is in the range but is a TREE.
  EXPECT_EQ(Store().RemovePoints("2-4", "FENCE", &g_coordFile), 2);
  EXPECT_EQ(WalkRange(nullptr), (std::vector<std::string>{"1", "3", "5"}));
  ASSERT_EQ(Store().RemoveAllPoints(&g_coordFile), 1);
  EXPECT_EQ(g_coordFile.CountPointsInRange(nullptr), 0);
  // With no points left, the highest identifier is a filler of eight Zs, so callers must not take
  // it for an existing point.
  EXPECT_STREQ(g_coordFile.GetHighId(), "ZZZZZZZZ");
}

TEST_F(PointDbStoreTest, SecondWriterIsRefused) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(File("pts.zak").c_str(), 0, COORD_FORMAT_NONE));
  // A second store on the path that the handle holds open: both opening and replacing the file
  // must fail.
  CZakCoordFile second;
  EXPECT_EQ(second.Open(File("pts.zak").c_str()), 0);
  EXPECT_EQ(second.lastError, COORD_ERR_CANNOT_OPEN);
  ASSERT_EQ(arx::Alerts().size(), 1u);
  EXPECT_NE(arx::Alerts()[0].find("Failed to open coordinate file"), std::string::npos);
  EXPECT_EQ(second.Create(File("pts.zak").c_str(), 31), 0);  // nor replaced while in use
  // No point was written, so not found is the expected answer; any other error would mean that the
  // refused second store had disturbed the first.
  EXPECT_TRUE(g_coordFile.FindCoordPoint("1", &point, 1) || Store().lastError == COORD_ERR_NOT_FOUND);
}

TEST_F(PointDbStoreTest, ForeignFileIsNoPointFile) {
  { std::ofstream(File("junk.zak")) << "not a point file"; }
  CZakCoordFile store;
  // The stream above is closed at the end of its block, so the text is on disk before the store
  // looks at it.
  EXPECT_EQ(store.Open(File("junk.zak").c_str()), 0);
  EXPECT_EQ(store.lastError, COORD_ERR_CANNOT_OPEN);
}

TEST_F(PointDbStoreTest, MdbKeepsItsConventions) {
  ASSERT_TRUE(g_coordFile.OpenCoordFile(File("pts.mdb").c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_EQ(g_coordFile.GetCoordFormat(), COORD_FORMAT_LDD);
  Write("A_1", "TR/Oak", 0.0);  // the caller's "no elevation"
  ASSERT_TRUE(Store().FindPoint("A_1", &point, 0, 1));
  // The store keeps "no elevation" as -1e20. Reading through the store shows that value, while the
  // handle turns it back into 0.0.
  EXPECT_EQ(point.z, -1e20);
  EXPECT_STREQ(point.description, "TR/Oak");
  ASSERT_TRUE(g_coordFile.FindCoordPoint("A_1", &point, 1));
  EXPECT_EQ(point.z, 0.0);
  // A hyphen is refused here, whereas the new CRD format stores it as an underscore.
  CoordPoint refused(1, 1, 1, "A-1", "", "");
  EXPECT_FALSE(g_coordFile.WriteCoordPoint(&refused, 0));
  EXPECT_EQ(Store().lastError, COORD_ERR_LDD_BAD_ID);
  CoordPoint tooLong(1, 1, 1, "ABCDEFGHIJK", "", "");  // wider than the new database's identifiers
  EXPECT_FALSE(g_coordFile.WriteCoordPoint(&tooLong, 0));
  // The eleven-character identifier breaks no rule on characters, so it fails with the code for a
  // failed write instead of the one for a bad identifier.
  EXPECT_EQ(Store().lastError, COORD_ERR_LDD_NOT_WRITTEN);
  ASSERT_EQ(Store().RemoveAllPoints(&g_coordFile), 1);
  // The filler for an empty database has seven Zs, one fewer than in the .zak store.
  EXPECT_STREQ(g_coordFile.GetHighId(), "ZZZZZZZ");
}

}  // namespace
