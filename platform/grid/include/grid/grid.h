// The cell grid: a spreadsheet-like control of rows and columns that the
// attribute, template and preview dialogs create by window class name
// ("fpSpread60") with CreateWindowEx, or as a custom control of a dialog
// template. Its model (grid/gridmodel.h) is the source of truth; a UI driver
// shows it and delivers a person's actions through grid/gridinput.h.
//
// Every operation takes the grid's window first. Columns and rows count from
// 1; row 0 holds the column headers and column 0 the row labels; -1 stands for
// every existing column or row. An operation on a handle that is not a grid,
// or on a cell outside the grid, does nothing and returns FALSE (or an empty
// text).
//
// Notifications go to the grid's parent, synchronously, before the call that
// caused them returns:
//   GRID_TEXT_CHANGED  (message)  a person changed a cell's text; lParam points to {col, row}
//   GRID_CELL_CLICKED  (message)  a person clicked a cell; lParam points to {col, row}
//   GRID_EDIT_ENDED    (message)  editing of a cell ended; lParam points to {col, row, changed}
//   GRID_LEAVE_CELL    (message)  the active cell moves; lParam points to {col, row, newCol, newRow},
//                                 the new pair -1 when the focus leaves the grid
//   GRID_KEY           (message)  a key reached the grid; the virtual key is the low word of
//                                 both wParam and lParam
//   WM_COMMAND, code GRID_CHECKED_ON / GRID_CHECKED_OFF, from the grid's id: a check box
//                                 cell was switched on / off, by a person or by
//                                 GridSetValue / GridSetText (every set counts, also one that
//                                 leaves the state as it was); GridGetNotifiedCell tells which
// The position blocks live until the notification's handler returns. The
// message notifications carry the grid's control id in wParam (GRID_KEY
// excepted).
#pragma once

#include <vector>

#include "mfc/cstring.h"
#include "mfc/font.h"
#include "mfc/wintypes.h"

// ---- the window class ----------------------------------------------------------------------
inline constexpr const char* GRID_CLASS_NAME = "fpSpread60";
// Registers the class with the window framework; the library does it when it
// loads, calling again does no harm.
void GridRegisterClass();

// ---- notifications -----------------------------------------------------------------------------
constexpr UINT GRID_EDIT_ENDED = 0x503;
constexpr UINT GRID_TEXT_CHANGED = 0x508;
constexpr UINT GRID_LEAVE_CELL = 0x509;
constexpr UINT GRID_CELL_CLICKED = 0x50A;
constexpr UINT GRID_KEY = 0x50B;
constexpr UINT GRID_CHECKED_ON = 0x3B;   // WM_COMMAND notification code
constexpr UINT GRID_CHECKED_OFF = 0x3C;  // WM_COMMAND notification code

// ---- cell types ------------------------------------------------------------------------------------
// The kind is the record's first member (its first byte): callers test it.
constexpr unsigned char GRID_KIND_EDIT = 2;
constexpr unsigned char GRID_KIND_STATIC = 6;  // read-only text
constexpr unsigned char GRID_KIND_COMBO = 11;
constexpr unsigned char GRID_KIND_CHECKBOX = 12;

// Edit styles and rules.
constexpr DWORD GRID_EDIT_AUTOHSCROLL = 0x80;
constexpr int GRID_CHARSET_ANY = 0;
constexpr int GRID_CHARSET_NUMBERS = 3;  // digits, sign, decimal point, exponent; other sets take any character
constexpr int GRID_CASE_LOWER = 0;
constexpr int GRID_CASE_AS_TYPED = 1;
constexpr int GRID_CASE_UPPER = 2;
// Static-text styles seen in use; the grid shows every style as plain read-only text.
constexpr DWORD GRID_STATIC_READONLY = 0x89;
// Combo styles, numbered as the grid component numbers them: 2 is a drop-down
// list, where only the items can be chosen (the program may still set another
// text); with GRID_COMBO_EDITABLE a person may also type a text that is no item.
constexpr DWORD GRID_COMBO_DROPDOWN_LIST = 0x2;
constexpr DWORD GRID_COMBO_EDITABLE = 0x1;
constexpr DWORD GRID_CHECKBOX_STYLE = 0x300;

