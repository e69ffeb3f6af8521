// A person's actions on a grid of a showing dialog, through the scripted
// driver: its batch-file steps, its queue and the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/gridctrl.h"
#include "mfc/afxwin.h"
#include "ui/scripted_driver.h"

namespace {

// Shows a dialog holding a run-time grid and plays queued steps on it, as a person would act.
// DoModal runs the steps; meanwhile the dialog's handlers turn the grid's notifications into short
// lines in heard, and OnOK copies the second column into texts. The tests read both lists, and the
// driver's errors, after DoModal has returned. The last test only parses steps and shows no
// dialog.
const char* SCRIPT = R"rc(
#define IDD_SHEET 600
IDD_SHEET DIALOG 0, 0, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Sheet"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL         "",1030,"fpSpread60",WS_TABSTOP | WS_BORDER,4,60,100,40
    DEFPUSHBUTTON   "OK",IDOK,100,100,40,14
    PUSHBUTTON      "Cancel",IDCANCEL,150,100,40,14
END
)rc";

// The batch steps in the tests spell this id out as 1027, so the two must change together. It also
// has to differ from 1030, the grid in the template.
constexpr int GRID_ID = 1027;

// Builds a grid at run time the way the attribute dialog does, with an edit,
// a numbers-only edit, a read-only, a fixed combo, an editable combo and a
// check box row, and writes down every notification it hears.
class CSheetDlg : public CDialog {
 public:
  // 600 is the template's IDD_SHEET, and the steps address the dialog by the same number.
  CSheetDlg() : CDialog(600) {}
  std::vector<std::string> heard;
  HWND grid = nullptr;
  // Filled by OnOK alone, so it stays empty when the dialog is cancelled.
  std::vector<std::string> texts;  // column 2 of every row when the dialog ended
  bool templateGridMade = false;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // For a child window the menu argument carries the control id, which is how the steps and the
    // message map find this grid.
    grid = CreateWindowEx(0, "fpSpread60", "", 0x50810000, 6, 6, 300, 100, m_hWnd, reinterpret_cast<HMENU>(GRID_ID),
                          nullptr, nullptr);
    templateGridMade = GridFromHandle(GetDlgItem(1030)->GetSafeHwnd()) != nullptr;
    // The sheet gets its size before the cell types, because a type for a cell outside the sheet
    // is refused.
    GridSetMaxCols(grid, 2);
    GridSetMaxRows(grid, 6);
    // One variable is refilled for all six rows, so each type must be given to its cell before the
    // next one is made.
    GridCellType type;
    GridMakeEditType(&type, GRID_EDIT_AUTOHSCROLL, 5, GRID_CHARSET_ANY, GRID_CASE_UPPER);
    GridSetCellType(grid, 2, 1, &type);
    GridMakeEditType(&type, GRID_EDIT_AUTOHSCROLL, 255, GRID_CHARSET_NUMBERS, GRID_CASE_AS_TYPED);
    GridSetCellType(grid, 2, 2, &type);
    GridMakeStaticType(&type, GRID_STATIC_READONLY);
    GridSetCellType(grid, 2, 3, &type);
    // Tabs separate the items and their indexes start at 0: ASPHALT is 0, GRAVEL is 1, and 2 is no
    // item.
    GridMakeComboType(&type, 0, "ASPHALT\tGRAVEL");
    GridSetCellType(grid, 2, 4, &type);
    GridMakeComboType(&type, GRID_COMBO_EDITABLE, "RED\tBLUE");
    GridSetCellType(grid, 2, 5, &type);
    GridMakeCheckBoxType(&type, GRID_CHECKBOX_STYLE, "No image!");
    GridSetCellType(grid, 2, 6, &type);
    // Drops whatever the setup caused, so that the expected lists begin with the first step.
    heard.clear();
    return TRUE;
  }
  void OnOK() override {
    // Rows count from 1, as row 0 is the header. The texts are read before the base class ends the
    // dialog.
    for (int r = 1; r <= GridGetMaxRows(grid); ++r) texts.push_back(GridGetText(grid, 2, r).str());
    CDialog::OnOK();
  }
  // The block is an array of int, and count must not exceed what that notification sends. A block
  // of 2, 1, 1 with the name "edited" becomes "edited 2 1 1".
  void Note(const char* what, LPARAM block, int count) {
    std::string line = what;
    for (int i = 0; i < count; ++i) line += " " + std::to_string(reinterpret_cast<const int*>(block)[i]);
    heard.push_back(line);
  }
  LRESULT OnTextChanged(WPARAM, LPARAM block) {
    Note("text", block, 2);
    return 0;
  }
  // The third number is 1 when the edit changed the text and 0 when it ended with the text as it
  // was.
  LRESULT OnEditEnded(WPARAM, LPARAM block) {
    Note("edited", block, 3);
    return 0;
  }
  // The block holds the column and row being left, then those being entered; the latter are -1 -1
  // when the focus leaves the grid.
  LRESULT OnLeaveCell(WPARAM, LPARAM block) {
    Note("leave", block, 4);
    return 0;
  }
  LRESULT OnCellClicked(WPARAM, LPARAM block) {
    Note("click", block, 2);
    return 0;
  }
  LRESULT OnGridKey(WPARAM key, LPARAM) {
    heard.push_back("key " + std::to_string(LOWORD(key)));
    return 0;
  }
  // Check box notifications bring no block, so the cell is asked from the grid. That call gives
  // the row first, while the line puts the column first like the others.
  void NoteChecked(const char* what) {
    int row = 0, col = 0;
    GridGetNotifiedCell(grid, &row, &col);
    heard.push_back(std::string(what) + " " + std::to_string(col) + " " + std::to_string(row));
  }
  void OnCheckedOn() { NoteChecked("on"); }
  void OnCheckedOff() { NoteChecked("off"); }
};

