// A data file and its index that take another pair's place: after a writer is
// killed at any step, or a rename fails, the pair opens with all its old points
// or all its new ones, never a new index beside old data.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "coordfile/coord_handle.h"
#include "coordfile/isam_coord_file.h"
#include "isam/isam.h"
#include "test_support.h"

namespace {

using Points = std::map<std::string, std::string>;  // identifier -> description

Points Numbered(int from, int to, const char* description) {
  Points points;
  for (int n = from; n <= to; ++n) points[std::to_string(n)] = description;
  return points;
}

void MakePair(const std::string& path, const Points& points) {
  CCoordFileHandle handle;
  ASSERT_TRUE(handle.OpenCoordFile(path.c_str(), 1, COORD_FORMAT_ISAM_CRD));
  ASSERT_TRUE(handle.IsCoordFileOpen());
  for (const auto& [id, description] : points) {
    CoordPoint p(1, 2, 3, id.c_str(), description.c_str(), "");
    ASSERT_TRUE(handle.WriteCoordPoint(&p, 1)) << id;
  }
}

// The points of the pair as the handle reads them; nothing when it does not open.
std::optional<Points> ReadPair(const std::string& path) {
  CCoordFileHandle handle;
  if (!handle.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE) || !handle.IsCoordFileOpen()) return std::nullopt;
  Points points;
  CoordPoint p;
  handle.SetPointRange(nullptr);
  while (handle.NextPointInRange(&p)) {
    // The keys of a mixed pair lead back to records read before.
    if (!points.emplace(p.id, p.description).second) {
      points["walk"] = "repeats";
      break;
    }
  }
  if (handle.Store()->GetPointCount() != static_cast<int>(points.size())) points["count"] = "header disagrees";
  return points;
}

std::string IndexOf(const std::string& dataPath) { return dataPath.substr(0, dataPath.size() - 3) + "idx"; }