// What a make operation fills and an apply operation gives a cell.
struct GridCellType {
  unsigned char kind = GRID_KIND_EDIT;
  DWORD style = GRID_EDIT_AUTOHSCROLL;
  int maxLength = 255;  // edit: at most this many characters; 0: no limit
  int charSet = GRID_CHARSET_ANY;
  int caseOption = GRID_CASE_AS_TYPED;
  std::vector<CString> items;  // combo: its pick list
  CString caption;             // check box: the text beside the box
  int ItemCount() const { return static_cast<int>(items.size()); }
};

BOOL GridMakeEditType(GridCellType* record, DWORD style, int maxLength, int charSet, int caseOption);
BOOL GridMakeStaticType(GridCellType* record, DWORD style);
// `items` are separated by tab characters; an empty piece is an empty item,
// an empty text no item at all.
BOOL GridMakeComboType(GridCellType* record, DWORD style, const char* items);
BOOL GridMakeCheckBoxType(GridCellType* record, DWORD style, const char* caption);

// Applying a type keeps the cell's text (a check box keeps "1" when its text
// was "1", else it is "0"); a combo cell's chosen item follows its text.
BOOL GridSetCellType(HWND grid, int col, int row, const GridCellType* record);
BOOL GridSetCellTypeRange(HWND grid, int col, int row, int col2, int row2, const GridCellType* record);
BOOL GridGetCellType(HWND grid, int col, int row, GridCellType* record);

// ---- size ----------------------------------------------------------------------------------------------
// A new column or row is empty, with the default edit type. Shrinking drops
// the cells beyond the new count.
BOOL GridSetMaxCols(HWND grid, int count);
int GridGetMaxCols(HWND grid);
BOOL GridSetMaxRows(HWND grid, int count);
int GridGetMaxRows(HWND grid);
// Inserting moves the row (column) at `index` and those after it one place
// on; the count stays: the caller sets it after (count + 1 keeps every row).
// Deleting moves the later ones back and leaves an empty last one. Index 1 to
// count + 1 for an insert, 1 to count for a delete.
BOOL GridInsertRow(HWND grid, int row);
BOOL GridDeleteRow(HWND grid, int row);
BOOL GridInsertCol(HWND grid, int col);
BOOL GridDeleteCol(HWND grid, int col);
// Removes rows `firstRow` to `lastRow` (row 0, the headers, stays; row 0
// given as first means row 1) and lowers the row count by as many: (0, row
// count) leaves no rows.
BOOL GridClearRowRange(HWND grid, int firstRow, int lastRow);

// ---- cells ------------------------------------------------------------------------------------------------
// The text shown. A combo cell's text is its chosen item (or typed text); a
// check box cell's text is its value.
BOOL GridSetText(HWND grid, int col, int row, const char* text);
CString GridGetText(HWND grid, int col, int row);
// The value: a check box "1" (checked) or "0"; a combo the item index as
// decimal text ("0" the first, empty when the text is no item), and setting
// an index chooses that item; any other cell its text.
BOOL GridSetValue(HWND grid, int col, int row, const char* value);
CString GridGetValue(HWND grid, int col, int row);
// A number the caller keeps with a cell (0 until set); it moves with the cell
// when blocks are exchanged or moved, so it can name what a row was filled from.
BOOL GridSetCellData(HWND grid, int col, int row, long data);
BOOL GridSetCellDataRange(HWND grid, int col, int row, int col2, int row2, long data);
long GridGetCellData(HWND grid, int col, int row);
// The cell of the last check box notification, row first.
BOOL GridGetNotifiedCell(HWND grid, int* row, int* col);

// ---- blocks -------------------------------------------------------------------------------------------------
// The block (col, row)-(col2, row2) and the equal block at (destCol, destRow)
// trade places: texts, types and colours. A block given as its own partner
// stays; partly overlapping blocks are refused.
BOOL GridSwapRange(HWND grid, int col, int row, int col2, int row2, int destCol, int destRow);
// The block is moved to (destCol, destRow); the cells it leaves become empty.
BOOL GridMoveRange(HWND grid, int col, int row, int col2, int row2, int destCol, int destRow);