BEGIN_MESSAGE_MAP(CSheetDlg, CDialog)
  ON_MESSAGE(GRID_TEXT_CHANGED, &CSheetDlg::OnTextChanged)
  ON_MESSAGE(GRID_EDIT_ENDED, &CSheetDlg::OnEditEnded)
  ON_MESSAGE(GRID_LEAVE_CELL, &CSheetDlg::OnLeaveCell)
  ON_MESSAGE(GRID_CELL_CLICKED, &CSheetDlg::OnCellClicked)
  ON_MESSAGE(GRID_KEY, &CSheetDlg::OnGridKey)
  ON_CONTROL(GRID_CHECKED_ON, GRID_ID, &CSheetDlg::OnCheckedOn)
  ON_CONTROL(GRID_CHECKED_OFF, GRID_ID, &CSheetDlg::OnCheckedOff)
END_MESSAGE_MAP()

class GridInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(resources.AddScript(SCRIPT, "sheet.rc", error)) << error;
  }
  // Runs the dialog on a batch file's steps, then OK.
  void RunScript(const std::string& steps) {
    // The steps must end with a newline or be empty, otherwise the closing click would join the
    // last one. Button 1 is IDOK, so OnOK runs and fills texts.
    std::vector<ui::ScriptStep> parsed;
    std::string error;
    ASSERT_TRUE(ui::ParseScript("dialog 600\n" + steps + "click 1\n", parsed, error)) << error;
    for (const auto& step : parsed) driver.Add(step);
    EXPECT_EQ(dialog.DoModal(), IDOK) << driver.ErrorText();
  }
  // The order of these members matters: guard points at resources and scope at driver, so each is
  // declared after what it uses and destroyed before it.
  CResourceSet resources;
  CResourceHandleOverride guard{&resources};
  ui::ScriptedDriver driver;
  CUiDriverScope scope{driver};
  CSheetDlg dialog;
};

TEST_F(GridInputTest, ATemplateControlOfTheGridClassIsAGrid) {
  RunScript("");
  EXPECT_TRUE(dialog.templateGridMade);
}

TEST_F(GridInputTest, BatchStepsTypePickAndCheckWithTheirNotifications) {
  RunScript(
      "cell 1027 2 1 \"pole7x\"\n"  // upper case, at most 5 characters
      "cell 1027 2 2 \"-12.5e3\"\n"
      "cellcombo 1027 2 4 1\n"
      "cellcombo 1027 2 5 \"BLUE\"\n"
      "cell 1027 2 5 \"GREEN\"\n"  // an editable combo takes any text
      "cellcheck 1027 2 6\n"
      "cellcheck 1027 2 6\n"
      "cell 1027 2 2 \"-12.5e3\"\n");  // the same text again changes nothing
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  // Row 1 is "pole7x" in capitals and cut to 5 characters. Row 3 was never touched, and row 6 was
  // ticked and unticked again.
  EXPECT_EQ(dialog.texts, (std::vector<std::string>{"POLE7", "-12.5e3", "", "GRAVEL", "GREEN", "0"}));
  // Cell (1, 1) is active at the start, hence the first leave. The second step on (2, 5) has no
  // leave, as that cell is already active. A click comes before the on or off it causes.
  EXPECT_EQ(dialog.heard,
            (std::vector<std::string>{
                "leave 1 1 2 1",   "text 2 1",      "edited 2 1 1",  "leave 2 1 2 2", "text 2 2", "edited 2 2 1",
                "leave 2 2 2 4",   "text 2 4",      "edited 2 4 1",  "leave 2 4 2 5", "text 2 5", "edited 2 5 1",
                "text 2 5",        "edited 2 5 1",  "leave 2 5 2 6", "click 2 6",     "on 2 6",   "click 2 6",
                "off 2 6",         "leave 2 6 2 2", "edited 2 2 0",
                "leave 2 2 -1 -1",  // OK takes the focus from the grid
            }));
}

