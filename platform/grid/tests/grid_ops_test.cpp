// The grid's operations on a grid window whose parent records what it hears.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/gridctrl.h"

namespace {

// Calls the grid's functions directly on a grid window, with no dialog around it, and checks their
// results, the cells and what the parent hears. The fixture makes a recording parent first and
// then the grid as its child, and destroys the grid before the parent is unregistered. Fill sizes
// the sheet and gives each cell its own column and row as text, so a cell that has moved still
// shows where it came from.
constexpr int GRID_ID = 1027;

// A parent window that writes down every grid notification as a line.
class CRecorder : public CWnd {
 public:
  std::vector<std::string> heard;
  // Set by the fixture once the grid exists; the check box branch below needs it to ask which cell
  // was meant.
  HWND grid = nullptr;
  // Runs inside the notification, so the grid is still in the middle of its action when this
  // changes it. It may be left empty.
  std::function<void()> onLeave;  // what the parent does when the active cell moves

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only the four cases that call Note read through this pointer; in the others lParam is no
    // array of int.
    const int* block = reinterpret_cast<const int*>(lParam);
    switch (message) {
      case GRID_TEXT_CHANGED: Note("text", block, 2); break;
      case GRID_CELL_CLICKED: Note("click", block, 2); break;
      case GRID_EDIT_ENDED: Note("edited", block, 3); break;
      case GRID_LEAVE_CELL:
        // Written down before the callback runs, so the line is there whatever the callback does
        // to the grid.
        Note("leave", block, 4);
        if (onLeave) onLeave();
        break;
      case GRID_KEY: heard.push_back("key " + std::to_string(LOWORD(lParam))); break;
      case WM_COMMAND: {
        // Read during the notification: the grid has already recorded the cell.
        int row = 0, col = 0;
        GridGetNotifiedCell(grid, &row, &col);
        // The high word is the notification code and the low word the control id. Any other code
        // shows up as "?" in heard instead of being lost.
        std::string what = HIWORD(wParam) == GRID_CHECKED_ON ? "on" : HIWORD(wParam) == GRID_CHECKED_OFF ? "off" : "?";
        heard.push_back(what + " from " + std::to_string(LOWORD(wParam)) + " at row " + std::to_string(row) + " col " +
                        std::to_string(col));
        break;
      }
      default: break;
    }
    return 0;
  }

 private:
  void Note(const char* what, const int* block, int count) {
    std::string line = what;
    for (int i = 0; i < count; ++i) line += " " + std::to_string(block[i]);
    heard.push_back(line);
  }
};

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    parent = std::make_unique<WindowModel>();
    parent->ownWnd = std::make_unique<CRecorder>();
    RegisterLiveWindow(parent.get());
    grid = CreateWindowEx(0, GRID_CLASS_NAME, "", 0x50810000, 6, 20, 300, 1, parent->handle(),
                          reinterpret_cast<HMENU>(GRID_ID), nullptr, nullptr);
    recorder().grid = grid;
    ASSERT_NE(GridFromHandle(grid), nullptr);
  }
  void TearDown() override {
    // The grid goes first, while its parent is still registered and alive; the parent object
    // itself is freed with the fixture.
    DestroyWindow(grid);
    UnregisterLiveWindow(parent.get());
  }
  // The cast holds only because SetUp puts a CRecorder into ownWnd.
  CRecorder& recorder() { return *static_cast<CRecorder*>(parent->ownWnd.get()); }
  std::vector<std::string>& heard() { return recorder().heard; }

  // The counts are set first because a text outside the sheet is refused. Column 2 of row 1 gets
  // "2,1"; the header row is left alone.
  void Fill(int cols, int rows) {
    GridSetMaxCols(grid, cols);
    GridSetMaxRows(grid, rows);
    for (int r = 1; r <= rows; ++r)
      for (int c = 1; c <= cols; ++c) GridSetText(grid, c, r, (std::to_string(c) + "," + std::to_string(r)).c_str());
  }
  std::string Text(int col, int row) { return GridGetText(grid, col, row).str(); }

  std::unique_ptr<WindowModel> parent;
  HWND grid = nullptr;
};

