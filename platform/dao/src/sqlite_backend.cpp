// Database files: any SQLite file. The engine's metadata tables keep what
// SQLite cannot (DAO types, sizes, rules, table and query order); a file that
// another program made has none until this layer changes its schema, and its
// DAO facts come from the schema meanwhile.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <optional>
#include <unordered_map>

#include "connection.h"

namespace dao::detail {

namespace {

// Goes into the Signature row of MSysDatabase, both when Initialise fills a new file and when
// AddMetadata extends a foreign one.
constexpr const char* kSignature = "geoatt database 1";
// What a file without the engine's metadata reports.
constexpr const char* kForeignVersion = "4.0";
// Limit of Execute's statement cache. With 64 texts held, the next new text empties the whole
// cache before it is compiled, so no record of recent use is kept.
constexpr size_t kCachedStatements = 64;

// The engine's own tables; their names begin with "MSys", so every listing
// of user tables leaves them out.
constexpr const char* kMetadataSchema =
    "CREATE TABLE IF NOT EXISTS MSysDatabase (Property TEXT PRIMARY KEY COLLATE NOCASE, Value TEXT);"
    "CREATE TABLE IF NOT EXISTS MSysTables (Name TEXT NOT NULL UNIQUE COLLATE NOCASE, DateCreate REAL,"
    " DateUpdate REAL);"
    "CREATE TABLE IF NOT EXISTS MSysFields (TableName TEXT NOT NULL COLLATE NOCASE, Name TEXT NOT NULL COLLATE NOCASE,"
    " Type INTEGER, Size INTEGER, Attributes INTEGER, Required INTEGER, AllowZeroLength INTEGER,"
    " ValidationRule TEXT, ValidationText TEXT, DefaultValue TEXT);"
    "CREATE TABLE IF NOT EXISTS MSysQueries (Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT, DateCreate REAL);";
// Must equal the number of tables in kMetadataSchema and of names in HasMetadata's query. A file
// that has fewer of them counts as one without metadata, and the next schema change adds those it
// lacks.
constexpr int kMetadataTables = 4;

// Unix seconds become days, shifted so that 1 January 1970 falls on day 25569 of the DATE count,
// which starts at 30 December 1899. Noon of that day is 43200 / 86400 + 25569 = 25569.5. The time
// is UTC, not local time.
DATE Now() { return static_cast<double>(std::time(nullptr)) / 86400.0 + 25569.0; }

// Serves table and column names and also the constraint names that Rule builds, which hold whole
// messages. A quote inside is doubled, so a"b becomes "a""b" and cannot end the name early.
std::string QuoteName(const std::string& name) {
  std::string out = "\"";
  for (char c : name) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

// GUIDs count as text because SqlTypeOf stores them in a TEXT column, so the zero-length rule
// applies to them as well.
bool IsText(short type) { return type == dbText || type == dbMemo || type == dbGUID; }

// Several DAO types cannot be read back from these declarations: a Single becomes REAL, which
// InferField takes for a Double, and a Memo becomes TEXT, which it takes for a Text field.
// MSysFields therefore holds the true type. CheckFields also calls this just to have an unknown
// type refused.
std::string SqlTypeOf(const FieldDef& field) {
  // The type has to be spelled exactly INTEGER here: that makes the column another name for the
  // rowid, and Rebuild relies on this when it copies rowids.
  if (field.attributes & dbAutoIncrField) return "INTEGER PRIMARY KEY AUTOINCREMENT";
  switch (field.type) {
    case dbBoolean: return "BOOLEAN";
    case dbByte: return "TINYINT";
    case dbInteger: return "SMALLINT";
    case dbLong: return "INTEGER";
    case dbCurrency: return "CURRENCY";
    case dbSingle: return "REAL";
    case dbDouble: return "DOUBLE";
    case dbDate: return "DATETIME";
    case dbBinary:
    case dbLongBinary: return "BLOB";
    case dbText: return "VARCHAR(" + std::to_string(field.size) + ") COLLATE NOCASE";
    case dbMemo: return "TEXT COLLATE NOCASE";
    case dbGUID: return "TEXT COLLATE NOCASE";
    default:
      Throw(kErrorBadArgument,
            "The field '" + field.name + "' has an unknown type " + std::to_string(field.type) + ".");
  }
}

// The DAO type of a column that another program created, from its declared
// type: the words that SQLite's own type affinity looks for, then the
// spellings of other SQL dialects. Plain TEXT is a Text field and REAL a
// Double, so that keys compare as text and coordinates keep their digits.
FieldDef InferField(const std::string& name, const std::string& declared) {
  // The tests below run from the special word to the general one, and the first hit decides. The
  // words are looked for anywhere in the upper-cased declaration, so "unsigned smallint" is found
  // as SMALLINT. A declaration that matches nothing ends as a Text field of 255.
  FieldDef field;
  field.name = name;
  std::string upper = Upper(declared);
  auto has = [&](const char* word) { return upper.find(word) != std::string::npos; };
  field.attributes = dbFixedField | dbUpdatableField;
  auto text = [&](long size) {
    field.type = dbText, field.size = size, field.attributes = dbVariableField | dbUpdatableField;
  };
  // These come before the CHAR and TEXT tests because LONGCHAR contains CHAR and LONGTEXT contains
  // TEXT; tested later, both would become short Text fields.
  if (has("MEMO") || has("CLOB") || has("LONGTEXT") || has("LONGCHAR")) {
    field.type = dbMemo, field.size = 0, field.attributes = dbUpdatableField;
  } else if (has("CHAR")) {
    // VARCHAR(80) gives a Text field of 80. VARCHAR alone gives 255, and so does VARCHAR(MAX),
    // because atol reads no digits and returns 0. NVARCHAR(400) is beyond the 255 that a Text
    // field can hold and becomes a Memo.
    size_t open = upper.find('(');
    long size = open == std::string::npos ? 255 : std::atol(upper.c_str() + open + 1);
    if (size > 255) field.type = dbMemo, field.size = 0, field.attributes = dbUpdatableField;
    else text(size > 0 ? size : 255);
  } else if (has("TEXT") || upper.empty()) {
    // A column may be declared without any type in SQLite; it is treated like plain TEXT.
    text(255);
  } else if (has("GEOM") || has("POINT") || has("LINESTRING") || has("POLYGON") || has("BLOB") || has("BINARY")) {
    // POINT contains INT, so the geometry words have to be tested before the integer ones. TINYINT
    // and SMALLINT stand ahead of INT for the same reason.
    field.type = dbLongBinary, field.size = 0;
  } else if (has("BOOL") || has("BIT")) {
    field.type = dbBoolean, field.size = 1;
  } else if (has("TINYINT")) {
    field.type = dbByte, field.size = 1;
  } else if (has("SMALLINT")) {
    field.type = dbInteger, field.size = 2;
  } else if (has("INT")) {
    // INTEGER, BIGINT and MEDIUMINT all end here as Long.
    field.type = dbLong, field.size = 4;
  } else if (has("SINGLE")) {
    field.type = dbSingle, field.size = 4;
  } else if (has("DOUB") || has("FLOA") || has("REAL") || has("NUMERIC") || has("DECIMAL")) {
    field.type = dbDouble, field.size = 8;
  } else if (has("DATE") || has("TIME")) {
    field.type = dbDate, field.size = 8;
  } else if (has("CURRENCY") || has("MONEY")) {
    field.type = dbCurrency, field.size = 8;
  } else {
    text(255);
  }
  return field;
}

// A column default that another program declared, in the form DAO reports
// (a text without its quotes); an expression that is no literal has none.
std::string InferDefault(const COleVariant& declared) {
  // A column without a default arrives as Null from the table information and gets an empty text,
  // the same result as an expression that is no literal.
  if (declared.IsNullOrEmpty()) return std::string();
  std::string text = declared.ToText();
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
    std::string content;
    // The bounds leave out the outer quotes, and the second of two quotes is skipped. From
    // 'O''Brien' the loop copies O, copies the first quote and steps over its twin, then copies
    // Brien, which gives O'Brien.
    for (size_t i = 1; i + 1 < text.size(); ++i) {
      content += text[i];
      if (text[i] == '\'' && text[i + 1] == '\'') ++i;
    }
    return content;
  }
  char* end = nullptr;
  // A number counts only if strtod uses up the whole text: 12.5 is kept as written, while 1 + 2
  // stops at the space and CURRENT_TIMESTAMP at its first letter, so both give an empty text.
  std::strtod(text.c_str(), &end);
  return end && *end == '\0' ? text : std::string();
}

// The whole field of such a column: NOT NULL makes it required, a lone
// INTEGER PRIMARY KEY is SQLite's row counter, and no text is refused for
// being empty (nothing in the schema refuses it).
FieldDef InferField(const std::string& name, const std::string& declared, bool notNull, const COleVariant& defaultValue,
                    bool rowCounter) {
  // The counter attributes replace the inferred ones instead of being added to them, so a row
  // counter loses dbUpdatableField.
  FieldDef field = InferField(name, declared);
  field.required = notNull;
  field.allowZeroLength = IsText(field.type);
  field.defaultValue = InferDefault(defaultValue);
  if (rowCounter) field.attributes = dbFixedField | dbAutoIncrField;
  return field;
}

// Texts compare without regard to case. The engine's own tables say so in
// their columns; a table that another program made compares with case, so
// every text literal and parameter of a statement carries the collation
// itself (a COLLATE that the statement gives after it still wins).
std::string WithTextsWithoutCase(const std::string& sql) {
  // In SQLite an explicit COLLATE on an operand outranks the collation of the compared column.
  // City = 'Rome' therefore becomes City = 'Rome' COLLATE NOCASE and also finds ROME in a column
  // that compares with case.
  constexpr const char* NO_CASE = " COLLATE NOCASE";
  std::string out;
  out.reserve(sql.size() + 32);
  for (size_t i = 0; i < sql.size();) {
    char c = sql[i];
    if (c == '\'' || c == '"') {
      // The scan takes the whole quoted run in one piece, so a question mark inside it is not
      // mistaken for a parameter, and 'it''s' gets one collation after its last quote. A run that
      // is never closed extends to the end of the text.
      size_t end = i + 1;
      while (end < sql.size()) {
        if (sql[end] != c) {
          ++end;
        } else if (end + 1 < sql.size() && sql[end + 1] == c) {
          end += 2;  // a doubled quote inside
        } else {
          ++end;
          break;
        }
      }
      out.append(sql, i, end - i);
      // Text in double quotes is an identifier and is copied unchanged; a collation after a table
      // name would be a syntax error.
      if (c == '\'') out += NO_CASE;
      i = end;
    } else if (c == '?') {
      // The digits belong to a numbered parameter: ?12 has to become ?12 COLLATE NOCASE and must
      // not be split after the question mark.
      size_t end = i + 1;
      while (end < sql.size() && std::isdigit(static_cast<unsigned char>(sql[end]))) ++end;
      out.append(sql, i, end - i);
      out += NO_CASE;
      i = end;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Gives the size that WriteFieldMetadata stores. For the types listed with a number the caller's
// size is ignored, a Text field keeps its declared length, and the rest, such as Memo and the
// binary types, report 0.
long SizeOf(short type, long size) {
  switch (type) {
    case dbBoolean:
    case dbByte: return 1;
    case dbInteger: return 2;
    case dbLong:
    case dbSingle: return 4;
    case dbCurrency:
    case dbDouble:
    case dbDate: return 8;
    case dbGUID: return 16;
    case dbText: return size;
    default: return 0;
  }
}

// Schema changes made by the connections of this process.
std::atomic<std::uint64_t> g_schemaChanges{0};

// Sole owner of one compiled statement. The constructor either yields a usable statement or
// throws, so get() never returns null, and copying is forbidden because two owners would finalize
// the same handle twice.
class Statement {
 public:
  Statement(sqlite3* db, const std::string& sql, const std::string& path);
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

class SqliteConnection;

// Reads forward through the rows of a statement that belongs to it alone, so several cursors over
// the same SQL text can be open together. It reports failures through the connection, which
// therefore has to outlive its use.
class SqliteCursor : public Cursor {
 public:
  SqliteCursor(SqliteConnection& owner, std::unique_ptr<Statement> statement);
  const std::vector<std::string>& ColumnNames() const override { return names_; }
  // Derived from the declared type of the source column, not from the value in the current row. It
  // is 0 for an expression, which has no declaration.
  short ColumnType(size_t column) const override { return types_[column]; }
  bool Next(std::vector<COleVariant>& row) override;

 private:
  SqliteConnection& owner_;
  std::unique_ptr<Statement> statement_;
  std::vector<std::string> names_;
  std::vector<short> types_;
};

// One SQLite handle with what is remembered about it: compiled statements, and the table and field
// lists. A schema change has to pass through ForgetSchema, or this connection and the others of
// the process go on using stale lists. Methods that alter tables check everything they can first,
// then do their work inside InSchemaChange.
class SqliteConnection : public Connection {
 public:
  SqliteConnection(sqlite3* db, std::string path, bool readOnly)
      : db_(db), path_(std::move(path)), readOnly_(readOnly) {
    // A lock held elsewhere is waited for up to 3000 milliseconds; after that SQLite gives up with
    // a busy code, which Fail reports as kErrorLocked.
    sqlite3_busy_timeout(db_, 3000);
    // Result codes now carry detail in their upper bits, so they have to be masked with 0xff
    // before they are compared: a failed CHECK is 275, and 275 & 0xff is 19, SQLITE_CONSTRAINT.
    sqlite3_extended_result_codes(db_, 1);
    for (auto [name, function] : {std::pair{"UCASE", &Upper_}, std::pair{"LCASE", &Lower_}})
      sqlite3_create_function(db_, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, function, nullptr, nullptr);
  }
  ~SqliteConnection() override {
    // Statements are finalized before the handle is closed. If a cursor is still open,
    // sqlite3_close_v2 puts off the real closing until its statement is finalized too.
    cache_.clear();
    prepared_.clear();
    sqlite3_close_v2(db_);
  }

  // The version and locale that the engine's metadata records; a file
  // without it (or with another program's table of that name) reports the
  // defaults.
  void ReadProperties() {
    // The defaults are set before the file is looked at because AddMetadata later writes version_
    // and locale_ into a foreign file at its first schema change.
    version_ = kForeignVersion;
    locale_ = dbLangGeneral;
    hasMetadata_ = HasMetadata();
    if (!hasMetadata_) return;
    auto cursor = Query("SELECT Property, Value FROM MSysDatabase", {});
    std::vector<COleVariant> row;
    while (cursor->Next(row)) {
      if (EqualNoCase(row[0].ToText(), "Version")) version_ = row[1].ToText();
      if (EqualNoCase(row[0].ToText(), "Locale")) locale_ = row[1].ToText();
    }
  }

  // Meant for a new, empty database and run inside the caller's transaction. The schema goes
  // through Exec because it holds several statements, and Execute would compile just the first of
  // them.
  void Initialise(const std::string& locale, const std::string& version) {
    Exec(kMetadataSchema);
    Execute("INSERT INTO MSysDatabase VALUES ('Signature', ?), ('Version', ?), ('Locale', ?), ('DateCreate', ?)",
            {COleVariant(kSignature), COleVariant(version), COleVariant(locale), COleVariant(Now(), VT_DATE)});
    version_ = version;
    locale_ = locale;
    hasMetadata_ = true;
  }

  bool IsOdbc() const override { return false; }
  std::string Name() const override { return path_; }
  std::string Connect() const override { return std::string(); }
  std::string Version() const override { return version_; }
  std::string Locale() const override { return locale_; }
  bool ReadOnly() const override { return readOnly_; }
  bool HasRowIds() const override { return true; }
  // Unlike QuoteName this cannot escape anything: SQLite has no way to write a closing bracket
  // inside a bracketed name, so such a name is refused.
  std::string Quote(const std::string& identifier) const override {
    if (identifier.find(']') != std::string::npos)
      Throw(kErrorBadArgument, "The name '" + identifier + "' holds the character ']', which names may not hold.");
    return "[" + identifier + "]";
  }
  // The collation is added here and nowhere else. SQL given straight to Execute, Query or Prepare
  // runs as written, which is why the metadata columns are declared NOCASE and FindTable spells
  // out its own COLLATE. Schema statements keep their literals as translated.
  std::string Translate(const std::string& jetSql) const override {
    std::string sql = TranslateJetSql(jetSql, "\"", "\"", 0);
    return IsSchemaStatement(sql) ? sql : WithTextsWithoutCase(sql);
  }

  long Execute(const std::string& sql, const std::vector<COleVariant>& parameters) override {
    // The lists are dropped before the statement runs, so they are gone even if it fails.
    if (IsSchemaStatement(sql)) ForgetSchema();
    auto found = cache_.find(sql);
    if (found == cache_.end()) {
      // Callers that splice values into their texts make new texts all the
      // time; the cache keeps only the recent ones.
      if (cache_.size() >= kCachedStatements) cache_.clear();
      // The statement is compiled before the entry is made, so a text with an error throws and
      // leaves nothing in the cache.
      found = cache_.emplace(sql, std::make_unique<Statement>(db_, sql, path_)).first;
    }
    return Run(found->second->get(), parameters);
  }

  // Returns a number that stays valid as long as the connection, because prepared_ only grows,
  // unlike the cache of Execute. The same text gets the same number again and is not compiled
  // twice.
  size_t Prepare(const std::string& sql) override {
    auto [found, added] = preparedByText_.emplace(sql, prepared_.size());
    if (added) prepared_.push_back({std::make_unique<Statement>(db_, sql, path_), IsSchemaStatement(sql)});
    return found->second;
  }

  // The number must come from Prepare on this same connection. Whether the statement changes the
  // schema was settled when it was prepared, so its text is not examined at each run.
  long RunPrepared(size_t statement, const std::vector<COleVariant>& parameters) override {
    if (prepared_[statement].changesSchema) ForgetSchema();
    return Run(prepared_[statement].statement->get(), parameters);
  }

  // Runs the statement to its end and discards any rows. The texts are bound without copying,
  // which is sound because the parameters stay alive until the loop is over, and the next run
  // binds every parameter anew before it steps.
  long Run(sqlite3_stmt* stmt, const std::vector<COleVariant>& parameters) {
    Bind(stmt, parameters, false);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    // The reset comes before the error check so that a failed statement, too, gives up its locks
    // and can be bound again. SQLite keeps the error message across it, so Fail can still read it.
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) Fail(rc);
    // SQLite counts the rows of the latest INSERT, UPDATE or DELETE. A statement of another kind,
    // such as CREATE, does not reset the count, so the number means nothing after it.
    return sqlite3_changes(db_);
  }

  // Each call compiles a statement of its own rather than using the cache, because the cursor
  // keeps it in mid-run while the same text may be run again. The texts are copied, as the
  // parameters may be gone before the first row is read.
  std::unique_ptr<Cursor> Query(const std::string& sql, const std::vector<COleVariant>& parameters) override {
    auto statement = std::make_unique<Statement>(db_, sql, path_);
    Bind(statement->get(), parameters, true);
    return std::make_unique<SqliteCursor>(*this, std::move(statement));
  }

  int64_t LastInsertRowId() const override { return sqlite3_last_insert_rowid(db_); }

  // Level 1 is a real transaction; deeper levels are savepoints named after their number, so level
  // 2 runs SAVEPOINT level2. The calls have to be nested and to use the same level number for the
  // start and the end.
  void BeginTransaction(int level) override { Exec(level <= 1 ? "BEGIN" : "SAVEPOINT level" + std::to_string(level)); }
  // Releasing a savepoint only merges its changes into the level around it; they reach the file
  // for good when level 1 commits.
  void CommitTransaction(int level) override { Exec(level <= 1 ? "COMMIT" : "RELEASE level" + std::to_string(level)); }
  void RollbackTransaction(int level) override {
    // The rollback may undo a CREATE or ALTER, so lists read since then can name tables and fields
    // that no longer exist.
    ForgetSchema();
    if (level <= 1) {
      Exec("ROLLBACK");
    } else {
      std::string name = "level" + std::to_string(level);
      // ROLLBACK TO undoes the changes but leaves the savepoint open, so it has to be released as
      // well to end the level.
      Exec("ROLLBACK TO " + name + "; RELEASE " + name);
    }
  }

  // The reference points into tableCache_ and is good only until the lists are next dropped; a
  // caller that changes the schema while walking through it needs a copy.
  const std::vector<TableEntry>& Tables() override {
    CheckSchemaChanges();
    if (tableCache_) return *tableCache_;
    // Tables entered in MSysTables come first, in the order of their entry; those it does not know
    // follow in the order of the schema. The underscore is escaped because LIKE takes a bare one
    // for any character, which would hide a user table called sqlitedata along with
    // sqlite_sequence.
    auto cursor =
        Query(hasMetadata_ ? "SELECT m.name, t.DateCreate, t.DateUpdate FROM sqlite_master m"
                             " LEFT JOIN MSysTables t ON t.Name = m.name"
                             " WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                             " ORDER BY t.rowid IS NULL, t.rowid, m.rowid"
                           : "SELECT name, NULL, NULL FROM sqlite_master"
                             " WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
              {});
    std::vector<TableEntry> tables;
    std::vector<COleVariant> row;
    while (cursor->Next(row)) {
      TableEntry entry;
      entry.name = row[0].ToText();
      // The engine's own tables stay in this list and are marked as system objects, so leaving
      // them out is up to the reader of the attributes.
      entry.attributes = StartsWithNoCase(entry.name, "MSys") ? dbSystemObject : 0;
      entry.created = row[1].ToDouble();
      entry.updated = row[2].ToDouble();
      tables.push_back(entry);
    }
    return *(tableCache_ = std::move(tables));
  }

  // Returns the name as the file spells it, or an empty text if there is no such table. The
  // spelling matters to callers, who use the result in SQL and as the key of the stored metadata.
  std::string FindTable(const std::string& name) override {
    CheckSchemaChanges();
    if (tableCache_)
      for (const TableEntry& table : *tableCache_)
        if (EqualNoCase(table.name, name)) return table.name;
    // A miss in the cached list is not final: another program may have added the table since the
    // list was read, so the file itself is asked.
    auto cursor = Query(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"
        " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
        {COleVariant(name)});
    std::vector<COleVariant> row;
    return cursor->Next(row) ? row[0].ToText() : std::string();
  }

  std::vector<FieldDef> Fields(const std::string& table) override {
    // This has to come before the cache lookup: RequireTable goes through FindTable, which drops
    // the cached fields if another connection has changed a schema.
    std::string stored = RequireTable(table);
    auto cached = fieldCache_.find(Upper(stored));
    if (cached != fieldCache_.end()) return cached->second;
    std::map<std::string, FieldDef> kept = hasMetadata_ ? StoredFields(stored) : std::map<std::string, FieldDef>();
    std::vector<FieldDef> fields;
    std::vector<COleVariant> row;
    // The last column tells whether the field is a row counter: first in the primary key, declared
    // exactly INTEGER, and alone in the key. With PRIMARY KEY (a, b) two columns have pk > 0, so
    // neither qualifies. The parameter ?1 appears twice but is bound once.
    auto columns = Query(
        "SELECT name, type, \"notnull\", dflt_value, pk = 1 AND upper(type) = 'INTEGER'"
        " AND (SELECT count(*) FROM pragma_table_info(?1) WHERE pk > 0) = 1 FROM pragma_table_info(?1)",
        {COleVariant(stored)});
    while (columns->Next(row)) {
      auto found = kept.find(Upper(row[0].ToText()));
      // The order and the set of fields come from the real table; the metadata only supplies the
      // facts for a column it knows. A column that another program added later is inferred, even
      // when its neighbours have stored facts.
      fields.push_back(found != kept.end() ? found->second
                                           : InferField(row[0].ToText(), row[1].ToText(), row[2].ToLong() != 0, row[3],
                                                        row[4].ToLong() != 0));
    }
    fieldCache_[Upper(stored)] = fields;
    return fields;
  }

  // The field metadata that the engine stored for a table, by upper-cased name.
  std::map<std::string, FieldDef> StoredFields(const std::string& table) {
    // The keys are upper-cased so that Fields can match them to the real columns whatever their
    // case.
    std::map<std::string, FieldDef> kept;
    auto meta = Query(
        "SELECT Name, Type, Size, Attributes, Required, AllowZeroLength, ValidationRule, ValidationText, DefaultValue"
        " FROM MSysFields WHERE TableName = ?",
        {COleVariant(table)});
    std::vector<COleVariant> row;
    while (meta->Next(row)) {
      FieldDef field;
      field.name = row[0].ToText();
      field.type = static_cast<short>(row[1].ToLong());
      field.size = row[2].ToLong();
      field.attributes = row[3].ToLong();
      field.required = row[4].ToLong() != 0;
      field.allowZeroLength = row[5].ToLong() != 0;
      field.validationRule = row[6].ToText();
      field.validationText = row[7].ToText();
      field.defaultValue = row[8].ToText();
      kept[Upper(field.name)] = field;
    }
    return kept;
  }

  // Everything is checked before InSchemaChange starts, so a refused table does not even cause
  // metadata tables to be added to a foreign file.
  void CreateTable(const std::string& name, const std::vector<FieldDef>& fields) override {
    CheckTableName(name);
    if (!FindTable(name).empty()) Throw(kErrorTableExists, "The table '" + name + "' already exists.");
    if (fields.empty()) Throw(kErrorBadArgument, "The table '" + name + "' has no fields.");
    CheckFields(name, fields);
    InSchemaChange([&] {
      Exec("CREATE TABLE " + QuoteName(name) + " (" + ColumnList(fields) + ")");
      // InSchemaChange has already entered the older tables of a foreign file by now, so the new
      // one gets the highest row number and is listed after them.
      Execute("INSERT INTO MSysTables (Name, DateCreate, DateUpdate) VALUES (?, ?, ?)",
              {COleVariant(name), COleVariant(Now(), VT_DATE), COleVariant(Now(), VT_DATE)});
      WriteFieldMetadata(name, fields);
    });
  }

  // The new field goes to the end and is checked together with the existing ones, which catches a
  // duplicate name or a second counter. Afterwards the facts of all fields are stored, so a table
  // of another program has its inferred types fixed from then on.
  void AddField(const std::string& table, const FieldDef& field) override {
    std::string stored = RequireTable(table);
    std::vector<FieldDef> fields = Fields(stored);
    fields.push_back(field);
    CheckFields(stored, fields);
    // SQLite cannot add a PRIMARY KEY column with ALTER TABLE, so a counter requires a new table.
    if (field.attributes & dbAutoIncrField) {
      Rebuild(stored, fields);
      return;
    }
    try {
      InSchemaChange([&] {
        Exec("ALTER TABLE " + QuoteName(stored) + " ADD COLUMN " + ColumnDef(field));
        WriteFieldMetadata(stored, fields);
      });
    } catch (CDaoException* e) {
      // The rows already there are checked against the new field's rules.
      if (e->m_pErrorInfo->m_strDescription.Find("CHECK constraint failed") < 0) throw;
      // The caught exception is replaced by a clearer one, so it is released here; the one passed
      // on above still belongs to whoever catches it next.
      e->Delete();
      Throw(field.required ? kErrorRequired : kErrorValidationRule,
            "The field '" + field.name + "' cannot be added to the table '" + stored +
                "': the rows already there do not meet its rules" +
                (field.required ? " (a required field needs a default value)." : "."));
    }
  }

  // The table is rebuilt from the remaining fields, so the rules of the deleted field vanish with
  // it. SQLite has no table without columns, hence the refusal to delete the last one.
  void DeleteField(const std::string& table, const std::string& field) override {
    std::string stored = RequireTable(table);
    std::vector<FieldDef> fields = Fields(stored);
    auto it = std::find_if(fields.begin(), fields.end(), [&](const FieldDef& f) { return EqualNoCase(f.name, field); });
    if (it == fields.end()) Throw(kErrorNoSuchField, "The field '" + field + "' is not in the table '" + stored + "'.");
    if (fields.size() == 1) Throw(kErrorBadArgument, "The last field of the table '" + stored + "' cannot be deleted.");
    fields.erase(it);
    Rebuild(stored, fields);
  }

  void DeleteTable(const std::string& table) override {
    std::string stored = RequireTable(table);
    if (StartsWithNoCase(stored, "MSys"))
      Throw(kErrorBadArgument, "The engine's table '" + stored + "' cannot be deleted.");
    // The metadata rows go in the same step as the table. Left behind, they would give their types
    // and rules to a later table of the same name.
    InSchemaChange([&] {
      Exec("DROP TABLE " + QuoteName(stored));
      Execute("DELETE FROM MSysFields WHERE TableName = ?", {COleVariant(stored)});
      Execute("DELETE FROM MSysTables WHERE Name = ?", {COleVariant(stored)});
    });
  }

  void RenameTable(const std::string& from, const std::string& to) override {
    std::string stored = RequireTable(from);
    CheckTableName(to);
    std::string existing = FindTable(to);
    // A table may be renamed to its own name in other letters, such as roads to Roads: the table
    // found is then the one being renamed.
    if (!existing.empty() && !EqualNoCase(existing, stored))
      Throw(kErrorTableExists, "The table '" + to + "' already exists.");
    std::vector<FieldDef> fields = Fields(stored);
    InSchemaChange([&] {
      Exec("ALTER TABLE " + QuoteName(stored) + " RENAME TO " + QuoteName(to));
      // The row is updated in place and keeps its row number, so the table keeps its position in
      // the listing; its field facts follow under the new name.
      Execute("UPDATE MSysTables SET Name = ?, DateUpdate = ? WHERE Name = ?",
              {COleVariant(to), COleVariant(Now(), VT_DATE), COleVariant(stored)});
      Execute("UPDATE MSysFields SET TableName = ? WHERE TableName = ?", {COleVariant(to), COleVariant(stored)});
    });
  }

  std::vector<QueryEntry> Queries() override {
    std::vector<QueryEntry> queries;
    if (!hasMetadata_) return queries;
    auto cursor = Query("SELECT Name, SQL FROM MSysQueries ORDER BY rowid", {});
    std::vector<COleVariant> row;
    while (cursor->Next(row)) queries.push_back({row[0].ToText(), row[1].ToText()});
    return queries;
  }
  void SaveQuery(const std::string& name, const std::string& sql) override {
    // The empty change is there for its side effect: InSchemaChange adds the metadata tables that
    // a foreign file lacks, and refuses if the file is read-only.
    if (!hasMetadata_) InSchemaChange([] {});
    // Replacing deletes the old row and inserts a new one, so a query saved again gets a new
    // DateCreate and moves behind the others in Queries.
    Execute("INSERT OR REPLACE INTO MSysQueries (Name, SQL, DateCreate) VALUES (?, ?, ?)",
            {COleVariant(name), COleVariant(sql), COleVariant(Now(), VT_DATE)});
  }
  void DeleteQuery(const std::string& name) override {
    // The first test keeps the statement from running when there is no MSysQueries table;
    // otherwise a count of 0 deleted rows shows that the name is unknown. Missing queries share
    // the error code of missing tables.
    if (!hasMetadata_ || Execute("DELETE FROM MSysQueries WHERE Name = ?", {COleVariant(name)}) == 0)
      Throw(kErrorNoSuchTable, "The query '" + name + "' does not exist.");
  }

  // Turns an SQLite result code into a DAO error. The text is the handle's latest message, so no
  // other call that could replace it may come between the failure and this one.
  [[noreturn]] void Fail(int rc) const {
    std::string message = sqlite3_errmsg(db_);
    int primary = rc & 0xff;
    if (primary == SQLITE_CONSTRAINT) {
      const std::string prefix = "CHECK constraint failed: ";
      std::string rule = message.rfind(prefix, 0) == 0 ? message.substr(prefix.size()) : std::string();
      size_t bar = rule.find('|');
      // Splits a constraint name made by Rule. For 12|Too long the bar is at position 2 and so is
      // the first character that is no digit, which gives code 12 and the text Too long. A name
      // from another program, such as a|b, fails the test and is reported in general words.
      if (bar != std::string::npos && bar > 0 && rule.find_first_not_of("0123456789") == bar)
        Throw(std::atol(rule.c_str()), rule.substr(bar + 1));
      Throw(kErrorGeneric, "The change was refused: " + message + ".");
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
      Throw(kErrorLocked, "The database '" + path_ + "' is locked by another user or process.");
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
      Throw(kErrorCorrupt, "The database '" + path_ + "' is damaged or is not a database.");
    if (primary == SQLITE_READONLY)
      Throw(kErrorGeneric, "The database '" + path_ + "' is open read-only; it cannot be changed.");
    // SQLite has no separate result code for a missing table or column, so these are told by the
    // start of the message; 15 and 16 are the lengths of the two prefixes. The Statement
    // constructor does the same for errors found while compiling.
    if (message.rfind("no such table: ", 0) == 0)
      Throw(kErrorNoSuchTable, "The table '" + message.substr(15) + "' does not exist.");
    if (message.rfind("no such column: ", 0) == 0)
      Throw(kErrorNoSuchField, "The field '" + message.substr(16) + "' does not exist.");
    Throw(kErrorGeneric, "The database engine reported: " + message + ".");
  }

  sqlite3* db() const { return db_; }

 private:
  static void Upper_(sqlite3_context* context, int, sqlite3_value** values) { Fold(context, values, true); }
  static void Lower_(sqlite3_context* context, int, sqlite3_value** values) { Fold(context, values, false); }
  // Null stays Null, and a number is folded as its text. The folding goes byte by byte through the
  // C library, with the cast to unsigned char because toupper and tolower are undefined for
  // negative values.
  static void Fold(sqlite3_context* context, sqlite3_value** values, bool upper) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    std::string text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    for (char& c : text)
      c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                  : std::tolower(static_cast<unsigned char>(c)));
    // SQLite has to take a copy, since the text is a local variable.
    sqlite3_result_text(context, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }

  // The tables and fields read are kept until a connection of this process
  // changes a schema; another program's change shows at the next open (and a
  // table it made is found by name at once).
  void ForgetSchema() {
    fieldCache_.clear();
    tableCache_.reset();
    // Raising the shared count makes every other connection of the process drop its lists at its
    // next look, while this one records the new number and stays current.
    schemaSeen_ = ++g_schemaChanges;
  }
  void CheckSchemaChanges() {
    // If two connections have both seen 5 and one changes a schema, the count and its own mark
    // become 6; the other still holds 5 and clears its lists here.
    if (schemaSeen_ == g_schemaChanges) return;
    fieldCache_.clear();
    tableCache_.reset();
    schemaSeen_ = g_schemaChanges;
  }

  // A text without a NUL inside is bound as NUL-terminated (length -1), so
  // that the rules and functions that read it as a C string use it where it
  // is instead of copying it for every row.
  static int BindText(sqlite3_stmt* stmt, int index, const std::string& text, bool copy) {
    // With length -1 SQLite reads up to the first NUL, which would cut off a text that holds one,
    // so such a text is bound with its exact length.
    bool terminated = std::memchr(text.data(), '\0', text.size()) == nullptr;
    return sqlite3_bind_text(stmt, index, text.c_str(), terminated ? -1 : static_cast<int>(text.size()),
                             copy ? SQLITE_TRANSIENT : SQLITE_STATIC);
  }

  // Texts are copied unless they stay in `parameters` until the statement
  // has run (Execute); a cursor outlives the values it was given.
  void Bind(sqlite3_stmt* stmt, const std::vector<COleVariant>& parameters, bool copyTexts) {
    // The number of values has to match exactly. SQLite would take an unbound parameter as Null
    // without complaint, or keep the value of the previous run in a reused statement.
    int wanted = sqlite3_bind_parameter_count(stmt);
    if (static_cast<int>(parameters.size()) != wanted)
      Throw(kErrorBadArgument, "The statement expects " + std::to_string(wanted) + " parameters, " +
                                   std::to_string(parameters.size()) + " were given.");
    for (int i = 0; i < wanted; ++i) {
      const COleVariant& value = parameters[static_cast<size_t>(i)];
      int rc;
      switch (value.vt) {
        case VT_BSTR: rc = BindText(stmt, i + 1, value.Text(), copyTexts); break;
        case VT_I2: rc = sqlite3_bind_int64(stmt, i + 1, value.iVal); break;
        case VT_I4: rc = sqlite3_bind_int64(stmt, i + 1, value.lVal); break;
        case VT_UI1: rc = sqlite3_bind_int64(stmt, i + 1, value.bVal); break;
        // True is stored as -1, the value that DAO uses for it, so a comparison with 1 does not
        // find it.
        case VT_BOOL: rc = sqlite3_bind_int64(stmt, i + 1, value.boolVal ? -1 : 0); break;
        case VT_R4: rc = sqlite3_bind_double(stmt, i + 1, value.fltVal); break;
        case VT_R8:
        case VT_DATE: rc = sqlite3_bind_double(stmt, i + 1, value.dblVal); break;
        case VT_CY: rc = sqlite3_bind_double(stmt, i + 1, value.ToDouble()); break;
        // Null, empty and any type not listed above are all stored as Null.
        default: rc = sqlite3_bind_null(stmt, i + 1); break;
      }
      if (rc != SQLITE_OK) Fail(rc);
    }
  }

  // Runs one or more statements that take no parameters and give no rows. SQLite's own copy of the
  // message is freed unread because Fail takes the text from the handle.
  void Exec(const std::string& sql) {
    char* error = nullptr;
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error);
    sqlite3_free(error);
    if (rc != SQLITE_OK) Fail(rc);
  }

  std::string RequireTable(const std::string& table) {
    std::string stored = FindTable(table);
    if (stored.empty()) Throw(kErrorNoSuchTable, "The table '" + table + "' does not exist.");
    return stored;
  }

  template <typename Work>
  void InSchemaChange(Work work) {
    // Runs the work as one unit that either takes effect whole or leaves no trace. A savepoint is
    // used because it can be opened inside a transaction that is already running and acts as a
    // transaction of its own otherwise.
    if (readOnly_) Throw(kErrorGeneric, "The database '" + path_ + "' is open read-only; it cannot be changed.");
    ForgetSchema();
    Exec("SAVEPOINT schema_change");
    try {
      if (!hasMetadata_) AddMetadata();
      work();
    } catch (...) {
      // The undoing goes straight to sqlite3_exec instead of Exec, so that a failure in it cannot
      // replace the error being passed on.
      char* error = nullptr;
      sqlite3_exec(db_, "ROLLBACK TO schema_change; RELEASE schema_change", nullptr, nullptr, &error);
      sqlite3_free(error);
      ForgetSchema();
      // If AddMetadata ran inside this change, its tables have been rolled back too, so the flag
      // is read again from the file.
      hasMetadata_ = HasMetadata();
      throw;
    }
    Exec("RELEASE schema_change");
    // The lists are dropped a second time because the work may have read them again while the
    // change was half done, and so that other connections look once more now that it is complete.
    ForgetSchema();
  }

  bool HasMetadata() {
    auto cursor = Query(
        "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN"
        " ('MSysDatabase', 'MSysTables', 'MSysFields', 'MSysQueries') COLLATE NOCASE",
        {});
    std::vector<COleVariant> row;
    // An incomplete set counts as none, because the other methods use the tables without checking
    // for each.
    return cursor->Next(row) && row[0].ToLong() == kMetadataTables;
  }

  // The first schema change of a file that another program made adds the
  // metadata tables. The tables already there are entered in their order
  // but keep no field metadata, so their fields are still read from the
  // schema; only the tables this layer changes get their DAO facts stored.
  void AddMetadata() {
    // Tables and rows that exist already are left as they are, so a file with part of the metadata
    // is completed rather than overwritten.
    Exec(kMetadataSchema);
    Execute(
        "INSERT OR IGNORE INTO MSysDatabase VALUES ('Signature', ?), ('Version', ?), ('Locale', ?), ('DateCreate', ?)",
        {COleVariant(kSignature), COleVariant(version_), COleVariant(locale_), COleVariant(Now(), VT_DATE)});
    // Inserting in the order of sqlite_master gives the rows ascending numbers, and Tables sorts
    // by these. The dates stay Null, since the file does not tell when its tables were made.
    Exec(
        "INSERT OR IGNORE INTO MSysTables (Name) SELECT name FROM sqlite_master WHERE type = 'table'"
        " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND name NOT LIKE 'MSys%' ORDER BY rowid");
    hasMetadata_ = true;
  }

  // Names never hold the characters that quote or qualify them.
  static void CheckTableName(const std::string& name) {
    // The double quote is not among the refused characters, because QuoteName can escape it.
    if (name.empty()) Throw(kErrorBadArgument, "A table needs a name.");
    if (name.find_first_of("[]!`.") != std::string::npos)
      Throw(kErrorBadArgument, "The table name '" + name + "' holds a character that names may not hold.");
  }

  // Expects the complete field list that the table is to have, old fields included, since
  // duplicate names and a second counter show only across the whole list. Names are compared
  // without regard to case, as SQLite does with columns.
  static void CheckFields(const std::string& table, const std::vector<FieldDef>& fields) {
    int counters = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldDef& field = fields[i];
      if (field.name.empty()) Throw(kErrorBadArgument, "A field of the table '" + table + "' has no name.");
      if (field.name.find_first_of("[]!`") != std::string::npos || field.name.find('.') != std::string::npos)
        Throw(kErrorBadArgument, "The field name '" + field.name + "' holds a character that names may not hold.");
      for (size_t j = 0; j < i; ++j)
        if (EqualNoCase(fields[j].name, field.name))
          Throw(kErrorFieldExists, "The field '" + field.name + "' is already in the table '" + table + "'.");
      if (field.type == dbText && (field.size < 1 || field.size > 255))
        Throw(kErrorBadArgument, "The text field '" + field.name + "' must have a size from 1 to 255.");
      if (field.attributes & dbAutoIncrField) {
        if (field.type != dbLong)
          Throw(kErrorBadArgument, "The counter field '" + field.name + "' must be a Long field.");
        if (++counters > 1) Throw(kErrorBadArgument, "The table '" + table + "' can have only one counter field.");
      }
      // The results of these three calls are dropped; they are made so that a type, rule or
      // default that cannot be translated is refused before the file is touched. The "x" merely
      // stands in for a column name.
      SqlTypeOf(field);
      if (!field.validationRule.empty()) ValidationRuleToSql(field.validationRule, "x");
      if (!field.defaultValue.empty()) DefaultValueToSql(field.defaultValue, field.type);
    }
  }

  // The field rules are CHECK constraints, so that every write meets them:
  // the recordsets' and any SQL statement's. A constraint's name is the
  // message of its error, after the error's code.
  static std::string Rule(long code, const std::string& message, const std::string& condition) {
    // Fail takes this name apart again at the bar, so the digits have to come first. The message
    // may contain anything, even quotes and further bars, because QuoteName escapes the quotes and
    // Fail splits at the first bar.
    return " CONSTRAINT " + QuoteName(std::to_string(code) + "|" + message) + " CHECK (" + condition + ")";
  }

  static std::string ColumnRules(const FieldDef& field) {
    // SQLite supplies a counter's value itself, so such a field gets no constraints at all.
    if (field.attributes & dbAutoIncrField) return std::string();
    std::string column = QuoteName(field.name);
    std::string where = "'" + field.name + "'";
    std::string rules;
    // This is the rule that stops a Null. A CHECK whose condition comes out as Null passes in
    // SQLite, so the zero-length and length rules below let a Null through.
    if (field.required)
      rules += Rule(kErrorRequired, "The field " + where + " cannot be empty (Null): it is required.",
                    column + " IS NOT NULL");
    if (IsText(field.type) && !field.allowZeroLength)
      rules += Rule(kErrorZeroLength, "The field " + where + " cannot hold a zero-length text.",
                    column + " <> '' COLLATE BINARY");
    // SQLite's length() counts the characters of a text and not its bytes, so accented letters do
    // not use up the size faster.
    if (field.type == dbText)
      rules += Rule(kErrorTooLong,
                    "The text is longer than the " + std::to_string(field.size) + " characters that the field " +
                        where + " holds.",
                    "length(" + column + ") <= " + std::to_string(field.size));
    if (!field.validationRule.empty()) {
      // The field's own validation text becomes the error message as it is; without one, the
      // message quotes the rule and names the field.
      std::string message = !field.validationText.empty() ? field.validationText
                                                          : "The value is refused by the validation rule " +
                                                                field.validationRule + " of the field " + where + ".";
      rules += Rule(kErrorValidationRule, message, ValidationRuleToSql(field.validationRule, column));
    }
    return rules;
  }

  static std::string ColumnDef(const FieldDef& field) {
    std::string def = QuoteName(field.name) + " " + SqlTypeOf(field);
    std::string defaultValue = DefaultValueToSql(field.defaultValue, field.type);
    // A counter gets no default even if one is given, for its value comes from the rowid.
    if (!defaultValue.empty() && !(field.attributes & dbAutoIncrField)) def += " DEFAULT " + defaultValue;
    return def + ColumnRules(field);
  }

  static std::string ColumnList(const std::vector<FieldDef>& fields) {
    std::string list;
    for (const FieldDef& field : fields) list += (list.empty() ? "" : ", ") + ColumnDef(field);
    return list;
  }

  void WriteFieldMetadata(const std::string& table, const std::vector<FieldDef>& fields) {
    // The old rows are deleted first because MSysFields has no unique key: without this, fields
    // would appear twice and deleted ones would remain. Callers run this inside InSchemaChange, so
    // that the facts and the table change together.
    Execute("DELETE FROM MSysFields WHERE TableName = ?", {COleVariant(table)});
    for (const FieldDef& field : fields) {
      // The values are given by position and have to follow the column order of MSysFields in
      // kMetadataSchema.
      Execute("INSERT INTO MSysFields VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {COleVariant(table), COleVariant(field.name), COleVariant(static_cast<long>(field.type)),
               COleVariant(SizeOf(field.type, field.size)), COleVariant(field.attributes),
               COleVariant(static_cast<long>(field.required)), COleVariant(static_cast<long>(field.allowZeroLength)),
               COleVariant(field.validationRule), COleVariant(field.validationText), COleVariant(field.defaultValue)});
    }
    Execute("UPDATE MSysTables SET DateUpdate = ? WHERE Name = ?", {COleVariant(Now(), VT_DATE), COleVariant(table)});
  }

  // Rows keep their order and identity: the copy carries each rowid along.
  void Rebuild(const std::string& table, const std::vector<FieldDef>& fields) {
    // SQLite cannot alter a column list freely, so a new table is made, filled and put in the
    // place of the old one. Columns are matched by name; a field that is new takes its default, or
    // the rowid if it is a counter.
    std::vector<FieldDef> old = Fields(table);
    std::string kept;
    for (const FieldDef& field : fields)
      for (const FieldDef& before : old)
        if (EqualNoCase(before.name, field.name)) kept += (kept.empty() ? "" : ", ") + QuoteName(before.name);
    const std::string temp = "rules_rebuild_" + table;
    InSchemaChange([&] {
      Exec("CREATE TABLE " + QuoteName(temp) + " (" + ColumnList(fields) + ")");
      // A counter is another name for the rowid, so a counter added to rows with rowids 1, 2 and 5
      // gets just these values. The copied rows have to meet the constraints of the new table, and
      // one that does not undoes the whole rebuild.
      Exec("INSERT INTO " + QuoteName(temp) + " (rowid" + (kept.empty() ? "" : ", " + kept) + ") SELECT rowid" +
           (kept.empty() ? "" : ", " + kept) + " FROM " + QuoteName(table) + " ORDER BY rowid");
      // The old table can go only after the copy, and its name is free for the new one only after
      // that. All of it lies in one savepoint, so a failure at any step brings the old table back.
      Exec("DROP TABLE " + QuoteName(table));
      Exec("ALTER TABLE " + QuoteName(temp) + " RENAME TO " + QuoteName(table));
      WriteFieldMetadata(table, fields);
    });
  }

  sqlite3* db_;
  std::string path_;
  bool readOnly_;
  // Tells whether the four metadata tables can be used in SQL. It changes on opening, on creation,
  // when AddMetadata runs and when a schema change is undone.
  bool hasMetadata_ = false;
  std::string version_;
  std::string locale_;
  // Statements of Execute by their exact text; entries may vanish at any call with a new text, so
  // no pointer into it is kept. Statements that have to last belong in prepared_.
  std::unordered_map<std::string, std::unique_ptr<Statement>> cache_;
  struct Prepared {
    std::unique_ptr<Statement> statement;
    bool changesSchema;
  };
  std::vector<Prepared> prepared_;
  std::unordered_map<std::string, size_t> preparedByText_;
  // The keys are the stored table names in upper case, so that one table has one entry.
  std::map<std::string, std::vector<FieldDef>> fieldCache_;
  // No value means that the list has not been read yet, which differs from an empty list, the
  // right answer for a file without tables.
  std::optional<std::vector<TableEntry>> tableCache_;
  // Starts at the current count, since a new connection has no older lists to drop.
  std::uint64_t schemaSeen_ = g_schemaChanges;
};

Statement::Statement(sqlite3* db, const std::string& sql, const std::string& path) {
  // Only the first statement of the text is compiled; what follows it is ignored. Texts with
  // several statements need Exec.
  int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt_, nullptr);
  if (rc != SQLITE_OK) {
    // The message is copied before anything else happens on the handle. The destructor does not
    // run when a constructor throws, so the statement is finalized here.
    std::string message = sqlite3_errmsg(db);
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    if (message.rfind("no such table: ", 0) == 0)
      Throw(kErrorNoSuchTable, "The table '" + message.substr(15) + "' does not exist.");
    if (message.rfind("no such column: ", 0) == 0)
      Throw(kErrorNoSuchField, "The field '" + message.substr(16) + "' does not exist.");
    if ((rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB)
      Throw(kErrorCorrupt, "The database '" + path + "' is damaged or is not a database.");
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
      Throw(kErrorLocked, "The database '" + path + "' is locked by another user or process.");
    Throw(kErrorSyntax, "The SQL statement cannot be run: " + message + " (" + sql + ").");
  }
  // Empty text or a mere comment compiles without an error but gives no statement.
  if (!stmt_) Throw(kErrorSyntax, "The SQL text holds no statement.");
}

SqliteCursor::SqliteCursor(SqliteConnection& owner, std::unique_ptr<Statement> statement)
    : owner_(owner), statement_(std::move(statement)) {
  sqlite3_stmt* stmt = statement_->get();
  int count = sqlite3_column_count(stmt);
  for (int i = 0; i < count; ++i) {
    names_.push_back(sqlite3_column_name(stmt, i));
    // Without a declaration the type is 0. Since this goes by the declared SQL type and not by the
    // stored metadata, a Single field shows up as a Double here.
    const char* declared = sqlite3_column_decltype(stmt, i);
    types_.push_back(declared ? InferField(names_.back(), declared).type : 0);
  }
}

bool SqliteCursor::Next(std::vector<COleVariant>& row) {
  // After it has returned false this must not be called again, because sqlite3_step would then
  // start the statement over from its first row.
  sqlite3_stmt* stmt = statement_->get();
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return false;
  if (rc != SQLITE_ROW) owner_.Fail(rc);
  row.resize(names_.size());
  for (size_t i = 0; i < names_.size(); ++i) {
    int column = static_cast<int>(i);
    // The kind is that of the value in this row, since SQLite lets rows of one column differ. A
    // date therefore arrives as a plain number, and the caller has to apply ColumnType itself.
    switch (sqlite3_column_type(stmt, column)) {
      case SQLITE_INTEGER: row[i] = COleVariant(static_cast<long>(sqlite3_column_int64(stmt, column))); break;
      case SQLITE_FLOAT: row[i] = COleVariant(sqlite3_column_double(stmt, column)); break;
      case SQLITE_NULL: row[i] = COleVariant::Null(); break;
      default: {
        // Texts and blobs both end here. The length comes from sqlite3_column_bytes, so NUL bytes
        // inside are kept, and it is asked for after the text because fetching the text may
        // convert the value. An empty blob gives a null pointer and becomes an empty text.
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        row[i] = COleVariant(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column))));
      }
    }
  }
  return true;
}

