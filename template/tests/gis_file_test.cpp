// GIS files: the line format, reading files of other line ends, and the
// editor's import, export and delete.
#include <sys/resource.h>

#include <csignal>

#include "editor_fixture.h"
#include "template/gis_file.h"

namespace {

using Dlg = CTemplateDatabaseDlg;

// The line break and the runs of spaces belong to the expected text, because the messages are
// compared as whole strings.
constexpr const char* DONE_PREFIX = "Process done!\nNumber rows stored in    GIS file : ";

// The first number counts the lines met in the file, the second those that gave a row. Three lines
// of which one has no name are expected as Report(3, 2).
std::string Report(int read, int valid) {
  return DONE_PREFIX + std::to_string(read) + "\nNumber valid rows  from GIS file : " + std::to_string(valid);
}

// Flattens a row into one string so that a failed comparison prints readably. Items are added only
// for a list cell, so a list without items reads the same as no list at all.
std::string Describe(const AttributeRow& row) {
  std::string text = row.name.str() + "|" + row.prompt.str() + "|" + row.value.str() + "|" + row.required.str() + "|" +
                     row.type.str() + "|";
  if (row.hasList)
    for (const CString& item : row.items) text += item.str() + ";";
  return text;
}

}  // namespace

TEST(GisFileFormatTest, LinesReadAsRows) {
  struct Case {
    const char* line;
    const char* row;  // "" for no row
  };
  // In the prefix the first digit 1 means required and the second gives the type: 2 is Real, and
  // the x of |1x| falls back to Char. Name, prompt, default and list follow. PINE,OAK,PINE,ELM
  // gives the default PINE and the list OAK;PINE;ELM, while a default missing from its list, such
  // as ASH, is put in front of it. A trailing comma adds no empty item.
  const std::vector<Case> cases = {
      {"|12|DEPTH,Depth, ,", "DEPTH|Depth||Yes|Real|"},
      {"|01|COUNT,Count,3,", "COUNT|Count|3|No|Char|"},  // a default makes a list cell of type Char
      {"|00|KIND,Kind,PINE,OAK,PINE,ELM", "KIND|Kind|PINE|No|Char|OAK;PINE;ELM;"},
      {"|00|KIND,Kind,ASH,OAK,PINE,", "KIND|Kind|ASH|No|Char|ASH;OAK;PINE;"},
      {"  name , A prompt  ", "NAME|A prompt||No|Char|"},  // no prefix: an optional Char field
      {"|1x|NOTE,Note, ,", "NOTE|Note||Yes|Char|"},
      {"|||", ""},
      {"NOCOMMA", ""},
      {" ,Prompt only,", ""},
  };
  for (const Case& c : cases) {
    // A refused line is compared as the empty string. No row can be mistaken for one, since
    // Describe writes five bars even when the fields are empty.
    std::optional<AttributeRow> row = ParseGisLine(c.line);
    EXPECT_EQ(row ? Describe(*row) : std::string(), c.row) << c.line;
  }
}

// An empty default is written as one space. KIND has the default ASH outside its items OAK and
// PINE, so ASH appears twice: once as the default and once as the first list item. The last line
// ends in CR LF like the others.
TEST(GisFileFormatTest, RowsWriteAsLines) {
  AttributeRow depth{"DEPTH", "Depth", "", false, {}, "Yes", "Real"};
  AttributeRow kind{"KIND", "Kind", "ASH", true, {"OAK", "PINE"}, "No", "Char"};
  AttributeRow count{"COUNT", "Count", "", false, {}, "No", "Int"};
  EXPECT_EQ(GisFileText({depth, kind, count}),
            "|12|DEPTH,Depth, ,\r\n|00|KIND,Kind,ASH,ASH,OAK,PINE\r\n|01|COUNT,Count, ,\r\n");
}

// The name is what follows the last slash or backslash, in upper case, without a final .gis in
// either case. Another extension stays, so pipe.txt gives PIPE.TXT, and inner dots stay too.
TEST(GisFileFormatTest, TheFeatureIsTheFileName) {
  for (const auto& [path, name] : std::vector<std::pair<const char*, const char*>>{{"/data/trees.gis", "TREES"},
                                                                                   {"/data/Oak.GIS", "OAK"},
                                                                                   {"/data/WELL", "WELL"},
                                                                                   {"/data/pipe.txt", "PIPE.TXT"},
                                                                                   {"C:\\gis\\hydrant.gis", "HYDRANT"},
                                                                                   {"/d/a.b.gis", "A.B"}})
    EXPECT_EQ(GisFeatureName(path), name) << path;
}

