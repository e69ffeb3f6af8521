/*
 * Keeps a grid's cells, widths, active cell and edit state consistent while its size and content
 * change. Cells are stored by row and then column, with headers in row 0 and row labels in column
 * 0, so the storage is one larger than the counts each way. Operations check their arguments
 * before changing anything and return false when they refuse. Those that move cells also end
 * editing, and EnsureStorage refills what a deletion leaves short. Widths are kept in units of the
 * grid font's character width and become pixels through the UI driver's text measuring.
 */
#include "grid/gridmodel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "mfc/uidriver.h"

namespace {

constexpr double DEFAULT_COL_WIDTH = 8.0;
constexpr double DEFAULT_LABEL_WIDTH = 4.0;
constexpr int CELL_PADDING = GRID_CELL_PADDING;
constexpr int CHECK_BOX_PIXELS = 16;  // the box beside a check box's caption
const char* const DEFAULT_FACE = "MS Sans Serif";
constexpr int DEFAULT_POINTS = 8;

std::vector<GridCell> EmptyRow(int cols) { return std::vector<GridCell>(static_cast<size_t>(cols) + 1); }

CSize Measure(const CFont* font, const CString& text) {
  LOGFONT description;
  // No font, or one not yet created, is measured with the default face and size, so sizes are
  // available before a font is set.
  if (!font || !font->IsCreated() || !font->GetLogFont(&description)) {
    return AfxGetUiDriver().TextExtent(DEFAULT_FACE, DEFAULT_POINTS, text);
  }
  return AfxGetUiDriver().FontTextExtent(description, text);
}

bool ParseIndex(const CString& text, int& index) {
  // strtol would read an empty text as 0 and so choose the first item.
  if (text.IsEmpty()) return false;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  // The whole text must be the number, so "12x" is refused. The upper limit matters where long is
  // wider than int, as the cast would otherwise change the value.
  if (*end != '\0' || value < 0 || value > 0x7fffffff) return false;
  index = static_cast<int>(value);
  return true;
}

// Anything but "1" counts as off, including "" and "yes".
CString CheckState(const CString& text) { return text == "1" ? CString("1") : CString("0"); }

}  // namespace

// A new grid has two columns and no data rows, so only the header row exists: the corner and two
// headers.
GridModel::GridModel() : cols_(2) { EnsureStorage(); }

// Only ever grows the storage. Cutting it to the counts here would lose the row or column that an
// insert has pushed past the end.
void GridModel::EnsureStorage() {
  if (cells_.size() < static_cast<size_t>(rows_) + 1) cells_.resize(static_cast<size_t>(rows_) + 1);
  for (auto& row : cells_) {
    if (row.size() < static_cast<size_t>(cols_) + 1) row.resize(static_cast<size_t>(cols_) + 1);
  }
  if (widths_.empty()) widths_.push_back(DEFAULT_LABEL_WIDTH);
  if (widths_.size() < static_cast<size_t>(cols_) + 1)
    widths_.resize(static_cast<size_t>(cols_) + 1, DEFAULT_COL_WIDTH);
}

// ---- size ------------------------------------------------------------------------------------------

bool GridModel::SetCols(int count) {
  if (count < 0) return false;
  cols_ = count;
  for (auto& row : cells_) row.resize(static_cast<size_t>(count) + 1);
  widths_.resize(static_cast<size_t>(count) + 1, DEFAULT_COL_WIDTH);
  EnsureStorage();
  // The active position is kept even when it falls outside, so it is valid again once the sheet
  // grows back.
  if (!HasActiveCell()) editing_ = false;
  return true;
}

bool GridModel::SetRows(int count) {
  if (count < 0) return false;
  rows_ = count;
  // A row that an insert pushed past the end shows again if the count rises, and is cut off here
  // otherwise. New rows come without cells, which EnsureStorage then adds.
  cells_.resize(static_cast<size_t>(count) + 1);
  EnsureStorage();
  if (!HasActiveCell()) editing_ = false;
  return true;
}

