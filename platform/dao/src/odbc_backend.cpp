// ODBC data sources through the unixODBC driver manager.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

#include "connection.h"

// After the framework's types: the ODBC headers define BOOL as a macro.
#include <sql.h>
#include <sqlext.h>

namespace dao::detail {

namespace {

// The password of each source opened in this process, by its connect text
// without the password, so that a remembered connect text (which never holds
// one) opens the source again. Kept in memory only.
std::map<std::string, ConnectItem>& RememberedPasswords() {
  static std::map<std::string, ConnectItem> passwords;
  return passwords;
}

// Upper-casing makes the lookup ignore case, in values as well as in keys, so connect texts that
// differ only in case share one entry.
std::string PasswordKey(const std::vector<ConnectItem>& items) { return Upper(JoinConnect(items, false)); }

// The result points into items, so it is valid only until that vector changes. An empty password
// counts as none, which lets a remembered one take its place.
const ConnectItem* SecretOf(const std::vector<ConnectItem>& items) {
  auto secret = std::find_if(items.begin(), items.end(),
                             [](const ConnectItem& item) { return IsSecretKey(item.key) && !item.value.empty(); });
  return secret == items.end() ? nullptr : &*secret;
}

// Decides both the type reported to callers and how OdbcCursor::Next fetches the column. A
// character column of 1 to 255 is dbText; a longer one, or one of size 0, is dbMemo. NUMERIC maps
// to dbDouble, so a dbCurrency field made by ColumnDef reads back as dbDouble.
short DaoTypeOf(SQLSMALLINT sqlType, SQLULEN size) {
  switch (sqlType) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR: return size > 0 && size <= 255 ? dbText : dbMemo;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR: return dbMemo;
    case SQL_BIT: return dbBoolean;
    case SQL_TINYINT: return dbByte;
    case SQL_SMALLINT: return dbInteger;
    case SQL_INTEGER:
    case SQL_BIGINT: return dbLong;
    case SQL_REAL: return dbSingle;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_NUMERIC:
    case SQL_DECIMAL: return dbDouble;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    // These are the ODBC 2 codes for dates and times, accepted next to the SQL_TYPE_ ones.
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP: return dbDate;
    case SQL_BINARY:
    case SQL_VARBINARY: return dbBinary;
    case SQL_LONGVARBINARY: return dbLongBinary;
    case SQL_GUID: return dbGUID;
    default: return dbMemo;
  }
}

// OLE dates and ODBC timestamps.
DATE DateOf(const SQL_TIMESTAMP_STRUCT& t) {
  long y = t.year;
  // A month or day of zero counts as 1; with unsigned arithmetic a zero day could wrap around in
  // the day count below.
  unsigned m = t.month ? t.month : 1, d = t.day ? t.day : 1;
  // Years are counted from March, so that the leap day falls at the end and month lengths follow
  // one formula. January and February therefore belong to the year before.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // Moves the day count to the OLE base, 30 December 1899. For 1 January 1970, era is 4 and doe
  // 135080, so 584388 + 135080 - 719468 + 25569 gives 25569.
  long days = era * 146097 + static_cast<long>(doe) - 719468 + 25569;
  // The time becomes a fraction of a day, in whole seconds: 18:00:00 is 64800 / 86400, or 0.75.
  return static_cast<double>(days) + (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
}

SQL_TIMESTAMP_STRUCT TimestampOf(DATE date) {
  double whole = std::floor(date);
  long seconds = std::lround((date - whole) * 86400.0);
  // The steps of DateOf in reverse. For day 25569, z is 719468, era 4, doe 135080 and yoe 369; doy
  // 306 then gives mp 10 and so 1 January.
  long z = static_cast<long>(whole) - 25569 + 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  unsigned d = doy - (153 * mp + 2) / 5 + 1;
  unsigned m = mp < 10 ? mp + 3 : mp - 9;
  // January and February were counted with the year before, so the calendar year is one higher:
  // 1969 becomes 1970 in the example.
  y += m <= 2;
  SQL_TIMESTAMP_STRUCT t{};
  t.year = static_cast<SQLSMALLINT>(y);
  t.month = static_cast<SQLUSMALLINT>(m);
  t.day = static_cast<SQLUSMALLINT>(d);
  t.hour = static_cast<SQLUSMALLINT>(seconds / 3600);
  t.minute = static_cast<SQLUSMALLINT>(seconds / 60 % 60);
  t.second = static_cast<SQLUSMALLINT>(seconds % 60);
  return t;
}

// Declared ahead because OdbcCursor keeps a reference to it. The cursor's own methods are defined
// after the connection class, since Next calls its Fail.
class OdbcConnection;

// One statement handle, freed with its owner.
class Handle {
 public:
  // A failed allocation does not throw; it leaves a null handle for the owner to test with get().
  // The parent handle must outlive this one.
  Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &handle_))) handle_ = SQL_NULL_HANDLE;
  }
  ~Handle() {
    if (handle_ != SQL_NULL_HANDLE) SQLFreeHandle(type_, handle_);
  }
  // A copy would free the same handle a second time.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  SQLHANDLE get() const { return handle_; }

 private:
  SQLSMALLINT type_;
  SQLHANDLE handle_ = SQL_NULL_HANDLE;
};

