// Writes into a new-format CRD file stopped at any durable step, or cut short
// by a full disk: every point acknowledged before is there with its values,
// every point that was there before is there once, and nothing is torn.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "coordfile/coord_handle.h"
#include "coordfile/crd_file.h"
#include "crd_fixtures.h"
#include "isam/isam.h"
#include "test_support.h"

namespace {

constexpr int OLD_POINTS = 20;

std::string OldId(int n) { return "P" + std::to_string(n * 10); }

// New identifiers that land between old ones, one at the end, and rewrites
// of old points.
const std::vector<std::string>& ChangedIds() {
  static const std::vector<std::string> ids = {"P15", "P999", "P5", "P100", "P55", "P1", "P200", "P77"};
  return ids;
}

double NorthingOf(const std::string& id, bool changed) { return changed ? 7000.0 + id.size() : 1000.0; }

class CrdCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<FixturePoint> points;
    for (int n = 1; n <= OLD_POINTS; ++n) points.push_back({OldId(n), 1000.0, 2000.0 + n, 1.0, "old"});
    // Records sorted as the format keeps them.
    std::sort(points.begin(), points.end(), [](const FixturePoint& a, const FixturePoint& b) {
      return CompareNatural(a.id.c_str(), b.id.c_str()) < 0;
    });
    original = NewCrdBytes(points);
  }

  // Opens the file as the next session would and reads every point.
  std::map<std::string, CoordPoint> ReadAll(const std::string& path, const std::string& context) {
    std::map<std::string, CoordPoint> points;
    EXPECT_TRUE(g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE)) << context;
    CoordPoint point;
    g_coordFile.SetPointRange(nullptr);
    while (g_coordFile.NextPointInRange(&point)) {
      EXPECT_EQ(points.count(point.id), 0u) << point.id << " twice, " << context;
      points[point.id] = point;
    }
    EXPECT_EQ(points.size(), static_cast<size_t>(g_coordFile.CountPointsInRange(nullptr))) << context;
    g_coordFile.CloseCoordFile();
    return points;
  }

  void ExpectSound(const std::map<std::string, CoordPoint>& points, const std::set<std::string>& acknowledged,
                   const std::string& context) {
    for (int n = 1; n <= OLD_POINTS; ++n) ASSERT_TRUE(points.count(OldId(n))) << OldId(n) << " lost, " << context;
    for (const std::string& id : acknowledged) {
      ASSERT_TRUE(points.count(id)) << id << " acknowledged but lost, " << context;
      EXPECT_EQ(points.at(id).y, NorthingOf(id, true)) << id << ", " << context;
    }
    for (const auto& [id, point] : points) {
      bool isOld = point.y == NorthingOf(id, false);
      EXPECT_TRUE(isOld || point.y == NorthingOf(id, true)) << id << " holds another point's values, " << context;
      EXPECT_EQ(point.x == 5.0, !isOld) << id << ", " << context;
    }
  }

  HostSession host;
  ScratchFolder folder;
  std::string original;
};

// Runs the writes in a child that is killed right after its `killAt`-th
// durable step; the identifiers it acknowledged come back through a pipe.
bool RunChildKilledAt(const std::string& path, int killAt, std::set<std::string>* acknowledged) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return false;
  pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    int steps = 0;
    isam::SetStepObserver([&](const char*) {
      if (++steps == killAt) raise(SIGKILL);
    });
    bool ok = g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE);
    for (const std::string& id : ChangedIds()) {
      CoordPoint point(5.0, NorthingOf(id, true), 1.0, id.c_str(), "new", "");
      ok = ok && g_coordFile.WriteCoordPoint(&point, 1);
      std::string line = id + "\n";
      if (ok && write(pipeEnds[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) ok = false;
    }
    g_coordFile.CloseCoordFile();
    _exit(ok ? 0 : 1);
  }
  close(pipeEnds[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    acknowledged->insert(text.substr(start, end - start));
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(CrdCrashTest, KilledAtAnyStepLosesNothingAcknowledged) {
  bool finished = false;
  int killAt = 1;
  for (; !finished && killAt < 100; ++killAt) {
    std::string path = folder.File("job" + std::to_string(killAt) + ".crd");
    WriteBytes(path, original);
    std::set<std::string> acknowledged;
    finished = RunChildKilledAt(path, killAt, &acknowledged);
    std::string context = "kill at " + std::to_string(killAt);
    ExpectSound(ReadAll(path, context), acknowledged, context);
    if (finished) {
      EXPECT_EQ(acknowledged.size(), ChangedIds().size());
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(killAt, 8);  // the writes went through several durable steps
}

// A full disk (a file size limit) refuses the write with error 23 and leaves
// the file as it was; the points written before it stay.
TEST_F(CrdCrashTest, ShortWriteIsRefusedAndLeavesTheFileWhole) {
  std::string path = folder.File("full.crd");
  WriteBytes(path, original);
  pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    bool ok = g_coordFile.OpenCoordFile(path.c_str(), 0, COORD_FORMAT_NONE);
    CoordPoint first(5.0, NorthingOf("P15", true), 1.0, "P15", "new", "");
    ok = ok && g_coordFile.WriteCoordPoint(&first, 1);
    struct rlimit limit = {static_cast<rlim_t>(original.size() + 66 + 30), RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &limit);
    CoordPoint second(5.0, NorthingOf("P16", true), 1.0, "P16", "new", "");
    ok = ok && !g_coordFile.WriteCoordPoint(&second, 1) && g_coordFile.Store()->lastError == COORD_ERR_IO;
    ok = ok && ReadBytes(path).size() == original.size() + 66;  // no torn record
    g_coordFile.CloseCoordFile();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::map<std::string, CoordPoint> points = ReadAll(path, "full disk");
  ExpectSound(points, {"P15"}, "full disk");
  EXPECT_EQ(points.count("P16"), 0u);
  EXPECT_EQ(points.size(), static_cast<size_t>(OLD_POINTS + 1));
}

}  // namespace