bool GridModel::InsertRow(int row) {
  if (row < 1 || row > rows_ + 1) return false;
  // With 5 rows, an insert at 2 makes the old row 5 row 6 in storage, outside the sheet until
  // SetRows(6).
  cells_.insert(cells_.begin() + row, EmptyRow(cols_));
  editing_ = false;
  return true;
}

bool GridModel::DeleteRow(int row) {
  if (row < 1 || row > rows_) return false;
  // With 5 rows, deleting row 2 moves rows 3 to 5 up to 2 to 4. Row 5 is then a blank one, or the
  // row an earlier insert had pushed out.
  cells_.erase(cells_.begin() + row);
  EnsureStorage();
  editing_ = false;
  return true;
}

bool GridModel::InsertCol(int col) {
  if (col < 1 || col > cols_ + 1) return false;
  for (auto& row : cells_) row.insert(row.begin() + col, GridCell());
  // The widths shift along with the cells, so each column keeps its own.
  widths_.insert(widths_.begin() + col, DEFAULT_COL_WIDTH);
  editing_ = false;
  return true;
}

bool GridModel::DeleteCol(int col) {
  if (col < 1 || col > cols_) return false;
  for (auto& row : cells_) row.erase(row.begin() + col);
  widths_.erase(widths_.begin() + col);
  EnsureStorage();
  editing_ = false;
  return true;
}

bool GridModel::RemoveRows(int firstRow, int lastRow) {
  if (firstRow < 0 || lastRow < 0) return false;
  // The header row is not removed: 0 to 3 removes rows 1 to 3. A last row past the end is cut to
  // the count, and a range with nothing left succeeds.
  firstRow = std::max(firstRow, 1);
  lastRow = std::min(lastRow, rows_);
  if (firstRow > lastRow) return true;
  cells_.erase(cells_.begin() + firstRow, cells_.begin() + lastRow + 1);
  // Unlike DeleteRow this lowers the count: removing rows 3 to 5 of 10 leaves 7.
  rows_ -= lastRow - firstRow + 1;
  EnsureStorage();
  if (!HasActiveCell()) editing_ = false;
  return true;
}

// ---- cells ---------------------------------------------------------------------------------------------