// Owns its statement but only refers to the connection, so it must be gone before the connection
// is. The vectors run in parallel, where index i stands for ODBC column i + 1.
class OdbcCursor : public Cursor {
 public:
  OdbcCursor(const OdbcConnection& owner, std::unique_ptr<Handle> statement);
  const std::vector<std::string>& ColumnNames() const override { return names_; }
  short ColumnType(size_t column) const override { return daoTypes_[column]; }
  bool Next(std::vector<COleVariant>& row) override;

 private:
  const OdbcConnection& owner_;
  std::unique_ptr<Handle> statement_;
  std::vector<std::string> names_;
  std::vector<SQLSMALLINT> sqlTypes_;
  std::vector<short> daoTypes_;
};

// Parameter values kept alive until the statement has run.
struct BoundParameter {
  // ODBC is given the addresses of these members and reads them when the statement executes, so a
  // BoundParameter must not move or die between Bind and SQLExecute.
  std::string text;
  SQLBIGINT integer = 0;
  double real = 0;
  unsigned char bit = 0;
  SQL_TIMESTAMP_STRUCT timestamp{};
  SQLLEN indicator = 0;
};

class OdbcConnection : public Connection {
 public:
  OdbcConnection(const std::string& connect, bool readOnly)
      : readOnly_(readOnly), lookUpName_(dao::OdbcLookUpName(connect.c_str()).str()) {
    std::vector<ConnectItem> items = ParseConnect(connect);
    // The key of the text as the caller gave it, used both to look a password up and, once the
    // source has opened, to store it.
    std::string givenKey = PasswordKey(items);
    // A password in the given text wins; the remembered one is added only when there is none.
    if (!SecretOf(items)) {
      auto remembered = RememberedPasswords().find(givenKey);
      if (remembered != RememberedPasswords().end()) items.push_back(remembered->second);
    }
    // The passwords are gathered before connecting, because Fail already needs them to scrub the
    // message of a failed connect.
    for (const ConnectItem& item : items) {
      if (IsSecretKey(item.key) && !item.value.empty()) secrets_.push_back(item.value);
      if (EqualNoCase(item.key, "DSN")) dsn_ = item.value;
    }
    env_ = std::make_unique<Handle>(SQL_HANDLE_ENV, nullptr);
    if (!env_->get()) Throw(kErrorOdbc, "The ODBC driver manager cannot be started.");
    // The version has to be set on the environment before a connection handle can be allocated
    // from it.
    SQLSetEnvAttr(env_->get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    dbc_ = std::make_unique<Handle>(SQL_HANDLE_DBC, env_->get());
    if (!dbc_->get()) Throw(kErrorOdbc, "The ODBC driver manager cannot make a connection.");
    std::string full = JoinConnect(items, true);
    std::vector<SQLCHAR> out(4096);
    SQLSMALLINT outLength = 0;
    // With SQL_DRIVER_NOPROMPT the driver shows no dialog; a connect text that lacks something
    // makes the call fail.
    SQLRETURN rc = SQLDriverConnect(dbc_->get(), nullptr, reinterpret_cast<SQLCHAR*>(full.data()),
                                    static_cast<SQLSMALLINT>(full.size()), out.data(),
                                    static_cast<SQLSMALLINT>(out.size()), &outLength, SQL_DRIVER_NOPROMPT);
    // Overwritten as soon as the driver has read it and before Fail can throw, since this text
    // holds the password.
    std::fill(full.begin(), full.end(), '\0');
    if (!SQL_SUCCEEDED(rc)) Fail(SQL_HANDLE_DBC, dbc_->get(), "The data source cannot be opened");
    connected_ = true;
    std::string completed(reinterpret_cast<char*>(out.data()),
                          std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(outLength, 0)), out.size()));
    std::fill(out.begin(), out.end(), 0);
    // The completed text may spell a password in its own way, so its secrets are added to the list
    // Scrub works from. If the driver returned nothing, the given text stands in.
    std::vector<ConnectItem> completedItems = ParseConnect(completed.empty() ? connect : completed);
    for (const ConnectItem& item : completedItems)
      if (IsSecretKey(item.key) && !item.value.empty()) secrets_.push_back(item.value);
    // What the driver left out of its completed text (a user id, say) is
    // kept from the text given.
    for (const ConnectItem& item : items) {
      bool present = std::any_of(completedItems.begin(), completedItems.end(),
                                 [&](const ConnectItem& c) { return EqualNoCase(c.key, item.key); });
      if (!present) completedItems.push_back(item);
    }
    connect_ = "ODBC;" + JoinConnect(completedItems, false);
    // Remembered only after the source has opened, so a wrong password is not kept. It is stored
    // under the given text and under the completed items that connect_ is built from, so either
    // one finds it.
    if (const ConnectItem* secret = SecretOf(items)) {
      RememberedPasswords()[givenKey] = *secret;
      RememberedPasswords()[PasswordKey(completedItems)] = *secret;
    }
    // The result is not checked, so a driver that does not take the read-only mode still opens.
    if (readOnly_)
      SQLSetConnectAttr(dbc_->get(), SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    ReadDriverInfo();
  }