TEST_F(GridInputTest, CellsRefuseWhatTheyDoNotTake) {
  RunScript(
      "cell 1027 2 2 \"12a\"\n"
      "cell 1027 2 3 \"x\"\n"
      "cell 1027 2 4 \"CONCRETE\"\n"
      "cellcombo 1027 2 4 \"CONCRETE\"\n"
      "cellcombo 1027 2 4 2\n"
      "cellcheck 1027 2 1\n"
      "cell 1027 2 6 \"1\"\n"
      "cell 1027 3 1 \"x\"\n"
      "cell 1031 1 1 \"x\"\n");
  const std::vector<std::string> expected = {
      "only numbers can be typed in cell (2, 2)",
      "cell (2, 3) is read-only",
      "cell (2, 4) takes only its items",
      "cell (2, 4) has no item \"CONCRETE\"",
      "cell (2, 4) has no item 2",
      "cell (2, 1) is not a check box",
      "cell (2, 6) is a check box",
      "cell (3, 1) is not in the grid",
      "control 1031 of dialog 600 is not a grid",
  };
  // The sizes must match before the loop, which uses one index for both lists.
  ASSERT_EQ(driver.Errors().size(), expected.size()) << driver.ErrorText();
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NE(driver.Errors()[i].find(expected[i]), std::string::npos) << driver.Errors()[i];
  }
  EXPECT_EQ(dialog.texts, (std::vector<std::string>{"", "", "", "", "", "0"}));
}

TEST_F(GridInputTest, KeysMoveEditAndToggle) {
  driver.In(600)
      .FocusCell(GRID_ID, 1, 6)
      .Key(VK_TAB)    // to column 2 of row 6, the check box
      .Key(VK_SPACE)  // ticks it
      .Key(VK_UP)
      .Key(VK_RETURN)     // starts editing the fixed combo
      .Key(VK_ESCAPE)     // and ends it unchanged
      .Key(VK_TAB)        // past the end of row 5 into row 6
      .Key(VK_TAB, true)  // and back
      .Click(IDOK);
  // The steps are queued beforehand because DoModal does not return until the dialog has ended.
  EXPECT_EQ(dialog.DoModal(), IDOK) << driver.ErrorText();
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  std::string key = "key ";
  // A key is heard before what it does: Tab first, then the leave it causes. FocusCell counts as a
  // click on the cell, while moving by keys sends no click.
  EXPECT_EQ(dialog.heard, (std::vector<std::string>{
                              "leave 1 1 1 6",
                              "click 1 6",
                              key + std::to_string(VK_TAB),
                              "leave 1 6 2 6",
                              key + std::to_string(VK_SPACE),
                              "click 2 6",
                              "on 2 6",
                              key + std::to_string(VK_UP),
                              "leave 2 6 2 5",
                              key + std::to_string(VK_RETURN),
                              key + std::to_string(VK_ESCAPE),
                              "edited 2 5 0",
                              key + std::to_string(VK_TAB),
                              "leave 2 5 1 6",
                              key + std::to_string(VK_TAB),
                              "leave 1 6 2 5",
                              "leave 2 5 -1 -1",
                          }));
  EXPECT_EQ(dialog.texts.back(), "1");
}

TEST_F(GridInputTest, EscapeOutsideAnEditCancelsTheDialog) {
  driver.In(600).FocusCell(GRID_ID, 2, 1).Key(VK_F2).Key(VK_ESCAPE).Key(VK_ESCAPE);
  // The second Escape adds no line to heard, neither a key nor a leave, so the end of the edit
  // stays the last one.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL) << driver.ErrorText();
  EXPECT_TRUE(driver.Errors().empty()) << driver.ErrorText();
  EXPECT_EQ(dialog.heard[dialog.heard.size() - 1], "edited 2 1 0");  // the first Escape ended the edit
}

TEST(GridScriptTest, CellStepsNeedTheirArguments) {
  std::vector<ui::ScriptStep> steps;
  std::string error;
  // Only one number follows the grid id here, so the row is missing.
  EXPECT_FALSE(ui::ParseScript("cell 1027 2 \"x\"\n", steps, error));
  EXPECT_EQ(error, "line 1: cell needs a grid id, a column, a row and a text");
  EXPECT_FALSE(ui::ParseScript("cellcheck 1027 2\n", steps, error));
  EXPECT_EQ(error, "line 1: cellcheck needs a grid id, a column, a row");
  ASSERT_TRUE(ui::ParseScript("cellcombo 1027 2 3 \"7\"\ncellfocus 1027 1 2\n", steps, error)) << error;
  // All three parses share this list, so a size of 2 also means that nothing of the two failed
  // ones remains in it.
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].kind, ui::ScriptStep::Kind::PickCellText);  // a quoted number is an item's text
  EXPECT_EQ(steps[0].Describe(), "cellcombo 1027 2 3 (line 1)");
  EXPECT_EQ(steps[1].kind, ui::ScriptStep::Kind::FocusCell);
}

}  // namespace