TEST_F(GridTest, TheClassNameMakesAGridWhateverItsCase) {
  HWND other = CreateWindowEx(0, "FPSPREAD60", "", 0, 0, 0, 10, 1, parent->handle(), reinterpret_cast<HMENU>(7),
                              nullptr, nullptr);
  EXPECT_NE(GridFromHandle(other), nullptr);
  // TearDown knows only the fixture's own grid, so this one is destroyed here.
  DestroyWindow(other);
  EXPECT_EQ(GridFromHandle(parent->handle()), nullptr);
}

TEST_F(GridTest, RowsAppendInsertDeleteAndClear) {
  Fill(2, 3);
  // Appending as the callers do: insert at count + 1, then raise the count.
  EXPECT_TRUE(GridInsertRow(grid, 4));
  // Row 4 was accepted with only 3 rows, as it is the place just after the last one, but inserting
  // never raises the count by itself.
  EXPECT_EQ(GridGetMaxRows(grid), 3);
  GridSetMaxRows(grid, 4);
  EXPECT_EQ(Text(1, 4), "");
  EXPECT_EQ(Text(1, 3), "1,3");
  // Inserting in the middle keeps the last row until the count is raised.
  EXPECT_TRUE(GridInsertRow(grid, 2));
  GridSetMaxRows(grid, 5);
  // Column 1 now reads "1,1", empty, "1,2", "1,3", empty: the rows from 2 on have moved down by
  // one.
  EXPECT_EQ(Text(1, 1), "1,1");
  EXPECT_EQ(Text(1, 2), "");
  EXPECT_EQ(Text(1, 3), "1,2");
  EXPECT_EQ(Text(1, 4), "1,3");
  // Deleting moves the later rows back and leaves an empty last row.
  EXPECT_TRUE(GridDeleteRow(grid, 2));
  EXPECT_EQ(Text(1, 2), "1,2");
  EXPECT_EQ(Text(1, 5), "");
  // With 5 rows the place to append is 6, so 7 is too far. Row 0 is the header and cannot be
  // deleted.
  EXPECT_FALSE(GridInsertRow(grid, 7));
  EXPECT_FALSE(GridDeleteRow(grid, 0));

  GridSetText(grid, 1, 0, "Heading");
  EXPECT_TRUE(GridClearRowRange(grid, 0, GridGetMaxRows(grid)));
  // Clearing removes the rows instead of emptying them, so the count falls from 5 to 0. The header
  // survives although the range began at 0.
  EXPECT_EQ(GridGetMaxRows(grid), 0);
  EXPECT_EQ(Text(1, 0), "Heading");
  GridSetMaxRows(grid, 1);
  EXPECT_EQ(Text(1, 1), "");  // the cleared rows do not come back
}

TEST_F(GridTest, ColumnsInsertAndDeleteWithTheirWidths) {
  Fill(3, 1);
  GridSetColWidth(grid, 2, 20);
  EXPECT_TRUE(GridInsertCol(grid, 1));
  // Raising the count brings the old last column, pushed from 3 to 4, back into the sheet.
  GridSetMaxCols(grid, 4);
  EXPECT_EQ(Text(2, 1), "1,1");
  double width = 0;
  GridGetColWidth(grid, 3, &width);
  // The width set on column 2 has moved to column 3 together with its texts.
  EXPECT_EQ(width, 20);
  EXPECT_TRUE(GridDeleteCol(grid, 1));
  EXPECT_EQ(Text(1, 1), "1,1");
  EXPECT_EQ(Text(4, 1), "");
}