  ~OdbcConnection() override {
    if (connected_) {
      // A connection cannot be disconnected while a transaction is open, so unfinished work is
      // rolled back first.
      if (inTransaction_) SQLEndTran(SQL_HANDLE_DBC, dbc_->get(), SQL_ROLLBACK);
      SQLDisconnect(dbc_->get());
    }
    for (std::string& secret : secrets_) std::fill(secret.begin(), secret.end(), '\0');
  }

  // Driver messages without any password of the connect text.
  std::string Scrub(std::string text) const {
    for (const std::string& secret : secrets_) {
      for (size_t at = text.find(secret); !secret.empty() && at != std::string::npos; at = text.find(secret, at))
        text.replace(at, secret.size(), "***");
    }
    return text;
  }

  // Joins all diagnostic records the handle holds, numbered from 1, until the driver has no more.
  // The handle must still be alive, and the finished text, with any SQL quoted in it, passes
  // through Scrub before it is thrown.
  [[noreturn]] void Fail(SQLSMALLINT type, SQLHANDLE handle, const std::string& what) const {
    std::string details;
    SQLCHAR state[6];
    SQLCHAR message[1024];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT record = 1;
         SQL_SUCCEEDED(SQLGetDiagRec(type, handle, record, state, &native, message, sizeof message, &length));
         ++record) {
      if (!details.empty()) details += " ";
      details += "[" + std::string(reinterpret_cast<char*>(state)) + "] " + reinterpret_cast<char*>(message);
    }
    Throw(kErrorOdbc, Scrub(what + ": " + (details.empty() ? std::string("ODBC call failed") : details)));
  }

  bool IsOdbc() const override { return true; }
  std::string Name() const override { return lookUpName_; }
  std::string Connect() const override { return connect_; }
  std::string Version() const override { return version_; }
  std::string Locale() const override { return std::string(); }
  bool ReadOnly() const override { return readOnly_; }
  bool HasRowIds() const override { return false; }
  // One string serves as opening and closing quote. It is empty for a driver without quoted names,
  // and the name is then written bare.
  std::string Quote(const std::string& identifier) const override {
    return QuoteWith(identifier, quote_, quote_, fold_);
  }
  std::string Translate(const std::string& jetSql) const override {
    return TranslateJetSql(jetSql, quote_, quote_, fold_);
  }

  // Prepares, binds and executes in one go, and hands over the statement with its result still
  // open for the caller to fetch or count.
  std::unique_ptr<Handle> Run(const std::string& sql, const std::vector<COleVariant>& parameters) {
    auto statement = std::make_unique<Handle>(SQL_HANDLE_STMT, dbc_->get());
    if (!statement->get()) Fail(SQL_HANDLE_DBC, dbc_->get(), "A statement cannot be made");
    SQLHSTMT stmt = statement->get();
    // SQLPrepare takes a pointer to non-const characters, hence the copy.
    std::string text = sql;
    if (!SQL_SUCCEEDED(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(text.data()), static_cast<SQLINTEGER>(text.size()))))
      Fail(SQL_HANDLE_STMT, stmt, "The SQL statement cannot be prepared (" + sql + ")");
    // Sized in full before the first Bind, because growing the vector later would move values
    // whose addresses the driver holds. It ends with this method, so the returned statement must
    // not be executed again without new bindings.
    std::vector<BoundParameter> bound(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i)
      Bind(stmt, static_cast<SQLUSMALLINT>(i + 1), parameters[i], bound[i]);
    SQLRETURN rc = SQLExecute(stmt);
    // ODBC 3 answers SQL_NO_DATA when an UPDATE or DELETE touched no row, which is not a failure.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) Fail(SQL_HANDLE_STMT, stmt, "The SQL statement failed (" + sql + ")");
    return statement;
  }

  long Execute(const std::string& sql, const std::vector<COleVariant>& parameters) override {
    // The table listing is kept until this connection changes the schema.
    if (IsSchemaStatement(sql)) tableCache_.reset();
    auto statement = Run(sql, parameters);
    SQLLEN rows = 0;
    SQLRowCount(statement->get(), &rows);
    // A driver that cannot tell the row count gives -1, which is returned as 0.
    return static_cast<long>(rows < 0 ? 0 : rows);
  }

  std::unique_ptr<Cursor> Query(const std::string& sql, const std::vector<COleVariant>& parameters) override {
    return std::make_unique<OdbcCursor>(*this, Run(sql, parameters));
  }

  // The driver prepares each run; the texts are kept by number.
  size_t Prepare(const std::string& sql) override {
    // The same text gets the same number: emplace leaves an existing entry alone, and a new one
    // takes the index that push_back is about to fill. Entries are not removed, so numbers stay
    // valid as long as the connection.
    auto [found, added] = preparedByText_.emplace(sql, prepared_.size());
    if (added) prepared_.push_back(sql);
    return found->second;
  }
  long RunPrepared(size_t statement, const std::vector<COleVariant>& parameters) override {
    return Execute(prepared_[statement], parameters);
  }

  // No id is read back from the driver; the 0 goes with HasRowIds being false.
  int64_t LastInsertRowId() const override { return 0; }

  // The outermost level turns autocommit off. Deeper ones are savepoints named after their level,
  // as in SAVEPOINT level2, and EndTransaction builds the same name to find them again.
  void BeginTransaction(int level) override {
    if (level > 1) {
      Execute("SAVEPOINT level" + std::to_string(level), {});
      return;
    }
    if (!SQL_SUCCEEDED(
            SQLSetConnectAttr(dbc_->get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
      Fail(SQL_HANDLE_DBC, dbc_->get(), "A transaction cannot be started");
    inTransaction_ = true;
  }
  void CommitTransaction(int level) override { EndTransaction(level, true); }
  void RollbackTransaction(int level) override { EndTransaction(level, false); }

  // The reference points into the cache and is good until the next schema statement or rollback
  // clears it. The kind "TABLE" leaves views out of the list.
  const std::vector<TableEntry>& Tables() override {
    if (tableCache_) return *tableCache_;
    Handle statement(SQL_HANDLE_STMT, dbc_->get());
    SQLCHAR kinds[] = "TABLE";
    if (!SQL_SUCCEEDED(SQLTables(statement.get(), nullptr, 0, nullptr, 0,
                                 reinterpret_cast<SQLCHAR*>(const_cast<char*>("%")), SQL_NTS, kinds, SQL_NTS)))
      Fail(SQL_HANDLE_STMT, statement.get(), "The tables of the data source cannot be listed");
    std::vector<TableEntry> tables;
    while (SQL_SUCCEEDED(SQLFetch(statement.get()))) {
      // Columns 2 and 3 of the SQLTables result are the schema and the name, joined as schema.name
      // when there is a schema.
      std::string schema = Text(statement.get(), 2);
      std::string name = Text(statement.get(), 3);
      TableEntry entry;
      entry.name = schema.empty() ? name : schema + "." + name;
      tables.push_back(entry);
    }
    return *(tableCache_ = std::move(tables));
  }

  // Returns the name as the source spells it, or an empty string. A match on the full name wins
  // even when a match without schema came earlier; among the latter the first one listed is used.
  std::string FindTable(const std::string& name) override {
    std::string bare;
    for (const TableEntry& table : Tables()) {
      if (EqualNoCase(table.name, name)) return table.name;
      size_t dot = table.name.rfind('.');
      if (bare.empty() && dot != std::string::npos && EqualNoCase(table.name.substr(dot + 1), name)) bare = table.name;
    }
    return bare;
  }

  std::vector<FieldDef> Fields(const std::string& table) override {
    std::string stored = FindTable(table);
    if (stored.empty()) Throw(kErrorNoSuchTable, "The table '" + table + "' does not exist.");
    size_t dot = stored.rfind('.');
    std::string schema = dot == std::string::npos ? std::string() : stored.substr(0, dot);
    std::string name = dot == std::string::npos ? stored : stored.substr(dot + 1);
    Handle statement(SQL_HANDLE_STMT, dbc_->get());
    std::string pattern = EscapePattern(name);
    // SQLColumns reads both names as search patterns, so they are escaped first. An empty schema
    // is passed as null and does not narrow the search.
    std::string schemaPattern = EscapePattern(schema);
    if (!SQL_SUCCEEDED(SQLColumns(
            statement.get(), nullptr, 0, schema.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(schemaPattern.data()),
            schema.empty() ? 0 : SQL_NTS, reinterpret_cast<SQLCHAR*>(pattern.data()), SQL_NTS, nullptr, 0)))
      Fail(SQL_HANDLE_STMT, statement.get(), "The fields of '" + stored + "' cannot be listed");
    std::vector<FieldDef> fields;
    while (SQL_SUCCEEDED(SQLFetch(statement.get()))) {
      // Without an escape character a _ in the pattern matches other tables too, and this drops
      // their rows. The columns are read in rising order, since drivers need not support
      // SQLGetData in another.
      if (Text(statement.get(), 3) != name) continue;
      FieldDef field;
      field.name = Text(statement.get(), 4);
      SQLSMALLINT sqlType = static_cast<SQLSMALLINT>(std::atoi(Text(statement.get(), 5).c_str()));
      long size = std::atol(Text(statement.get(), 7).c_str());
      // VARCHAR(50) becomes dbText of size 50, while VARCHAR(1000) becomes dbMemo, for which the
      // size is set to 0.
      field.type = DaoTypeOf(sqlType, static_cast<SQLULEN>(size));
      field.size = field.type == dbText ? size : 0;
      field.attributes = dbUpdatableField | (field.type == dbText ? dbVariableField : 0);
      field.required = std::atoi(Text(statement.get(), 11).c_str()) == SQL_NO_NULLS;
      field.allowZeroLength = true;
      fields.push_back(field);
    }
    return fields;
  }

  void CreateTable(const std::string& name, const std::vector<FieldDef>& fields) override {
    if (!FindTable(name).empty()) Throw(kErrorTableExists, "The table '" + name + "' already exists.");
    std::string columns;
    for (const FieldDef& field : fields) columns += (columns.empty() ? "" : ", ") + ColumnDef(field);
    Execute("CREATE TABLE " + Quote(name) + " (" + columns + ")", {});
  }
  void AddField(const std::string& table, const FieldDef& field) override {
    Execute("ALTER TABLE " + Quote(RequireTable(table)) + " ADD " + ColumnDef(field), {});
  }
  void DeleteField(const std::string& table, const std::string& field) override {
    Execute("ALTER TABLE " + Quote(RequireTable(table)) + " DROP COLUMN " + Quote(field), {});
  }
  void DeleteTable(const std::string& table) override { Execute("DROP TABLE " + Quote(RequireTable(table)), {}); }
  void RenameTable(const std::string& from, const std::string& to) override {
    Execute("ALTER TABLE " + Quote(RequireTable(from)) + " RENAME TO " + Quote(to), {});
  }

  std::vector<QueryEntry> Queries() override { return {}; }
  // A data source keeps no stored queries: Queries is empty, so saving one is refused and deleting
  // one reports that it does not exist.
  void SaveQuery(const std::string&, const std::string&) override {
    Throw(kErrorBadArgument, "Queries cannot be kept in an ODBC data source.");
  }
  void DeleteQuery(const std::string& name) override {
    Throw(kErrorNoSuchTable, "The query '" + name + "' does not exist.");
  }

  // Meant for the short values of catalogue results: at most 1023 characters are returned, and
  // both NULL and a failed read give an empty string.
  static std::string Text(SQLHSTMT stmt, SQLUSMALLINT column) {
    char buffer[1024];
    SQLLEN length = 0;
    if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &length)) || length == SQL_NULL_DATA)
      return std::string();
    // The length can exceed the buffer when the value was cut. SQL_NO_TOTAL is negative and turns
    // huge in the cast, so min brings both down to the 1023 characters present.
    return std::string(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
  }

 private:
  // If a query fails, its member keeps its starting value, such as " for quote_. A quote character
  // of one space is how ODBC reports that names cannot be quoted.
  void ReadDriverInfo() {
    char buffer[256] = {};
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(dbc_->get(), SQL_IDENTIFIER_QUOTE_CHAR, buffer, sizeof buffer, &length)))
      quote_ = std::string(buffer) == " " ? std::string() : std::string(buffer);
    SQLUSMALLINT identifierCase = 0;
    if (SQL_SUCCEEDED(SQLGetInfo(dbc_->get(), SQL_IDENTIFIER_CASE, &identifierCase, sizeof identifierCase, nullptr))) {
      // Names are matched without regard to case, as in a database file: where
      // the source folds unquoted names, quoted ones are folded the same way,
      // so that statements passed through unquoted meet the same tables.
      fold_ = identifierCase == SQL_IC_LOWER ? 'l' : identifierCase == SQL_IC_UPPER ? 'u' : 0;
    }
    if (SQL_SUCCEEDED(SQLGetInfo(dbc_->get(), SQL_SEARCH_PATTERN_ESCAPE, buffer, sizeof buffer, &length)))
      escape_ = buffer;
    if (SQL_SUCCEEDED(SQLGetInfo(dbc_->get(), SQL_DBMS_VER, buffer, sizeof buffer, &length))) version_ = buffer;
  }

  std::string EscapePattern(const std::string& name) const {
    if (escape_.empty()) return name;
    std::string out;
    for (char c : name) {
      if (c == '_' || c == '%' || std::string(1, c) == escape_) out += escape_;
      out += c;
    }
    return out;
  }

  std::string RequireTable(const std::string& table) {
    std::string stored = FindTable(table);
    if (stored.empty()) Throw(kErrorNoSuchTable, "The table '" + table + "' does not exist.");
    return stored;
  }

  void EndTransaction(int level, bool commit) {
    // A rollback, even to a savepoint, can undo created or dropped tables, so the kept listing no
    // longer holds.
    if (!commit) tableCache_.reset();
    if (level > 1) {
      std::string name = "level" + std::to_string(level);
      Execute(commit ? "RELEASE SAVEPOINT " + name : "ROLLBACK TO SAVEPOINT " + name, {});
      return;
    }
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_->get(), commit ? SQL_COMMIT : SQL_ROLLBACK);
    SQLSetConnectAttr(dbc_->get(), SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    inTransaction_ = false;
    if (!SQL_SUCCEEDED(rc))
      Fail(SQL_HANDLE_DBC, dbc_->get(),
           commit ? "The transaction cannot be committed" : "The transaction cannot be rolled back");
  }

  // Asks the driver for its own name of a type and keeps the answer, the fallback included, for
  // later columns. The + in the key keeps the counter variant apart: for SQL_INTEGER, which is 4,
  // the keys are "4" and "4+".
  std::string TypeName(SQLSMALLINT sqlType, const char* fallback, bool autoUnique = false) {
    std::string key = std::to_string(sqlType) + (autoUnique ? "+" : "");
    auto cached = typeNames_.find(key);
    if (cached != typeNames_.end()) return cached->second;
    std::string name;
    Handle statement(SQL_HANDLE_STMT, dbc_->get());
    if (SQL_SUCCEEDED(SQLGetTypeInfo(statement.get(), sqlType))) {
      while (name.empty() && SQL_SUCCEEDED(SQLFetch(statement.get()))) {
        // Column 12 tells whether the type numbers rows by itself. NULL reads as an empty string
        // and so as 0, which counts as not automatic.
        bool isAuto = std::atoi(Text(statement.get(), 12).c_str()) == 1;
        if (isAuto == autoUnique) name = Text(statement.get(), 1);
      }
    }
    if (name.empty()) {
      // A null fallback means that there is no substitute: a counter field in a plain integer
      // column would not count.
      if (!fallback) Throw(kErrorBadArgument, "The data source has no counter type for a counter field.");
      name = fallback;
    }
    typeNames_[key] = name;
    return name;
  }

  // A required dbText field City of size 50 with the default "Rome" gives "City" VARCHAR(50)
  // DEFAULT 'Rome' NOT NULL, where names are quoted with " and not folded. The counter flag
  // overrides the field's type.
  std::string ColumnDef(const FieldDef& field) {
    std::string type;
    if (field.attributes & dbAutoIncrField) {
      type = TypeName(SQL_INTEGER, nullptr, true);
    } else {
      switch (field.type) {
        case dbText: type = "VARCHAR(" + std::to_string(field.size > 0 ? field.size : 255) + ")"; break;
        case dbMemo: type = TypeName(SQL_LONGVARCHAR, "TEXT"); break;
        case dbBoolean: type = TypeName(SQL_BIT, "SMALLINT"); break;
        // SMALLINT stands for both types, so a dbByte field made here reads back as dbInteger
        // through DaoTypeOf.
        case dbByte:
        case dbInteger: type = "SMALLINT"; break;
        case dbLong: type = "INTEGER"; break;
        case dbSingle: type = "REAL"; break;
        case dbDouble: type = "DOUBLE PRECISION"; break;
        case dbDate: type = "TIMESTAMP"; break;
        case dbCurrency: type = "NUMERIC(19,4)"; break;
        case dbGUID: type = "VARCHAR(38)"; break;
        case dbBinary:
        case dbLongBinary: type = TypeName(SQL_LONGVARBINARY, "BLOB"); break;
        default: Throw(kErrorBadArgument, "The field '" + field.name + "' has an unknown type.");
      }
    }
    std::string def = Quote(field.name) + " " + type;
    std::string defaultValue = DefaultValueToSql(field.defaultValue, field.type);
    if (!defaultValue.empty()) def += " DEFAULT " + defaultValue;
    if (field.required) def += " NOT NULL";
    return def;
  }

  void Bind(SQLHSTMT stmt, SQLUSMALLINT number, const COleVariant& value, BoundParameter& bound) {
    SQLRETURN rc;
    switch (value.vt) {
      case VT_BSTR:
        // The text is kept in bound because the driver reads it only at execution. Its length goes
        // along in the indicator, and the declared size is at least 1 since drivers may refuse 0
        // for an empty text.
        bound.text = value.Text();
        bound.indicator = static_cast<SQLLEN>(bound.text.size());
        rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                              std::max<SQLULEN>(bound.text.size(), 1), 0, bound.text.data(),
                              static_cast<SQLLEN>(bound.text.size()), &bound.indicator);
        break;
      case VT_I2:
      case VT_I4:
      case VT_UI1:
        bound.integer = value.ToLong();
        rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &bound.integer, 0,
                              nullptr);
        break;
      case VT_BOOL:
        // A variant's true is -1, but SQL_BIT takes 0 or 1.
        bound.bit = value.boolVal ? 1 : 0;
        rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_BIT, SQL_BIT, 1, 0, &bound.bit, 0, nullptr);
        break;
      case VT_DATE:
        bound.timestamp = TimestampOf(value.date);
        // 19 is the length of a timestamp written as yyyy-mm-dd hh:mm:ss, with no digits for
        // fractions of a second.
        rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0,
                              &bound.timestamp, 0, nullptr);
        break;
      case VT_R4:
      case VT_R8:
      case VT_CY:
        bound.real = value.ToDouble();
        rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &bound.real, 0, nullptr);
        break;
      default:
        // VT_NULL and any type not listed above are sent as SQL NULL; the indicator alone says so,
        // which is why no buffer is given.
        bound.indicator = SQL_NULL_DATA;
        rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0,
                              &bound.indicator);
        break;
    }
    if (!SQL_SUCCEEDED(rc)) Fail(SQL_HANDLE_STMT, stmt, "A parameter cannot be bound");
  }

  std::unique_ptr<Handle> env_;
  // Must stay declared after env_: members are destroyed in reverse order, and the connection
  // handle has to be freed before its environment.
  std::unique_ptr<Handle> dbc_;
  bool connected_ = false;
  bool readOnly_;
  bool inTransaction_ = false;
  std::string dsn_;
  std::string connect_;
  std::string lookUpName_;
  std::string version_;
  std::string quote_ = "\"";
  std::string escape_;
  char fold_ = 0;
  std::vector<std::string> secrets_;
  std::map<std::string, std::string> typeNames_;
  // No value means that the tables have not been listed yet, which differs from a listed source
  // without tables.
  std::optional<std::vector<TableEntry>> tableCache_;
  std::vector<std::string> prepared_;
  std::map<std::string, size_t> preparedByText_;
};

