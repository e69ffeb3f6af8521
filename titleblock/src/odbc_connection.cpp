/*
 * Runs a statement and reads its rows from one of two backends behind the same methods. Connect
 * chooses by data source name: the dBASE and Excel names get a FileSource that loads the table
 * into memory, and other names go to the ODBC driver manager. After ExecDirect the column methods
 * describe the result, Fetch moves to a row and GetData reads that row's cells as text. The cell
 * cache belongs to the current row, so ExecDirect and Fetch clear it. A set file_ selects the
 * memory backend throughout.
 */
#include "titleblock/odbc_connection.h"

#include <cctype>
#include <cstring>
#include <map>

#include "link_tables.h"
#include "titleblock/error_box.h"
#include "titleblock/odbc_data_sources.h"
#include "upper_case.h"

// After the framework's types: the ODBC headers define BOOL as a macro.
#include <sql.h>
#include <sqlext.h>

namespace {

constexpr SQLULEN LOGIN_TIMEOUT_SECONDS = 5;
// Longest error text shown, in characters; the diagnostic buffer adds one for the closing zero.
constexpr int MESSAGE_LIMIT = 511;

// The attributes of a connect text "KEY=value;KEY={value}", keys in upper
// case; "}}" inside braces stands for "}".
std::map<CString, std::string> ConnectAttributes(const std::string& text) {
  std::map<CString, std::string> attributes;
  size_t at = 0;
  while (at < text.size()) {
    size_t equals = text.find('=', at);
    if (equals == std::string::npos) break;
    CString key = CString(text.substr(at, equals - at)).Trim();
    std::string value;
    at = equals + 1;
    // Braces let a value contain ";", which would otherwise end it.
    if (at < text.size() && text[at] == '{') {
      for (++at; at < text.size(); ++at) {
        // A "}" with no second one after it closes the value; of a pair the first is skipped and
        // the second kept, so "{a}}b}" gives "a}b".
        if (text[at] == '}' && (at + 1 >= text.size() || text[at + 1] != '}')) break;
        if (text[at] == '}') ++at;
        value += text[at];
      }
      // Whatever stands between the closing brace and the next ";" is ignored.
      at = text.find(';', at);
    } else {
      size_t semicolon = text.find(';', at);
      value = text.substr(at, semicolon == std::string::npos ? std::string::npos : semicolon - at);
      at = semicolon;
    }
    // When a key is repeated, the last value wins.
    attributes[Upper(key)] = value;
    if (at == std::string::npos) break;
    ++at;
  }
  return attributes;
}

// The table of "SELECT * FROM table", the name bracketed, quoted or bare,
// with an optional ";" at the end.
bool ParseSelectAll(const std::string& sql, CString& table) {
  CString text = CString(sql).Trim();
  text.TrimRight(';');
  text.TrimRight();
  static const char* const words[] = {"SELECT", "*", "FROM"};
  int at = 0;
  for (const char* word : words) {
    while (at < text.GetLength() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    int length = static_cast<int>(std::strlen(word));
    if (text.Mid(at, length).CompareNoCase(word) != 0) return false;
    at += length;
    // SELECT and FROM must end at a space or at the end of the text, which refuses "SELECTED". The
    // star needs no space after it, so "SELECT *FROM parts" is accepted.
    if (std::strcmp(word, "*") != 0 && at < text.GetLength() && !std::isspace(static_cast<unsigned char>(text[at])))
      return false;
  }
  CString name = text.Mid(at).Trim();
  // The length test keeps a lone quote from counting as both the opening and the closing mark.
  if (name.GetLength() >= 2 &&
      ((name[0] == '[' && name.Right(1) == "]") || (name[0] == '"' && name.Right(1) == "\""))) {
    const char* close = name[0] == '[' ? "]" : "\"";
    table = name.Mid(1, name.GetLength() - 2);
    // Inside the marks a doubled closing mark stands for one: "[a]]b]" names the table a]b.
    table.Replace(CString(close) + close, close);
    return !table.IsEmpty();
  }
  table = name;
  // A bare name may not hold blanks, brackets or quotes, so "parts WHERE ID=1" is refused instead
  // of being taken as a table name.
  return !name.IsEmpty() && name.FindOneOf(" \t[]\"") < 0;
}

SQLHANDLE Handle(void* handle) { return static_cast<SQLHANDLE>(handle); }

}  // namespace

// One file served as tables: a dBASE table or folder of them, or a workbook.
struct COdbcConnection::FileSource {
  LinkDatabaseKind kind = LINK_DB_NONE;
  std::string file;    // the one file the connection names
  std::string folder;  // dBASE tables of a folder, when no file is named
  // True while `table` holds the result of the last statement; column lookups and Fetch depend on
  // it.
  bool executed = false;
  LinkTable table;
  // Is -1 before the first Fetch and the row count after the last row; values between are the
  // current row.
  long row = -1;