TEST_F(GridTest, CellTypesReadBackTheirKindAndKeepTheText) {
  Fill(2, 4);
  GridCellType edit, readOnly, combo, check, read;
  ASSERT_TRUE(GridMakeEditType(&edit, GRID_EDIT_AUTOHSCROLL, 255, GRID_CHARSET_NUMBERS, GRID_CASE_AS_TYPED));
  ASSERT_TRUE(GridMakeStaticType(&readOnly, GRID_STATIC_READONLY));
  ASSERT_TRUE(GridMakeComboType(&combo, GRID_COMBO_EDITABLE, "A\t\tC"));
  ASSERT_TRUE(GridMakeCheckBoxType(&check, GRID_CHECKBOX_STYLE, "No image!"));
  struct Case {
    // A reference, so the four types above must outlive the table.
    const GridCellType& type;
    int row;
    unsigned char kind;
    int items;
    const char* text;
  } cases[] = {
      {edit, 1, GRID_KIND_EDIT, 0, "2,1"},
      {readOnly, 2, GRID_KIND_STATIC, 0, "2,2"},
      {combo, 3, GRID_KIND_COMBO, 3, "2,3"},
      {check, 4, GRID_KIND_CHECKBOX, 0, "0"},  // a check box holds "1" or "0"
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all the cases share the same checks.
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(GridSetCellType(grid, 2, c.row, &c.type));
    ASSERT_TRUE(GridGetCellType(grid, 2, c.row, &read));
    EXPECT_EQ(read.kind, c.kind);
    EXPECT_EQ(read.ItemCount(), c.items);
    EXPECT_EQ(Text(2, c.row), c.text);
  }
  GridGetCellType(grid, 2, 3, &read);
  // Two tabs in a row keep an empty item between them, so the indexes of later items stay as
  // written.
  EXPECT_EQ(read.items, (std::vector<CString>{"A", "", "C"}));
  GridGetCellType(grid, 2, 4, &read);
  EXPECT_EQ(read.caption, "No image!");

  // A block of cells, and -1 for a whole column.
  ASSERT_TRUE(GridSetCellTypeRange(grid, 1, 1, 1, 2, &readOnly));
  GridGetCellType(grid, 1, 2, &read);
  EXPECT_EQ(read.kind, GRID_KIND_STATIC);
  GridGetCellType(grid, 1, 3, &read);
  // Row 3 lies outside the block of rows 1 to 2 and still has the kind a new cell starts with.
  EXPECT_EQ(read.kind, GRID_KIND_EDIT);
  ASSERT_TRUE(GridSetCellType(grid, 1, -1, &readOnly));
  GridGetCellType(grid, 1, 4, &read);
  EXPECT_EQ(read.kind, GRID_KIND_STATIC);
  // The sheet has 2 columns and 4 rows, so column 3 and row 5 are refused, for writing and for
  // reading.
  EXPECT_FALSE(GridSetCellType(grid, 3, 1, &readOnly));
  EXPECT_FALSE(GridGetCellType(grid, 1, 5, &read));
}

TEST_F(GridTest, ComboValueIsTheItemIndex) {
  Fill(2, 1);
  GridCellType combo;
  GridMakeComboType(&combo, 0, "ASPHALT\tGRAVEL\tDIRT");
  GridSetCellType(grid, 2, 1, &combo);
  EXPECT_EQ(GridGetValue(grid, 2, 1), "");  // "2,1" is no item
  // The value is the item's index written as text, from "0" to "2" here; setting it stores the
  // item's text in the cell.
  EXPECT_TRUE(GridSetValue(grid, 2, 1, "0"));
  EXPECT_EQ(Text(2, 1), "ASPHALT");
  GridSetText(grid, 2, 1, "DIRT");
  EXPECT_EQ(GridGetValue(grid, 2, 1), "2");
  for (const char* bad : {"3", "-1", "x", ""}) EXPECT_FALSE(GridSetValue(grid, 2, 1, bad)) << bad;
  // A refused value leaves the cell as it was.
  EXPECT_EQ(Text(2, 1), "DIRT");
  GridMakeComboType(&combo, 0, "");
  // An empty list has no items at all, not one empty item.
  EXPECT_EQ(combo.ItemCount(), 0);
}

