/*
 * Checks the upload of feature files to a data collector, first the text helpers one by one, then
 * the whole command. The helper tests run tables of inputs through the field cutter, the code
 * reader, the file name check and the writers of the feature and batch texts. The UploadTest cases
 * write a code file, run the editor on a sample template and start a real transfer program, which
 * delivers into a local folder standing for the collector. They then compare the delivered files,
 * the messages shown and what is left on disk. The transfer folder and program are found through
 * an environment variable and a Lisp variable, which the fixture sets before each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "editor_fixture.h"
#include "template/upload.h"

namespace fs = std::filesystem;

namespace {

// The fields NextFieldToken cuts from `text` in `mode`, `count` calls.
std::vector<std::string> Fields(std::string text, int mode, int count) {
  // The split writes into its text, so it gets a terminated copy. The copy must outlive the loop,
  // because the calls with a null pointer go on in the same buffer.
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  std::vector<std::string> fields{NextFieldToken(buffer.data(), mode)};
  while (static_cast<int>(fields.size()) < count) fields.push_back(NextFieldToken(nullptr, mode));
  return fields;
}

}  // namespace

// Mode 1 cuts at commas, mode 2 at bars, and mode 0 leaves "abc" whole. Most rows ask for one
// field more than the text holds, to show that a finished split goes on giving empty fields. A
// blank between separators is a field of its own.
TEST(NextFieldToken, CutsFieldsAtTheModesSeparator) {
  struct Case {
    const char* text;
    int mode;
    std::vector<std::string> fields;
  };
  for (const Case& c : std::vector<Case>{
           {"LOT,Lot corner,1", 1, {"LOT", "Lot corner", "1", ""}},
           {"LOT|Lot corner|1", 2, {"LOT", "Lot corner", "1", ""}},
           {"LOT|Lot,corner", 1, {"LOT|Lot", "corner", ""}},
           {"a, ,b", 1, {"a", " ", "b"}},
           {"", 1, {"", ""}},
           {"abc", 0, {"abc", "", ""}},
       })
    EXPECT_EQ(Fields(c.text, c.mode, static_cast<int>(c.fields.size())), c.fields) << c.text;
}

// A cut ends the field inside the caller's text, and the next call undoes it. Two separators
// therefore need three calls: the second restores the first comma and the third restores the
// second. Stopping earlier would leave the text short.
TEST(NextFieldToken, PutsEachSeparatorBackWhenTheSplitGoesOn) {
  char text[] = "A,B,C";
  NextFieldToken(text, 1);
  NextFieldToken(nullptr, 1);
  NextFieldToken(nullptr, 1);
  EXPECT_STREQ(text, "A,B,C");
}

// Dots in folder names don't count, because the folder goes first, with either kind of slash. Just
// the last extension is dropped, so "a.b.fld" gives "a.b", while ".fld" is all extension and gives
// an empty title.
TEST(ExtractFileTitle, TakesTheLastComponentThenStripsItsExtension) {
  for (const auto& [path, title] : std::vector<std::pair<const char*, const char*>>{{"C:\\data\\codes.fld", "codes"},
                                                                                    {"codes.fld", "codes"},
                                                                                    {"C:\\data\\a.b.fld", "a.b"},
                                                                                    {"C:\\my.dir\\codes", "codes"},
                                                                                    {"/home/my.dir/codes", "codes"},
                                                                                    {"C:\\data\\.fld", ""},
                                                                                    {"codes", "codes"},
                                                                                    {"", ""},
                                                                                    {"/data/trees.FLD", "trees"}})
    EXPECT_EQ(ExtractFileTitle(path), title) << path;
}

// A comma anywhere in the line makes commas the separator, so "LOT|Lot corner,1" keeps its bar in
// the code. Blanks around a code stay. A line without a separator is taken whole, its line end
// included, which IsPlainFileName later refuses.
TEST(FldLineCode, ReadsTheFirstFieldOfALine) {
  struct Case {
    const char* line;
    std::optional<std::string> code;
  };
  for (const Case& c : std::vector<Case>{
           {"# LOT,comment\n", std::nullopt},
           {"abc\n", std::nullopt},
           {"abcdef\n", "ABCDEF\n"},
           {"abcdef,x\n", "ABCDEF"},
           {"LOT|Lot corner|1\n", "LOT"},
           {"LOT|Lot corner,1\n", "LOT|LOT CORNER"},
           {",,Lot corner\n", std::nullopt},
           {" lot ,Lot corner\n", " LOT "},
           {"||Lot corner|1\n", std::nullopt},
       }) {
    std::optional<CString> code = FldLineCode(c.line);
    EXPECT_EQ(code.has_value(), c.code.has_value()) << c.line;
    // Reads the code when both sides have one; a mismatch has already been reported by the check
    // above, and reading an empty optional would be undefined.
    if (code && c.code) {
      EXPECT_EQ(code->str(), *c.code) << c.line;
    }
  }
}

TEST(IsPlainFileName, RefusesWhatCouldLeaveTheFolder) {
  for (const auto& [code, plain] : std::vector<std::pair<const char*, bool>>{{"LOT", true},
                                                                             {"LOT CORNER", true},
                                                                             {"A.B", true},
                                                                             {"", false},
                                                                             {".", false},
                                                                             {"..", false},
                                                                             {"../ETC", false},
                                                                             {"A/B", false},
                                                                             {"A\\B", false},
                                                                             {"ABCDEF\n", false},
                                                                             {"A\tB", false}})
    EXPECT_EQ(IsPlainFileName(code), plain) << code;
}

// Marks in front of a stored name turn into the two digits: "~..DEPTH" gives 12 and ".COUNT" gives
// 01. A missing or empty default is written as one blank. A default that is no entry of the choice
// list is put at its head: "AB" is not in "AB1,C", so the list becomes "AB,AB1,C", whereas "B" is
// in "A,B", which stays as it is.
TEST(FeatureFileText, WritesTheRowsWithANameAndAPrompt) {
  const std::vector<StoredField> fields{
      {"~..DEPTH", "Depth", std::nullopt, std::nullopt}, {".COUNT", "Count", CString(""), CString("A,B")},
      {"KIND", "Kind", CString("B"), CString("A,B")},    {"AREA", "Area", CString("AB"), CString("AB1,C")},
      {"NOPROMPT", "", CString("X"), std::nullopt},      {"", "No name", std::nullopt, std::nullopt},
  };
  EXPECT_EQ(FeatureFileText(fields),
            "|12|DEPTH,Depth, ,\r\n"
            "|01|COUNT,Count, , ,A,B\r\n"
            "|00|KIND,Kind,B,A,B\r\n"
            "|00|AREA,Area,AB,AB,AB1,C\r\n");
  // With no row left the text is empty, without even a line end.
  EXPECT_EQ(FeatureFileText({{"X", "", std::nullopt, std::nullopt}}), "");
}

TEST(BatchLines, NameTheLocalFileAndItsPlaceOnTheCollector) {
  EXPECT_EQ(BatchLines("/u/$TmpFeaDir$/LOT.gis", "codes", "LOT"),
            "Local=/u/$TmpFeaDir$/LOT.gis\nRemote=KTGIS\\codes\\LOT.gis\nUpload=1\n");
}

class UploadTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    fs::create_directory(PathOf("collector"));
    // The transfer program inherits this variable and fails with exit status 1 without it.
    setenv("TAVOCOM_COLLECTOR_DIR", PathOf("collector").c_str(), 1);
    // The program's name is appended directly to this folder, hence the closing slash.
    SetLispText("exedir$", TAVOCOM_DIR "/");
    MakeSampleTemplate();
    AddCategoryRow("WATER", "Well", 2);
    AddField("Well", "DEPTH", "Depth");
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the variable would otherwise carry over
    // into later tests.
    unsetenv("TAVOCOM_COLLECTOR_DIR");
    EditorFixture::TearDown();
  }

  std::string WriteFld(const std::string& text) {
    const std::string path = PathOf("codes.fld");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the path is used.
    std::ofstream(path) << text;
    return path;
  }

  // With `done`, the notice "Process done..." is expected to show.
  void Upload(const std::string& fldPath, bool done = true, const std::function<void(TestEditor&)>& before = {}) {
    // Answers are queued before the editor runs, because the command asks for the file while
    // SendMessage is still waiting for it to finish.
    editor_.AnswerFile(fldPath.c_str());
    if (done) editor_.In(IDD_INFORMATION).Wait(CInformationDlg::CLOSE_DELAY_MS + 100);
    RunEditor([&](TestEditor& editor) {
      // Runs inside the editor, since its controls can be changed only while it is open.
      if (before) before(editor);
      editor.SendMessage(WM_COMMAND, CTemplateDatabaseDlg::ID_GIS_FILE_UPLOAD);
      focusCell_ = {editor.m_curCol, editor.m_curRow};
      editor.m_modified = FALSE;
      EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
    });
  }

  // Every file under the collector, relative, with its content.
  std::map<std::string, std::string> Delivered() const {
    // The map sorts by path, so the unspecified order of the directory walk doesn't affect
    // comparisons.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(PathOf("collector")))
      if (entry.is_regular_file())
        files[fs::relative(entry.path(), PathOf("collector")).string()] = ReadFile(entry.path().string());
    return files;
  }

  // Column and row of the current cell right after the upload, copied while the editor still
  // exists.
  std::pair<int, int> focusCell_;
};

// Five code lines give three files: the second "tree" adds nothing, and PIPE has no feature. Codes
// match features regardless of case, so "well" finds "Well" and delivers WELL.gis.
TEST_F(UploadTest, DeliversEveryFeatureNamedByACodeAndCleansUp) {
  Upload(WriteFld("# codes of the crew\ntree,Tree\nwell|Well|1\nOAK,Oak\nPIPE,Pipe\ntree,again\n"));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(Delivered(),
            (std::map<std::string, std::string>{
                {"KTGIS/codes/OAK.gis", "|00|NAME,Name, ,\r\n"},
                {"KTGIS/codes/TREE.gis", "|12|DEPTH,Depth, ,\r\n|00|KIND,Kind of tree,PINE,OAK,PINE,ELM\r\n"},
                {"KTGIS/codes/WELL.gis", "|00|DEPTH,Depth, ,\r\n"}}));
  EXPECT_FALSE(fs::exists(PathOf("tavocom.txt")));
  EXPECT_FALSE(fs::exists(PathOf("$TmpFeaDir$")));
  EXPECT_EQ(focusCell_, std::make_pair(1, 1));
}

// The folder exists beforehand, so cleaning up must remove the upload's own files and not the
// folder. "$$$.gis" shares their extension, which rules out deleting, or sending, by extension.
TEST_F(UploadTest, LeavesForeignFilesOfTheFeatureFolderAlone) {
  fs::create_directory(PathOf("$TmpFeaDir$"));
  std::ofstream(PathOf("$TmpFeaDir$/$$$.gis")) << "mine";
  std::ofstream(PathOf("$TmpFeaDir$/notes.txt")) << "mine too";
  Upload(WriteFld("OAK,Oak\n"));
  EXPECT_EQ(Delivered().size(), 1u);
  EXPECT_EQ(ReadFile(PathOf("$TmpFeaDir$/$$$.gis")), "mine");
  EXPECT_EQ(ReadFile(PathOf("$TmpFeaDir$/notes.txt")), "mine too");
  EXPECT_FALSE(fs::exists(PathOf("$TmpFeaDir$/OAK.gis")));
}

TEST_F(UploadTest, ReportsEveryFailure) {
  const std::string cannotRun = "\nCannot run Download!";
  struct Case {
    const char* what;
    std::string fld;
    std::function<void()> prepare;
    std::vector<std::string> messages;
  };
  for (const Case& c : std::vector<Case>{
           {"only comments and short lines",
            "# LOT,x\nabc\n",
            [] {},
            {"No codes found in Code Definition File." + cannotRun}},
           {"no feature matches", "PIPE,Pipe\n", [] {}, {"No Features found in Template Database." + cannotRun}},
           {"no executable folder",
            "OAK,Oak\n",
            [this] { ClearLispVariable("exedir$"); },
            {"Temporary Or Executable Folder not Found." + cannotRun}},
           {"feature folder blocked",
            "OAK,Oak\n",
            [this] { std::ofstream(PathOf("$TmpFeaDir$")) << "a file"; },
            {"Cannot create temporary folder." + cannotRun}},
           {"transfer program missing",
            "OAK,Oak\n",
            [this] { SetLispText("exedir$", PathOf("none") + "/"); },
            {"Cannot start the transfer program " + PathOf("none") +
             "/tavocom.\nThe features may not have reached the data collector."}},
           {"transfer program fails",
            "OAK,Oak\n",
            [] { unsetenv("TAVOCOM_COLLECTOR_DIR"); },
            {"The transfer program failed (exit status 1).\nThe features may not have reached the data collector."}},
           {"database error", "OAK,Oak\n", [] {}, {"*", "Nothing was uploaded."}},
       }) {
    // All cases share one fixture and its messages add up, so the earlier ones are counted here
    // and cut off below.
    const size_t before = MessageTexts().size();
    c.prepare();
    Upload(WriteFld(c.fld), false, [&](TestEditor& editor) {
      if (std::string(c.what) == "database error")
        editor.SetDlgItemText(CTemplateDatabaseDlg::IDC_TEMPLATE_PATH, PathOf("missing.mdb").c_str());
    });
    std::vector<std::string> messages = MessageTexts();
    messages.erase(messages.begin(), messages.begin() + static_cast<long>(before));
    // "*" stands for the database layer's own wording, which isn't pinned. It is replaced only
    // when exactly two messages came, so a missing or extra one still fails.
    if (c.messages.size() == 2 && c.messages[0] == "*" && messages.size() == 2) messages[0] = "*";
    EXPECT_EQ(messages, c.messages) << c.what;
    EXPECT_TRUE(Delivered().empty()) << c.what;
    EXPECT_FALSE(fs::exists(PathOf("tavocom.txt"))) << c.what;
    // Undoes what a case prepared, so the next starts afresh; the blocked case left a plain file
    // under this name, which remove_all deletes as well.
    fs::remove_all(PathOf("$TmpFeaDir$"));
    SetLispText("exedir$", TAVOCOM_DIR "/");
    setenv("TAVOCOM_COLLECTOR_DIR", PathOf("collector").c_str(), 1);
  }
}

// The feature "../OAK" is added so that the code does find a match and is refused for its name
// alone. Written anyway, its file would land one level above the feature folder, which is where
// the last check looks. The other code is still delivered.
TEST_F(UploadTest, SkipsACodeThatCannotNameAFile) {
  AddCategoryRow("WATER", "../OAK", 3);
  AddField("../OAK", "NAME", "Name");
  Upload(WriteFld("../oak,x\nOAK,Oak\n"));
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"The code \"../OAK\" cannot name a file; its feature is not uploaded."});
  EXPECT_EQ(Delivered().size(), 1u);
  EXPECT_FALSE(fs::exists(PathOf("OAK.gis")));
}