// ---- colours ---------------------------------------------------------------------------------------------------
constexpr COLORREF GRID_DEFAULT_COLOR = static_cast<COLORREF>(-1);
BOOL GridSetColor(HWND grid, int col, int row, COLORREF background, COLORREF text);
BOOL GridSetColorRange(HWND grid, int col, int row, int col2, int row2, COLORREF background, COLORREF text);
BOOL GridGetColor(HWND grid, int col, int row, COLORREF* background, COLORREF* text);
// The header row's and column's colours; GRID_DEFAULT_COLOR keeps the default.
BOOL GridSetHeaderColors(HWND grid, COLORREF background, COLORREF text, COLORREF shadow, COLORREF grid3d);
// The headers in the caption colours every dialog's grid uses.
BOOL GridSetCaptionHeaderColors(HWND grid);

// ---- font, widths, heights, extents --------------------------------------------------------------------------
// The caller keeps the font alive while the grid uses it. (-1, -1): every cell.
BOOL GridSetFont(HWND grid, int col, int row, CFont* font, BOOL redraw);
// Column widths in grid units (the width of one character of the grid's
// font) or in pixels; -1 sets every column, column 0 is the row labels.
BOOL GridSetColWidth(HWND grid, int col, double width);
BOOL GridGetColWidth(HWND grid, int col, double* width);
BOOL GridSetColWidthInPixels(HWND grid, int col, int pixels);
BOOL GridGetColWidthInPixels(HWND grid, int col, int* pixels);
BOOL GridGetRowHeightPixels(HWND grid, int row, int* pixels);
// The height of the grid that shows as many whole rows as fit below
// `available` pixels, with room for the horizontal scroll bar.
int GridHeightOfWholeRows(HWND grid, int available);
// The width (grid units) and height (pixels) a cell's text needs to show whole.
BOOL GridGetTextExtent(HWND grid, int col, int row, double* width, double* height);
// The widest text of a column, headers included, in grid units.
BOOL GridGetColTextExtent(HWND grid, int col, double* width);

// ---- active cell and editing ----------------------------------------------------------------------------------
// FALSE when no cell is active (the grid has no rows or columns).
BOOL GridGetActiveCell(HWND grid, int* col, int* row);
// Also ends an edit in progress.
BOOL GridSetActiveCell(HWND grid, int col, int row);
BOOL GridGetEditMode(HWND grid);
// Editing starts on any data cell but a read-only one.
BOOL GridSetEditMode(HWND grid, BOOL on);

// ---- options (kept; the grid behaves the same whatever they are) ----------------------------------------------
// The on/off options the dialogs set, by the numbers the grid component gives
// them; what each means to that component is not relied on.
constexpr int GRID_OPTION_3 = 0x03;
constexpr int GRID_OPTION_4 = 0x04;
constexpr int GRID_OPTION_0A = 0x0a;
constexpr int GRID_OPTION_0D = 0x0d;
constexpr int GRID_OPTION_12 = 0x12;
constexpr int GRID_OPTION_16 = 0x16;
// The setup switch and the column and row mode every dialog sets.
constexpr int GRID_DIALOG_SWITCH = 0;
constexpr int GRID_DIALOG_MODE = 2;
BOOL GridSetSwitch(HWND grid, int value);
BOOL GridSetBoolOption(HWND grid, int option, BOOL on);
BOOL GridGetBoolOption(HWND grid, int option);
// GridSetColMode and GridSetRowMode: the mode of every column (row) at once.
constexpr int GRID_ALL_COLS = -1;
constexpr int GRID_ALL_ROWS = -1;
BOOL GridSetColMode(HWND grid, int col, int mode);
BOOL GridSetRowMode(HWND grid, int row, int mode);

// ---- printing ---------------------------------------------------------------------------------------------------
// Hands the whole sheet to the print queue of the grid's model (a UI driver
// prints it): the job's name and the cells' texts.
BOOL GridPrintRange(HWND grid, const char* jobName);

class CGridCtrl;
// The grid behind a handle, null for any other window.
CGridCtrl* GridFromHandle(HWND grid);