TEST_F(GridTest, CheckBoxChangesByTheProgramNotifyAtOnce) {
  Fill(2, 3);
  GridCellType check;
  GridMakeCheckBoxType(&check, GRID_CHECKBOX_STYLE, "No image!");
  // Row 1 is left out on purpose of the later check: it stays an edit cell beside the two check
  // boxes.
  GridSetCellTypeRange(grid, 2, 2, 2, 3, &check);
  EXPECT_TRUE(heard().empty());  // giving a type says nothing
  GridSetValue(grid, 2, 3, "1");
  GridSetValue(grid, 2, 3, "1");  // every set is told, also one that changes nothing
  GridSetValue(grid, 2, 2, "0");
  GridSetText(grid, 2, 2, "1");
  GridSetValue(grid, 2, 1, "1");  // an edit cell: no notification
  // Four lines for four sets on check boxes, in the order of the calls; setting the text tells the
  // parent just as setting the value does.
  EXPECT_EQ(heard(), (std::vector<std::string>{"on from 1027 at row 3 col 2", "on from 1027 at row 3 col 2",
                                               "off from 1027 at row 2 col 2", "on from 1027 at row 2 col 2"}));
  EXPECT_EQ(GridGetValue(grid, 2, 2), "1");
  EXPECT_EQ(Text(2, 1), "1");
}

TEST_F(GridTest, ProgramTextChangesAreNotTold) {
  Fill(2, 1);
  GridSetText(grid, 2, 1, "new");
  EXPECT_TRUE(heard().empty());
}

TEST_F(GridTest, BlocksSwapAndMoveWithTheirTypes) {
  Fill(2, 4);
  GridCellType readOnly, read;
  GridMakeStaticType(&readOnly, GRID_STATIC_READONLY);
  GridSetCellType(grid, 1, 1, &readOnly);
  GridSetColor(grid, 2, 1, RGB(255, 0, 0), RGB(0, 0, 0));
  // The block is given as left, top, right and bottom, so both cells of row 1 get the number 7.
  ASSERT_TRUE(GridSetCellDataRange(grid, 1, 1, 2, 1, 7));
  // Rows 1 and 3 trade places.
  ASSERT_TRUE(GridSwapRange(grid, 1, 1, 2, 1, 1, 3));
  EXPECT_EQ(Text(1, 1), "1,3");
  EXPECT_EQ(Text(2, 3), "2,1");
  GridGetCellType(grid, 1, 3, &read);
  EXPECT_EQ(read.kind, GRID_KIND_STATIC);
  COLORREF background = 0, text = 0;
  GridGetColor(grid, 2, 3, &background, &text);
  EXPECT_EQ(background, RGB(255, 0, 0));
  EXPECT_EQ(GridGetCellData(grid, 2, 3), 7);  // the caller's number goes with its row
  // Row 3 had no number of its own, and its 0 came to row 1 in exchange.
  EXPECT_EQ(GridGetCellData(grid, 2, 1), 0);
  // Overlapping or outside blocks are refused and change nothing.
  EXPECT_FALSE(GridSwapRange(grid, 1, 1, 2, 2, 1, 2));
  // A block of two rows starting at row 4 would need a row 5, and the sheet has 4.
  EXPECT_FALSE(GridSwapRange(grid, 1, 1, 2, 2, 1, 4));
  EXPECT_EQ(Text(1, 2), "1,2");
  EXPECT_TRUE(GridSwapRange(grid, 1, 2, 2, 3, 1, 2));  // a sort's exchange of a row with itself
  EXPECT_EQ(Text(1, 2), "1,2");
  // Whole columns, headers included.
  GridSetText(grid, 1, 0, "PT_ID");
  GridSetText(grid, 2, 0, "GIS_KEY");
  ASSERT_TRUE(GridSwapRange(grid, 2, 0, 2, 4, 1, 0));
  EXPECT_EQ(Text(1, 0), "GIS_KEY");
  EXPECT_EQ(Text(2, 4), "1,4");
  // Swapped back, so the steps below find the columns in their first order.
  ASSERT_TRUE(GridSwapRange(grid, 2, 0, 2, 4, 1, 0));

  ASSERT_TRUE(GridMoveRange(grid, 1, 3, 2, 3, 1, 4));
  // Row 3 held "1,1" since the first swap. A move, unlike a swap, leaves its source empty and with
  // the default type.
  EXPECT_EQ(Text(1, 4), "1,1");
  EXPECT_EQ(Text(1, 3), "");
  GridGetCellType(grid, 1, 3, &read);
  EXPECT_EQ(read.kind, GRID_KIND_EDIT);
  // A move onto an overlapping place keeps every moved cell.
  ASSERT_TRUE(GridMoveRange(grid, 1, 1, 1, 2, 1, 2));
  // Rows 1 and 2 held "1,3" and "1,2" and moved down by one. Copying from the top cell by cell
  // would overwrite "1,2" before it was read.
  EXPECT_EQ(Text(1, 1), "");
  EXPECT_EQ(Text(1, 2), "1,3");
  EXPECT_EQ(Text(1, 3), "1,2");
}

