/*
 * Runs whole sessions through RunSession, from options to exit status, inside a temporary folder
 * that holds the scripts, drawings and configuration. A test fills a HostOptions, writes its
 * script with WriteScript, calls Run and checks the status, the transcript and the files left
 * behind. The status is 0 on success and 1 when something failed. Transcript and environment are
 * shared by the whole process, so a test that looks at the start of the transcript clears it
 * between sessions.
 */
#include "tavo/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "arx/host.h"

namespace tavo_test {
namespace {

namespace fs = std::filesystem;

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arx::SetOutputSink(nullptr);
    arx::ClearTranscript();
    // The process id keeps test processes running side by side out of each other's folder;
    // leftovers under the same name are removed first.
    folder = fs::temp_directory_path() / ("tavo_session_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    // Moves the user folder into the temporary one, so the tests leave the real configuration
    // alone.
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(folder);
  }

  // Each call overwrites the same file, so a script must have run before the next one is written.
  std::string WriteScript(const std::string& text) {
    fs::path path = folder / "script.lsp";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a session reads it.
    std::ofstream(path) << text;
    return path.string();
  }

  // The console has no input, so a session that turns to it meets the end at once instead of
  // waiting.
  int Run(const tavo::HostOptions& options) {
    std::istringstream noInput;
    tavo::StreamLineReader console(noInput);
    return tavo::RunSession(options, console);
  }

  fs::path folder;
};

TEST_F(SessionTest, RunsTheScriptOnTheDrawingAndSavesIt) {
  tavo::HostOptions options;
  options.script = WriteScript(
      "(entmake '((0 . \"TEXT\") (10 1.0 2.0 0.0) (40 . 1.0) (1 . \"SAVED\")))\n"
      "(princ usrdir$)\n");
  options.saveAs = (folder / "first.dxf").string();
  EXPECT_EQ(Run(options), 0) << arx::Transcript();
  // usrdir$ ends with a slash, so a file name can be appended directly.
  EXPECT_NE(arx::Transcript().find((folder / "config" / "tavo").string() + "/"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(folder / "config" / "tavo"));

  // A second session reads the saved file, which shows that the text went through the drawing file
  // and not through memory.
  arx::ClearTranscript();
  tavo::HostOptions reopen;
  reopen.drawing = options.saveAs;
  reopen.script = WriteScript("(cdr (assoc 1 (entget (entlast))))\n");
  EXPECT_EQ(Run(reopen), 0) << arx::Transcript();
  EXPECT_NE(arx::Transcript().find("\"SAVED\""), std::string::npos) << arx::Transcript();
  EXPECT_TRUE(arx::OpenDocuments().empty());
}

// Without a home there is no user folder: none is made (at the root or
// anywhere) and usrdir$ stays unset, so the module's settings stay silent.
TEST_F(SessionTest, WithoutAHomeNoUserFolderIsMade) {
  // Copied into a string, because the pointer from getenv may not outlive the unsetenv below.
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  EXPECT_EQ(tavo::UserFolder(), "");
  tavo::HostOptions options;
  options.script = WriteScript("(princ (if usrdir$ \"set\" \"unset\"))\n");
  int status = Run(options);
  // HOME is put back before the status is checked, and only if it had a value.
  if (!home.empty()) setenv("HOME", home.c_str(), 1);
  EXPECT_EQ(status, 0) << arx::Transcript();
  EXPECT_NE(arx::Transcript().find("unset"), std::string::npos) << arx::Transcript();
}

TEST_F(SessionTest, AScriptThatFailsSavesNothing) {
  tavo::HostOptions options;
  // The second line fails, so the session returns 1 and the save is skipped, although the first
  // line ran.
  options.script = WriteScript("(setq a 1)\n(car 1)\n");
  options.saveAs = (folder / "never.dxf").string();
  EXPECT_EQ(Run(options), 1);
  EXPECT_FALSE(fs::exists(options.saveAs));
  EXPECT_NE(arx::Transcript().find("; the drawing was not saved"), std::string::npos);
}

TEST_F(SessionTest, ReportsWhatCannotBeOpenedOrLoaded) {
  tavo::HostOptions missingDrawing;
  missingDrawing.drawing = (folder / "missing.dxf").string();
  EXPECT_EQ(Run(missingDrawing), 1);
  // rfind with position 0 tests for a prefix: the error must be the first thing printed.
  EXPECT_EQ(arx::Transcript().rfind("; error: ", 0), 0u) << arx::Transcript();

  arx::ClearTranscript();
  tavo::HostOptions missingModule;
  missingModule.modules = {(folder / "missing.arx").string()};
  EXPECT_EQ(Run(missingModule), 1);
  EXPECT_EQ(arx::Transcript().rfind("; error: cannot load the module " + missingModule.modules[0], 0), 0u)
      << arx::Transcript();
  EXPECT_TRUE(arx::LoadedModules().empty());
}

TEST_F(SessionTest, InstallsTheDialogDriverThatUiNames) {
  tavo::HostOptions options;
  // A dialog script holding only a comment has no steps, so nothing can be left unused.
  options.ui = "script:" + WriteScript("# no dialog expected\n");
  EXPECT_EQ(Run(options), 0) << arx::Transcript();

  tavo::HostOptions unused;
  // No dialog opens in this session, so the step is left over, and that alone makes the status 1.
  unused.ui = "script:" + WriteScript("dialog 146\nclick 1\n");
  EXPECT_EQ(Run(unused), 1);
  EXPECT_NE(arx::Transcript().find("dialog script: steps left unused: 1"), std::string::npos) << arx::Transcript();

  tavo::HostOptions missing;
  missing.ui = "script:/nonexistent/dialogs.txt";
  EXPECT_EQ(Run(missing), 1);
  EXPECT_NE(arx::Transcript().find("--ui script:/nonexistent/dialogs.txt"), std::string::npos) << arx::Transcript();
}

TEST_F(SessionTest, WindowsWithoutADisplaySayWhyAndTheDialogsRunHeadless) {
  // All three are cleared, since QT_QPA_PLATFORM can select a platform even without a display.
  const char* names[] = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : names) {
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
    unsetenv(name);
  }
  tavo::HostOptions options;
  options.ui = "qt";
  options.script = WriteScript("(princ \"ran\")\n");
  // A missing display is reported but is no failure: the script still runs and the status stays 0.
  EXPECT_EQ(Run(options), 0) << arx::Transcript();
  EXPECT_NE(arx::Transcript().find("; --ui qt: no display"), std::string::npos) << arx::Transcript();
  EXPECT_NE(arx::Transcript().find("the dialogs take the console answers"), std::string::npos);
  EXPECT_NE(arx::Transcript().find("ran"), std::string::npos) << arx::Transcript();
  // Only variables that were set before are restored; the others stay unset.
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
}  // namespace tavo_test
