/*
 * Carries out workspace, database, table-definition and query-definition calls by checking state
 * and arguments and handing the work to a backend Connection, either an SQLite file or an ODBC
 * source. Opening a database creates its Connection first and then attaches the database to its
 * workspace, whose transactions run over the whole list of attached databases. Table and query
 * definitions reach the backend through their database, and an unopened one throws. A new
 * definition lives in memory until Append writes it; from then on changes go straight to the
 * backend. SQL text is taken in the Jet dialect and translated on its way, unless the caller asks
 * for pass-through.
 */
#include <algorithm>

#include "connection.h"

using dao::detail::Connection;
using dao::detail::FieldDef;
using dao::detail::Throw;

// ---- workspace ----------------------------------------------------------------------

CDaoWorkspace::~CDaoWorkspace() {
  // Databases may outlive the workspace. Clearing their back pointer keeps a later Close from
  // detaching from a destroyed object, which is why the uses of m_pWorkspace below test it for
  // null.
  for (CDaoDatabase* database : databases_) database->m_pWorkspace = nullptr;
}

CDaoWorkspace* CDaoWorkspace::GetDefault() {
  // Built on the first call and shared by every database constructed without a workspace of its
  // own, so a transaction on it spans all of those that are open.
  static CDaoWorkspace workspace;
  return &workspace;
}

// Needs an open connection, so Create and Open set connection_ before they call this. With level_
// at 2, levels 1 and 2 are begun here in that order, and a later workspace commit or rollback
// finds the same levels on this database as on the others. The database joins the list only after
// all levels have begun.
void CDaoWorkspace::Attach(CDaoDatabase* database) {
  // A database opened inside a transaction takes part in it.
  for (int level = 1; level <= level_; ++level) database->Connection().BeginTransaction(level);
  databases_.push_back(database);
}

// Detaching a database that is not in the list changes nothing.
void CDaoWorkspace::Detach(CDaoDatabase* database) {
  databases_.erase(std::remove(databases_.begin(), databases_.end(), database), databases_.end());
}

// Begins the new level on all attached databases or on none. If the second of two databases fails
// at level 1, the first is rolled back at level 1, level_ returns to 0 and the error goes on to
// the caller.
void CDaoWorkspace::BeginTrans() {
  ++level_;
  std::vector<CDaoDatabase*> begun;
  try {
    for (CDaoDatabase* database : databases_) {
      database->Connection().BeginTransaction(level_);
      begun.push_back(database);
    }
  } catch (...) {
    for (CDaoDatabase* database : begun) database->Connection().RollbackTransaction(level_);
    --level_;
    throw;
  }
}

void CDaoWorkspace::CommitTrans() {
  if (level_ == 0) Throw(dao::kErrorTransaction, "CommitTrans was called without a transaction.");
  for (CDaoDatabase* database : databases_) database->Connection().CommitTransaction(level_);
  --level_;
}

// Tries every database even when one fails, so that one error does not leave the others inside the
// transaction. The first exception is kept and thrown at the end; later ones are freed with
// Delete, since these exceptions travel as pointers and whoever catches one must dispose of it.
void CDaoWorkspace::Rollback() {
  if (level_ == 0) Throw(dao::kErrorTransaction, "Rollback was called without a transaction.");
  CDaoException* first = nullptr;
  for (CDaoDatabase* database : databases_) {
    try {
      database->Connection().RollbackTransaction(level_);
    } catch (CDaoException* e) {
      if (first) e->Delete();
      else first = e;
    }
  }
  // Lowered before the throw, so the level counts as ended even when a rollback failed.
  --level_;
  if (first) throw first;
}

// ---- database -----------------------------------------------------------------------

CDaoDatabase::CDaoDatabase(CDaoWorkspace* workspace)
    : m_pWorkspace(workspace ? workspace : CDaoWorkspace::GetDefault()) {}

// An exception must not leave a destructor, so an error raised while closing is freed and dropped
// here.
CDaoDatabase::~CDaoDatabase() {
  try {
    Close();
  } catch (CDaoException* e) {
    e->Delete();
  }
}

void CDaoDatabase::Create(const char* path, const char* locale, int options) {
  if (IsOpen()) Close();
  connection_ = dao::detail::CreateSqliteDatabase(path ? path : "", locale ? locale : dbLangGeneral, options);
  if (m_pWorkspace) m_pWorkspace->Attach(this);
}