  // The table of the statement, read afresh; the reason when it cannot be.
  bool Execute(const CString& name, std::string& error) {
    // Cleared before the read, so a failed statement cannot leave an earlier result to be fetched.
    executed = false;
    row = -1;
    if (kind == LINK_DB_XLS) {
      if (!ReadExcelTable(file, name, table, error)) return false;
    } else {
      // A connection that names a file answers to that file's title alone: with C:\jobs\PARTS.DBF,
      // "parts" is accepted and "bolts" is refused. Without a file, the name is looked up in the
      // folder.
      std::string path = file.empty() ? FindDbaseTable(folder, name) : file;
      if (path.empty() || (!file.empty() && name.CompareNoCase(LinkFileTitle(file.c_str())) != 0)) {
        error = "The table '" + name.str() + "' does not exist.";
        return false;
      }
      if (!ReadDbaseTable(path, table, error)) return false;
    }
    executed = true;
    return true;
  }
  bool HasColumn(int column) const {
    return executed && column >= 1 && column <= static_cast<int>(table.columns.size());
  }
};

// The result code is not kept. After a failed connection neither file_ nor statement_ is set, so a
// later ExecDirect returns SQL_ERROR and shows the stored text or the connection's diagnostic.
COdbcConnection::COdbcConnection(std::string dataSource) { Connect(dataSource); }

// ODBC wants children released before their parents: the statement, then the disconnect, then the
// connection and last the environment. SQLDisconnect is valid only on a connection that was made.
COdbcConnection::~COdbcConnection() {
  if (statement_) SQLFreeHandle(SQL_HANDLE_STMT, Handle(statement_));
  if (connection_) {
    if (connected_) SQLDisconnect(Handle(connection_));
    SQLFreeHandle(SQL_HANDLE_DBC, Handle(connection_));
  }
  if (environment_) SQLFreeHandle(SQL_HANDLE_ENV, Handle(environment_));
}

// Stores the message without showing it and returns SQL_ERROR, so a caller can fail in one
// expression; ShowError displays the text later.
int COdbcConnection::Fail(const std::string& message) {
  errorText_ = message;
  return SQL_ERROR;
}

int COdbcConnection::ConnectToFile(const std::string& dataSource, const std::string& connectText) {
  if (!IsDataSourceRegistered(dataSource)) return Fail("Data source name not found: " + dataSource);
  auto attributes = ConnectAttributes(connectText);
  auto source = std::make_unique<FileSource>();
  source->kind = CString(dataSource).CompareNoCase(XLS_DATA_SOURCE) == 0 ? LINK_DB_XLS : LINK_DB_DBF;
  // The connect text outranks the registry. With a bare data source name the attributes are empty
  // and both values come from the registered key; registering a dBASE file writes no DBQ there, so
  // such a connection serves the folder.
  source->file = attributes.count("DBQ") ? attributes["DBQ"] : RegisteredDataSourceText(dataSource, "DBQ");
  source->folder =
      attributes.count("DEFAULTDIR") ? attributes["DEFAULTDIR"] : RegisteredDataSourceText(dataSource, "DefaultDir");
  // A workbook must be named, whereas a dBASE source can find its tables through the folder.
  if (source->file.empty() && source->kind == LINK_DB_XLS) return Fail("No workbook is named for " + dataSource);
  file_ = std::move(source);
  return SQL_SUCCESS;
}

int COdbcConnection::Connect(const std::string& dataSource) {
  // An "=" marks a connect text; anything else is a plain data source name. A text without DSN
  // yields an empty name and so goes to the driver manager.
  const bool isConnectText = dataSource.find('=') != std::string::npos;
  std::string name = isConnectText ? ConnectAttributes(dataSource)["DSN"] : dataSource;
  if (CString(name).CompareNoCase(DBF_DATA_SOURCE) == 0 || CString(name).CompareNoCase(XLS_DATA_SOURCE) == 0)
    return ConnectToFile(name, isConnectText ? dataSource : std::string());

  SQLHANDLE environment = SQL_NULL_HANDLE, connection = SQL_NULL_HANDLE;
  SQLRETURN code = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
  if (!SQL_SUCCEEDED(code)) {
    Fail("Cannot allocate the ODBC environment.");
    ShowError();
    return code;
  }
  // Each handle is stored as soon as it exists, so the destructor frees it even when a later step
  // returns early.
  environment_ = environment;
  // The ODBC version has to be declared before a connection handle can be allocated from the
  // environment.
  SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  code = SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection);
  if (!SQL_SUCCEEDED(code)) {
    ShowError();
    return code;
  }
  connection_ = connection;
  // A login timeout takes effect only if it is set before connecting.
  SQLSetConnectAttr(connection, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(LOGIN_TIMEOUT_SECONDS), 0);
  if (isConnectText) {
    // With SQL_DRIVER_NOPROMPT an incomplete connect text fails instead of opening a driver
    // dialog.
    code = SQLDriverConnect(connection, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(dataSource.c_str())),
                            SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  } else {
    SQLCHAR empty[] = "";
    code = SQLConnect(connection, reinterpret_cast<SQLCHAR*>(const_cast<char*>(dataSource.c_str())), SQL_NTS, empty,
                      SQL_NTS, empty, SQL_NTS);
  }
  if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO) return code;
  connected_ = true;
  SQLHANDLE statement = SQL_NULL_HANDLE;
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement))) statement_ = statement;
  return code;
}

