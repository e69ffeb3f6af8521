// The shape of a filled Preview/Edit Values grid: the standard columns
// first, the rows by point identifier, every column as wide as its texts.
// PT_ID ends in column 1 and GIS_KEY in column 2 whenever the grid has them,
// which the locks and the save rely on.
#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>

#include "dbutil/preview_grid.h"

const char* const STANDARD_GPS_FIELDS[20] = {"PT_ID",
                                             "GIS_KEY",
                                             "NORTHING",
                                             "EASTING",
                                             "ELEVATION",
                                             "DESCRIPTION",
                                             "NOTES",
                                             "LATITUDE",
                                             "LONGITUDE",
                                             "RAW_ELEV",
                                             "PDOP",
                                             "SATELLITE",
                                             "HRMS_CEP",
                                             "VRMS_SEP",
                                             "RTK_CONDITION",
                                             "ROD_HEIGHT",
                                             "STATE_PLANE_NORTH",
                                             "STATE_PLANE_EAST",
                                             "DATE",
                                             "TIME"};

namespace {

// Keys at or above these are never picked: they stay behind all others.
constexpr long NUMERIC_SORT_LIMIT = 1000000000L;
const std::string TEXT_SORT_LIMIT(38, 'M');

constexpr double LABEL_WIDTH = 7;
const char* const HEADER_MARGIN = "  ";

bool AllDigits(const CString& text) { return text.SpanIncluding("0123456789").GetLength() == text.GetLength(); }

}  // namespace

void CPreviewEditValuesDlg::ArrangeStandardColumns() {
  const int rows = GridGetMaxRows(gridWindow);
  const int cols = GridGetMaxCols(gridWindow);
  int position = 0;
  for (const char* name : STANDARD_GPS_FIELDS) {
    for (int col = 1; col <= cols; ++col) {
      if (Header(col) != name) continue;
      ++position;
      SwapColumns(position, col, rows, col);
      break;
    }
  }
}

void CPreviewEditValuesDlg::SwapColumns(int destination, int found, int rows, int source) {
  if (destination == source || found == 0) return;
  GridSwapRange(gridWindow, source, 0, source, rows, destination, 0);
}

// Sorts the rows (feature mode: the row pairs, a note above its stored row)
// by the text of column 1: numerically when every such text is digits
// only, else byte-wise. Keys at or above the limits count as equal to the
// limit, so they go behind all others. Equal keys keep their order. Column 0,
// the row labels, stays.
void CPreviewEditValuesDlg::SortRowsByPointId() {
  const int rows = GridGetMaxRows(gridWindow);
  const int cols = GridGetMaxCols(gridWindow);
  if (rows <= 1 || cols < 1) return;
  const int step = previewMode == PREVIEW_FEATURE ? 2 : 1;
  const int groups = (rows + step - 1) / step;
  std::vector<std::string> keys(static_cast<size_t>(groups));
  bool numeric = true;
  for (int row = 1; row <= rows; ++row) {
    const CString key = GridGetText(gridWindow, 1, row);
    numeric = numeric && AllDigits(key);
    if ((row - 1) % step == 0) keys[static_cast<size_t>((row - 1) / step)] = key.str();
  }
  std::vector<long> numbers(keys.size());
  for (size_t g = 0; g < keys.size() && numeric; ++g) {
    const std::string& key = keys[g];
    numbers[g] =
        key.size() > 10 ? NUMERIC_SORT_LIMIT : std::min(std::strtol(key.c_str(), nullptr, 10), NUMERIC_SORT_LIMIT);
  }
  for (std::string& key : keys)
    if (key >= TEXT_SORT_LIMIT) key = TEXT_SORT_LIMIT;
  std::vector<int> order(keys.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const auto i = static_cast<size_t>(a), j = static_cast<size_t>(b);
    return numeric ? numbers[i] < numbers[j] : keys[i] < keys[j];
  });
  // Brings each group to its place with one exchange at most.
  std::vector<int> at(order.size()), where(order.size());
  std::iota(at.begin(), at.end(), 0);
  std::iota(where.begin(), where.end(), 0);
  for (int place = 0; place < groups; ++place) {
    const int from = where[static_cast<size_t>(order[static_cast<size_t>(place)])];
    if (from == place) continue;
    const int top = 1 + place * step, other = 1 + from * step;
    GridSwapRange(gridWindow, 1, other, cols, other + step - 1, 1, top);
    std::swap(at[static_cast<size_t>(place)], at[static_cast<size_t>(from)]);
    where[static_cast<size_t>(at[static_cast<size_t>(place)])] = place;
    where[static_cast<size_t>(at[static_cast<size_t>(from)])] = from;
  }
}

// Each column as wide as the widest of its texts and of its header with two
// blanks each side.
void CPreviewEditValuesDlg::FitColumnWidths() {
  GridSetColWidth(gridWindow, 0, LABEL_WIDTH);
  const int rows = GridGetMaxRows(gridWindow);
  const int cols = GridGetMaxCols(gridWindow);
  if (rows < 1) return;
  for (int col = 1; col <= cols; ++col) {
    const CString kept = GridGetText(gridWindow, col, 1);
    GridSetText(gridWindow, col, 1, HEADER_MARGIN + Header(col) + HEADER_MARGIN);
    double width = 0, height = 0;
    GridGetTextExtent(gridWindow, col, 1, &width, &height);
    GridSetText(gridWindow, col, 1, kept);
    for (int row = 1; row <= rows; ++row) {
      // An empty cell needs less than the header's blanks alone.
      if (GridGetText(gridWindow, col, row).IsEmpty()) continue;
      double needed = 0;
      GridGetTextExtent(gridWindow, col, row, &needed, &height);
      width = std::max(width, needed);
    }
    GridSetColWidth(gridWindow, col, width);
  }
}
