// The operations of grid/grid.h over the control behind a window handle.
#include "grid/grid.h"

#include <memory>

#include "grid/gridctrl.h"

namespace {

// Null when the handle belongs to no grid. The operations below test for that first and answer
// FALSE, 0 or an empty string, so a wrong handle changes nothing.
GridModel* ModelFor(HWND grid) {
  CGridCtrl* control = GridFromHandle(grid);
  return control ? &control->Grid() : nullptr;
}

// `each` for every cell of a range in which -1 stands for all.
template <class F>
BOOL ForCells(HWND grid, int col, int row, int col2, int row2, F each) {
  // The result tells whether the range was accepted, not what `each` did: ForRange checks the
  // corners before its first call, so a range that leaves the sheet changes no cell at all. An
  // "all" starts at 1, so headers and row labels are reached only by naming row 0 or column 0.
  GridModel* model = ModelFor(grid);
  if (!model) return FALSE;
  return model->ForRange(col, row, col2, row2, [&](int c, int r) { each(*model, c, r); });
}

}  // namespace

// Null for a handle without a window model and, through the dynamic_cast, for a window whose own
// control is of another class. The window keeps ownership of the control, so callers must not
// delete the pointer.
CGridCtrl* GridFromHandle(HWND grid) {
  WindowModel* window = ModelOf(grid);
  // The control itself, also when dialog code has bound a member object to the window.
  return window ? dynamic_cast<CGridCtrl*>(window->ownWnd.get()) : nullptr;
}

// Registers a factory rather than an object, so that each window of the class gets a control, and
// with it a model, of its own.
void GridRegisterClass() {
  AfxRegisterWindowClass(GRID_CLASS_NAME, [] { return std::make_unique<CGridCtrl>(); });
}

namespace {
// A dialog template's custom control of the grid class finds the class
// registered as soon as the library is loaded.
const bool registered = (GridRegisterClass(), true);
}  // namespace

// ---- cell types ------------------------------------------------------------------------------------

BOOL GridMakeEditType(GridCellType* record, DWORD style, int maxLength, int charSet, int caseOption) {
  // The refusal comes before the record is reset, so a failed call leaves the caller's record as
  // it was. A maxLength of 0 is accepted and means no limit when text is typed.
  if (!record || maxLength < 0) return FALSE;
  *record = GridCellType();
  record->kind = GRID_KIND_EDIT;
  record->style = style;
  record->maxLength = maxLength;
  record->charSet = charSet;
  record->caseOption = caseOption;
  return TRUE;
}

BOOL GridMakeStaticType(GridCellType* record, DWORD style) {
  // The record is reset as a whole before it is filled, so items or a caption from an earlier use
  // of the same record do not survive.
  if (!record) return FALSE;
  *record = GridCellType();
  record->kind = GRID_KIND_STATIC;
  record->style = style;
  return TRUE;
}

BOOL GridMakeComboType(GridCellType* record, DWORD style, const char* items) {
  if (!record) return FALSE;
  *record = GridCellType();
  record->kind = GRID_KIND_COMBO;
  record->style = style;
  // Null and "" both give a combo without items. Without the early return below, the final
  // push_back would add one empty item instead.
  CString rest = items ? items : "";
  if (rest.IsEmpty()) return TRUE;
  // Tabs separate the items, so "Red\tBlue" gives "Red" and "Blue". Empty parts count as well:
  // "Red\t" gives "Red" and an empty item, and every part takes up an index that GridSetValue can
  // choose.
  for (int tab = rest.Find('\t'); tab >= 0; tab = rest.Find('\t')) {
    record->items.push_back(rest.Left(tab));
    rest = rest.Mid(tab + 1);
  }
  record->items.push_back(rest);
  return TRUE;
}

BOOL GridMakeCheckBoxType(GridCellType* record, DWORD style, const char* caption) {
  if (!record) return FALSE;
  *record = GridCellType();
  record->kind = GRID_KIND_CHECKBOX;
  record->style = style;
  record->caption = caption ? caption : "";
  return TRUE;
}

BOOL GridSetCellType(HWND grid, int col, int row, const GridCellType* record) {
  // A single cell is a range with equal corners, so -1 works here too: column -1 with row 3 sets
  // the type of every data cell in row 3.
  return GridSetCellTypeRange(grid, col, row, col, row, record);
}

BOOL GridSetCellTypeRange(HWND grid, int col, int row, int col2, int row2, const GridCellType* record) {
  if (!record) return FALSE;
  // Each cell takes the type through SetType, which also brings the cell's text and chosen item
  // into line with the new kind.
  return ForCells(grid, col, row, col2, row2, [&](GridModel& model, int c, int r) { model.SetType(c, r, *record); });
}