// Replacing the handle discards the previous statement's cursor and results along with the cached
// cells.
void COdbcConnection::ResetStatement() {
  ClearColumnCache();
  if (!statement_) return;
  SQLFreeHandle(SQL_HANDLE_STMT, Handle(statement_));
  // Set to null before the new allocation, so that if it fails the destructor does not free the
  // old handle again.
  statement_ = nullptr;
  SQLHANDLE statement = SQL_NULL_HANDLE;
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, Handle(connection_), &statement))) statement_ = statement;
}

int COdbcConnection::ExecDirect(const char* sql) {
  // A null statement becomes an empty text, which ParseSelectAll refuses.
  lastSql_ = sql ? sql : "";
  int code = SQL_ERROR;
  if (file_) {
    ClearColumnCache();
    CString table;
    std::string error;
    if (!ParseSelectAll(lastSql_, table)) {
      // A refused statement also gives up the previous result, as a failed read does.
      file_->executed = false;
      code = Fail("Syntax error or unsupported statement: " + lastSql_);
    } else {
      code = file_->Execute(table, error) ? SQL_SUCCESS : Fail(error);
    }
  } else {
    ResetStatement();
    if (statement_)
      code =
          SQLExecDirect(Handle(statement_), reinterpret_cast<SQLCHAR*>(const_cast<char*>(lastSql_.c_str())), SQL_NTS);
  }
  if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO) return code;
  ShowError();
  return code;
}

// Returns 0 after showing an error when there is no result. A file source without one has no
// statement handle either, so it falls through to SQL_ERROR.
int COdbcConnection::ColumnCount() {
  if (file_ && file_->executed) return static_cast<int>(file_->table.columns.size());
  SQLSMALLINT count = 0;
  SQLRETURN code = statement_ ? SQLNumResultCols(Handle(statement_), &count) : SQL_ERROR;
  if (code == SQL_SUCCESS || code == SQL_SUCCESS_WITH_INFO) return count;
  if (file_) Fail("Function sequence error: no statement was run.");
  ShowError();
  return 0;
}

CString COdbcConnection::ColumnName(int column) {
  CString name;
  if (file_) {
    if (file_->HasColumn(column)) name = file_->table.columns[static_cast<size_t>(column - 1)].name;
  } else if (statement_) {
    SQLCHAR buffer[256] = {};
    SQLSMALLINT length = 0, type = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    if (SQL_SUCCEEDED(SQLDescribeCol(Handle(statement_), static_cast<SQLUSMALLINT>(column), buffer, sizeof buffer,
                                     &length, &type, &size, &decimals, &nullable)))
      name = reinterpret_cast<char*>(buffer);
  }
  return name.TrimRight();
}

int COdbcConnection::ColumnCType(int column) {
  // A cached value is already text, so once GetData has read a column of the current row its type
  // is reported as ODBC_C_CHAR until the cache is cleared. Ask for types before reading values.
  if (FindCachedColumn(column) >= 0) return ODBC_C_CHAR;
  // The starting type makes a column number out of range in a file source come out as ODBC_C_CHAR.
  SQLSMALLINT type = SQL_CHAR;
  if (file_) {
    if (file_->HasColumn(column)) type = file_->table.columns[static_cast<size_t>(column - 1)].sqlType;
  } else if (statement_) {
    SQLCHAR name[256];
    SQLSMALLINT length = 0, decimals = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(Handle(statement_), static_cast<SQLUSMALLINT>(column), name, sizeof name, &length, &type, &size,
                   &decimals, &nullable);
  }
  switch (type) {
    // Callers take ODBC_C_DEFAULT as the mark of a long binary column and leave it out.
    case SQL_LONGVARBINARY: return ODBC_C_DEFAULT;
    case SQL_INTEGER: return ODBC_C_LONG;
    case SQL_SMALLINT: return ODBC_C_SHORT;
    case SQL_FLOAT:
    case SQL_DOUBLE: return ODBC_C_DOUBLE;
    case SQL_REAL: return ODBC_C_FLOAT;
    default: return ODBC_C_CHAR;
  }
}