void GridModel::FollowComboText(GridCell& cell) {
  const auto& items = cell.type.items;
  // The first match counts when items repeat.
  auto found = std::find(items.begin(), items.end(), cell.text);
  cell.comboIndex = found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

void GridModel::ClearCell(GridCell& cell) { cell = GridCell(); }

bool GridModel::SetText(int col, int row, const CString& text) {
  if (!Contains(col, row)) return false;
  GridCell& cell = At(col, row);
  cell.text = cell.type.kind == GRID_KIND_CHECKBOX ? CheckState(text) : text;
  if (cell.type.kind == GRID_KIND_COMBO) FollowComboText(cell);
  return true;
}

bool GridModel::SetValue(int col, int row, const CString& value) {
  if (!Contains(col, row)) return false;
  GridCell& cell = At(col, row);
  if (cell.type.kind == GRID_KIND_COMBO) {
    int index = 0;
    // A value that is no valid item number is refused, and the cell keeps its text and item.
    if (!ParseIndex(value, index) || index >= cell.type.ItemCount()) return false;
    cell.text = cell.type.items[static_cast<size_t>(index)];
    // Set directly and not through FollowComboText, which would find the wrong one of two equal
    // items: with A, B, A, value 2 stays 2 and does not become 0.
    cell.comboIndex = index;
    return true;
  }
  return SetText(col, row, value);
}

CString GridModel::Value(int col, int row) const {
  if (!Contains(col, row)) return CString();
  const GridCell& cell = Cell(col, row);
  if (cell.type.kind != GRID_KIND_COMBO) return cell.text;
  return cell.comboIndex < 0 ? CString() : CString(std::to_string(cell.comboIndex));
}

bool GridModel::SetType(int col, int row, const GridCellType& type) {
  if (!Contains(col, row)) return false;
  GridCell& cell = At(col, row);
  cell.type = type;
  if (type.kind == GRID_KIND_CHECKBOX) cell.text = CheckState(cell.text);
  // The old number belonged to the old items. The text stays, and a combo looks it up among the
  // new ones.
  cell.comboIndex = -1;
  if (type.kind == GRID_KIND_COMBO) FollowComboText(cell);
  // Making the cell under edit read-only ends the edit.
  if (editing_ && col == activeCol_ && row == activeRow_ && !Editable(col, row)) editing_ = false;
  return true;
}

bool GridModel::SetColors(int col, int row, COLORREF background, COLORREF foreground) {
  if (!Contains(col, row)) return false;
  At(col, row).background = background;
  At(col, row).foreground = foreground;
  return true;
}

bool GridModel::SetCellFont(int col, int row, CFont* font) {
  if (!Contains(col, row)) return false;
  At(col, row).font = font;
  return true;
}

bool GridModel::SetData(int col, int row, long data) {
  if (!Contains(col, row)) return false;
  At(col, row).data = data;
  return true;
}

namespace {

struct Block {
  int col, row, cols, rows;
  bool Overlaps(const Block& other) const {
    // The far edges are exclusive, so blocks that only touch do not overlap: columns 1 to 2 and 3
    // to 4 give 1 < 5 but not 3 < 3.
    return col < other.col + other.cols && other.col < col + cols && row < other.row + other.rows &&
           other.row < row + rows;
  }
};

}  // namespace

bool GridModel::SwapBlocks(int col, int row, int col2, int row2, int destCol, int destRow) {
  Block source{col, row, col2 - col + 1, row2 - row + 1};
  Block dest{destCol, destRow, source.cols, source.rows};
  if (source.cols < 1 || source.rows < 1) return false;
  if (!Contains(col, row) || !Contains(col2, row2) || !Contains(destCol, destRow) ||
      !Contains(destCol + source.cols - 1, destRow + source.rows - 1))
    return false;
  if (col == destCol && row == destRow) return true;  // a block traded with itself
  // In an overlap some cells would be swapped twice and neither block would arrive whole.
  if (source.Overlaps(dest)) return false;
  // Whole cells trade places, with type, colours, font and data; column widths stay.
  for (int r = 0; r < source.rows; ++r)
    for (int c = 0; c < source.cols; ++c) std::swap(At(col + c, row + r), At(destCol + c, destRow + r));
  editing_ = false;
  return true;
}

bool GridModel::MoveBlock(int col, int row, int col2, int row2, int destCol, int destRow) {
  int cols = col2 - col + 1;
  int rows = row2 - row + 1;
  if (cols < 1 || rows < 1) return false;
  if (!Contains(col, row) || !Contains(col2, row2) || !Contains(destCol, destRow) ||
      !Contains(destCol + cols - 1, destRow + rows - 1))
    return false;
  // Every cell is lifted out before any is put down, so the blocks may overlap: moving rows 1 to 3
  // down by one fills rows 2 to 4 and leaves row 1 blank.
  std::vector<GridCell> moved;
  moved.reserve(static_cast<size_t>(cols) * static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      moved.push_back(std::move(At(col + c, row + r)));
      // A moved-from cell keeps its plain fields, such as colours and data, so it is reset
      // explicitly.
      ClearCell(At(col + c, row + r));
    }
  size_t next = 0;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) At(destCol + c, destRow + r) = std::move(moved[next++]);
  editing_ = false;
  return true;
}

// ---- looks ------------------------------------------------------------------------------------------------

void GridModel::SetHeaderColors(COLORREF background, COLORREF foreground) {
  if (background != GRID_DEFAULT_COLOR) headerBackground_ = background;
  if (foreground != GRID_DEFAULT_COLOR) headerForeground_ = foreground;
}

