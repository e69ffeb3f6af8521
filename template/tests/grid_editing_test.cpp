// The attribute grid while it is edited: standard rows, list values, the
// keys and the row buttons.
#include "editor_fixture.h"

namespace {

using Dlg = CTemplateDatabaseDlg;

// Leaves the editor with the changed flag cleared, so a test has to read the flag and the grid
// before calling this.
void Exit(TestEditor& editor) {
  editor.m_modified = FALSE;
  EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
}

// Columns 1, 2, 3 and 5 of a row, then "list" with the items of a combo in
// column 3 and "fixed" for a static type cell.
std::string RowOf(TestEditor& editor, int row) {
  HWND grid = editor.Grid();
  std::string text;
  // The required column is left out of the text.
  for (int col : {Dlg::COL_NAME, Dlg::COL_PROMPT, Dlg::COL_VALUES, Dlg::COL_TYPE})
    text += GridGetText(grid, col, row).str() + "|";
  // One variable serves both cells: the value cell is judged first, then the type cell overwrites
  // it.
  GridCellType type;
  GridGetCellType(grid, Dlg::COL_VALUES, row, &type);
  if (type.kind == GRID_KIND_COMBO) {
    text += "list:";
    for (const CString& item : type.items) text += item.str() + ";";
  }
  GridGetCellType(grid, Dlg::COL_TYPE, row, &type);
  if (type.kind == GRID_KIND_STATIC) text += " fixed";
  return text;
}

// The input helper returns an empty string on success. The typed text is added to a failure,
// because some tests type several times.
void Type(TestEditor& editor, int col, int row, const char* text) {
  EXPECT_EQ(gridinput::TypeCellText(editor, Dlg::IDC_GRID, col, row, text), "") << text;
}

// A key pressed and released on the grid; the window acts on the release.
void Key(TestEditor& editor, UINT key) {
  EXPECT_EQ(userinput::PressKey(editor, key), "");
  // The release is posted and then pumped, so it has been handled when this returns and the caller
  // can read the grid at once.
  PostMessage(editor.Grid(), WM_KEYUP, key, 1);
  AfxPumpPostedMessages();
}

}  // namespace

class GridEditingTest : public EditorFixture {
 protected:
  // The sample feature TREES/TREE has DEPTH in row 1 and KIND in row 2, with PINE as default of
  // OAK, PINE and ELM. The row numbers in the tests below rest on this order.
  void SetUp() override {
    EditorFixture::SetUp();
    MakeSampleTemplate();
  }
};

TEST_F(GridEditingTest, StandardRowsCompleteThemselves) {
  struct Case {
    const char* what;
    std::function<void(TestEditor&)> edit;  // on a new row 1 of an enabled grid
    const char* row;
  };
  // A standard name or code fills the rest of the row and fixes its type to Char, whichever of the
  // two is typed: $eqn=$lat in a row named X turns the name into LATITUDE. Renaming EASTING to
  // DEPTH takes away the code, its list and the fixed type but keeps the prompt Easting. A plain
  // value typed into an empty list cell is trimmed, keeps its case and becomes a list of one item.
  const std::vector<Case> cases = {
      {"an abbreviation typed in lower case", [](TestEditor& e) { Type(e, 1, 1, "rod_height"); },
       "ROD_HEIGHT|Rod_height|$EQN=$HGT|Char|list:$EQN=$HGT; fixed"},
      {"a code typed in lower case",
       [](TestEditor& e) {
         Type(e, 1, 1, "X");
         Type(e, 3, 1, "$eqn=$lat");
       },
       "LATITUDE|Latitude|$EQN=$LAT|Char|list:$EQN=$LAT; fixed"},
      {"leaving the list cell of ROD_HEIGHT",
       [](TestEditor& e) {
         Type(e, 1, 1, "ROD_HEIGHT");
         EXPECT_EQ(gridinput::ClickCell(e, Dlg::IDC_GRID, 3, 1), "");
         EXPECT_EQ(gridinput::ClickCell(e, Dlg::IDC_GRID, 1, 1), "");
       },
       "ROD_HEIGHT|Rod_Height|$EQN=$HGT|Char|list:$EQN=$HGT; fixed"},
      {"a standard row renamed",
       [](TestEditor& e) {
         Type(e, 1, 1, "EASTING");
         Type(e, 1, 1, "DEPTH");
       },
       "DEPTH|Easting||Char|"},
      {"a value typed into an empty list cell",
       [](TestEditor& e) {
         Type(e, 1, 1, "KIND");
         Type(e, 3, 1, " oak ");
       },
       "KIND||oak|Char|list:oak; fixed"},
  };
  for (const Case& c : cases) {
    std::string row;
    RunEditor([&](TestEditor& editor) {
      // No feature is loaded here, so the grid has to be enabled by hand before it takes input.
      CWnd::FromHandle(editor.Grid())->EnableWindow(TRUE);
      c.edit(editor);
      row = RowOf(editor, 1);
      EXPECT_TRUE(editor.m_modified);
      Exit(editor);
    });
    EXPECT_EQ(editor_.ErrorText(), "") << c.what;
    EXPECT_EQ(row, c.row) << c.what;
    editor_ = PromptingDriver();
  }
}