// For a file of two rows, `row` goes from -1 to 0 and then 1; the third call sets it to 2 and
// returns SQL_NO_DATA, and further calls stay there.
int COdbcConnection::Fetch() {
  ClearColumnCache();
  int code = SQL_ERROR;
  if (file_) {
    if (!file_->executed) {
      code = Fail("Function sequence error: no statement was run.");
    } else if (file_->row + 1 < static_cast<long>(file_->table.rows.size())) {
      ++file_->row;
      code = SQL_SUCCESS;
    } else {
      file_->row = static_cast<long>(file_->table.rows.size());
      code = SQL_NO_DATA;
    }
  } else if (statement_) {
    code = SQLFetch(Handle(statement_));
  }
  // The end of the data comes here too; a file source has stored no text for it, so no message
  // appears.
  if (code != SQL_SUCCESS && code != SQL_SUCCESS_WITH_INFO) ShowError();
  return code;
}

CString COdbcConnection::GetData(int column) {
  // A driver need not deliver the same column twice for one row, so repeated reads are answered
  // from the cache.
  if (int cached = FindCachedColumn(column); cached >= 0) return columnCache_[static_cast<size_t>(cached)].value;
  CString value;
  if (file_) {
    if (file_->HasColumn(column) && file_->row >= 0 && file_->row < static_cast<long>(file_->table.rows.size())) {
      const LinkTableCell& cell = file_->table.rows[static_cast<size_t>(file_->row)][static_cast<size_t>(column - 1)];
      // A null cell reads as empty text, and a long one is cut at the same limit as the driver's
      // buffer.
      if (cell) value = cell->Left(ODBC_CELL_LIMIT);
    }
  } else if (statement_) {
    // SQLGetData counts the closing zero in the buffer size, hence the extra byte.
    std::vector<char> buffer(ODBC_CELL_LIMIT + 1, '\0');
    SQLLEN length = 0;
    SQLSMALLINT cType = ColumnCType(column) == ODBC_C_DEFAULT ? SQL_C_DEFAULT : SQL_C_CHAR;
    SQLRETURN code = SQLGetData(Handle(statement_), static_cast<SQLUSMALLINT>(column), cType, buffer.data(),
                                static_cast<SQLLEN>(buffer.size()), &length);
    // A null value is reported by a negative length and an empty one by 0; both leave the result
    // empty.
    if (SQL_SUCCEEDED(code) && length >= 1) value = CString(buffer.data());
  }
  value.TrimRight();
  AddCachedValue(column, value);
  return value;
}

void COdbcConnection::ShowError() {
  std::string message;
  if (file_) {
    // Swapping takes the text and clears it, so one failure is not shown twice.
    message.swap(errorText_);
  } else {
    const std::pair<SQLSMALLINT, void*> handles[] = {
        {SQL_HANDLE_STMT, statement_}, {SQL_HANDLE_DBC, connection_}, {SQL_HANDLE_ENV, environment_}};
    // Goes from the statement outward to the environment and stops at the first handle with a
    // diagnostic; the stored text serves when none has one.
    for (const auto& [type, handle] : handles) {
      if (!handle) continue;
      SQLCHAR state[6] = {}, text[MESSAGE_LIMIT + 1] = {};
      SQLINTEGER native = 0;
      SQLSMALLINT length = 0;
      if (SQL_SUCCEEDED(SQLGetDiagRec(type, Handle(handle), 1, state, &native, text, sizeof text, &length))) {
        message = reinterpret_cast<char*>(text);
        break;
      }
    }
    if (message.empty()) message.swap(errorText_);
  }
  if (!message.empty()) ShowLinkError(message.substr(0, MESSAGE_LIMIT).c_str());
}

int COdbcConnection::FindCachedColumn(int column) const {
  for (size_t i = 0; i < columnCache_.size(); ++i)
    if (columnCache_[i].column == column) return static_cast<int>(i);
  return -1;
}

void COdbcConnection::AddCachedValue(int column, const CString& value) {
  columnCache_.push_back({value, static_cast<short>(column)});
}