TEST_F(GridTest, ColoursOfCellsAndBlocks) {
  Fill(3, 3);
  ASSERT_TRUE(GridSetColorRange(grid, 1, 1, 2, 2, RGB(1, 2, 3), RGB(4, 5, 6)));
  COLORREF background = 0, text = 0;
  GridGetColor(grid, 2, 2, &background, &text);
  EXPECT_EQ(background, RGB(1, 2, 3));
  EXPECT_EQ(text, RGB(4, 5, 6));
  GridGetColor(grid, 3, 3, &background, &text);
  EXPECT_EQ(background, GRID_DEFAULT_COLOR);
  // -1 for both column and row means the whole sheet, including the cells coloured before.
  ASSERT_TRUE(GridSetColor(grid, -1, -1, RGB(9, 9, 9), RGB(0, 0, 0)));
  GridGetColor(grid, 3, 3, &background, &text);
  EXPECT_EQ(background, RGB(9, 9, 9));
  EXPECT_FALSE(GridSetColorRange(grid, 1, 1, 4, 1, 0, 0));
  GridSetHeaderColors(grid, RGB(0, 0, 128), RGB(255, 255, 255), GRID_DEFAULT_COLOR, GRID_DEFAULT_COLOR);
  // Header colours belong to the sheet and not to a cell, so they are read from the grid's model.
  EXPECT_EQ(GridFromHandle(grid)->Grid().HeaderBackground(), RGB(0, 0, 128));
}