class GisFileTest : public EditorFixture {
 protected:
  // The grid's data rows as Describe shows them.
  static std::vector<std::string> GridRows(TestEditor& editor) {
    std::vector<std::string> rows;
    // Stops before the grid's last row, which is the blank one kept for the next entry. Counting
    // it would add an empty row to each expected result.
    for (int row = 1; row < GridGetMaxRows(editor.Grid()); ++row) {
      AttributeRow attribute;
      attribute.name = GridGetText(editor.Grid(), Dlg::COL_NAME, row);
      attribute.prompt = GridGetText(editor.Grid(), Dlg::COL_PROMPT, row);
      attribute.value = GridGetText(editor.Grid(), Dlg::COL_VALUES, row);
      GridCellType type;
      GridGetCellType(editor.Grid(), Dlg::COL_VALUES, row, &type);
      // Whether a row has a list is told by the kind of its value cell, not by the number of
      // items.
      attribute.hasList = type.kind == GRID_KIND_COMBO;
      attribute.items = type.items;
      attribute.required = GridGetText(editor.Grid(), Dlg::COL_REQUIRED, row);
      attribute.type = GridGetText(editor.Grid(), Dlg::COL_TYPE, row);
      rows.push_back(Describe(attribute));
    }
    return rows;
  }

  // Runs one editor session that imports the file and hands back the grid rows and the feature
  // label. The file answer has to be queued before the menu item is chosen, because the choice
  // opens the file dialog. Rows, label and changed flag are read while the window still exists.
  void Import(const std::string& path, std::vector<std::string>& rows, CString& feature) {
    editor_.AnswerFile(path.c_str());
    RunEditor([&](TestEditor& editor) {
      EXPECT_EQ(userinput::ChooseMenuItem(editor, "GIS File/Import"), "");
      rows = GridRows(editor);
      feature = editor.Text(Dlg::IDC_FEATURE_LABEL);
      // Copied before the next line clears the flag for the exit.
      modified_ = editor.m_modified;
      editor.m_modified = FALSE;
      EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
    });
    EXPECT_EQ(editor_.ErrorText(), "");
  }

  BOOL modified_ = FALSE;  // after the last import
};

TEST_F(GisFileTest, FilesWithEitherLineEndImportWithTheirCounts) {
  // The middle line has no name and is dropped, which gives three lines read and two valid. The
  // last line ends in a list item on purpose: a carriage return left on it would turn PINE into a
  // different item.
  const std::string lines[] = {"|12|DEPTH,Depth, ,", " ,no name,", "kind,Kind,PINE,OAK,PINE"};
  for (const char* end : {"\n", "\r\n"}) {
    const std::string path = PathOf("Trees.gis");
    WriteFile(path, lines[0] + end + lines[1] + end + lines[2] + end);
    std::vector<std::string> rows;
    CString feature;
    Import(path, rows, feature);
    EXPECT_EQ(rows, (std::vector<std::string>{"DEPTH|Depth||Yes|Real|", "KIND|Kind|PINE|No|Char|OAK;PINE;"}));
    EXPECT_EQ(feature, "TREES");
    EXPECT_TRUE(modified_);  // an imported feature counts as changed
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{Report(3, 2)}));
    // The folder of the chosen file is remembered with its trailing slash.
    EXPECT_EQ(ReadModuleSetting(SETTING_GIS_FILE), (folder_ + "/").c_str());
    // A new driver forgets the messages of this pass, so the next line end is again checked
    // against exactly one report.
    editor_ = PromptingDriver();
  }
}

TEST_F(GisFileTest, AnUnreadableFileIsReportedAndTheGridStaysEmpty) {
  std::vector<std::string> rows;
  CString feature;
  // A directory of that name exists but cannot be read as a file, and this holds for root as well,
  // which missing read permission would not.
  std::filesystem::create_directory(PathOf("gone.gis"));
  Import(PathOf("gone.gis"), rows, feature);
  EXPECT_TRUE(rows.empty());
  // The label follows the chosen path even though no row was read.
  EXPECT_EQ(feature, "GONE");
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Cannot open *.gis file!"}));
}