// Takes over a statement that has already run and describes its columns once, so Next need not ask
// again. A statement without a result has no columns.
OdbcCursor::OdbcCursor(const OdbcConnection& owner, std::unique_ptr<Handle> statement)
    : owner_(owner), statement_(std::move(statement)) {
  SQLSMALLINT count = 0;
  SQLNumResultCols(statement_->get(), &count);
  for (SQLSMALLINT i = 1; i <= count; ++i) {
    SQLCHAR name[256];
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(statement_->get(), static_cast<SQLUSMALLINT>(i), name, sizeof name, &nameLength, &type, &size,
                   &digits, &nullable);
    names_.emplace_back(reinterpret_cast<char*>(name));
    sqlTypes_.push_back(type);
    daoTypes_.push_back(DaoTypeOf(type, size));
  }
}

bool OdbcCursor::Next(std::vector<COleVariant>& row) {
  SQLHSTMT stmt = statement_->get();
  SQLRETURN rc = SQLFetch(stmt);
  if (rc == SQL_NO_DATA) return false;
  if (!SQL_SUCCEEDED(rc)) owner_.Fail(SQL_HANDLE_STMT, stmt, "A row cannot be read");
  // Each value starts as Null and is replaced only when something was read, so SQL NULL needs no
  // branch of its own.
  row.assign(names_.size(), COleVariant::Null());
  for (size_t i = 0; i < names_.size(); ++i) {
    SQLUSMALLINT column = static_cast<SQLUSMALLINT>(i + 1);
    SQLLEN indicator = 0;
    switch (daoTypes_[i]) {
      case dbBoolean:
      case dbByte:
      case dbInteger:
      // Boolean columns share this path, so they arrive as a long of 0 or 1 and not as VT_BOOL.
      case dbLong: {
        SQLBIGINT value = 0;
        rc = SQLGetData(stmt, column, SQL_C_SBIGINT, &value, 0, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) row[i] = COleVariant(static_cast<long>(value));
        break;
      }
      case dbSingle:
      case dbDouble:
      case dbCurrency: {
        double value = 0;
        rc = SQLGetData(stmt, column, SQL_C_DOUBLE, &value, 0, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) row[i] = COleVariant(value);
        break;
      }
      case dbDate: {
        SQL_TIMESTAMP_STRUCT value{};
        rc = SQLGetData(stmt, column, SQL_C_TYPE_TIMESTAMP, &value, sizeof value, &indicator);
        if (SQL_SUCCEEDED(rc) && indicator != SQL_NULL_DATA) row[i] = COleVariant(DateOf(value), VT_DATE);
        break;
      }
      default: {
        std::string text;
        char buffer[4096];
        // A long value comes in pieces of up to 4095 characters, because the driver ends each with
        // a zero. With 10000 characters the indicator reads 10000, 5905 and then 1810, and the
        // last piece, returned with SQL_SUCCESS, ends the loop.
        while (true) {
          rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
          if (rc == SQL_NO_DATA || !SQL_SUCCEEDED(rc) || indicator == SQL_NULL_DATA) break;
          size_t got = indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) >= sizeof buffer
                           ? sizeof buffer - 1
                           : static_cast<size_t>(indicator);
          text.append(buffer, got);
          if (rc == SQL_SUCCESS) break;
        }
        if (indicator != SQL_NULL_DATA) row[i] = COleVariant(text);
      }
    }
    // SQL_NO_DATA is let through because the loop above may end with it once a value has been read
    // to its end.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) owner_.Fail(SQL_HANDLE_STMT, stmt, "A value cannot be read");
  }
  return true;
}

}  // namespace

// The way in to a class that is local to this file. A source that cannot be opened throws from the
// constructor, so the result is never null.
std::unique_ptr<Connection> OpenOdbcDataSource(const std::string& connect, bool readOnly) {
  return std::make_unique<OdbcConnection>(connect, readOnly);
}

}  // namespace dao::detail
