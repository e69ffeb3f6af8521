// The state of one grid: its cells, sizes, colours, active cell and editing.
// The operations of grid/grid.h change it; UI drivers read it to show the
// grid. It raises no notifications itself: the control does (grid/gridctrl.h).
#pragma once

#include <map>
#include <vector>

#include "grid/grid.h"

// Pixels each side of a cell's text, in the widths the grid measures.
inline constexpr int GRID_CELL_PADDING = 2;

struct GridCell {
  CString text;
  GridCellType type;
  int comboIndex = -1;  // the chosen item of a combo cell, -1 when its text is no item
  COLORREF background = GRID_DEFAULT_COLOR;
  COLORREF foreground = GRID_DEFAULT_COLOR;
  CFont* font = nullptr;  // null: the grid's font
  long data = 0;          // the caller's own number for the cell; travels with it in swaps and moves
};

// The options callers set; kept for them to read back, the grid works the same.
struct GridOptions {
  int setupSwitch = 0;
  std::map<int, bool> flags;
  std::map<int, int> colModes;  // by column, -1 for all
  std::map<int, int> rowModes;  // by row, -1 for all
};

struct GridPrintJob {
  CString name;
  std::vector<std::vector<CString>> texts;  // rows 0..count, columns 0..count
};

class GridModel {
 public:
  GridModel();

  // ---- size -------------------------------------------------------------------------------
  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  bool SetCols(int count);
  bool SetRows(int count);
  bool InsertRow(int row);
  bool DeleteRow(int row);
  bool InsertCol(int col);
  bool DeleteCol(int col);
  bool RemoveRows(int firstRow, int lastRow);
  // A cell of the sheet, headers and row labels included.
  bool Contains(int col, int row) const { return col >= 0 && row >= 0 && col <= cols_ && row <= rows_; }
  // For a cell that Contains.
  const GridCell& Cell(int col, int row) const { return cells_[row][col]; }

  // ---- cells ----------------------------------------------------------------------------------
  // False for a cell outside the sheet. SetText on a check box stores "1" or "0".
  bool SetText(int col, int row, const CString& text);
  bool SetValue(int col, int row, const CString& value);
  CString Value(int col, int row) const;
  bool SetType(int col, int row, const GridCellType& type);
  bool SetColors(int col, int row, COLORREF background, COLORREF foreground);
  bool SetCellFont(int col, int row, CFont* font);
  bool SetData(int col, int row, long data);
  bool SwapBlocks(int col, int row, int col2, int row2, int destCol, int destRow);
  bool MoveBlock(int col, int row, int col2, int row2, int destCol, int destRow);

  // The range (col, row)-(col2, row2) with -1 standing for all; false when it
  // leaves the sheet. `each` gets every cell of it.
  template <class F>
  bool ForRange(int col, int row, int col2, int row2, F each);

  // ---- looks -------------------------------------------------------------------------------------
  CFont* Font() const { return font_; }
  void SetFont(CFont* font) { font_ = font; }
  COLORREF HeaderBackground() const { return headerBackground_; }
  COLORREF HeaderForeground() const { return headerForeground_; }
  void SetHeaderColors(COLORREF background, COLORREF foreground);
  // The row-label column is shown only once a row has a label to show.
  bool HasRowLabels() const;
  // One grid unit in pixels: the width of a character of the grid's font.
  int UnitPixels() const;
  double ColWidth(int col) const { return widths_[col]; }  // grid units; col 0 to Cols()
  int ColWidthPixels(int col) const;
  bool SetColWidth(int col, double units);
  bool SetColWidthPixels(int col, int pixels);
  int RowHeightPixels() const;
  // The width in grid units and height in pixels that a cell's text needs.
  void TextExtent(int col, int row, double& width, double& height) const;

  // ---- active cell, editing, notified cell --------------------------------------------------------
  int ActiveCol() const { return activeCol_; }
  int ActiveRow() const { return activeRow_; }
  bool HasActiveCell() const;
  bool SetActiveCell(int col, int row);  // a data cell; ends editing
  bool Editing() const { return editing_; }
  bool SetEditing(bool on);  // only on an editable active cell
  // A data cell a person can change: every kind but read-only text.
  bool Editable(int col, int row) const;
  int NotifiedCol() const { return notifiedCol_; }
  int NotifiedRow() const { return notifiedRow_; }
  void SetNotifiedCell(int col, int row) {
    notifiedCol_ = col;
    notifiedRow_ = row;
  }

  // ---- options and printing ------------------------------------------------------------------------
  GridOptions options;
  std::vector<GridPrintJob> printJobs;
  void Print(const CString& jobName);

 private:
  GridCell& At(int col, int row) { return cells_[row][col]; }
  void EnsureStorage();
  void FollowComboText(GridCell& cell);
  static void ClearCell(GridCell& cell);

  int cols_ = 0;
  int rows_ = 0;
  // At least rows_ + 1 rows of at least cols_ + 1 cells: an insert pushes a
  // row (column) past the count, kept until the count is set.
  std::vector<std::vector<GridCell>> cells_;
  std::vector<double> widths_;
  int activeCol_ = 1;
  int activeRow_ = 1;
  bool editing_ = false;
  int notifiedCol_ = 0;
  int notifiedRow_ = 0;
  CFont* font_ = nullptr;
  COLORREF headerBackground_ = GRID_DEFAULT_COLOR;
  COLORREF headerForeground_ = GRID_DEFAULT_COLOR;
};

template <class F>
bool GridModel::ForRange(int col, int row, int col2, int row2, F each) {
  int firstCol = col == -1 ? 1 : col;
  int lastCol = col == -1 ? cols_ : (col2 == -1 ? cols_ : col2);
  int firstRow = row == -1 ? 1 : row;
  int lastRow = row == -1 ? rows_ : (row2 == -1 ? rows_ : row2);
  if (firstCol > lastCol || firstRow > lastRow) return col == -1 || row == -1;  // an empty "all"
  if (!Contains(firstCol, firstRow) || !Contains(lastCol, lastRow)) return false;
  for (int r = firstRow; r <= lastRow; ++r)
    for (int c = firstCol; c <= lastCol; ++c) each(c, r);
  return true;
}