// An already open database is closed first, so a failed open leaves the object closed rather than
// on its former database. A null path and a null connect text both count as empty.
void CDaoDatabase::Open(const char* path, BOOL exclusive, BOOL readOnly, const char* connect) {
  if (IsOpen()) Close();
  std::string connectText = connect ? connect : "";
  // A connect text given in place of the name opens the data source too.
  if (connectText.empty() && path && dao::detail::StartsWithNoCase(path, "ODBC;")) connectText = path;
  // The prefix alone picks the backend. Once "ODBC;" is found in the connect text, the path plays
  // no part; any other connect text is ignored and the path is opened as an SQLite file.
  if (dao::detail::StartsWithNoCase(connectText, "ODBC;")) {
    connection_ = dao::detail::OpenOdbcDataSource(connectText, readOnly);
  } else {
    connection_ = dao::detail::OpenSqliteDatabase(path ? path : "", exclusive, readOnly);
  }
  if (m_pWorkspace) m_pWorkspace->Attach(this);
}

// Does nothing when already closed, so calling it again, or destroying a closed database, is
// harmless. Detaching comes before the connection is dropped because a workspace transaction calls
// Connection() on each listed database, which throws without one.
void CDaoDatabase::Close() {
  if (!connection_) return;
  // Levels begun here alone are undone; an open workspace transaction is
  // undone for this database as the connection closes.
  if (m_pWorkspace) m_pWorkspace->Detach(this);
  ownLevels_.clear();
  connection_.reset();
}

BOOL CDaoDatabase::IsOpen() const { return connection_ != nullptr; }
BOOL CDaoDatabase::CanUpdate() const { return connection_ && !connection_->ReadOnly(); }
BOOL CDaoDatabase::CanTransact() const { return connection_ != nullptr; }

// The single gate to the backend: methods that go through it raise kErrorNotOpen on a closed
// database. The three queries above read connection_ directly so that they can answer FALSE
// instead.
Connection& CDaoDatabase::Connection() const {
  if (!connection_) Throw(dao::kErrorNotOpen, "The database is not open.");
  return *connection_;
}

CString CDaoDatabase::GetName() const { return CString(Connection().Name()); }
CString CDaoDatabase::GetConnect() const { return CString(Connection().Connect()); }
CString CDaoDatabase::GetVersion() const { return CString(Connection().Version()); }
CString CDaoDatabase::GetLocale() const { return CString(Connection().Locale()); }

void CDaoDatabase::Execute(const char* sql, int options) { Execute(sql, {}, options); }

// Keeps the last translation, so running the same text repeatedly with new parameters translates
// it once. Pass-through text goes to the backend as it stands and leaves the kept translation
// alone.
void CDaoDatabase::Execute(const char* sql, const std::vector<COleVariant>& parameters, int options) {
  if (!sql || !*sql) Throw(dao::kErrorBadArgument, "Execute was given no SQL statement.");
  // The type is qualified because inside this class the bare name Connection means the member
  // function.
  dao::detail::Connection& connection = Connection();
  if (options & dbSQLPassThrough) {
    recordsAffected_ = connection.Execute(sql, parameters);
    return;
  }
  // The serial is compared rather than the address, since a reopened database may get a new
  // connection at the old address, perhaps with another dialect.
  if (translatedOn_ != connection.Serial() || executedSql_ != sql) {
    translatedSql_ = connection.Translate(sql);
    executedSql_ = sql;
    translatedOn_ = connection.Serial();
  }
  recordsAffected_ = connection.Execute(translatedSql_, parameters);
}

short CDaoDatabase::GetTableDefCount() { return static_cast<short>(Connection().Tables().size()); }

namespace {
// Fills as much as the options ask for. The info is reset first, so a structure reused by the
// caller keeps no values from another table.
void FillTableInfo(const dao::detail::TableEntry& entry, CDaoTableDefInfo& info, DWORD options,
                   dao::detail::Connection& connection) {
  info = CDaoTableDefInfo();
  info.m_strName = entry.name;
  info.m_lAttributes = entry.attributes;
  // The engine's own tables are reported as not updatable even when the database is open for
  // writing.
  info.m_bUpdatable = !connection.ReadOnly() && !(entry.attributes & dbSystemObject);
  if (options & AFX_DAO_SECONDARY_INFO) {
    info.m_dateCreated = entry.created;
    info.m_dateLastUpdated = entry.updated;
    info.m_strConnect = "";  // no table is attached
    info.m_strSrcTableName = "";
  }
  // Counting runs a query on the table, so it is done only when all bits of AFX_DAO_ALL_INFO are
  // set. The name goes through Translate in brackets to come out quoted for the backend, which
  // names with spaces need.
  if ((options & AFX_DAO_ALL_INFO) == AFX_DAO_ALL_INFO) {
    auto cursor = connection.Query("SELECT COUNT(*) FROM " + connection.Translate("[" + entry.name + "]"), {});
    std::vector<COleVariant> row;
    if (cursor->Next(row)) info.m_lRecordCount = row[0].ToLong();
  }
}
}  // namespace