TEST_F(GridTest, WidthsInUnitsAndPixelsAgreeAndExtentsFollowTheText) {
  Fill(2, 3);
  CFont font;
  // A fixed pitch makes a text's width follow its number of characters, which the extents below
  // rely on.
  ASSERT_TRUE(font.CreateFont(16, 8, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "Courier New"));
  ASSERT_TRUE(GridSetFont(grid, -1, -1, &font, TRUE));
  int rowHeight = 0;
  ASSERT_TRUE(GridGetRowHeightPixels(grid, 0, &rowHeight));
  EXPECT_GT(rowHeight, 16);
  // Whole rows only, the scroll bar's room below them.
  const int scrollBar = 17;
  // An exact fit does not count: room for 3 rows and the scroll bar gives 2 rows, and one pixel
  // more gives 3. With no room at all the scroll bar's 17 pixels remain.
  EXPECT_EQ(GridHeightOfWholeRows(grid, 3 * rowHeight + scrollBar), 2 * rowHeight + scrollBar);
  EXPECT_EQ(GridHeightOfWholeRows(grid, 3 * rowHeight + scrollBar + 1), 3 * rowHeight + scrollBar);
  EXPECT_EQ(GridHeightOfWholeRows(grid, 0), scrollBar);

  ASSERT_TRUE(GridSetColWidthInPixels(grid, 2, 250));
  int pixels = 0;
  GridGetColWidthInPixels(grid, 2, &pixels);
  EXPECT_EQ(pixels, 250);
  ASSERT_TRUE(GridSetColWidth(grid, 1, 16));
  double units = 0;
  GridGetColWidth(grid, 1, &units);
  EXPECT_EQ(units, 16);
  GridGetColWidthInPixels(grid, 1, &pixels);
  EXPECT_EQ(pixels, 16 * GridFromHandle(grid)->Grid().UnitPixels());
  EXPECT_FALSE(GridSetColWidth(grid, 3, 10));
  EXPECT_FALSE(GridSetColWidth(grid, 1, -1));

  // A text of n characters needs a little more than n units.
  GridSetText(grid, 1, 1, "Pole number");
  GridSetText(grid, 1, 2, "Height of the pole above ground");
  double width = 0, height = 0, longer = 0;
  ASSERT_TRUE(GridGetTextExtent(grid, 1, 1, &width, &height));
  // "Pole number" has 11 characters, so its width lies from 11 up to, but not including, 13 units.
  EXPECT_GE(width, 11);
  EXPECT_LT(width, 13);
  EXPECT_GT(height, 0);
  GridGetTextExtent(grid, 1, 2, &longer, &height);
  EXPECT_GT(longer, width);
  double widest = 0;
  ASSERT_TRUE(GridGetColTextExtent(grid, 1, &widest));
  // The column's extent is that of its widest cell, here row 2.
  EXPECT_EQ(widest, longer);
  // A check box needs room for its caption and its box.
  GridCellType check;
  GridMakeCheckBoxType(&check, GRID_CHECKBOX_STYLE, "Pole number");
  GridSetCellType(grid, 2, 1, &check);
  double boxed = 0;
  GridGetTextExtent(grid, 2, 1, &boxed, &height);
  // The caption is the same text as in cell (1, 1), so the difference in width is the room for the
  // box.
  EXPECT_GT(boxed, width);
}

TEST_F(GridTest, ActiveCellAndEditMode) {
  int col = 0, row = 0;
  GridSetMaxRows(grid, 0);
  EXPECT_FALSE(GridGetActiveCell(grid, &col, &row));
  EXPECT_FALSE(GridSetActiveCell(grid, 1, 1));
  Fill(2, 3);
  // Once the sheet has cells, the first one is active without being set.
  EXPECT_TRUE(GridGetActiveCell(grid, &col, &row));
  EXPECT_EQ(col, 1);
  EXPECT_EQ(row, 1);
  ASSERT_TRUE(GridSetActiveCell(grid, 2, 3));
  GridGetActiveCell(grid, &col, &row);
  EXPECT_EQ(col, 2);
  EXPECT_EQ(row, 3);
  ASSERT_TRUE(GridSetEditMode(grid, TRUE));
  EXPECT_TRUE(GridGetEditMode(grid));
  GridSetActiveCell(grid, 2, 2);  // moving ends the edit
  EXPECT_FALSE(GridGetEditMode(grid));

  GridCellType readOnly;
  GridMakeStaticType(&readOnly, GRID_STATIC_READONLY);
  GridSetCellType(grid, 2, 2, &readOnly);
  EXPECT_FALSE(GridSetEditMode(grid, TRUE));
  EXPECT_FALSE(GridGetEditMode(grid));
  // A check box edits: Enter, which starts an edit before it moves on, is not stuck there.
  GridCellType check;
  GridMakeCheckBoxType(&check, GRID_CHECKBOX_STYLE, "");
  GridSetCellType(grid, 2, 1, &check);
  GridSetActiveCell(grid, 2, 1);
  EXPECT_TRUE(GridSetEditMode(grid, TRUE));
  GridSetCellType(grid, 2, 1, &readOnly);  // a cell that stops being editable ends its edit
  EXPECT_FALSE(GridGetEditMode(grid));
  GridSetActiveCell(grid, 2, 3);
  GridSetMaxRows(grid, 1);  // the active row is gone
  // The active cell does not fall back to a row that is left; there is none until it is set again.
  EXPECT_FALSE(GridGetActiveCell(grid, &col, &row));
  // Moves and edits made by the program are not told to the parent, unlike those of a person.
  EXPECT_TRUE(heard().empty());
}

