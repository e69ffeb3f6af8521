/*
 * Tests that a file is replaced as a whole or not at all, looking at the results on a real disk:
 * contents, permission bits, links and the names left in the folder. The fixture gives a test its
 * own folder with one target path in it, so a listing that shows just that name proves no
 * temporary file was left. Later tests bring in stale temporaries, a second thread and killed
 * child processes.
 */
#include "base/safe_file.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;

namespace {

class SafeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep parallel runs and other tests out of this folder.
    folder_ = fs::path(::testing::TempDir()) / ("safe_file_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    path_ = (folder_ / "drawing.dxf").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted to compare reliably.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Sets the time two hours back, so that a temporary file counts as abandoned rather than just
  // made.
  static void MakeOld(const fs::path& path) {
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
    fs::last_write_time(path, old);
  }

  fs::path folder_;
  std::string path_;
};

}  // namespace

TEST_F(SafeFile, ReplacesTheWholeFileAndKeepsItsMode) {
  Write(path_, "old");
  // An unusual mode, so that a replacement created with default permissions would show.
  ASSERT_EQ(::chmod(path_.c_str(), 0600), 0);
  std::string error;
  ASSERT_TRUE(base::ReplaceFileSafely(path_, "new content", &error)) << error;
  EXPECT_EQ(Read(path_), "new content");
  struct stat info;
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(Names(), std::vector<std::string>{"drawing.dxf"}) << "no temporary file stays";
}

TEST_F(SafeFile, ANewFileTakesTheUmask) {
  // The umask belongs to the whole process, so it is put back right after the write. A new file
  // asks for 0666, and 0666 without 027 leaves 0640.
  mode_t old = ::umask(027);
  EXPECT_TRUE(base::ReplaceFileSafely(path_, "x"));
  ::umask(old);
  struct stat info;
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

// A link planted under the old fixed temporary name, or anywhere beside the
// file, is never followed; a link that is the file itself leads to the file
// that is replaced.
TEST_F(SafeFile, PlantedLinksAreNotFollowedAndTheFilesOwnLinkStays) {
  const fs::path victim = folder_ / "victim";
  Write(victim, "precious");
  fs::create_symlink(victim, path_ + ".tmp~");
  Write(path_, "old");
  EXPECT_TRUE(base::ReplaceFileSafely(path_, "new"));
  EXPECT_EQ(Read(victim), "precious");
  EXPECT_EQ(Read(path_), "new");

  const std::string link = (folder_ / "link.dxf").string();
  // The target is relative and resolves against the link's own folder, not the working directory
  // of the test.
  fs::create_symlink("drawing.dxf", link);
  EXPECT_TRUE(base::ReplaceFileSafely(link, "through the link"));
  // Renaming a new file over the link itself would have turned it into a regular file and left the
  // drawing with its old content.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(path_), "through the link");
}

TEST_F(SafeFile, AFailureLeavesTheFileAndSaysWhy) {
  std::string error;
  const std::string missing = (folder_ / "no-folder" / "x.dxf").string();
  EXPECT_FALSE(base::ReplaceFileSafely(missing, "x", &error));
  // The message must name the path that failed, so that a user can tell which file it was.
  EXPECT_NE(error.find(missing), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(folder_ / "no-folder"));

  fs::create_directories(path_);  // a folder where the file should be
  EXPECT_FALSE(base::ReplaceFileSafely(path_, "x", &error));
  EXPECT_TRUE(fs::is_directory(path_));
  // The failed attempt must also clean up its own temporary file.
  EXPECT_EQ(Names(), std::vector<std::string>{"drawing.dxf"});
}

TEST_F(SafeFile, CreatesOnlyWhenNothingIsThere) {
  EXPECT_TRUE(base::CreateFileSafely(path_, "first"));
  EXPECT_FALSE(base::CreateFileSafely(path_, "second"));
  EXPECT_EQ(Read(path_), "first");
  EXPECT_EQ(Names(), std::vector<std::string>{"drawing.dxf"});
}

// Left by writers that were killed: removed at the next write unless a live
// writer holds one or it is just made; files of other names stay.
TEST_F(SafeFile, TemporariesOfDeadWritersGoAtTheNextWrite) {
  // These three have the six-character ending of a temporary name and differ in state: abandoned,
  // locked, and recently made.
  const fs::path stale = path_ + ".tmp-Ab12cd", held = path_ + ".tmp-held00", young = path_ + ".tmp-young0";
  // Near misses that must survive although they are old: an ending of seven characters, a
  // different suffix, and a temporary of another file.
  const fs::path others[] = {path_ + ".tmp-backup1", path_ + ".backup", folder_ / "other.dxf.tmp-Ab12cd"};
  for (const fs::path& file : {stale, held, young}) Write(file, "part");
  for (const fs::path& file : others) Write(file, "keep");
  for (const fs::path& file : {stale, held}) MakeOld(file);
  for (const fs::path& file : others) MakeOld(file);
  // flock belongs to the open file description, so this lock conflicts with a separate open even
  // within the same process. It has to be held until the write below is over.
  int lock = ::open(held.c_str(), O_RDONLY);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);

  EXPECT_TRUE(base::ReplaceFileSafely(path_, "x"));
  ::close(lock);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(held));
  EXPECT_TRUE(fs::exists(young));
  for (const fs::path& file : others) EXPECT_TRUE(fs::exists(file)) << file;
}

TEST_F(SafeFile, WritersAtOnceLeaveOneWholeFile) {
  // Different letters and lengths make a mixed or truncated file recognizable.
  const std::string a(200000, 'a'), b(100000, 'b');
  std::thread first([&] {
    for (int i = 0; i < 50; ++i) base::ReplaceFileSafely(path_, a);
  });
  for (int i = 0; i < 50; ++i) {
    base::ReplaceFileSafely(path_, b);
    // This thread has already written once, so the file exists; whichever writer came last, the
    // content must be one complete text.
    std::string now = Read(path_);
    EXPECT_TRUE(now == a || now == b) << now.size();
  }
  // Joined before the listing, since a writer still at work could rightly have a temporary file
  // there.
  first.join();
  EXPECT_EQ(Names(), std::vector<std::string>{"drawing.dxf"});
}

// Writers killed in the middle leave their temporary files; none of them is
// held any longer, so the next write (once they are not new) removes them.
TEST_F(SafeFile, WritersKilledMidwayLeaveNothingAfterTheNextWrite) {
  // Four MiB make a write long enough for the signal to be likely to land inside it.
  const std::string big(4 << 20, 'k');
  for (int kill = 0; kill < 10; ++kill) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop by itself. SIGKILL cannot be caught, so no cleanup code
      // runs in it.
      for (;;) base::ReplaceFileSafely(path_, big);
    }
    // The delay grows from 2 ms to 11 ms over the ten rounds, to stop the writer at different
    // stages.
    usleep(2000 + 1000 * kill);
    ::kill(child, SIGKILL);
    // Waiting makes sure that the child is gone, and its locks with it, before the next step.
    waitpid(child, nullptr, 0);
  }
  for (const auto& entry : fs::directory_iterator(folder_)) MakeOld(entry.path());
  EXPECT_TRUE(base::ReplaceFileSafely(path_, "after"));
  EXPECT_EQ(Names(), std::vector<std::string>{"drawing.dxf"});
  EXPECT_EQ(Read(path_), "after");
}