void CDaoDatabase::GetTableDefInfo(int index, CDaoTableDefInfo& info, DWORD infoOptions) {
  const auto& tables = Connection().Tables();
  if (index < 0 || static_cast<size_t>(index) >= tables.size())
    Throw(dao::kErrorNoSuchTable, "There is no table number " + std::to_string(index) + ".");
  FillTableInfo(tables[static_cast<size_t>(index)], info, infoOptions, Connection());
}

// Finds the name without regard to case, and m_strName then receives the stored spelling. A null
// name is looked up as an empty one.
void CDaoDatabase::GetTableDefInfo(const char* name, CDaoTableDefInfo& info, DWORD infoOptions) {
  for (const auto& entry : Connection().Tables()) {
    if (dao::detail::EqualNoCase(entry.name, name ? name : ""))
      return FillTableInfo(entry, info, infoOptions, Connection());
  }
  Throw(dao::kErrorNoSuchTable, std::string("The table '") + (name ? name : "") + "' does not exist.");
}

void CDaoDatabase::DeleteTableDef(const char* name) { Connection().DeleteTable(name ? name : ""); }

short CDaoDatabase::GetQueryDefCount() { return static_cast<short>(Connection().Queries().size()); }

// The unnamed options argument has no effect: the same fields are filled whatever is asked for.
void CDaoDatabase::GetQueryDefInfo(int index, CDaoQueryDefInfo& info, DWORD) {
  auto queries = Connection().Queries();
  if (index < 0 || static_cast<size_t>(index) >= queries.size())
    Throw(dao::kErrorNoSuchTable, "There is no query number " + std::to_string(index) + ".");
  info = CDaoQueryDefInfo();
  info.m_strName = queries[static_cast<size_t>(index)].name;
  info.m_strSQL = queries[static_cast<size_t>(index)].sql;
  // The prefix test alone would accept a stored text such as "Selections", which is a name and not
  // a statement; IsPlainName rules that out.
  info.m_bReturnsRecords = !dao::detail::IsPlainName(queries[static_cast<size_t>(index)].sql) &&
                           dao::detail::StartsWithNoCase(queries[static_cast<size_t>(index)].sql, "SELECT");
}

void CDaoDatabase::DeleteQueryDef(const char* name) { Connection().DeleteQuery(name ? name : ""); }

// Levels begun on this database alone are numbered above those of the workspace. With the
// workspace at level 1 and one own level open, the new one is 1 + 1 + 1 = 3. It is recorded only
// after the backend has begun it, so a failure leaves nothing to undo.
void CDaoDatabase::BeginTrans() {
  int level = (m_pWorkspace ? m_pWorkspace->level_ : 0) + static_cast<int>(ownLevels_.size()) + 1;
  Connection().BeginTransaction(level);
  ownLevels_.push_back(level);
}

// The level is removed only after the commit succeeds, so after a failed commit the caller can
// still call Rollback for it.
void CDaoDatabase::CommitTrans() {
  if (ownLevels_.empty()) Throw(dao::kErrorTransaction, "CommitTrans was called without a transaction.");
  Connection().CommitTransaction(ownLevels_.back());
  ownLevels_.pop_back();
}

void CDaoDatabase::Rollback() {
  if (ownLevels_.empty()) Throw(dao::kErrorTransaction, "Rollback was called without a transaction.");
  // Removed before the backend is called, unlike in CommitTrans: a rollback that throws still ends
  // the level here.
  int level = ownLevels_.back();
  ownLevels_.pop_back();
  Connection().RollbackTransaction(level);
}

CString CDaoDatabase::QuoteIdentifier(const char* name) const { return CString(Connection().Quote(name ? name : "")); }

CString CDaoDatabase::TranslateSql(const char* sql) const { return CString(Connection().Translate(sql ? sql : "")); }