TEST_F(GridTest, AParentThatShrinksTheSheetMeanwhileStopsTheAction) {
  Fill(2, 3);
  recorder().onLeave = [this] { GridSetMaxRows(grid, 1); };
  // TypeIntoCell takes the way of a person's typing, so the parent hears the leave; it returns
  // what went wrong as text.
  CGridCtrl& control = *GridFromHandle(grid);
  // The leave for (2, 3) is sent first, and the parent cuts the sheet to 1 row during it. The cell
  // must therefore be checked again after the notification, or the text would go to a row that is
  // gone.
  EXPECT_EQ(control.TypeIntoCell(2, 3, "x"), "cell (2, 3) is not in the grid");
  EXPECT_EQ(GridGetMaxRows(grid), 1);
  EXPECT_EQ(heard(), (std::vector<std::string>{"leave 1 1 2 3"}));
}

TEST_F(GridTest, OptionsAreKeptAndPrintingQueuesTheSheet) {
  Fill(2, 1);
  GridSetBoolOption(grid, GRID_OPTION_16, TRUE);
  GridSetBoolOption(grid, GRID_OPTION_3, FALSE);
  EXPECT_TRUE(GridGetBoolOption(grid, GRID_OPTION_16));
  EXPECT_FALSE(GridGetBoolOption(grid, GRID_OPTION_3));
  // An option that was never set reads as FALSE.
  EXPECT_FALSE(GridGetBoolOption(grid, GRID_OPTION_4));
  EXPECT_TRUE(GridSetColMode(grid, GRID_ALL_COLS, GRID_DIALOG_MODE));
  EXPECT_TRUE(GridSetRowMode(grid, GRID_ALL_ROWS, GRID_DIALOG_MODE));
  EXPECT_TRUE(GridSetSwitch(grid, GRID_DIALOG_SWITCH));
  ASSERT_TRUE(GridPrintRange(grid, "Fields"));
  const auto& jobs = GridFromHandle(grid)->Grid().printJobs;
  // Asserted, because the lines below read the first job.
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].name, "Fields");
  // The texts are indexed by row and then column, the reverse of the grid functions' order: row 1,
  // column 2 holds "2,1".
  EXPECT_EQ(jobs[0].texts[1][2], "2,1");
}

TEST_F(GridTest, AnyOtherWindowOrCellIsRefused) {
  HWND notGrid = parent->handle();
  EXPECT_FALSE(GridSetText(notGrid, 1, 1, "x"));
  EXPECT_EQ(GridGetText(notGrid, 1, 1), "");
  EXPECT_EQ(GridGetMaxRows(nullptr), 0);
  EXPECT_FALSE(GridSetMaxRows(grid, -1));
  Fill(2, 2);
  EXPECT_FALSE(GridSetText(grid, 3, 1, "x"));
  EXPECT_FALSE(GridSetText(grid, 1, 3, "x"));
  // -1 stands for a whole column or row when types and colours are set, but it names no cell to
  // read a text from.
  EXPECT_EQ(GridGetText(grid, -1, 1), "");
  // Column 0 holds the row labels and takes a text although it is not among the counted columns.
  EXPECT_TRUE(GridSetText(grid, 0, 1, "label"));
  // The cell exists; the call is refused because there is nowhere to put the results.
  EXPECT_FALSE(GridGetTextExtent(grid, 1, 1, nullptr, nullptr));
}

}  // namespace