// Runs `change` in a child that is killed right after its `killAt`-th durable
// step; true when the child finished first.
bool RunKilledAt(int killAt, const std::function<bool()>& change) {
  pid_t child = fork();
  if (child == 0) {
    int steps = 0;
    isam::SetStepObserver([&](const char*) {
      if (++steps == killAt) raise(SIGKILL);
    });
    _exit(change() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class IsamPairReplacementTest : public ::testing::Test {
 protected:
  void TearDown() override { isam::SetStepObserver(nullptr); }
  HostSession host;
  ScratchFolder folder;
};

TEST_F(IsamPairReplacementTest, KilledAtAnyStepTheFileHoldsAllOldOrAllNewPoints) {
  struct Case {
    const char* name;
    std::function<bool(const std::string& folder)> change;
    Points newPoints;
  };
  const Points oldPoints = Numbered(1, 10, "old");
  const Case cases[] = {
      {"range removal",
       [](const std::string& dir) {
         CCoordFileHandle handle;
         return handle.OpenCoordFile((dir + "/job.crd").c_str(), 0, COORD_FORMAT_NONE) &&
                RemoveCoordPoints(handle.Store(), "1-5", nullptr, &handle) == 5;
       },
       Numbered(6, 10, "old")},
      {"creation over the pair",
       [](const std::string& dir) {
         CCoordFileHandle handle;
         return handle.OpenCoordFile((dir + "/job.crd").c_str(), 1, COORD_FORMAT_ISAM_CRD) && handle.IsCoordFileOpen();
       },
       Points{}},
      {"copy over the pair",
       [](const std::string& dir) {
         CCoordFileHandle source, target;
         return source.OpenCoordFile((dir + "/src.crd").c_str(), 0, COORD_FORMAT_NONE) &&
                target.OpenCoordFile((dir + "/job.crd").c_str(), 0, COORD_FORMAT_NONE) &&
                source.Store()->CopyTo(&target);
       },
       Numbered(20, 22, "copied")},
  };
  MakePair(folder.File("job.crd"), oldPoints);
  MakePair(folder.File("src.crd"), Numbered(20, 22, "copied"));
  for (const Case& c : cases) {
    bool finished = false;
    int pending = 0;  // kills that left a decided replacement for the open to finish
    for (int killAt = 1; !finished && killAt < 300; ++killAt) {
      ScratchFolder copy;
      for (const char* name : {"job.crd", "job.idx", "src.crd", "src.idx"})
        std::filesystem::copy(folder.File(name), copy.File(name));
      std::string dir = copy.path().string();
      finished = RunKilledAt(killAt, [&] { return c.change(dir); });
      pending += std::filesystem::exists(copy.File("job.crd.replace"));
      std::optional<Points> points = ReadPair(copy.File("job.crd"));
      ASSERT_TRUE(points) << c.name << ", kill at " << killAt;
      EXPECT_TRUE(*points == oldPoints || *points == c.newPoints) << c.name << ", kill at " << killAt;
      if (finished) {
        EXPECT_EQ(*points, c.newPoints) << c.name;
      }
      for (const char* leftover : {"job.crd.replace", "job.crd.replace.tmp", "job.crd.new", "job.idx.new"})
        EXPECT_FALSE(std::filesystem::exists(copy.File(leftover)))
            << c.name << ", kill at " << killAt << ": " << leftover;
    }
    EXPECT_TRUE(finished) << c.name;
    EXPECT_GE(pending, 3) << c.name;  // killed after deciding, and after each rename
  }
}

// The data file's name is taken by a folder between the two renames, so the
// second one fails.
class SecondRenameFails {
 public:
  explicit SecondRenameFails(std::string dataPath) : dataPath_(std::move(dataPath)) {
    isam::SetStepObserver([this](const char* step) {
      if (strcmp(step, "pair.index-placed") != 0 || blocked_) return;
      blocked_ = true;
      std::filesystem::rename(dataPath_, dataPath_ + ".aside");
      std::filesystem::create_directory(dataPath_);
    });
  }
  ~SecondRenameFails() { isam::SetStepObserver(nullptr); }
  void Clear() {
    std::filesystem::remove(dataPath_);
    std::filesystem::rename(dataPath_ + ".aside", dataPath_);
  }

 private:
  std::string dataPath_;
  bool blocked_ = false;
};

TEST_F(IsamPairReplacementTest, AFailedSecondRenameIsReportedAndFinishedByTheNextOpen) {
  std::string path = folder.File("job.crd");
  MakePair(path, Numbered(1, 10, "old"));
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  SecondRenameFails fault(path);
  // The caller removes the temporary pair when the replacement fails; the
  // staged new pair is not among its files.
  EXPECT_EQ(RemoveCoordPoints(g_coordFile.Store(), "1-5", nullptr, &g_coordFile), -1);
  EXPECT_EQ(g_coordFile.Store()->lastError, COORD_ERR_CANNOT_RENAME);
  EXPECT_FALSE(g_coordFile.IsCoordFileOpen());
  CIsamCoordFile probe;
  EXPECT_EQ(probe.Open(path.c_str()), 0);  // the new index stands beside the old data: not read
  fault.Clear();
  EXPECT_EQ(ReadPair(path), Numbered(6, 10, "old"));
  EXPECT_FALSE(std::filesystem::exists(path + ".replace"));
}

TEST_F(IsamPairReplacementTest, ALostStagedFileKeepsThePairClosedAndItsFilesUntouched) {
  std::string path = folder.File("job.crd");
  MakePair(path, Numbered(1, 10, "old"));
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  {
    SecondRenameFails fault(path);
    ASSERT_EQ(RemoveCoordPoints(g_coordFile.Store(), "1-5", nullptr, &g_coordFile), -1);
    fault.Clear();
  }
  std::string oldData = ReadBytes(path), newIndex = ReadBytes(IndexOf(path));
  std::filesystem::remove(path + ".new");
  CIsamCoordFile probe;
  EXPECT_EQ(probe.Open(path.c_str()), 0);
  EXPECT_EQ(probe.lastError, COORD_ERR_IO);
  EXPECT_EQ(ReadBytes(path), oldData);
  EXPECT_EQ(ReadBytes(IndexOf(path)), newIndex);
  EXPECT_TRUE(std::filesystem::exists(path + ".replace"));
}

TEST_F(IsamPairReplacementTest, AnUndecidedReplacementLeavesTheOldPair) {
  std::string path = folder.File("job.crd");
  MakePair(path, Numbered(1, 3, "old"));
  MakePair(folder.File("other.crd"), Numbered(7, 8, "other"));
  // Staged files without a marker are what a writer killed before deciding
  // leaves behind.
  std::filesystem::copy(folder.File("other.crd"), path + ".new");
  std::filesystem::copy(folder.File("other.idx"), folder.File("job.idx.new"));
  EXPECT_EQ(ReadPair(path), Numbered(1, 3, "old"));
  EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  EXPECT_FALSE(std::filesystem::exists(folder.File("job.idx.new")));
}

TEST_F(IsamPairReplacementTest, RenameNeverReplacesAnotherPair) {
  std::string path = folder.File("job.crd");
  MakePair(path, Numbered(1, 3, "job"));
  MakePair(folder.File("other.crd"), Numbered(7, 8, "other"));
  std::string otherData = ReadBytes(folder.File("other.crd")), otherIndex = ReadBytes(folder.File("other.idx"));
  ASSERT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE));
  EXPECT_EQ(g_coordFile.RenameCoordFile(folder.File("other.crd").c_str()), 0);
  EXPECT_EQ(g_coordFile.Store()->lastError, COORD_ERR_CANNOT_RENAME);
  EXPECT_TRUE(g_coordFile.IsCoordFileOpen());
  EXPECT_EQ(ReadBytes(folder.File("other.crd")), otherData);
  EXPECT_EQ(ReadBytes(folder.File("other.idx")), otherIndex);
  // A lone index under the new name is another pair's too.
  std::filesystem::rename(folder.File("other.crd"), folder.File("moved.crd"));
  EXPECT_EQ(g_coordFile.RenameCoordFile(folder.File("other.crd").c_str()), 0);
  ASSERT_TRUE(g_coordFile.RenameCoordFile(folder.File("free.crd").c_str()));
  EXPECT_STREQ(g_coordFile.GetCoordPath(), folder.File("free.crd").c_str());
  g_coordFile.CloseCoordFile();
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(std::filesystem::exists(folder.File("job.idx")));
  EXPECT_EQ(ReadPair(folder.File("free.crd")), Numbered(1, 3, "job"));
}

}  // namespace