// ---- table definition -------------------------------------------------------------------

namespace {
FieldDef ToFieldDef(const CDaoFieldInfo& info) {
  FieldDef field;
  field.name = info.m_strName.str();
  field.type = info.m_nType;
  // A text field given no positive size gets 255, so 0 becomes 255 while 40 stays 40. Sizes of
  // other types pass through unchanged.
  field.size = info.m_nType == dbText ? (info.m_lSize > 0 ? info.m_lSize : 255) : info.m_lSize;
  field.attributes = info.m_lAttributes;
  field.required = info.m_bRequired;
  field.allowZeroLength = info.m_bAllowZeroLength;
  field.validationRule = info.m_strValidationRule.str();
  field.validationText = info.m_strValidationText.str();
  field.defaultValue = info.m_strDefaultValue.str();
  return field;
}

// The position comes from the caller, because a FieldDef does not carry one.
CDaoFieldInfo ToFieldInfo(const FieldDef& field, short position) {
  CDaoFieldInfo info;
  info.m_strName = field.name;
  info.m_nType = field.type;
  info.m_lSize = field.size;
  info.m_lAttributes = field.attributes;
  info.m_nOrdinalPosition = position;
  info.m_bRequired = field.required;
  info.m_bAllowZeroLength = field.allowZeroLength;
  info.m_strValidationRule = field.validationRule;
  info.m_strValidationText = field.validationText;
  info.m_strDefaultValue = field.defaultValue;
  return info;
}

// Without the secondary option, only name, type, size and attributes survive; everything else, the
// ordinal position included, returns to its default.
void Restrict(CDaoFieldInfo& info, DWORD options) {
  if (options & AFX_DAO_SECONDARY_INFO) return;
  CDaoFieldInfo primary;
  primary.m_strName = info.m_strName;
  primary.m_nType = info.m_nType;
  primary.m_lSize = info.m_lSize;
  primary.m_lAttributes = info.m_lAttributes;
  info = primary;
}
}  // namespace

CDaoTableDef::CDaoTableDef(CDaoDatabase* database) : m_pDatabase(database) {}
CDaoTableDef::~CDaoTableDef() { Close(); }

// Starts a table in memory only; the database sees nothing until Append. The unnamed arguments are
// ignored. fieldsRead_ is set because the empty list is already the true state, and Fields() must
// not ask the backend about a table it does not have.
void CDaoTableDef::Create(const char* name, long, const char*, const char*) {
  if (!m_pDatabase) Throw(dao::kErrorNotOpen, "The table definition has no database.");
  // Called only for its check: it throws when the database is not open.
  m_pDatabase->Connection();
  name_ = name ? name : "";
  fields_.clear();
  open_ = true;
  appended_ = false;
  fieldsRead_ = true;
}

void CDaoTableDef::Append() {
  RequireOpen();
  if (appended_) Throw(dao::kErrorTableExists, "The table '" + name_ + "' is already in the database.");
  std::vector<FieldDef> fields;
  for (const CDaoFieldInfo& info : fields_) fields.push_back(ToFieldDef(info));
  m_pDatabase->Connection().CreateTable(name_, fields);
  appended_ = true;
  // From here the backend's definition counts, so the next Fields() reads it back instead of
  // trusting the list that was sent.
  fieldsRead_ = false;
}

// Keeps the stored spelling of the name, whatever case the caller used. The fields are not read
// until something asks for them.
void CDaoTableDef::Open(const char* name) {
  if (!m_pDatabase) Throw(dao::kErrorNotOpen, "The table definition has no database.");
  std::string stored = m_pDatabase->Connection().FindTable(name ? name : "");
  if (stored.empty())
    Throw(dao::kErrorNoSuchTable, std::string("The table '") + (name ? name : "") + "' does not exist.");
  name_ = stored;
  open_ = true;
  appended_ = true;
  fieldsRead_ = false;
}

// Touches only this object and never the database, so a definition can be destroyed after its
// database has been closed.
void CDaoTableDef::Close() {
  open_ = false;
  appended_ = false;
  fields_.clear();
  fieldsRead_ = false;
}

void CDaoTableDef::RequireOpen() const {
  if (!open_) Throw(dao::kErrorNotOpen, "The table definition is not open.");
}

