/*
 * Checks how a feature's stored fields become preview rows and how the preview is filled, walked
 * through and printed. The first two tests call the page and row functions directly. The others
 * open the print dialog on the sample template, act on its tree, grid and buttons, and compare the
 * grid as lines of text. Printing is followed to its output: a small lp script placed in front of
 * the PATH records what it is given, and a PDF target is read back with the Poppler tools. Tests
 * that change the PATH put it back before they check anything.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "editor_fixture.h"
#include "template/print_preview.h"
#include "template/print_service.h"

namespace fs = std::filesystem;

// A range holds its first and last row, counted from 1 and both included. 36 rows give 1 to 35 and
// then 36 to 36, and an empty preview gives no range at all.
TEST(PrintRanges, CutThePreviewIntoChunksOf35RowsWithoutOverlap) {
  struct Case {
    int rows;
    std::vector<PrintRange> ranges;
  };
  for (const Case& c : std::vector<Case>{
           {0, {}}, {34, {{1, 34}}}, {35, {{1, 35}}}, {36, {{1, 35}, {36, 36}}}, {71, {{1, 35}, {36, 70}, {71, 71}}}})
    EXPECT_EQ(PrintRanges(c.rows), c.ranges) << c.rows;
}

TEST(FieldPreviewRows, ShowNamePromptAndListValuesMarkingTheDefault) {
  // Writes a row as label, bar and value, with a star for the default.
  auto describe = [](const CString& item) {
    std::vector<std::string> lines;
    for (const PreviewRow& row : FieldPreviewRows(item))
      lines.push_back(row.label.str() + "|" + row.value.str() + (row.isDefault ? "*" : ""));
    return lines;
  };
  using Lines = std::vector<std::string>;
  // The stored order is name, prompt, default, then the list, and the marks before the name are
  // not shown. With the default B and the list A,B, the label VALUES: stands beside A only and B
  // is marked. An empty default hides the values even when a list follows, as with DEPTH. An item
  // without a comma gives no rows.
  EXPECT_EQ(describe("~NAME,Prompt,B,A,B"), (Lines{"FIELD:|NAME", "PROMPT:|Prompt", "VALUES:|A", "|B*"}));
  EXPECT_EQ(describe("~..DEPTH,Depth,,A,B"), (Lines{"FIELD:|DEPTH", "PROMPT:|Depth"}));
  EXPECT_EQ(describe("KIND,Kind,,"), (Lines{"FIELD:|KIND", "PROMPT:|Kind"}));
  EXPECT_EQ(describe("ALONE"), Lines{});
}

// Makes the tree control and the grid window, which the dialog keeps to itself, reachable for the
// tests.
class TestPrintDlg : public CPrintGisDlg {
 public:
  using CPrintGisDlg::CPrintGisDlg;
  using CPrintGisDlg::m_tree;
  HWND Grid() const { return m_hGrid; }
  bool Enabled(int id) const { return GetDlgItem(id)->IsWindowEnabled() != FALSE; }
};

class PrintPreviewTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    MakeSampleTemplate();
    AddCategoryRow("TREES", "TREE", 3);  // a second row of one category
  }

  void RunPrint(std::function<void(TestPrintDlg&)> act) {
    // The downcast holds because the dialog that runs is the TestPrintDlg created in the next
    // line. Clicking OK prints without closing it, so the action has to call EndDialog itself.
    editor_.Then([act = std::move(act)](CDialog& dialog) { act(static_cast<TestPrintDlg&>(dialog)); });
    TestPrintDlg dialog;
    dialog.m_templatePath = templatePath_.c_str();
    dialog.DoModal();
  }

  // The preview as "col1|col2|col3" lines, "+" after a highlighted head row.
  static std::vector<std::string> Preview(TestPrintDlg& dialog) {
    std::vector<std::string> lines;
    // Includes the last row: this grid has no blank row at its end, unlike the editor's.
    for (int row = 1; row <= GridGetMaxRows(dialog.Grid()); ++row) {
      std::string line;
      for (int col = 1; col <= 3; ++col) line += (col > 1 ? "|" : "") + GridGetText(dialog.Grid(), col, row).str();
      COLORREF background = 0, text = 0;
      GridGetColor(dialog.Grid(), 1, row, &background, &text);
      // Yellow in the first column marks the head row of a block with details, and black in the
      // second column marks the default value.
      if (background == RGB(255, 255, 0)) line += "+";
      GridGetColor(dialog.Grid(), 2, row, &background, &text);
      if (background == RGB(0, 0, 0)) line += "#";
      lines.push_back(line);
    }
    return lines;
  }

  static void Pick(TestPrintDlg& dialog, const char* path) {
    // Selects the feature, then moves the focus out of the tree.
    EXPECT_EQ(userinput::SelectTreeItem(dialog, CPrintGisDlg::IDC_TREE, path), "");
    EXPECT_EQ(userinput::Focus(dialog, CPrintGisDlg::IDC_DETAILS), "");
  }
};

using Lines = std::vector<std::string>;

TEST_F(PrintPreviewTest, TheTreeHoldsCategoriesFeaturesAndFieldRows) {
  Lines tree;
  RunPrint([&](TestPrintDlg& dialog) {
    CTreeCtrl& t = dialog.m_tree;
    // Walks the three levels by first child and next sibling. A category without features, such as
    // WATER, gives just its own line.
    for (HTREEITEM root = t.GetRootItem(); root; root = t.GetNextSiblingItem(root)) {
      tree.push_back(t.GetItemText(root).str());
      for (HTREEITEM feature = t.GetChildItem(root); feature; feature = t.GetNextSiblingItem(feature)) {
        tree.push_back("  " + t.GetItemText(feature).str());
        for (HTREEITEM field = t.GetChildItem(feature); field; field = t.GetNextSiblingItem(field))
          tree.push_back("    " + t.GetItemText(field).str());
      }
    }
    dialog.EndDialog(IDCANCEL);
  });
  // TREE appears twice because two rows of the category name it. The field lines are the stored
  // strings, in the form that FieldPreviewRows takes apart.
  EXPECT_EQ(tree, (Lines{"TREES", "  OAK", "    NAME,Name,,", "  TREE", "    ~..DEPTH,Depth,,",
                         "    KIND,Kind of tree,PINE,OAK,PINE,ELM", "  TREE", "    ~..DEPTH,Depth,,",
                         "    KIND,Kind of tree,PINE,OAK,PINE,ELM", "WATER"}));
}

TEST_F(PrintPreviewTest, AppendsRemovesAndSwitchesDetails) {
  RunPrint([&](TestPrintDlg& dialog) {
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_APPEND_ALL), "");
    // Without details a feature is one row, and its head is not highlighted.
    EXPECT_EQ(Preview(dialog),
              (Lines{"GIS NAME:|OAK|CAT.-TREES", "GIS NAME:|TREE|CAT.-TREES", "GIS NAME:|TREE|CAT.-TREES"}));

    // Ticking the box rebuilds the blocks that are already in the preview, with no need to append
    // them again.
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_DETAILS), "");
    const Lines oak{"GIS NAME:|OAK|CAT.-TREES+", "FIELD:|NAME|", "PROMPT:|Name|"};
    const Lines tree{"GIS NAME:|TREE|CAT.-TREES+", "FIELD:|DEPTH|", "PROMPT:|Depth|", "FIELD:|KIND|",
                     "PROMPT:|Kind of tree|",      "VALUES:|OAK|",  "|PINE|#",        "|ELM|"};
    Lines all = oak;
    all.insert(all.end(), tree.begin(), tree.end());
    // One OAK block of 3 rows and two TREE blocks of 8 rows, 19 in total.
    Lines twice = all;
    twice.insert(twice.end(), tree.begin(), tree.end());
    EXPECT_EQ(Preview(dialog), twice);

    // Appending a feature again moves its block to the end.
    Pick(dialog, "TREES/OAK");
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_APPEND), "");
    // Leaves out the 3 rows of the old OAK block and adds them again after the last TREE block.
    Lines moved(twice.begin() + 3, twice.end());
    moved.insert(moved.end(), oak.begin(), oak.end());
    EXPECT_EQ(Preview(dialog), moved);
    EXPECT_FALSE(dialog.Enabled(CPrintGisDlg::IDC_APPEND));

    // Removing the last block leaves the active cell on the new last row.
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_REMOVE_ALL), "");
    // Clears the box, which has been ticked since the first click on it.
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_DETAILS), "");
    Pick(dialog, "TREES/OAK");
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_APPEND), "");
    EXPECT_EQ(Preview(dialog), oak);  // details whatever the check box says
    // The first click ticks the box and the second clears it again, which reduces the block to its
    // head row.
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_DETAILS), "");
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_DETAILS), "");
    EXPECT_EQ(Preview(dialog), Lines{"GIS NAME:|OAK|CAT.-TREES"});
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(PrintPreviewTest, PrintsThePreviewThroughTheSpooler) {
  // A spooler that keeps what it was given.
  const std::string lp = PathOf("lp");
  // The script writes its arguments one to a line, then loops until the variable holds the last
  // argument and copies the file of that name. The test can thus check both the command line and
  // the printed text.
  std::ofstream(lp) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << PathOf("lp.args")
                    << "'\nfor last; do :; done\ncp \"$last\" '" << PathOf("lp.out") << "'\n";
  fs::permissions(lp, fs::perms::owner_all);
  // Kept as a copy, because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string path = std::getenv("PATH");
  // The test folder comes first, so this lp is found before one installed on the system, while cp
  // remains reachable for the script.
  setenv("PATH", (folder_ + ":" + path).c_str(), 1);
  WriteModuleSetting("office", SETTING_PRINT_TARGET);
  for (int i = 0; i < 40; ++i) AddCategoryRow("ROADS", ("R" + std::to_string(10 + i)).c_str(), i);
  RunPrint([&](TestPrintDlg& dialog) {
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_APPEND_ALL), "");
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");
    dialog.EndDialog(IDCANCEL);
  });
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(MessageTexts(), Lines{});
  const std::string printed = ReadFile(PathOf("lp.out"));
  // One form feed stands between two pages. 40 rows of ROADS and 3 of TREES make 43, which is cut
  // into 35 and 8.
  EXPECT_EQ(std::count(printed.begin(), printed.end(), '\f'), 1);  // 43 rows: two pages
  EXPECT_EQ(printed.find("GIS NAME:"), 0u);
  EXPECT_NE(printed.find("R49"), std::string::npos);
  // The expected arguments are 59 characters long and have to stand at the very start. The path of
  // the print file follows after the two dashes.
  EXPECT_EQ(ReadFile(PathOf("lp.args"))
                .substr(0, 60)
                .find("-t\nPrint GIS Definitions from Template MDB...\n-d\noffice\n--\n"),
            0u);
}

TEST_F(PrintPreviewTest, AFailedPrintIsReported) {
  // The old value is parked in a second variable, from which it is restored after the run.
  setenv("GEOATT_SAVED_PATH", std::getenv("PATH"), 1);
  // The PATH is the test folder alone, and this test puts no lp there.
  setenv("PATH", folder_.c_str(), 1);  // no spooler
  RunPrint([&](TestPrintDlg& dialog) {
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_APPEND_ALL), "");
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");
    dialog.EndDialog(IDCANCEL);
  });
  setenv("PATH", std::getenv("GEOATT_SAVED_PATH"), 1);
  EXPECT_EQ(MessageTexts(), Lines{"Cannot start the print spooler (lp)."});
}

TEST_F(PrintPreviewTest, RemovingTheLastBlockActivatesTheNewLastRow) {
  RunPrint([&](TestPrintDlg& dialog) {
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_DETAILS), "");
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_APPEND_ALL), "");
    const int rows = GridGetMaxRows(dialog.Grid());
    // With details a TREE block takes 8 rows, so its head is 7 above the last row. The preview has
    // 19 rows, which makes this row 12.
    EXPECT_EQ(gridinput::ClickCell(dialog, CPrintGisDlg::IDC_GRID, 1, rows - 7), "");  // the last TREE block's head
    EXPECT_EQ(userinput::Focus(dialog, CPrintGisDlg::IDC_REMOVE), "");
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_REMOVE), "");
    EXPECT_EQ(GridGetMaxRows(dialog.Grid()), rows - 8);
    int col = 0, row = 0;
    GridGetActiveCell(dialog.Grid(), &col, &row);
    // The active cell was on row 12, which no longer exists, so it has to move to row 11.
    EXPECT_EQ(row, rows - 8);
    dialog.EndDialog(IDCANCEL);
  });
}

TEST_F(PrintPreviewTest, WritesThePreviewAsAPdfFile) {
  // These features have no fields, so each adds a head row and nothing else even with details on.
  for (int i = 0; i < 40; ++i) AddCategoryRow("ROADS", ("R" + std::to_string(10 + i)).c_str(), i);
  const std::string pdf = PathOf("definitions.pdf");
  // With a .pdf path as the target the preview is written to that file, where a plain name such as
  // office goes to the spooler.
  WriteModuleSetting(pdf.c_str(), SETTING_PRINT_TARGET);
  SetLispText("exedir$", TAVOPRINT_DIR "/");
  RunPrint([&](TestPrintDlg& dialog) {
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_DETAILS), "");
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_APPEND_ALL), "");
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");
    dialog.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(MessageTexts(), Lines{});
  // Ends the test at once when there is no file, since the commands below need it.
  ASSERT_TRUE(fs::exists(pdf));
  // 40 head rows of ROADS, 3 rows of OAK and 2 x 8 rows of TREE: 59 rows, two pages.
  EXPECT_EQ(std::system(("/usr/bin/pdfinfo '" + pdf + "' | grep -q '^Pages: *2$'").c_str()), 0);
  EXPECT_EQ(std::system(("/usr/bin/pdftotext -layout '" + pdf + "' '" + PathOf("text.txt") + "'").c_str()), 0);
  const std::string text = ReadFile(PathOf("text.txt"));
  // R49 is the last ROADS feature. Finding it together with texts of the TREE block shows that
  // head rows and details both reached the file.
  for (const char* expected : {"Print GIS Definitions from Template MDB", "GIS NAME:", "CAT.-TREES", "Kind of tree",
                               "VALUES:", "PINE", "R49", "CAT.-ROADS"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  // The first page as a picture, kept for a look.
  fs::create_directories(GEOATT_PRINT_SHOT_DIR);
  EXPECT_EQ(
      std::system(
          ("/usr/bin/pdftoppm -png -r 60 -f 1 -l 1 '" + pdf + "' '" GEOATT_PRINT_SHOT_DIR "/definitions'").c_str()),
      0);
}

TEST_F(PrintPreviewTest, PrintsOnlyFromThePrintButtonAndWidensTheLastColumn) {
  const std::string lp = PathOf("lp");
  // Adds one line for each call, so the file counts the print jobs.
  std::ofstream(lp) << "#!/bin/sh\necho printed >> '" << PathOf("lp.count") << "'\n";
  fs::permissions(lp, fs::perms::owner_all);
  const std::string path = std::getenv("PATH");
  setenv("PATH", (folder_ + ":" + path).c_str(), 1);
  double before = 0, after = 0;
  RunPrint([&](TestPrintDlg& dialog) {
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");  // an empty preview prints nothing
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_APPEND_ALL), "");
    EXPECT_EQ(userinput::Focus(dialog, CPrintGisDlg::IDC_TREE), "");
    EXPECT_EQ(userinput::PressKey(dialog, VK_RETURN), "");  // Enter in the tree prints nothing
    // Measured after the rows are in, so that filling the preview is not counted as widening.
    GridGetColWidth(dialog.Grid(), 3, &before);
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");
    GridGetColWidth(dialog.Grid(), 3, &after);
    EXPECT_FALSE(dialog.IsModalEnded());
    dialog.EndDialog(IDCANCEL);
  });
  setenv("PATH", path.c_str(), 1);
  // The two print jobs together add 20 to the width of the last column.
  EXPECT_DOUBLE_EQ(after - before, 20.0);
  // Exactly two lines: neither OK on the empty preview nor Enter in the tree reached the spooler.
  EXPECT_EQ(ReadFile(PathOf("lp.count")), "printed\nprinted\n");
}

TEST_F(PrintPreviewTest, EnterWalksThePreviewAndLeavesItForQuit) {
  RunPrint([&](TestPrintDlg& dialog) {
    EXPECT_EQ(userinput::Click(dialog, CPrintGisDlg::IDC_APPEND_ALL), "");  // three head rows
    // The cells reached from column 1 of row 1, one for each Enter: across the three columns, then
    // on to the next row. Three rows give nine cells and so eight steps.
    const std::vector<std::pair<int, int>> walk{{2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(gridinput::ClickCell(dialog, CPrintGisDlg::IDC_GRID, 1, 1), "");
    for (const auto& [col, row] : walk) {
      // Sent rather than posted, so the move is finished before the active cell is read.
      dialog.SendMessage(GRID_KEY, VK_RETURN, VK_RETURN);
      int c = 0, r = 0;
      GridGetActiveCell(dialog.Grid(), &c, &r);
      EXPECT_EQ(std::make_pair(c, r), std::make_pair(col, row));
    }
    // The ninth Enter starts from the last cell. With nowhere left to go in the grid, the focus
    // passes to the button with the id IDCANCEL.
    dialog.SendMessage(GRID_KEY, VK_RETURN, VK_RETURN);
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDCANCEL);
    dialog.EndDialog(IDCANCEL);
  });
}