TEST_F(GridEditingTest, DeleteRemovesTheShownListValue) {
  std::string afterOne, afterAll;
  RunEditor([&](TestEditor& editor) {
    Load(editor, "TREES/TREE");  // KIND: PINE of OAK, PINE, ELM
    EXPECT_EQ(gridinput::ClickCell(editor, Dlg::IDC_GRID, 3, 2), "");
    Key(editor, VK_DELETE);
    afterOne = RowOf(editor, 2);
    // Sets the shown value directly, without key messages, to choose which item the next Delete
    // removes.
    GridSetText(editor.Grid(), 3, 2, "OAK");
    Key(editor, VK_DELETE);
    GridSetText(editor.Grid(), 3, 2, "ELM");
    Key(editor, VK_DELETE);
    // With the last item gone the value cell is no longer a list and the type is no longer fixed.
    afterAll = RowOf(editor, 2);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(afterOne, "KIND|Kind of tree|OAK|Char|list:OAK;ELM; fixed");  // the release selects the first
  EXPECT_EQ(afterAll, "KIND|Kind of tree||Char|");
}

TEST_F(GridEditingTest, EnterAddsATypedValueOrMovesToTheNextRow) {
  std::string row;
  int activeAfterNew = 0, activeAfterKnown = 0;
  RunEditor([&](TestEditor& editor) {
    Load(editor, "TREES/TREE");
    EXPECT_EQ(gridinput::ClickCell(editor, Dlg::IDC_GRID, 3, 2), "");
    // ASH is not among the items, so the first Enter appends it and stays in row 2. The second
    // Enter finds it in the list and moves on to the name cell of row 3.
    GridSetText(editor.Grid(), 3, 2, "ASH");
    Key(editor, VK_RETURN);
    // Filled by both position queries but checked only after the second, where the column changes.
    int col = 0;
    GridGetActiveCell(editor.Grid(), &col, &activeAfterNew);
    row = RowOf(editor, 2);
    Key(editor, VK_RETURN);
    GridGetActiveCell(editor.Grid(), &col, &activeAfterKnown);
    EXPECT_EQ(col, Dlg::COL_NAME);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(row, "KIND|Kind of tree|ASH|Char|list:OAK;PINE;ELM;ASH; fixed");
  EXPECT_EQ(activeAfterNew, 2);
  EXPECT_EQ(activeAfterKnown, 3);
}

TEST_F(GridEditingTest, InsertPutsAFreshRowAtTheActiveRow) {
  std::vector<std::string> names;
  RunEditor([&](TestEditor& editor) {
    CWnd::FromHandle(editor.Grid())->EnableWindow(TRUE);
    // Typing into the last row makes room for another, so the grid grows to four named rows and a
    // blank one.
    for (int row = 1; row <= 4; ++row) Type(editor, 1, row, ("R" + std::to_string(row)).c_str());
    EXPECT_EQ(gridinput::ClickCell(editor, Dlg::IDC_GRID, 1, 2), "");
    EXPECT_EQ(userinput::Click(editor, Dlg::IDC_INSERT_ROW), "");
    names = GridColumn(editor, Dlg::COL_NAME);
    int col = 0, row = 0;
    GridGetActiveCell(editor.Grid(), &col, &row);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(GridGetText(editor.Grid(), Dlg::COL_TYPE, 2), "Char");
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // The new row takes position 2 and pushes R2 to R4 down. The final empty name is the blank row
  // at the end.
  EXPECT_EQ(names, (std::vector<std::string>{"R1", "", "R2", "R3", "R4", ""}));
}

TEST_F(GridEditingTest, EditListValuesSwapsOneSpecialCodeForAnother) {
  // Answers for the first opening: the button opens the codes picker, VRMS is selected there, the
  // first OK closes the picker and the second OK closes the list dialog.
  editor_.Click(CListValuesDlg::IDC_SET_SPECIAL_CODE)
      .Select(CSpecialCodesDlg::IDC_LIST, "VRMS")
      .Click(IDOK)
      .Click(IDOK);
  // The answer for the second opening of the list dialog.
  editor_.Click(IDCANCEL);
  std::string chosen, cancelled;
  RunEditor([&](TestEditor& editor) {
    CWnd::FromHandle(editor.Grid())->EnableWindow(TRUE);
    Type(editor, 1, 1, "HRMS_CEP");
    EXPECT_EQ(gridinput::ClickCell(editor, Dlg::IDC_GRID, 3, 1), "");
    EXPECT_EQ(userinput::Click(editor, Dlg::IDC_EDIT_LIST_VALUES), "");
    chosen = RowOf(editor, 1);
    // The cell is clicked again so that the button acts on it once more.
    EXPECT_EQ(gridinput::ClickCell(editor, Dlg::IDC_GRID, 3, 1), "");
    EXPECT_EQ(userinput::Click(editor, Dlg::IDC_EDIT_LIST_VALUES), "");
    cancelled = RowOf(editor, 1);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // A new code replaces the value and also the name and prompt that HRMS_CEP had brought, so the
  // row remains a matching standard row.
  EXPECT_EQ(chosen, "VRMS_SEP|VRMS_SEP|$EQN=$VRM|Char|list:$EQN=$VRM; fixed");
  EXPECT_EQ(cancelled, chosen);
}

// A short text typed into one row does not cut the longer texts of others.
TEST_F(GridEditingTest, TypingNeverNarrowsAColumnBelowItsTexts) {
  double before = 0, after = 0, needed = 0, height = 0;
  RunEditor([&](TestEditor& editor) {
    Load(editor, "TREES/TREE");
    Type(editor, Dlg::COL_PROMPT, 2, "Kind of tree as the surveyor saw it on the site");
    GridGetColWidth(editor.Grid(), Dlg::COL_PROMPT, &before);
    // The width that the long text of row 2 needs, measured before the short text is typed into
    // row 1.
    GridGetTextExtent(editor.Grid(), Dlg::COL_PROMPT, 2, &needed, &height);
    Type(editor, Dlg::COL_PROMPT, 1, "D");
    GridGetColWidth(editor.Grid(), Dlg::COL_PROMPT, &after);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // Sizing the column to the text typed last would fail here, because D needs far less room than
  // the sentence in row 2.
  EXPECT_GE(after, needed);
  EXPECT_GE(after, before);
}
