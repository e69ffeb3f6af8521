// Point groups in ranges, resolved by the point-group manager module.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "arx/host.h"
#include "coordfile/coord_handle.h"
#include "test_support.h"
#include "test_support/scratch_folder.h"

namespace {

class PointGroupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arx::SetOutputSink([](const std::string&) {});
    document_ = arx::NewDocument();
    arx::ActivateDocument(document_);
    ASSERT_EQ(acedArxLoad((std::string(COMPANION_DIR) + "/pointgroups.arx").c_str()), RTNORM);
    path_ = (folder_ / "job.crd").string();
    ASSERT_TRUE(g_coordFile.OpenCoordFile(path_.c_str(), 1, COORD_FORMAT_NEW_CRD));
    for (int n = 1; n <= 12; ++n) {
      CoordPoint point(n, n, n, std::to_string(n).c_str(), "x", "");
      ASSERT_TRUE(g_coordFile.WriteCoordPoint(&point, 1));
    }
    arx::ClearTranscript();
  }
  void TearDown() override {
    g_coordFile.CloseCoordFile();
    arx::CloseDocument(document_);
    arx::UnloadAllModules();
  }
  int Manage(const char* command, const char* name, const char* range) {
    resbuf* args = acutBuildList(RTSTR, "kf:pointgroupmanager", RTSTR, path_.c_str(), RTSTR, command, RTSTR, name,
                                 RTSTR, range, 0);
    resbuf* reply = nullptr;
    int status = acedInvoke(args, &reply);
    int result = status == RTNORM && reply && reply->restype == RTT;
    acutRelRb(args);
    acutRelRb(reply);
    return result;
  }

  arx::Document* document_ = nullptr;
  test_support::ScratchFolder scratch_{"groups"};
  const std::filesystem::path& folder_ = scratch_.path();
  std::string path_;
};

TEST_F(PointGroupsTest, GroupItemsWalkTheirPoints) {
  ASSERT_TRUE(Manage("SetGroup", "trees", "2-4,9"));
  ASSERT_TRUE(Manage("SetGroup", "walls", "11,GROUP[TREES]"));
  EXPECT_EQ(WalkRange("1,GROUP[TREES],12"), (std::vector<std::string>{"1", "2", "3", "4", "9", "12"}));
  EXPECT_EQ(WalkRange("group[walls]"), (std::vector<std::string>{"11", "2", "3", "4", "9"}));
  EXPECT_EQ(g_coordFile.CountPointsInRange("GROUP[TREES]"), 4);
  EXPECT_TRUE(g_coordFile.IsCoordFileOpen());  // reopened after the manager read the file
  EXPECT_EQ(WalkRange("GROUP[NONE],5"), (std::vector<std::string>{"5"}));
  EXPECT_NE(arx::Transcript().find("Unknown point group: NONE"), std::string::npos);
}

TEST_F(PointGroupsTest, GroupsLiveInAFileBesideTheCoordinates) {
  ASSERT_TRUE(Manage("SetGroup", "trees", "2-4"));
  std::ifstream in(folder_ / "job.grp");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "TREES=2-4");
  EXPECT_TRUE(Manage("DeleteGroup", "TREES", ""));
  EXPECT_FALSE(Manage("DeleteGroup", "TREES", ""));
  EXPECT_FALSE(Manage("SetGroup", "bad,name", "1"));
}

TEST_F(PointGroupsTest, LongRangesTravelInPieces) {
  std::string range;
  for (int i = 0; i < 200; ++i) range += (i ? ",  " : "") + std::to_string(1 + i % 12);
  ASSERT_GT(range.size(), 503u);
  ASSERT_TRUE(Manage("SetGroup", "many", range.c_str()));
  EXPECT_EQ(g_coordFile.CountPointsInRange("GROUP[MANY]"), 200);
}

}  // namespace
