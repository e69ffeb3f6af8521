/*
 * Runs the built tavocom program through the shell and checks its exit status and the files it
 * leaves in the collector folder. Each test gets its own temporary folder with an empty collector
 * and one source file, removed again afterwards. Run writes the batch file there and names the
 * collector through the environment.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

class TavocomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/geoatt-tavocom-XXXXXX";
    folder_ = mkdtemp(pattern);
    fs::create_directory(folder_ / "collector");
    Write(folder_ / "LOT.gis", "|00|NAME,Name, ,\n");
  }
  void TearDown() override { fs::remove_all(folder_); }

  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }
  // A missing file reads as "", which fails the comparison with the expected text.
  static std::string Read(const fs::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Runs the program on a batch of `text`; its exit status.
  int Run(const std::string& text, const std::string& collector) {
    Write(folder_ / "batch.txt", text);
    // TAVOCOM_PATH must be a string literal, as it is joined to its neighbours at compile time.
    const std::string command = "TAVOCOM_COLLECTOR_DIR='" + collector + "' '" TAVOCOM_PATH "' /s /batch '" +
                                (folder_ / "batch.txt").string() + "' 2>/dev/null";
    int status = std::system(command.c_str());
    // -1 matches no exit status, so an abnormal end fails every expectation.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path folder_;
};

TEST_F(TavocomTest, DeliversEachListedFileUnderItsRemotePath) {
  const std::string local = (folder_ / "LOT.gis").string();
  struct Case {
    const char* what;
    std::string batch;
    int exitCode;
    const char* delivered;  // under the collector, or null for nothing
  };
  for (const Case& c : std::vector<Case>{
           {"one file", "Local=" + local + "\nRemote=KTGIS\\codes\\LOT.gis\nUpload=1\n", 0, "KTGIS/codes/LOT.gis"},
           {"CR LF lines", "Local=" + local + "\r\nRemote=KTGIS\\c2\\LOT.gis\r\nUpload=1\r\n", 0, "KTGIS/c2/LOT.gis"},
           {"missing local file", "Local=" + local + ".none\nRemote=KTGIS\\x\\LOT.gis\nUpload=1\n", 1, nullptr},
           {"remote leaving the folder", "Local=" + local + "\nRemote=KTGIS\\..\\..\\LOT.gis\nUpload=1\n", 1, nullptr},
           {"empty remote piece", "Local=" + local + "\nRemote=KTGIS\\\\LOT.gis\nUpload=1\n", 1, nullptr},
           {"empty batch", "", 0, nullptr},
       }) {
    // Keeps a file delivered by an earlier case from satisfying this one; the collector folder
    // itself must stay.
    fs::remove_all(folder_ / "collector" / "KTGIS");
    EXPECT_EQ(Run(c.batch, (folder_ / "collector").string()), c.exitCode) << c.what;
    if (c.delivered) {
      EXPECT_EQ(Read(folder_ / "collector" / c.delivered), "|00|NAME,Name, ,\n") << c.what;
    } else {
      // The program opens the local file before making folders, so a missing one leaves no
      // KTGIS/x.
      EXPECT_FALSE(fs::exists(folder_ / "collector" / "KTGIS" / "x")) << c.what;
    }
  }
  EXPECT_FALSE(fs::exists(folder_ / "LOT.gis.none"));
  EXPECT_FALSE(fs::exists(folder_.parent_path() / "LOT.gis"));
}

TEST_F(TavocomTest, FailsWithoutACollectorFolderOrBatch) {
  EXPECT_EQ(Run("", (folder_ / "no-such-folder").string()), 1);
  // An empty variable counts as unset, so this relies on no tavocom.ini beside the program naming
  // an existing folder.
  EXPECT_EQ(Run("", ""), 1);
  // /tmp passes the collector check, leaving the missing batch file as the cause of the 1.
  int status = std::system(
      ("TAVOCOM_COLLECTOR_DIR=/tmp '" TAVOCOM_PATH "' /s /batch '" + (folder_ / "none.txt").string() + "' 2>/dev/null")
          .c_str());
  EXPECT_EQ(WEXITSTATUS(status), 1);
  // The command line is judged before the collector is looked up, so no variable is needed.
  status = std::system("'" TAVOCOM_PATH "' /s 2>/dev/null");
  EXPECT_EQ(WEXITSTATUS(status), 2);
}
