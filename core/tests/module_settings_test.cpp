/*
 * Checks the settings file geoatt.ini, which keeps one setting per line behind a two-character
 * tag, with setting 0 as the line that has none. Most tests write the file's bytes directly, call
 * the read, write or clear function by setting number, and compare the whole file afterwards, so
 * that damage to neighbouring lines shows too. The others cover where the file lies, its
 * permissions, a file that cannot be read and several processes writing at once.
 */
#include <cstdlib>
#include <filesystem>

#include "core/module_settings.h"
#include "host_fixture.h"

namespace {

class ModuleSettings : public HostFixture {
 protected:
  std::string Ini() const { return PathOf("geoatt.ini"); }
};

}  // namespace

TEST_F(ModuleSettings, TagsAddressTheirSettings) {
  // The mark and the character after it choose the number together: #1 is 1 but &1 is 4. Letters
  // count on, so #A is 17 and #N, thirteen letters later, is 30. A setting without a line and a
  // number out of range both read as empty.
  WriteFile(Ini(), "#1one\n&1four\n#4eleven\n#Aseventeen\n#Nthirty\n@6thirty-six\nuntagged\n");
  struct Case {
    int id;
    const char* value;
  } cases[] = {
      {0, "untagged"}, {1, "one"},         {4, "four"}, {11, "eleven"}, {17, "seventeen"},
      {30, "thirty"},  {36, "thirty-six"}, {2, ""},     {37, ""},       {-1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadModuleSetting(c.id), c.value) << c.id;
}

TEST_F(ModuleSettings, ReadingTrimsTheLineButKeepsBlanksAfterTheTag) {
  WriteFile(Ini(), "   #2 word   \n#3\n\n  \n#X belongs to none\n");
  EXPECT_EQ(ReadModuleSetting(2), " word");
  EXPECT_EQ(ReadModuleSetting(3), "");
  // Neither the blank lines nor "#X", a tag of no setting, may pass for the untagged setting 0.
  EXPECT_EQ(ReadModuleSetting(0), "");
}

TEST_F(ModuleSettings, AMissingFileReadsEmptyAndIsCreatedEmpty) {
  EXPECT_EQ(ReadModuleSetting(1), "");
  ASSERT_TRUE(std::filesystem::exists(Ini()));
  EXPECT_EQ(ReadFile(Ini()), "");
}

TEST_F(ModuleSettings, TheLastLineOfASettingWinsAndAWriteRemovesTheLaterLines) {
  WriteFile(Ini(), "#1A\n#2other\n#1B\n");
  EXPECT_EQ(ReadModuleSetting(1), "B");
  // The new value takes the place of the first "#1" line. If "#1B" stayed behind it, the next read
  // would still give "B".
  EXPECT_TRUE(WriteModuleSetting("C", 1));
  // The value written is the value read: the later duplicate is gone.
  EXPECT_EQ(ReadFile(Ini()), "#1C\n#2other\n");
  EXPECT_EQ(ReadModuleSetting(1), "C");
}

TEST_F(ModuleSettings, SettingZeroIsTheUntaggedLine) {
  WriteFile(Ini(), "#1x\n");
  EXPECT_TRUE(WriteModuleSetting("/images/", 0));
  EXPECT_EQ(ReadFile(Ini()), "#1x\n/images/\n");
  // Two untagged lines are duplicates of setting 0: "third" replaces "first", and "second" is
  // dropped.
  WriteFile(Ini(), "first\n#1x\nsecond\n");
  EXPECT_TRUE(WriteModuleSetting("third", 0));
  EXPECT_EQ(ReadFile(Ini()), "third\n#1x\n");
  EXPECT_EQ(ReadModuleSetting(0), "third");
}

TEST_F(ModuleSettings, RefusesValuesThatWouldNotReadBackAsWritten) {
  WriteFile(Ini(), "#1keep\n");
  // A setting-0 value starting like a tag would be read as another setting.
  for (const char* value : {"#1stolen", "&1x", "  @2x"}) EXPECT_FALSE(WriteModuleSetting(value, 0)) << value;
  // The line feed would cut the value in two, and "lines" would then read as setting 0. A carriage
  // return at the end would be lost to the trimming.
  EXPECT_FALSE(WriteModuleSetting("two\nlines", 5));
  EXPECT_FALSE(WriteModuleSetting("x\r", 5));
  EXPECT_FALSE(WriteModuleSetting("", 1));
  EXPECT_FALSE(WriteModuleSetting("x", 37));
  EXPECT_EQ(ReadFile(Ini()), "#1keep\n");
  EXPECT_EQ(ReadModuleSetting(1), "keep");
}

TEST_F(ModuleSettings, AnEmptyValueDoesNotCreateTheFile) {
  EXPECT_FALSE(WriteModuleSetting("", 3));
  // Must come before any read of a setting, because reading creates a missing file.
  EXPECT_FALSE(std::filesystem::exists(Ini()));
  EXPECT_TRUE(WriteModuleSetting("feature", 3));
  EXPECT_EQ(ReadFile(Ini()), "#3feature\n");
}

TEST_F(ModuleSettings, LinesNotChangedAreWrittenBackByteForByte) {
  std::string longLine = "#5" + std::string(10000, 'L');  // setting 12
  // Mixes what a rewrite could easily normalize: outer blanks, CR LF beside LF, blank lines, a
  // very long line and a last line without an end. Only the value behind #3 may change, and its CR
  // LF stays. The one addition is a line feed after the last line.
  std::string before = "  #2 spaced  \r\n\n" + longLine + "\n   \n#3old\r\nlast without end";
  WriteFile(Ini(), before);
  EXPECT_EQ(ReadModuleSetting(12), longLine.substr(2));
  EXPECT_TRUE(WriteModuleSetting("new", 3));
  EXPECT_EQ(ReadFile(Ini()), "  #2 spaced  \r\n\n" + longLine + "\n   \n#3new\r\nlast without end\n");
}

TEST_F(ModuleSettings, TrailingBlanksOfAValueDoNotReadBack) {
  // The write succeeds although the value reads back shorter, unlike a value ending in a carriage
  // return, which is refused.
  EXPECT_TRUE(WriteModuleSetting("value  ", 19));
  EXPECT_EQ(ReadModuleSetting(19), "value");
}

TEST_F(ModuleSettings, AFileThatCannotBeReadIsNeverReplaced) {
  std::filesystem::create_directory(Ini());  // a folder where the file should be
  // A failed read must not count as an empty file, or the rewrite would replace what is there with
  // this single setting.
  EXPECT_FALSE(WriteModuleSetting("x", 1));
  EXPECT_TRUE(std::filesystem::is_directory(Ini()));
  EXPECT_EQ(ReadModuleSetting(1), "");
}

TEST_F(ModuleSettings, TheUserFolderIsJoinedWithASeparator) {
  // Joined without a separator, the file would land beside the folder, with the folder's name run
  // into its own.
  SetUserFolder(folder_);  // no trailing separator
  EXPECT_TRUE(WriteModuleSetting("joined", 1));
  EXPECT_EQ(ReadFile(Ini()), "#1joined\n");
  EXPECT_EQ(ModuleSettingsPath(), Ini());
}

TEST_F(ModuleSettings, WithoutAUserFolderTheSystemSettingsFolderServes) {
  ClearLispVariable("usrdir$");
  // Copied into a string because setenv may invalidate the pointer getenv returned. The checks
  // that follow are EXPECTs, which carry on after a failure, so the variable is restored at the
  // end.
  std::string saved = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
  EXPECT_TRUE(WriteModuleSetting("system", 2));
  EXPECT_EQ(ReadFile(folder_ + "/config/geoatt/geoatt.ini"), "#2system\n");
  EXPECT_EQ(ReadModuleSetting(2), "system");
  if (saved.empty()) unsetenv("XDG_CONFIG_HOME");
  else setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST_F(ModuleSettings, ARewriteKeepsThePermissionsAndLeavesNoTemporaryFile) {
  WriteFile(Ini(), "#1a\n");
  std::filesystem::permissions(Ini(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_TRUE(WriteModuleSetting("b", 1));
  EXPECT_EQ(std::filesystem::status(Ini()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The settings file must be the only entry left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1);
}

// Processes that write settings of one file at once each keep every write:
// the read-modify-write holds a lock on the file.
TEST_F(ModuleSettings, ProcessesWritingAtOnceLoseNoSetting) {
  WriteFile(Ini(), "#1start\n");
  // Each writer has a setting of its own, 11 to 14, and must find its last value, "v24", at the
  // end. A process that wrote back a copy read before another's write would undo that write.
  constexpr int WRITERS = 4, ROUNDS = 25;
  EXPECT_TRUE(RunInProcesses(WRITERS, [&](int writer) {
    bool all = true;
    // The write stands left of `&&`, so a failed round is remembered without skipping the later
    // ones.
    for (int round = 0; round < ROUNDS; ++round)
      all = WriteModuleSettingTo(Ini(), CString(("v" + std::to_string(round)).c_str()), 11 + writer) && all;
    return all;
  }));
  for (int writer = 0; writer < WRITERS; ++writer)
    EXPECT_EQ(ReadModuleSettingFrom(Ini(), 11 + writer), "v" + std::to_string(ROUNDS - 1)) << writer;
  EXPECT_EQ(ReadModuleSettingFrom(Ini(), 1), "start");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "no temporary file stays";
}

TEST_F(ModuleSettings, AFolderThatIsMissingTakesNoWrite) {
  const std::string missing = folder_ + "/no-folder/geoatt.ini";
  EXPECT_FALSE(WriteModuleSettingTo(missing, "x", 1));
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/no-folder"));
}

TEST_F(ModuleSettings, ClearingRemovesEveryLineOfTheSettingAndNothingElse) {
  WriteFile(Ini(), "#A/x.mdb|/y.dbf\r\n#1one\n#Aagain\n");
  EXPECT_FALSE(WriteModuleSetting("", SETTING_LINK_DATABASES)) << "an empty value writes nothing";
  EXPECT_EQ(ReadModuleSetting(SETTING_LINK_DATABASES), "again");
  // Both #A lines go, the first together with its CR LF. Clearing is a separate call because
  // writing an empty value is refused.
  EXPECT_TRUE(ClearModuleSetting(SETTING_LINK_DATABASES));
  EXPECT_EQ(ReadFile(Ini()), "#1one\n");
  EXPECT_EQ(ReadModuleSetting(SETTING_LINK_DATABASES), "");
  EXPECT_TRUE(ClearModuleSetting(SETTING_LINK_DATABASES)) << "nothing left to clear";
  EXPECT_FALSE(ClearModuleSetting(MODULE_SETTING_COUNT));
  std::filesystem::remove(Ini());
  EXPECT_TRUE(ClearModuleSetting(SETTING_LINK_DATABASES));
  EXPECT_FALSE(std::filesystem::exists(Ini())) << "a missing file needs nothing";
}
