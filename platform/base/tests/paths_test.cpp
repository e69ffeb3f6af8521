/*
 * Tests the path functions in two ways: splitting and joining are checked on plain strings without
 * touching the disk, while the file lookups run against a real folder that the fixture builds
 * before a test and removes after it.
 */
#include "base/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(BasePaths, SplitsAtEitherSeparator) {
  // The folder keeps its trailing separator, so folder and name together give the path back. In
  // "dir.v2/file" the dot belongs to the folder, so the stem is the whole path.
  struct Case {
    const char *path, *folder, *name, *stem;
  } cases[] = {
      {"/data/job.crd", "/data/", "job.crd", "/data/job"},
      {"C:\\jobs\\site.mdb", "C:\\jobs\\", "site.mdb", "C:\\jobs\\site"},
      {"mixed\\a/b.x", "mixed\\a/", "b.x", "mixed\\a/b"},
      {"/root", "/", "root", "/root"},
      {"plain", "", "plain", "plain"},
      {"dir.v2/file", "dir.v2/", "file", "dir.v2/file"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(base::FolderOfPath(c.path), c.folder) << c.path;
    EXPECT_EQ(base::FileNameOfPath(c.path), c.name) << c.path;
    EXPECT_EQ(base::PathWithoutExtension(c.path), c.stem) << c.path;
  }
}

TEST(BasePaths, JoinsWithOneSeparator) {
  EXPECT_EQ(base::JoinPath("/data", "a.mdb"), "/data/a.mdb");
  // A separator already there, of either kind, is not doubled, and an empty folder adds none,
  // which would turn a relative name into an absolute path.
  EXPECT_EQ(base::JoinPath("/data/", "a.mdb"), "/data/a.mdb");
  EXPECT_EQ(base::JoinPath("C:\\data\\", "a.mdb"), "C:\\data\\a.mdb");
  EXPECT_EQ(base::JoinPath("", "a.mdb"), "a.mdb");
}

class BaseFindFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folders.
    folder_ = fs::path(::testing::TempDir()) / ("base_find_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "Sub.Dir");
    std::ofstream(folder_ / "Survey.CRD") << "x";
  }
  void TearDown() override { fs::remove_all(folder_); }
  std::string In(const char* name) const { return (folder_ / name).string(); }
  fs::path folder_;
};

TEST_F(BaseFindFile, FindsTheFileWhoseNameDiffersOnlyInCase) {
  EXPECT_EQ(base::FindFileIgnoringCase(In("Survey.CRD")), In("Survey.CRD"));
  // The answer must carry the spelling on disk, not the one asked for.
  EXPECT_EQ(base::FindFileIgnoringCase(In("survey.crd")), In("Survey.CRD"));
  EXPECT_EQ(base::FindFileIgnoringCase(In("other.crd")), "");
  EXPECT_EQ(base::FindFileIgnoringCase(In("sub.dir")), "") << "a folder is no file";
  EXPECT_EQ(base::FindFileIgnoringCase((folder_ / "missing" / "a.crd").string()), "");
  EXPECT_TRUE(base::FileExists(In("Survey.CRD")));
  EXPECT_FALSE(base::FileExists(In("Sub.Dir")));
  EXPECT_FALSE(base::FileExists(""));
}

}  // namespace
