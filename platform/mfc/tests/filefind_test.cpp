#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "mfc/filedialog.h"

namespace {

namespace fs = std::filesystem;

class CFileFindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("geoatt_find_" + std::to_string(::getpid()));
    fs::create_directories(folder_ / "sub.dir");
    for (const char* name : {"Points.MDB", "lines.mdb", "notes.txt", ".hidden.mdb"})
      std::ofstream((folder_ / name).string()) << "x";
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::set<std::string> Found(const std::string& pattern) {
    std::set<std::string> names;
    CFileFind find;
    for (BOOL more = find.FindFile((folder_.string() + "/" + pattern).c_str()); more;) {
      more = find.FindNextFile();
      names.insert(find.GetFileName().str());
      EXPECT_EQ(find.GetFilePath(), (folder_.string() + "/" + find.GetFileName().str()).c_str());
    }
    return names;
  }
  fs::path folder_;
};

TEST_F(CFileFindTest, WildcardsMatchWithoutRegardToCaseAndSkipHiddenNames) {
  EXPECT_EQ(Found("*.mdb"), (std::set<std::string>{"Points.MDB", "lines.mdb"}));
  EXPECT_EQ(Found("?otes.*"), (std::set<std::string>{"notes.txt"}));
  EXPECT_EQ(Found("*.dbf"), (std::set<std::string>{}));
}

TEST_F(CFileFindTest, AnExactNameFallsBackToADifferentCase) {
  EXPECT_EQ(Found("lines.mdb"), (std::set<std::string>{"lines.mdb"}));
  EXPECT_EQ(Found("points.mdb"), (std::set<std::string>{"Points.MDB"}));
  EXPECT_EQ(Found("missing.mdb"), (std::set<std::string>{}));
  CFileFind find;
  ASSERT_TRUE(find.FindFile((folder_.string() + "/sub.dir").c_str()));
  find.FindNextFile();
  EXPECT_TRUE(find.IsDirectory());
  EXPECT_EQ(find.GetFileTitle(), "sub");
}

}  // namespace