// Gives the list in memory for a table not yet appended, and otherwise reads the backend's fields
// once and numbers them from 0. Changes to an appended table clear fieldsRead_, so the next call
// rebuilds the list and references into the old one become invalid.
std::vector<CDaoFieldInfo>& CDaoTableDef::Fields() {
  RequireOpen();
  if (appended_ && !fieldsRead_) {
    fields_.clear();
    short position = 0;
    for (const FieldDef& field : m_pDatabase->Connection().Fields(name_))
      fields_.push_back(ToFieldInfo(field, position++));
    fieldsRead_ = true;
  }
  return fields_;
}

CString CDaoTableDef::GetName() const { return CString(name_); }

void CDaoTableDef::SetName(const char* name) {
  RequireOpen();
  std::string newName = name ? name : "";
  // The backend renames first; if it throws, name_ still matches the stored table.
  if (appended_) m_pDatabase->Connection().RenameTable(name_, newName);
  name_ = newName;
}

long CDaoTableDef::GetRecordCount() {
  RequireOpen();
  // A table not yet appended does not exist in the database, so there is nothing to query.
  if (!appended_) return 0;
  dao::detail::Connection& connection = m_pDatabase->Connection();
  auto cursor = connection.Query("SELECT COUNT(*) FROM " + connection.Translate("[" + name_ + "]"), {});
  std::vector<COleVariant> row;
  return cursor->Next(row) ? row[0].ToLong() : 0;
}

void CDaoTableDef::CreateField(const char* name, short type, long size, long attributes) {
  CDaoFieldInfo info;
  info.m_strName = name ? name : "";
  info.m_nType = type;
  info.m_lSize = size;
  info.m_lAttributes = attributes;
  CreateField(info);
}

// Before Append the field only joins the list, and duplicates are caught here without regard to
// case. Afterwards the backend adds the column, any checking is left to it, and the kept list is
// marked stale.
void CDaoTableDef::CreateField(CDaoFieldInfo& info) {
  RequireOpen();
  if (!appended_) {
    for (const CDaoFieldInfo& existing : fields_)
      if (existing.m_strName.CompareNoCase(info.m_strName) == 0)
        Throw(dao::kErrorFieldExists,
              "The field '" + info.m_strName.str() + "' is already in the table '" + name_ + "'.");
    fields_.push_back(info);
    // The position is the index in the list: the first field gets 0, the third 2, whatever the
    // caller had put in.
    fields_.back().m_nOrdinalPosition = static_cast<short>(fields_.size() - 1);
    return;
  }
  m_pDatabase->Connection().AddField(name_, ToFieldDef(info));
  fieldsRead_ = false;
}

void CDaoTableDef::DeleteField(const char* name) {
  RequireOpen();
  std::string wanted = name ? name : "";
  if (!appended_) {
    auto it = std::find_if(fields_.begin(), fields_.end(),
                           [&](const CDaoFieldInfo& f) { return f.m_strName.CompareNoCase(wanted.c_str()) == 0; });
    if (it == fields_.end())
      Throw(dao::kErrorNoSuchField, "The field '" + wanted + "' is not in the table '" + name_ + "'.");
    fields_.erase(it);
    return;
  }
  m_pDatabase->Connection().DeleteField(name_, wanted);
  fieldsRead_ = false;
}

void CDaoTableDef::DeleteField(int index) {
  std::vector<CDaoFieldInfo>& fields = Fields();
  if (index < 0 || static_cast<size_t>(index) >= fields.size())
    Throw(dao::kErrorNoSuchField, "There is no field number " + std::to_string(index) + ".");
  // The name is copied because the call by name may erase the very element it was read from.
  std::string name = fields[static_cast<size_t>(index)].m_strName.str();
  DeleteField(name.c_str());
}

short CDaoTableDef::GetFieldCount() { return static_cast<short>(Fields().size()); }

// Hands out a copy, so changing the info afterwards does not alter the table definition.
void CDaoTableDef::GetFieldInfo(int index, CDaoFieldInfo& info, DWORD infoOptions) {
  std::vector<CDaoFieldInfo>& fields = Fields();
  if (index < 0 || static_cast<size_t>(index) >= fields.size())
    Throw(dao::kErrorNoSuchField,
          "There is no field number " + std::to_string(index) + " in the table '" + name_ + "'.");
  info = fields[static_cast<size_t>(index)];
  Restrict(info, infoOptions);
}