BOOL GridGetCellType(HWND grid, int col, int row, GridCellType* record) {
  GridModel* model = ModelFor(grid);
  // Contains has to be asked before Cell, which indexes the storage without a check.
  if (!model || !record || !model->Contains(col, row)) return FALSE;
  *record = model->Cell(col, row).type;
  return TRUE;
}

// ---- size ----------------------------------------------------------------------------------------------

BOOL GridSetMaxCols(HWND grid, int count) {
  GridModel* model = ModelFor(grid);
  return model && model->SetCols(count);
}

int GridGetMaxCols(HWND grid) {
  GridModel* model = ModelFor(grid);
  return model ? model->Cols() : 0;
}

BOOL GridSetMaxRows(HWND grid, int count) {
  GridModel* model = ModelFor(grid);
  return model && model->SetRows(count);
}

int GridGetMaxRows(HWND grid) {
  GridModel* model = ModelFor(grid);
  return model ? model->Rows() : 0;
}

BOOL GridInsertRow(HWND grid, int row) {
  GridModel* model = ModelFor(grid);
  // The row count stays as it is, so the last row slides out of the sheet. To keep it, raise the
  // count by one with GridSetMaxRows, before or after the insert; setting the unchanged count
  // again drops it for good.
  return model && model->InsertRow(row);
}

BOOL GridDeleteRow(HWND grid, int row) {
  GridModel* model = ModelFor(grid);
  // The rows below move up and the count stays the same. GridClearRowRange is the call that makes
  // the sheet shorter.
  return model && model->DeleteRow(row);
}

BOOL GridInsertCol(HWND grid, int col) {
  GridModel* model = ModelFor(grid);
  return model && model->InsertCol(col);
}

BOOL GridDeleteCol(HWND grid, int col) {
  GridModel* model = ModelFor(grid);
  return model && model->DeleteCol(col);
}

BOOL GridClearRowRange(HWND grid, int firstRow, int lastRow) {
  GridModel* model = ModelFor(grid);
  return model && model->RemoveRows(firstRow, lastRow);
}

// ---- cells ----------------------------------------------------------------------------------------------

BOOL GridSetText(HWND grid, int col, int row, const char* text) {
  CGridCtrl* control = GridFromHandle(grid);
  // Goes through the control and not straight to the model, because a check box has to tell the
  // parent about its state. Null text counts as empty, which a check box stores as "0".
  return control && control->ChangeText(col, row, text ? text : "");
}

CString GridGetText(HWND grid, int col, int row) {
  GridModel* model = ModelFor(grid);
  return model && model->Contains(col, row) ? model->Cell(col, row).text : CString();
}

BOOL GridSetValue(HWND grid, int col, int row, const char* value) {
  CGridCtrl* control = GridFromHandle(grid);
  // For a combo cell the value is the zero-based item number written as text, so "2" chooses the
  // third item; other kinds treat it as text.
  return control && control->ChangeValue(col, row, value ? value : "");
}

CString GridGetValue(HWND grid, int col, int row) {
  GridModel* model = ModelFor(grid);
  // No Contains test is needed here, as Value makes its own and returns an empty string outside
  // the sheet. A combo cell gives its item number, or nothing when its text is no item.
  return model ? model->Value(col, row) : CString();
}

BOOL GridSetCellData(HWND grid, int col, int row, long data) {
  return GridSetCellDataRange(grid, col, row, col, row, data);
}

BOOL GridSetCellDataRange(HWND grid, int col, int row, int col2, int row2, long data) {
  return ForCells(grid, col, row, col2, row2, [&](GridModel& model, int c, int r) { model.SetData(c, r, data); });
}

long GridGetCellData(HWND grid, int col, int row) {
  GridModel* model = ModelFor(grid);
  // A 0 can mean no grid, a cell outside the sheet, or a cell whose number is 0; the caller cannot
  // tell these apart.
  return model && model->Contains(col, row) ? model->Cell(col, row).data : 0;
}

BOOL GridGetNotifiedCell(HWND grid, int* row, int* col) {
  GridModel* model = ModelFor(grid);
  // The outputs come as row, then column, the reverse of GridGetActiveCell. Both are 0 until a
  // check box has sent its first notification.
  if (!model || !row || !col) return FALSE;
  *row = model->NotifiedRow();
  *col = model->NotifiedCol();
  return TRUE;
}

// ---- blocks ------------------------------------------------------------------------------------------------