bool FileExists(const std::string& path) {
  // True for anything at the path, directories included, and false also when the path cannot be
  // examined.
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// A connection, like the database object above it, serves one thread at a
// time, so SQLite's own locking of every call is left out.
sqlite3* OpenHandle(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // SQLite usually returns a handle even when opening fails. It carries the message and still
    // has to be closed; it is null only when there was no memory for it.
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    Throw(kErrorGeneric, "The database '" + path + "' cannot be opened: " + message + ".");
  }
  return db;
}

}  // namespace

std::unique_ptr<Connection> CreateSqliteDatabase(const std::string& path, const std::string& locale, int options) {
  if (path.empty()) Throw(kErrorBadArgument, "A database needs a file name.");
  if (FileExists(path)) Throw(kErrorDatabaseExists, "The database '" + path + "' already exists.");
  sqlite3* db = OpenHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE);
  auto connection = std::make_unique<SqliteConnection>(db, path, false);
  try {
    // The metadata is written in a single transaction, so another process never sees a database
    // with half of it.
    connection->BeginTransaction(1);
    connection->Initialise(locale, (options & dbVersion30) ? "3.0" : "4.0");
    connection->CommitTransaction(1);
  } catch (...) {
    // The connection is closed before its file is removed. Deleting is right here because the
    // check above found no file at this path, so what is there now was made by this call.
    connection.reset();
    std::remove(path.c_str());
    std::remove((path + "-journal").c_str());
    throw;
  }
  return connection;
}

