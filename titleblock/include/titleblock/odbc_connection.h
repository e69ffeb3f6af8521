// A small connection to one ODBC data source for the title-block links: one
// statement at a time, its rows walked with Fetch, cells handed out as text
// with a cache per row, errors shown to the user in the "Error" box.
//
// A data source is named (SQLConnect with no user and no password) or given
// as a connect text ("DSN=...;..."). The two sources of the title-block links,
// kgis_connect_dbf and kgis_connect_xls, are served by this library's own
// table sources: the connect text's DBQ names the file (see
// LinkFileConnectText), else the registered source's DBQ (Excel) or
// DefaultDir (dBASE, one table per file of the folder). Every other source
// goes through the unixODBC driver manager.
//
// Codes are ODBC return codes: 0 success, 1 success with information, 100 no
// more rows, negative values failures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mfc/cstring.h"

// The C types that ColumnCType answers.
constexpr int ODBC_C_CHAR = 1;
constexpr int ODBC_C_LONG = 4;
constexpr int ODBC_C_SHORT = 5;
constexpr int ODBC_C_FLOAT = 7;
constexpr int ODBC_C_DOUBLE = 8;
constexpr int ODBC_C_DEFAULT = 99;  // long binary columns, which callers leave out

constexpr int ODBC_CELL_LIMIT = 8191;  // longer cells are cut

struct OdbcColumnValue {
  CString value;
  short column;  // 1-based
};

class COdbcConnection {
 public:
  // Connects at once; a failure shows at the first ExecDirect.
  explicit COdbcConnection(std::string dataSource);
  ~COdbcConnection();
  COdbcConnection(const COdbcConnection&) = delete;
  COdbcConnection& operator=(const COdbcConnection&) = delete;

  // With a login time-out of 5 seconds. A failed connection is silent and
  // leaves no statement.
  int Connect(const std::string& dataSource);
  // Replaces the statement and its rows; any code but 0 and 1 is shown.
  int ExecDirect(const char* sql);
  // 0, with the error shown, when there is no result.
  int ColumnCount();
  // Without trailing white space.
  CString ColumnName(int column);
  // ODBC_C_CHAR for a column already read in this row, else the C type of the
  // column's SQL type: long binary ODBC_C_DEFAULT, integer ODBC_C_LONG, small
  // integer ODBC_C_SHORT, float and double ODBC_C_DOUBLE, real ODBC_C_FLOAT,
  // anything else ODBC_C_CHAR.
  int ColumnCType(int column);
  // The next row; 100 after the last one, shown only when it is a failure.
  int Fetch();
  // The cell of the current row as text without trailing white space; a null
  // or empty cell gives the empty text. Asked twice, the cell is read once.
  CString GetData(int column);
  // The pending error's message in the "Error" box; nothing when none is
  // pending.
  void ShowError();

  // The last statement given to ExecDirect (empty before the first).
  const std::string& LastSql() const { return lastSql_; }

  struct FileSource;  // a table source of this library

 private:
  void ResetStatement();
  void ClearColumnCache() { columnCache_.clear(); }
  int FindCachedColumn(int column) const;
  void AddCachedValue(int column, const CString& value);
  int ConnectToFile(const std::string& dataSource, const std::string& connectText);
  int Fail(const std::string& message);  // a pending error of the table source

  std::string lastSql_;
  std::string errorText_;  // the table source's pending error
  void* environment_ = nullptr;
  void* connection_ = nullptr;
  void* statement_ = nullptr;
  std::vector<OdbcColumnValue> columnCache_;
  std::unique_ptr<FileSource> file_;
  bool connected_ = false;
};

// "SELECT * FROM " and the table name quoted in brackets; false, with the
// message "Invalid table name: ..." shown, for a name that cannot be one
// (empty, longer than 64 characters, holding a control character or a
// bracket, quote or backquote).
bool SelectAllStatement(const CString& table, CString& sql);