BOOL GridSwapRange(HWND grid, int col, int row, int col2, int row2, int destCol, int destRow) {
  GridModel* model = ModelFor(grid);
  return model && model->SwapBlocks(col, row, col2, row2, destCol, destRow);
}

BOOL GridMoveRange(HWND grid, int col, int row, int col2, int row2, int destCol, int destRow) {
  GridModel* model = ModelFor(grid);
  return model && model->MoveBlock(col, row, col2, row2, destCol, destRow);
}

// ---- colours --------------------------------------------------------------------------------------------------

BOOL GridSetColor(HWND grid, int col, int row, COLORREF background, COLORREF text) {
  return GridSetColorRange(grid, col, row, col, row, background, text);
}

BOOL GridSetColorRange(HWND grid, int col, int row, int col2, int row2, COLORREF background, COLORREF text) {
  return ForCells(grid, col, row, col2, row2,
                  [&](GridModel& model, int c, int r) { model.SetColors(c, r, background, text); });
}

BOOL GridGetColor(HWND grid, int col, int row, COLORREF* background, COLORREF* text) {
  GridModel* model = ModelFor(grid);
  // Both pointers are required, and on failure neither is written. A cell without colours of its
  // own gives GRID_DEFAULT_COLOR.
  if (!model || !background || !text || !model->Contains(col, row)) return FALSE;
  *background = model->Cell(col, row).background;
  *text = model->Cell(col, row).foreground;
  return TRUE;
}

BOOL GridSetHeaderColors(HWND grid, COLORREF background, COLORREF text, COLORREF, COLORREF) {
  GridModel* model = ModelFor(grid);
  if (!model) return FALSE;
  // GRID_DEFAULT_COLOR for either colour leaves that one unchanged, so one can be set without
  // knowing the other.
  model->SetHeaderColors(background, text);
  return TRUE;
}

BOOL GridSetCaptionHeaderColors(HWND grid) {
  constexpr COLORREF CAPTION_BACKGROUND = RGB(10, 36, 106);
  constexpr COLORREF CAPTION_TEXT = RGB(255, 255, 255);
  return GridSetHeaderColors(grid, CAPTION_BACKGROUND, CAPTION_TEXT, GRID_DEFAULT_COLOR, GRID_DEFAULT_COLOR);
}

// ---- font, widths, heights, extents ------------------------------------------------------------------------

BOOL GridSetFont(HWND grid, int col, int row, CFont* font, BOOL redraw) {
  // Both -1 means the font of the grid itself. The fonts of the data cells are then cleared so
  // that they follow it, while a header or row label with its own font keeps it.
  if (col == -1 && row == -1) {
    GridModel* model = ModelFor(grid);
    if (!model) return FALSE;
    // Only the pointer is kept, here and in the cells, so the font object must outlive its use by
    // the grid. The grid font also sets the unit of the column widths: changing it changes their
    // pixels but not their stored units.
    model->SetFont(font);
    return ForCells(grid, -1, -1, -1, -1, [](GridModel& m, int c, int r) { m.SetCellFont(c, r, nullptr); });
  }
  // With one of the two at -1 this covers a whole row or column, and the grid's own font stays.
  return ForCells(grid, col, row, col, row, [&](GridModel& m, int c, int r) { m.SetCellFont(c, r, font); });
}

BOOL GridSetColWidth(HWND grid, int col, double width) {
  GridModel* model = ModelFor(grid);
  return model && model->SetColWidth(col, width);
}

BOOL GridGetColWidth(HWND grid, int col, double* width) {
  GridModel* model = ModelFor(grid);
  // ColWidth indexes the widths directly, so the range is checked here. Column 0, the row labels,
  // is a valid column.
  if (!model || !width || col < 0 || col > model->Cols()) return FALSE;
  *width = model->ColWidth(col);
  return TRUE;
}

BOOL GridSetColWidthInPixels(HWND grid, int col, int pixels) {
  GridModel* model = ModelFor(grid);
  return model && model->SetColWidthPixels(col, pixels);
}

BOOL GridGetColWidthInPixels(HWND grid, int col, int* pixels) {
  GridModel* model = ModelFor(grid);
  if (!model || !pixels || col < 0 || col > model->Cols()) return FALSE;
  *pixels = model->ColWidthPixels(col);
  return TRUE;
}

BOOL GridGetRowHeightPixels(HWND grid, int row, int* pixels) {
  GridModel* model = ModelFor(grid);
  if (!model || !pixels || row < 0 || row > model->Rows()) return FALSE;
  *pixels = model->RowHeightPixels();
  return TRUE;
}