void CDaoTableDef::GetFieldInfo(const char* name, CDaoFieldInfo& info, DWORD infoOptions) {
  for (const CDaoFieldInfo& field : Fields()) {
    if (field.m_strName.CompareNoCase(name ? name : "") == 0) {
      info = field;
      Restrict(info, infoOptions);
      return;
    }
  }
  Throw(dao::kErrorNoSuchField,
        std::string("The field '") + (name ? name : "") + "' is not in the table '" + name_ + "'.");
}

// ---- query definition ----------------------------------------------------------------------

CDaoQueryDef::CDaoQueryDef(CDaoDatabase* database) : m_pDatabase(database) {}
CDaoQueryDef::~CDaoQueryDef() { Close(); }

// appended_ must be cleared before SetSQL, which would otherwise save the text at once. An empty
// name makes a temporary query, which can be executed but which Append refuses.
void CDaoQueryDef::Create(const char* name, const char* sql) {
  if (!m_pDatabase) Throw(dao::kErrorNotOpen, "The query definition has no database.");
  m_pDatabase->Connection();
  name_ = name ? name : "";
  open_ = true;
  appended_ = false;
  SetSQL(sql);
}

void CDaoQueryDef::Append() {
  if (!open_) Throw(dao::kErrorNotOpen, "The query definition is not open.");
  if (name_.empty()) Throw(dao::kErrorBadArgument, "A temporary query cannot be kept in the database.");
  m_pDatabase->Connection().SaveQuery(name_, sql_);
  appended_ = true;
}

void CDaoQueryDef::Open(const char* name) {
  if (!m_pDatabase) Throw(dao::kErrorNotOpen, "The query definition has no database.");
  // Queries() returns its list by value, so the loop walks its own copy and is not disturbed when
  // SetSQL saves the query.
  for (const auto& query : m_pDatabase->Connection().Queries()) {
    if (dao::detail::EqualNoCase(query.name, name ? name : "")) {
      name_ = query.name;
      open_ = true;
      appended_ = true;
      SetSQL(query.sql.c_str());
      return;
    }
  }
  Throw(dao::kErrorNoSuchTable, std::string("The query '") + (name ? name : "") + "' does not exist.");
}

void CDaoQueryDef::Close() {
  open_ = false;
  parameters_.clear();
}

// Replaces the text and resets all parameters to null, so values must be set again after each
// call. If the query is already in the database, the new text is saved there immediately.
void CDaoQueryDef::SetSQL(const char* sql) {
  sql_ = sql ? sql : "";
  // One parameter per "?" outside literals and names.
  size_t count = 0;
  // Holds the character that ends the current literal or name, or 0 outside one. In "SELECT * FROM
  // [a?b] WHERE c = ? AND d = 'x?'" the first and last marks are skipped and the count is 1. A
  // doubled quote inside a literal closes and reopens it, which does not disturb the count.
  char quote = 0;
  for (char c : sql_) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '[') {
      quote = ']';
    } else if (c == '?') {
      ++count;
    }
  }
  parameters_.assign(count, COleVariant::Null());
  if (appended_) m_pDatabase->Connection().SaveQuery(name_, sql_);
}

BOOL CDaoQueryDef::GetReturnsRecords() const { return dao::detail::StartsWithNoCase(sql_, "SELECT"); }

// Indexes start at 0 and follow the order of the "?" marks in the text. A value stays set across
// executions until SetSQL or Close discards it.
void CDaoQueryDef::SetParamValue(int index, const COleVariant& value) {
  if (index < 0 || static_cast<size_t>(index) >= parameters_.size())
    Throw(dao::kErrorBadArgument, "The query has no parameter number " + std::to_string(index) + ".");
  parameters_[static_cast<size_t>(index)] = value;
}

COleVariant CDaoQueryDef::GetParamValue(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= parameters_.size())
    Throw(dao::kErrorBadArgument, "The query has no parameter number " + std::to_string(index) + ".");
  return parameters_[static_cast<size_t>(index)];
}

short CDaoQueryDef::GetParameterCount() const { return static_cast<short>(parameters_.size()); }

void CDaoQueryDef::Execute(int options) {
  if (!open_) Throw(dao::kErrorNotOpen, "The query definition is not open.");
  // Running through the database lets repeated executions share its kept translation.
  m_pDatabase->Execute(sql_.c_str(), parameters_, options);
  // Copied because the database's own count is overwritten by its next Execute.
  recordsAffected_ = m_pDatabase->GetRecordsAffected();
}
