// The block-links file: where it lies, how its lines read and how a save
// rewrites them.
#include "titleblock/block_links_file.h"

#include <sys/resource.h>

#include "host_fixture.h"

namespace {

class BlockLinksFile : public HostFixture {
 protected:
  // The path expected while the fixture's user folder is in force.
  std::string File() const { return PathOf(BLOCK_LINKS_FILE_NAME); }
  static std::vector<std::string> Texts(const std::vector<CString>& lines) {
    std::vector<std::string> texts;
    for (const CString& line : lines) texts.push_back(line.str());
    return texts;
  }
};

}  // namespace

TEST_F(BlockLinksFile, LiesInTheUserFolderWithASeparatorAddedWhenItLacksOne) {
  EXPECT_EQ(BlockLinksFilePath(), File());
  // The same path must come out with and without the trailing separator.
  SetUserFolder(folder_);  // no trailing separator
  EXPECT_EQ(BlockLinksFilePath(), File());
  // Without the variable the path falls back to the settings folder, here set through
  // XDG_CONFIG_HOME.
  ClearLispVariable("usrdir$");
  ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  EXPECT_EQ(BlockLinksFilePath(), folder_ + "/geoatt/kgisblk.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  // Copied into a string because the pointer from getenv may not outlive the change to the
  // environment. The value is put back at the end for the tests that follow in this process.
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  ::unsetenv("HOME");
  EXPECT_EQ(BlockLinksFilePath(), std::nullopt) << "no settings folder at all";
  ::setenv("HOME", home.c_str(), 1);
}

// Each of the first five bars ends one field, and whatever follows the last bar taken is the path.
// "TITLE1|DWGNO" has one bar, so DWGNO lands in the path and not in the tag, while a sixth bar as
// in "/a/b|c.dbf" stays part of the path.
TEST_F(BlockLinksFile, LinesSplitIntoSixFieldsWithTheRestAsThePath) {
  struct Case {
    const char* line;
    std::vector<std::string> fields;
    bool complete;
  } cases[] = {
      {"TITLE1|DWGNO|PROJECT_ID|PROJECTS|DRAWING_NO|C:\\DATA\\PROJECTS.MDB",
       {"TITLE1", "DWGNO", "PROJECT_ID", "PROJECTS", "DRAWING_NO", "C:\\DATA\\PROJECTS.MDB"},
       true},
      {"TITLE1|DWGNO", {"TITLE1", "", "", "", "", "DWGNO"}, false},
      {"TITLE1|DWGNO|", {"TITLE1", "DWGNO", "", "", "", ""}, false},
      {"B|T|K|T1|F|/a/b|c.dbf", {"B", "T", "K", "T1", "F", "/a/b|c.dbf"}, true},
      {"no bars", {"", "", "", "", "", "no bars"}, false},
  };
  for (const Case& c : cases) {
    BlockLinkLine link = ParseBlockLinkLine(c.line);
    std::vector<std::string> fields{link.blockName.str(), link.attributeTag.str(), link.keyField.str(),
                                    link.tableName.str(), link.fieldName.str(),    link.databasePath.str()};
    EXPECT_EQ(fields, c.fields) << c.line;
    EXPECT_EQ(link.IsComplete(), c.complete) << c.line;
  }
  // A complete line must survive splitting and joining unchanged.
  EXPECT_EQ(ParseBlockLinkLine(cases[0].line).Joined(), cases[0].line);
}

TEST_F(BlockLinksFile, ReadingTrimsDropsEmptyLinesAndKnowsQueryLines) {
  // Six lines with mixed line ends: the empty one and the one holding just a tab are dropped,
  // which leaves four.
  WriteFile(File(), "  A|T1|K|TB|F|/d.dbf  \r\n\r\n\t\nQUERY_KGIS: select 1\r\nquery_kgis:x\nB|T\n");
  std::vector<CString> lines = ReadBlockLinksFile(File());
  EXPECT_EQ(Texts(lines),
            (std::vector<std::string>{"A|T1|K|TB|F|/d.dbf", "QUERY_KGIS: select 1", "query_kgis:x", "B|T"}));
  EXPECT_TRUE(IsQueryLine(lines[1]));
  EXPECT_FALSE(IsQueryLine(lines[2])) << "the prefix is upper case";
  // A missing file reads as no lines, not as an error.
  EXPECT_TRUE(ReadBlockLinksFile(PathOf("missing.ini")).empty());
}

TEST_F(BlockLinksFile, TheChooserTakesTagsOfUpperCaseBlockLinesWithASecondBar) {
  std::vector<CString> lines = {"TITLE1|DWGNO|K|T|F|/p.dbf",
                                "title1|SHEET|K|T|F|/p.dbf",
                                "TITLE1|DATE",
                                "TITLE1|REV|",
                                "TITLE1||K",
                                "QUERY_KGIS:TITLE1|Q|",
                                "OTHER|X|"};
  // DATE has no second bar to end its tag and "TITLE1||K" has an empty one, so neither gives a
  // tag.
  EXPECT_EQ(Texts(SavedTagsOfBlock(lines, "TITLE1")), (std::vector<std::string>{"DWGNO", "REV"}));
  // Lines are matched by block name alone, so the DATE line and the one with the empty tag count
  // here, but the lower-case and query lines do not.
  EXPECT_EQ(LinkLinesOfBlock(lines, "TITLE1").size(), 4u);
  EXPECT_TRUE(SavedTagsOfBlock(lines, "NONE").empty());
}

TEST_F(BlockLinksFile, SavingReplacesTheBlocksLinesAndMovesQueryLinesToTheEnd) {
  // The old TITLE1 line is indented and must still be recognised, whereas the lower-case title1
  // line belongs to another block as far as saving goes.
  WriteFile(File(),
            "OTHER|A|K|T|F|/x.dbf\r\n  TITLE1|OLD|K|T|F|/x.dbf\r\nQUERY_KGIS:keep me  \r\n\r\n"
            "title1|LOWER|K|T|F|/x.dbf\r\nLAST|B|K|T|F|/x.dbf\r\n");
  ASSERT_TRUE(ReplaceBlockLinks(File(), "TITLE1", {"TITLE1|DWGNO|K|T|F|/x.dbf", "TITLE1|REV|K|T|F2|/x.dbf"}));
  // The new lines follow those of the other blocks and come before the query line, which has lost
  // its trailing spaces; the blank line is gone.
  EXPECT_EQ(ReadFile(File()),
            "OTHER|A|K|T|F|/x.dbf\r\ntitle1|LOWER|K|T|F|/x.dbf\r\nLAST|B|K|T|F|/x.dbf\r\n"
            "TITLE1|DWGNO|K|T|F|/x.dbf\r\nTITLE1|REV|K|T|F2|/x.dbf\r\nQUERY_KGIS:keep me\r\n");
  // An empty list erases the block's links.
  ASSERT_TRUE(ReplaceBlockLinks(File(), "TITLE1", {}));
  EXPECT_EQ(ReadFile(File()),
            "OTHER|A|K|T|F|/x.dbf\r\ntitle1|LOWER|K|T|F|/x.dbf\r\nLAST|B|K|T|F|/x.dbf\r\nQUERY_KGIS:keep me\r\n");
  // A missing file is created.
  ASSERT_TRUE(ReplaceBlockLinks(PathOf("new.ini"), "B", {"B|T|K|T|F|/x.dbf"}));
  EXPECT_EQ(ReadFile(PathOf("new.ini")), "B|T|K|T|F|/x.dbf\r\n");
}

TEST_F(BlockLinksFile, AFailedSaveKeepsEveryBlocksLinks) {
  const std::string before = "OTHER|A|K|T|F|/x.dbf\r\nTITLE1|OLD|K|T|F|/x.dbf\r\n";
  WriteFile(File(), before);
  // The new file cannot be written past a size limit; the old one stays whole.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past the limit raises SIGXFSZ, which would end the test process by default. Ignored,
  // it lets the write fail with an error that the save can report.
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Ten bytes are less than one link line, so the save cannot finish. Only the soft limit is
  // lowered, which allows it to be raised again without privileges.
  small.rlim_cur = 10;
  setrlimit(RLIMIT_FSIZE, &small);
  bool saved = ReplaceBlockLinks(File(), "TITLE1", {"TITLE1|NEW|K|T|F|/a/long/path/to/x.dbf"});
  // Restored before the checks, so that nothing written after the save runs into the limit.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile(File()), before);
  // A folder in the file's place cannot be read: nothing is written.
  std::filesystem::create_directory(PathOf("dir.ini"));
  // Even an empty list of links, which needs no new text, must fail when the present content
  // cannot be read.
  EXPECT_FALSE(ReplaceBlockLinks(PathOf("dir.ini"), "TITLE1", {}));
  EXPECT_TRUE(std::filesystem::is_directory(PathOf("dir.ini")));
}