// Every type, required or not, with and without default and list, goes out
// and comes back alike.
TEST_F(GisFileTest, AnExportedFeatureImportsAsItWas) {
  // The marks before a name carry its properties: ~ is required, two dots are Real and one dot is
  // Int. So ~..DEPTH is exported with the prefix |12| and .COUNT with |01|. SIZE has a default
  // outside its list, which covers the case where the default is added in front.
  AddField("ALL", "~..DEPTH", "Depth");
  AddField("ALL", ".COUNT", "Count");
  AddField("ALL", "~NOTE", "Note");
  AddField("ALL", "KIND", "Kind of tree", "PINE", "OAK,PINE,ELM");
  AddField("ALL", "~SIZE", "Size", "ASH", "BIG,SMALL");
  AddField("ALL", "NORTHING", "Northing", "$EQN=$NOR", "$EQN=$NOR");
  AddCategoryRow("TREES", "ALL", 1);
  const std::string path = PathOf("all.gis");
  std::vector<std::string> exported;
  editor_.AnswerFile(path.c_str());
  RunEditor([&](TestEditor& editor) {
    Load(editor, "TREES/ALL");
    // Taken before the export, as the reference for the later import.
    exported = GridRows(editor);
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "GIS File/Export"), "");
    EXPECT_EQ(editor.Text(Dlg::IDC_FEATURE_LABEL), "ALL");
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  ASSERT_EQ(editor_.FileDialogs().size(), 1u);
  EXPECT_EQ(
      ReadFile(path),
      "|12|DEPTH,Depth, ,\r\n|01|COUNT,Count, ,\r\n|10|NOTE,Note, ,\r\n|00|KIND,Kind of tree,PINE,OAK,PINE,ELM\r\n"
      "|10|SIZE,Size,ASH,ASH,BIG,SMALL\r\n|00|NORTHING,Northing,$EQN=$NOR,$EQN=$NOR\r\n");
  editor_ = PromptingDriver();
  std::vector<std::string> imported;
  CString feature;
  Import(path, imported, feature);
  // The file lists ASH among the items of SIZE, so this equality also requires the loaded grid to
  // show ASH in that list.
  EXPECT_EQ(imported, exported);
  EXPECT_EQ(feature, "ALL");
}

// The old file stays whole when the new one cannot be written, and no
// notice says otherwise. A file size limit makes the write fail, also for
// root.
TEST_F(GisFileTest, AFailedExportKeepsTheOldFileAndReportsOnlyTheFailure) {
  MakeSampleTemplate();
  const std::string path = PathOf("tree.gis");
  const std::string old = "|00|OLD,Old, ,\r\n";
  WriteFile(path, old);
  editor_.AnswerFile(path.c_str());
  RunEditor([&](TestEditor& editor) {
    Load(editor, "TREES/TREE");
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // The old text has 16 bytes, which makes the limit 20. The exported DEPTH line alone fills
    // those 20 bytes, so the KIND line after it cannot be written.
    small.rlim_cur = old.size() + 4;
    // By default SIGXFSZ ends the process. When it is ignored, the write fails with an error that
    // the export can report.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "GIS File/Export"), "");
    // The limit holds for the whole process, so it is lifted right after the export. Only the soft
    // limit was lowered, which is why it may be raised again.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
  });
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Cannot save *.gis file!"}));
  for (const auto& dialog : editor_.Dialogs()) EXPECT_NE(dialog.templateId, static_cast<UINT>(IDD_INFORMATION));
}

TEST_F(GisFileTest, ExportChecksTheGridBeforeAnyDialog) {
  struct Case {
    const char* what;
    std::function<void(TestEditor&)> edit;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"an empty grid", [](TestEditor&) {}, "Cannot create an empty *.gis file!"},
      {"a comma in a list item",
       [](TestEditor& editor) {
         // Row 2 is KIND, a list cell. The comma would split one item into two in the file.
         Load(editor, "TREES/TREE");
         EXPECT_EQ(gridinput::TypeCellText(editor, Dlg::IDC_GRID, Dlg::COL_VALUES, 2, "A,B"), "");
       },
       "Invalid characters <<,(comma)>> in <LIST VALUES>!"},
  };
  MakeSampleTemplate();
  for (const Case& c : cases) {
    RunEditor([&](TestEditor& editor) {
      c.edit(editor);
      editor.m_modified = FALSE;
      EXPECT_EQ(userinput::ChooseMenuItem(editor, "GIS File/Export"), "");
      EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
    });
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{c.message})) << c.what;
    // With no file dialog opened, the refusal must have come from the grid check and not from a
    // later step.
    EXPECT_TRUE(editor_.FileDialogs().empty()) << c.what;
    editor_ = PromptingDriver();
  }
}

TEST_F(GisFileTest, DeleteAsksFirst) {
  for (int answer : {IDCANCEL, IDOK}) {
    const std::string path = PathOf("old.gis");
    // Written anew for both answers, so that each pass starts with a file to delete.
    WriteFile(path, "|00|A,a, ,\r\n");
    // Two dialogs are answered in turn: the choice of the file, then the confirmation.
    editor_.AnswerFile(path.c_str()).Click(answer);
    RunEditor([&](TestEditor& editor) {
      EXPECT_EQ(userinput::ChooseMenuItem(editor, "GIS File/Delete"), "");
      EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
    });
    EXPECT_EQ(editor_.ErrorText(), "");
    EXPECT_EQ(std::filesystem::exists(path), answer == IDCANCEL);
    editor_ = PromptingDriver();
  }
}