bool GridModel::HasRowLabels() const {
  // Starts at 1, so text in the corner cell alone does not show the label column.
  for (int row = 1; row <= rows_; ++row) {
    if (!Cell(0, row).text.IsEmpty()) return true;
  }
  return false;
}

// At least 1, because widths are divided by it.
int GridModel::UnitPixels() const { return std::max(1, static_cast<int>(Measure(font_, "0").cx)); }

int GridModel::ColWidthPixels(int col) const {
  return static_cast<int>(std::lround(widths_[static_cast<size_t>(col)] * UnitPixels()));
}

bool GridModel::SetColWidth(int col, double units) {
  // The isfinite test is needed for NaN, which passes the comparison with 0.
  if (units < 0 || !std::isfinite(units)) return false;
  if (col == -1) {
    // All columns, but not the row labels in column 0 and not a column pushed past the count.
    std::fill(widths_.begin() + 1, widths_.begin() + cols_ + 1, units);
    return true;
  }
  if (col < 0 || col > cols_) return false;
  widths_[static_cast<size_t>(col)] = units;
  return true;
}

bool GridModel::SetColWidthPixels(int col, int pixels) {
  if (pixels < 0) return false;
  // With a unit of 6 pixels, 50 pixels are stored as 8.33 units, which ColWidthPixels rounds back
  // to 50.
  return SetColWidth(col, static_cast<double>(pixels) / UnitPixels());
}

// The sample has a capital and a descender to cover the full height of a line. Fonts of single
// cells do not count, so all rows are equally high.
int GridModel::RowHeightPixels() const { return static_cast<int>(Measure(font_, "Xg").cy) + 2 * CELL_PADDING; }

void GridModel::TextExtent(int col, int row, double& width, double& height) const {
  const GridCell& cell = Cell(col, row);
  CFont* font = cell.font ? cell.font : font_;
  bool checkBox = cell.type.kind == GRID_KIND_CHECKBOX;
  // A check box shows its caption, while its text is only the state "1" or "0".
  CSize size = Measure(font, checkBox ? cell.type.caption : cell.text);
  int pixels = static_cast<int>(size.cx) + 2 * CELL_PADDING + (checkBox ? CHECK_BOX_PIXELS : 0);
  // The unit is the grid font's even when the cell has its own font, because column widths are
  // kept in it. A caption of 40 pixels needs 40 + 4 + 16 = 60, or 10 units of 6 pixels.
  width = static_cast<double>(pixels) / UnitPixels();
  height = static_cast<double>(size.cy + 2 * CELL_PADDING);
}

// ---- active cell and editing -----------------------------------------------------------------------

bool GridModel::HasActiveCell() const {
  return activeCol_ >= 1 && activeCol_ <= cols_ && activeRow_ >= 1 && activeRow_ <= rows_;
}

bool GridModel::SetActiveCell(int col, int row) {
  if (col < 1 || col > cols_ || row < 1 || row > rows_) return false;
  activeCol_ = col;
  activeRow_ = row;
  editing_ = false;
  return true;
}

bool GridModel::Editable(int col, int row) const {
  // Contains must come before Cell, which does not check its indexes.
  return col >= 1 && row >= 1 && Contains(col, row) && Cell(col, row).type.kind != GRID_KIND_STATIC;
}

bool GridModel::SetEditing(bool on) {
  // Only starting an edit has conditions; ending one succeeds even when the active cell is gone.
  if (on && !(HasActiveCell() && Editable(activeCol_, activeRow_))) return false;
  editing_ = on;
  return true;
}

// ---- printing ------------------------------------------------------------------------------------------

void GridModel::Print(const CString& jobName) {
  // The job holds copies of the texts, headers and row labels included, so later changes to the
  // sheet do not reach it.
  GridPrintJob job{jobName, {}};
  for (int r = 0; r <= rows_; ++r) {
    std::vector<CString> line;
    for (int c = 0; c <= cols_; ++c) line.push_back(Cell(c, r).text);
    job.texts.push_back(std::move(line));
  }
  printJobs.push_back(std::move(job));
}