int GridHeightOfWholeRows(HWND grid, int available) {
  constexpr int SCROLL_BAR_ALLOWANCE = 17;
  int rowHeight = 0;
  // Row 0 exists even in a sheet without data rows, so this fails only when there is no grid;
  // rowHeight then stays 0, the loop does not run and the result is the allowance alone.
  GridGetRowHeightPixels(grid, 0, &rowHeight);
  // The total must stay below the available height, not equal it. With rows of 16 pixels and 100
  // available, five rows give 5 * 16 + 17 = 97; with exactly 97 available only four fit, giving
  // 81.
  int rows = 0;
  while (rowHeight > 0 && (rows + 1) * rowHeight + SCROLL_BAR_ALLOWANCE < available) ++rows;
  return rows * rowHeight + SCROLL_BAR_ALLOWANCE;
}

BOOL GridGetTextExtent(HWND grid, int col, int row, double* width, double* height) {
  GridModel* model = ModelFor(grid);
  if (!model || !width || !height || !model->Contains(col, row)) return FALSE;
  model->TextExtent(col, row, *width, *height);
  return TRUE;
}

BOOL GridGetColTextExtent(HWND grid, int col, double* width) {
  GridModel* model = ModelFor(grid);
  if (!model || !width || col < 0 || col > model->Cols()) return FALSE;
  *width = 0;
  // Starts at row 0 so that the column's header counts as well. The widest cell wins, in grid
  // units, ready to be passed to GridSetColWidth.
  for (int r = 0; r <= model->Rows(); ++r) {
    double cellWidth = 0, cellHeight = 0;
    model->TextExtent(col, r, cellWidth, cellHeight);
    if (cellWidth > *width) *width = cellWidth;
  }
  return TRUE;
}

// ---- active cell and editing ----------------------------------------------------------------------------------

BOOL GridGetActiveCell(HWND grid, int* col, int* row) {
  GridModel* model = ModelFor(grid);
  // The position is written even when the result is FALSE: after the sheet has shrunk it can name
  // a cell that is gone, so callers must test the result before using it.
  if (!model || !col || !row) return FALSE;
  *col = model->ActiveCol();
  *row = model->ActiveRow();
  return model->HasActiveCell();
}

BOOL GridSetActiveCell(HWND grid, int col, int row) {
  GridModel* model = ModelFor(grid);
  return model && model->SetActiveCell(col, row);
}

BOOL GridGetEditMode(HWND grid) {
  GridModel* model = ModelFor(grid);
  return model && model->Editing();
}

BOOL GridSetEditMode(HWND grid, BOOL on) {
  GridModel* model = ModelFor(grid);
  // FALSE when asked to start an edit with no active cell or on a read-only one. No message goes
  // to the parent, unlike when the control ends an edit.
  return model && model->SetEditing(on != FALSE);
}

// ---- options ----------------------------------------------------------------------------------------------------

BOOL GridSetSwitch(HWND grid, int value) {
  GridModel* model = ModelFor(grid);
  if (!model) return FALSE;
  model->options.setupSwitch = value;
  return TRUE;
}

BOOL GridSetBoolOption(HWND grid, int option, BOOL on) {
  GridModel* model = ModelFor(grid);
  if (!model) return FALSE;
  model->options.flags[option] = on != FALSE;
  return TRUE;
}

BOOL GridGetBoolOption(HWND grid, int option) {
  GridModel* model = ModelFor(grid);
  if (!model) return FALSE;
  // Looked up with find, because operator[] would add an entry for each option merely asked about.
  // An option that was never set reads as FALSE.
  auto found = model->options.flags.find(option);
  return found != model->options.flags.end() && found->second;
}

BOOL GridSetColMode(HWND grid, int col, int mode) {
  GridModel* model = ModelFor(grid);
  // A mode for all columns is stored under its own key and does not replace modes set for single
  // columns. The keys are plain numbers that do not move when columns are inserted or deleted.
  if (!model || col < GRID_ALL_COLS || col > model->Cols()) return FALSE;
  model->options.colModes[col] = mode;
  return TRUE;
}

BOOL GridSetRowMode(HWND grid, int row, int mode) {
  GridModel* model = ModelFor(grid);
  if (!model || row < GRID_ALL_ROWS || row > model->Rows()) return FALSE;
  model->options.rowModes[row] = mode;
  return TRUE;
}

// ---- printing ---------------------------------------------------------------------------------------------------

BOOL GridPrintRange(HWND grid, const char* jobName) {
  GridModel* model = ModelFor(grid);
  if (!model) return FALSE;
  // Adds a job to the model's printJobs with the text the sheet has now; a null name becomes an
  // empty one.
  model->Print(jobName ? jobName : "");
  return TRUE;
}
