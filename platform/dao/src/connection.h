// The backends under the database classes: an SQLite file of this engine, or
// an ODBC data source.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dao/dao.h"

namespace dao::detail {

struct FieldDef {
  std::string name;
  short type = dbText;
  long size = 255;
  long attributes = dbVariableField | dbUpdatableField;
  bool required = false;
  bool allowZeroLength = false;
  std::string validationRule;
  std::string validationText;
  std::string defaultValue;
};

struct TableEntry {
  std::string name;
  long attributes = 0;  // dbSystemObject for the engine's own tables
  DATE created = 0;
  DATE updated = 0;
};

struct QueryEntry {
  std::string name;
  std::string sql;
};

// A result being read row by row. Values come as the backend holds them;
// the recordset converts them to the types of its fields.
class Cursor {
 public:
  virtual ~Cursor() = default;
  virtual const std::vector<std::string>& ColumnNames() const = 0;
  // The DAO type the backend reports for a column (0 when it cannot tell).
  virtual short ColumnType(size_t column) const = 0;
  virtual bool Next(std::vector<COleVariant>& row) = 0;
};

class Connection {
 public:
  virtual ~Connection() = default;

  virtual bool IsOdbc() const = 0;
  virtual std::string Name() const = 0;
  virtual std::string Connect() const = 0;
  virtual std::string Version() const = 0;
  virtual std::string Locale() const = 0;
  virtual bool ReadOnly() const = 0;
  // Rows carry a stable identity (the SQLite rowid), so a recordset can
  // find its row again for an edit or a delete.
  virtual bool HasRowIds() const = 0;

  virtual std::string Quote(const std::string& identifier) const = 0;
  virtual std::string Translate(const std::string& jetSql) const = 0;

  // SQL in the backend's own dialect. Repeated texts reuse their prepared
  // statement.
  virtual long Execute(const std::string& sql, const std::vector<COleVariant>& parameters) = 0;
  virtual std::unique_ptr<Cursor> Query(const std::string& sql, const std::vector<COleVariant>& parameters) = 0;
  virtual int64_t LastInsertRowId() const = 0;

  // A statement prepared once for many runs (a recordset's appends): its
  // number on this connection, the same for the same text.
  virtual size_t Prepare(const std::string& sql) = 0;
  virtual long RunPrepared(size_t statement, const std::vector<COleVariant>& parameters) = 0;
  // Tells this connection from every other, also from a later one at the
  // same address.
  uint64_t Serial() const { return serial_; }

  virtual void BeginTransaction(int level) = 0;
  virtual void CommitTransaction(int level) = 0;
  virtual void RollbackTransaction(int level) = 0;

  // Read once and kept until the schema changes.
  virtual const std::vector<TableEntry>& Tables() = 0;
  // The stored name of a table, found without regard to case ("" when none).
  virtual std::string FindTable(const std::string& name) = 0;
  virtual std::vector<FieldDef> Fields(const std::string& table) = 0;
  virtual void CreateTable(const std::string& name, const std::vector<FieldDef>& fields) = 0;
  virtual void AddField(const std::string& table, const FieldDef& field) = 0;
  virtual void DeleteField(const std::string& table, const std::string& field) = 0;
  virtual void DeleteTable(const std::string& table) = 0;
  virtual void RenameTable(const std::string& from, const std::string& to) = 0;

  virtual std::vector<QueryEntry> Queries() = 0;
  virtual void SaveQuery(const std::string& name, const std::string& sql) = 0;
  virtual void DeleteQuery(const std::string& name) = 0;

 private:
  static uint64_t NextSerial();
  const uint64_t serial_ = NextSerial();
};

std::unique_ptr<Connection> CreateSqliteDatabase(const std::string& path, const std::string& locale, int options);
std::unique_ptr<Connection> OpenSqliteDatabase(const std::string& path, bool exclusive, bool readOnly);
std::unique_ptr<Connection> OpenOdbcDataSource(const std::string& connect, bool readOnly);

// ---- shared helpers -------------------------------------------------------------

[[noreturn]] void Throw(long code, const std::string& description);
std::string Upper(std::string text);
bool EqualNoCase(const std::string& a, const std::string& b);
bool StartsWithNoCase(const std::string& text, const std::string& prefix);
// CREATE, ALTER or DROP.
bool IsSchemaStatement(const std::string& sql);

// Jet SQL into another dialect: [name] becomes open + name + close (with the
// name folded when fold is 'l' or 'u'), "text" literals become 'text'; string
// literals and everything else pass unchanged.
std::string TranslateJetSql(const std::string& sql, const std::string& quoteOpen, const std::string& quoteClose,
                            char fold);
// The table of a plain single-table SELECT ("" for joins, unions, groups,
// DISTINCT or computed columns), and the offset just after its SELECT word.
std::string SingleTableOf(const std::string& jetSql, size_t* afterSelect);
// Whether a text names a table or query rather than being an SQL statement.
bool IsPlainName(const std::string& text);

// A field's validation rule as an SQL condition on `column` (an expression
// in the backend's dialect); throws for a rule it cannot read.
std::string ValidationRuleToSql(const std::string& rule, const std::string& column);
// A DefaultValue as an SQL literal ("" for none).
std::string DefaultValueToSql(const std::string& defaultValue, short type);
std::string SqlLiteral(const std::string& text);
// One identifier quoted (dotted parts each on their own), folded as above.
std::string QuoteWith(const std::string& name, const std::string& open, const std::string& close, char fold);

// Converts a value in place for a field of the given type; throws a
// conversion or overflow error naming the field, leaving the value as it was.
void CoerceForField(COleVariant& value, short type, const std::string& fieldName);
// A value read from a backend, given the type of its field (0: as it came).
COleVariant CoerceRead(const COleVariant& value, short type);

// Connect texts: "ODBC;" removed, items split; passwords dropped.
struct ConnectItem {
  std::string key;
  std::string value;
};
std::vector<ConnectItem> ParseConnect(const std::string& connect);
bool IsSecretKey(const std::string& key);
std::string JoinConnect(const std::vector<ConnectItem>& items, bool withSecrets);

}  // namespace dao::detail
