// Excel workbooks (BIFF .xls) through freexl: a worksheet as a table whose
// first row names the columns.
#include <freexl.h>

#include <cstdio>

#include "link_tables.h"
#include "titleblock/odbc_data_sources.h"

namespace {

// Owns one freexl handle, so the early returns of ReadExcelTable close the workbook without code
// of their own. Copying is deleted because two owners would close the same handle twice.
class Workbook {
 public:
  explicit Workbook(const std::string& path) {
    // A failed open is recorded as a null handle, which ReadExcelTable tests through get() and the
    // destructor skips.
    if (freexl_open(path.c_str(), &handle_) != FREEXL_OK) handle_ = nullptr;
  }
  ~Workbook() {
    if (handle_) freexl_close(handle_);
  }
  Workbook(const Workbook&) = delete;
  Workbook& operator=(const Workbook&) = delete;
  const void* get() const { return handle_; }

 private:
  const void* handle_ = nullptr;
};

// The worksheet index that `sheet` names, or -1.
int FindWorksheet(const Workbook& book, const std::string& path, const CString& sheet) {
  unsigned count = 0;
  if (freexl_get_info(book.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0) return -1;
  CString wanted = sheet;
  wanted.TrimRight('$');
  for (unsigned i = 0; i < count; ++i) {
    const char* name = nullptr;
    if (freexl_get_worksheet_name(book.get(), static_cast<unsigned short>(i), &name) == FREEXL_OK && name &&
        wanted.CompareNoCase(name) == 0)
      return static_cast<int>(i);
  }
  // The file title is tried after the sheet names: for parts.xls, "parts" gives sheet 0 unless
  // some sheet has that name itself. The untrimmed name is compared here, so "parts$" does not
  // match the title.
  return sheet.CompareNoCase(LinkFileTitle(path.c_str())) == 0 ? 0 : -1;
}

LinkTableCell CellText(const FreeXL_CellValue& cell) {
  char number[64];
  switch (cell.type) {
    case FREEXL_CELL_INT: std::snprintf(number, sizeof number, "%d", cell.value.int_value); return CString(number);
    case FREEXL_CELL_DOUBLE:
      // Fifteen significant digits hide binary rounding and add no trailing zeros: 0.1 gives "0.1"
      // and 3.0 gives "3".
      std::snprintf(number, sizeof number, "%.15g", cell.value.double_value);
      return CString(number);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return CString(cell.value.text_value ? cell.value.text_value : "");
    // Cells of other types count as null, which the table keeps apart from an empty text.
    default: return std::nullopt;
  }
}

short SqlTypeOf(unsigned char cellType) {
  switch (cellType) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE: return LINK_SQL_DOUBLE;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME: return LINK_SQL_TYPE_TIMESTAMP;
    default: return LINK_SQL_VARCHAR;
  }
}

}  // namespace

bool ReadExcelTable(const std::string& path, const CString& sheet, LinkTable& table, std::string& error) {
  Workbook book(path);
  if (!book.get()) {
    error = "Cannot open the Excel workbook " + path + ".";
    return false;
  }
  int index = FindWorksheet(book, path, sheet);
  unsigned rows = 0;
  unsigned short columns = 0;
  if (index < 0 || freexl_select_active_worksheet(book.get(), static_cast<unsigned short>(index)) != FREEXL_OK ||
      freexl_worksheet_dimensions(book.get(), &rows, &columns) != FREEXL_OK) {
    error = "The table '" + sheet.str() + "' does not exist in " + path + ".";
    return false;
  }
  // The caller's table is replaced once the sheet is known to exist; the failures above leave it
  // as it was.
  table = LinkTable();
  std::vector<FreeXL_CellValue> firstData(columns);
  for (unsigned short column = 0; column < columns; ++column) {
    FreeXL_CellValue name{};
    if (freexl_get_cell_value(book.get(), 0, column, &name) != FREEXL_OK) name.type = FREEXL_CELL_NULL;
    // With no data row, or an unreadable first cell, the type is set to null and SqlTypeOf makes
    // the column VARCHAR.
    if (rows < 2 || freexl_get_cell_value(book.get(), 1, column, &firstData[column]) != FREEXL_OK)
      firstData[column].type = FREEXL_CELL_NULL;
    CString heading = CellText(name).value_or(CString());
    // Column indexes count from 0 and the made-up names from 1, so a third column without a
    // heading becomes "F3".
    if (heading.IsEmpty()) heading.Format("F%d", column + 1);  // as the drivers name an unnamed column
    table.columns.push_back({heading, SqlTypeOf(firstData[column].type)});
  }
  // Row 0 was used for the headings. An unreadable cell is stored as null rather than skipped, so
  // a row has one cell per column and can be indexed by column position.
  for (unsigned row = 1; row < rows; ++row) {
    std::vector<LinkTableCell> cells;
    for (unsigned short column = 0; column < columns; ++column) {
      FreeXL_CellValue cell{};
      cells.push_back(freexl_get_cell_value(book.get(), row, column, &cell) == FREEXL_OK ? CellText(cell)
                                                                                         : std::nullopt);
    }
    table.rows.push_back(std::move(cells));
  }
  return true;
}