std::unique_ptr<Connection> OpenSqliteDatabase(const std::string& path, bool exclusive, bool readOnly) {
  if (path.empty() || !FileExists(path)) Throw(kErrorFileNotFound, "The file '" + path + "' cannot be found.");
  {
    // Only an SQLite file is opened at all, so that nothing else is touched.
    char header[16] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) Throw(kErrorGeneric, "The file '" + path + "' cannot be read.");
    // The comparison covers the 15 characters and the closing NUL, 16 bytes in all. A file of 0
    // bytes, which SQLite itself would accept as an empty database, is refused because too little
    // is read.
    in.read(header, sizeof header);
    if (in.gcount() != sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0)
      Throw(kErrorNotOurFormat, "The file '" + path + "' is not a database (unrecognised database format).");
  }
  sqlite3* db = OpenHandle(path, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE);
  auto connection = std::make_unique<SqliteConnection>(db, path, readOnly);
  // SQLite opens files lazily, so this is where the content is first read and where damage or a
  // lock comes to light.
  connection->ReadProperties();
  if (exclusive) {
    char* error = nullptr;
    // The mode takes no lock by itself: SQLite keeps the locks that later reads and writes obtain
    // instead of giving them back after each transaction.
    sqlite3_exec(connection->db(), "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, &error);
    sqlite3_free(error);
  }
  return connection;
}

}  // namespace dao::detail
