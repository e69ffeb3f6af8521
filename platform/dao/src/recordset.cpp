/*
 * Runs one query and serves its result as rows that can be stepped through and edited. Open turns
 * a table name, stored query or SQL text into a statement, Load copies the result into memory, and
 * the move methods shift an index over those rows. Edits pass through a buffer: AddNew or Edit
 * prepares it, SetFieldValue changes it and marks fields dirty, and Update writes the dirty fields
 * to the base table. Changed rows are located by rowid where the connection offers them, otherwise
 * by the values last read. This state exists from Open until Close.
 */
#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>
#include <unordered_map>

#include "connection.h"

using dao::detail::Connection;
using dao::detail::FieldDef;
using dao::detail::Throw;

// One row held in memory. Deletion sets a flag instead of erasing the entry, so the indexes of the
// other rows, and State::position, stay valid until the next Load.
struct CDaoRecordset::Row {
  // Filled only when State::rowIds is set; otherwise it stays 0 and the row is found by its
  // values.
  int64_t rowid = 0;
  // False after an insert or update by rowid: the values are then stale or empty, and Fetch must
  // run before they are read.
  bool loaded = true;
  bool deleted = false;
  std::vector<COleVariant> values;
};

struct CDaoRecordset::State {
  std::vector<std::string> names;
  std::vector<short> types;
  std::vector<int> tableField;  // the column's field in baseFields, or -1
  std::unordered_map<std::string, int> byName;
  size_t nextField = 0;   // where FieldIndex looks first
  std::string baseTable;  // the table that edits go to ("" when read-only)
  std::vector<FieldDef> baseFields;
  // True when the query carries a hidden rowid column. It decides how rows are located for UPDATE
  // and DELETE, and whether written rows are read again or copied from the buffer.
  bool rowIds = false;
  std::string query;  // in the backend's dialect
  std::vector<COleVariant> parameters;
  bool appendOnly = false;
  std::vector<Row> rows;
  long live = 0;      // rows not deleted
  long position = 0;  // -1 before the first row, rows.size() after the last
  // The values being edited, one per entry in names, with dirty parallel to it. Both mean
  // something only while the edit mode is not dbEditNone.
  std::vector<COleVariant> buffer;
  std::vector<bool> dirty;
  std::map<std::vector<bool>, size_t> inserts;  // prepared on the connection numbered insertsOn, by the fields set
  uint64_t insertsOn = 0;
  std::vector<bool> lastInsertFields;  // the fields set in the last insert, and its statement
  size_t lastInsert = 0;
  std::vector<COleVariant> statementValues;  // kept for its room between updates
};

namespace {
std::string StripBrackets(std::string name) {
  if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
  return name;
}

// Tells which types may stand in a WHERE comparison with the value read. A Single shows the risk:
// 0.1 stored as a float and widened to double is about 0.100000001, so an equality test against
// 0.1 would miss the row.
bool Comparable(short type) { return type != dbMemo && type != dbLongBinary && type != dbBinary && type != dbSingle; }
}  // namespace

CDaoRecordset::CDaoRecordset(CDaoDatabase* database) : m_pDatabase(database) {}

CDaoRecordset::~CDaoRecordset() { Close(); }

// Gate for the public methods: it throws unless the recordset is open. Although const, it hands
// out a mutable State, which lets const methods such as FieldIndex update what they remember.
CDaoRecordset::State& CDaoRecordset::S() const {
  if (!open_ || !state_) Throw(dao::kErrorNotOpen, "The recordset is not open.");
  return *state_;
}

void CDaoRecordset::Open(int openType, const char* sql, int options) { Open(openType, sql, {}, options); }

void CDaoRecordset::Open(CDaoTableDef* tableDef, int openType, int options) {
  if (!tableDef || !tableDef->IsOpen()) Throw(dao::kErrorNotOpen, "The table definition is not open.");
  m_pDatabase = tableDef->m_pDatabase;
  std::string name = tableDef->GetName().str();
  Open(openType == AFX_DAO_USE_DEFAULT_TYPE ? dbOpenTable : openType, name.c_str(), {}, options);
}

void CDaoRecordset::Open(CDaoQueryDef* queryDef, int openType, int options) {
  if (!queryDef || !queryDef->IsOpen()) Throw(dao::kErrorNotOpen, "The query definition is not open.");
  m_pDatabase = queryDef->m_pDatabase;
  std::string sql = queryDef->GetSQL().str();
  Open(openType == AFX_DAO_USE_DEFAULT_TYPE ? dbOpenDynaset : openType, sql.c_str(), queryDef->Parameters(), options);
}

// The other overloads end up here. The new State is built in a local variable and installed only
// once the statement is complete, so an exception before that point leaves the recordset closed.
void CDaoRecordset::Open(int openType, const char* sql, const std::vector<COleVariant>& parameters, int options) {
  if (open_) Close();
  if (!m_pDatabase) Throw(dao::kErrorNotOpen, "The recordset has no database.");
  Connection& connection = m_pDatabase->Connection();
  if (!sql || !*sql) Throw(dao::kErrorBadArgument, "The recordset was given no table or SQL statement.");
  type_ = openType == AFX_DAO_USE_DEFAULT_TYPE ? dbOpenDynaset : openType;
  source_ = sql;
  std::string jetSql = sql;
  auto state = std::make_unique<State>();
  bool passThrough = (options & dbSQLPassThrough) != 0;
  if (!passThrough && dao::detail::IsPlainName(jetSql)) {
    std::string name = StripBrackets(jetSql);
    bool found = false;
    // Stored queries are searched before tables, so a query hides a table of the same name.
    for (const auto& query : connection.Queries()) {
      if (dao::detail::EqualNoCase(query.name, name)) {
        jetSql = query.sql;
        found = true;
      }
    }
    if (!found) {
      std::string table = connection.FindTable(name);
      if (table.empty()) Throw(dao::kErrorNoSuchTable, "The table or query '" + name + "' does not exist.");
      jetSql = "SELECT * FROM [" + table + "]";
    }
  } else if (type_ == dbOpenTable) {
    Throw(dao::kErrorBadArgument, "A table-type recordset opens a table, not an SQL statement.");
  }
  // Kept before the rowid column is spliced in, so this text never shows the hidden column.
  sql_ = jetSql;
  // A base table is looked for only if all of these hold. Otherwise baseTable stays empty, and
  // that alone makes CanUpdate return false.
  bool editable = !passThrough && type_ != dbOpenSnapshot && !(options & dbReadOnly) && !connection.ReadOnly();
  size_t afterSelect = 0;
  std::string base = editable ? dao::detail::SingleTableOf(jetSql, &afterSelect) : std::string();
  if (!base.empty()) base = connection.FindTable(StripBrackets(base));
  state->baseTable = base;
  if (!base.empty()) state->baseFields = connection.Fields(base);
  state->rowIds = !base.empty() && connection.HasRowIds();
  // The text is cut at afterSelect and the column put in between: "SELECT Name FROM T" becomes
  // "SELECT T.rowid, Name FROM T", with T quoted by the connection. Load and the edit methods rely
  // on it being first.
  if (state->rowIds) {
    // The rowid of every row comes along as a hidden first column.
    jetSql = jetSql.substr(0, afterSelect) + " " + connection.Quote(base) + ".rowid," + jetSql.substr(afterSelect);
  }
  state->query = passThrough ? jetSql : connection.Translate(jetSql);
  state->parameters = parameters;
  // Append-only counts only when there is a table to append to; without one the option is ignored
  // and the rows are loaded as usual.
  state->appendOnly = (options & dbAppendOnly) != 0 && !base.empty();
  state_ = std::move(state);
  open_ = true;
  editMode_ = dbEditNone;
  // Load works on the installed state_, so a failing query has to be undone with Close before the
  // exception goes on to the caller.
  try {
    Load();
  } catch (...) {
    Close();
    throw;
  }
}

// Runs the stored query and rebuilds columns and rows from scratch; Open and Requery share it. It
// uses state_ directly, so the caller must have made sure that it exists.
void CDaoRecordset::Load() {
  State& s = *state_;
  Connection& connection = m_pDatabase->Connection();
  auto cursor = connection.Query(s.query, s.parameters);
  const std::vector<std::string>& names = cursor->ColumnNames();
  // Offset from a field's index to its cursor column. With rowids the cursor gives rowid, Id,
  // Name; names holds Id, Name, and field 0 is read from values[1].
  size_t first = s.rowIds ? 1 : 0;
  s.names.assign(names.begin() + static_cast<long>(first), names.end());
  s.types.clear();
  s.tableField.clear();
  s.byName.clear();
  for (size_t i = 0; i < s.names.size(); ++i) {
    int field = -1;
    for (size_t f = 0; f < s.baseFields.size(); ++f)
      if (dao::detail::EqualNoCase(s.baseFields[f].name, s.names[i])) field = static_cast<int>(f);
    s.tableField.push_back(field);
    // The table definition's type wins over the cursor's, which serves only for columns that match
    // no field of the base table, such as expressions.
    s.types.push_back(field >= 0 ? s.baseFields[static_cast<size_t>(field)].type : cursor->ColumnType(i + first));
    // emplace keeps the entry already there, so when a name occurs twice the first column answers
    // to it. byName is then smaller than names, which FieldIndex uses to detect duplicates.
    s.byName.emplace(dao::detail::Upper(s.names[i]), static_cast<int>(i));
  }
  s.rows.clear();
  std::vector<COleVariant> values;
  // An append-only recordset still runs the query, because the column names and types come from
  // it, but keeps no existing rows.
  while (!s.appendOnly && cursor->Next(values)) {
    Row row;
    if (s.rowIds) row.rowid = static_cast<int64_t>(values[0].ToDouble());
    row.values.reserve(s.names.size());
    for (size_t i = 0; i < s.names.size(); ++i)
      row.values.push_back(dao::detail::CoerceRead(values[i + first], s.types[i]));
    s.rows.push_back(std::move(row));
  }
  s.live = static_cast<long>(s.rows.size());
  s.position = 0;
}

void CDaoRecordset::Close() {
  state_.reset();
  open_ = false;
  editMode_ = dbEditNone;
}

void CDaoRecordset::Requery() {
  // Called only for its check that the recordset is open; Load itself does not check.
  S();
  editMode_ = dbEditNone;
  Load();
}

// ---- position -------------------------------------------------------------------------------

BOOL CDaoRecordset::IsBOF() const {
  const State& s = S();
  // With no live rows both IsBOF and IsEOF are true, whatever the position is, even if deleted
  // entries remain in rows.
  return s.position < 0 || GetRecordCount() == 0;
}

BOOL CDaoRecordset::IsEOF() const {
  const State& s = S();
  return s.position >= static_cast<long>(s.rows.size()) || GetRecordCount() == 0;
}

// Steps in the given direction until a live row or either end is reached. It can stop at -1 or
// rows.size(), the two positions outside the rows.
void CDaoRecordset::SkipDeleted(int direction) {
  State& s = *state_;
  while (s.position >= 0 && s.position < static_cast<long>(s.rows.size()) &&
         s.rows[static_cast<size_t>(s.position)].deleted)
    s.position += direction;
}

// Once the count is known to be above zero, SkipDeleted is certain to stop on a live row. Like the
// other moves, this drops an unfinished AddNew or Edit without writing it.
void CDaoRecordset::MoveFirst() {
  State& s = S();
  if (GetRecordCount() == 0) Throw(dao::kErrorNoCurrentRecord, "There is no current record: the recordset is empty.");
  editMode_ = dbEditNone;
  s.position = 0;
  SkipDeleted(1);
}

void CDaoRecordset::MoveLast() {
  State& s = S();
  if (GetRecordCount() == 0) Throw(dao::kErrorNoCurrentRecord, "There is no current record: the recordset is empty.");
  editMode_ = dbEditNone;
  s.position = static_cast<long>(s.rows.size()) - 1;
  SkipDeleted(-1);
}

// Moving off the last row is allowed and leaves the position at rows.size(); only a further call
// throws. This is what lets a loop run until IsEOF.
void CDaoRecordset::MoveNext() {
  State& s = S();
  if (IsEOF()) Throw(dao::kErrorNoCurrentRecord, "There is no current record: the end of the recordset was passed.");
  editMode_ = dbEditNone;
  ++s.position;
  SkipDeleted(1);
}

void CDaoRecordset::MovePrev() {
  State& s = S();
  if (IsBOF()) Throw(dao::kErrorNoCurrentRecord, "There is no current record: the start of the recordset was passed.");
  editMode_ = dbEditNone;
  --s.position;
  SkipDeleted(-1);
}

// Counts live rows, since each step skips deleted ones. With three live rows and the first one
// current, Move(5) reaches the end after three steps and throws on the fourth, leaving the
// position at the end. Move(0) does nothing and keeps a pending edit.
void CDaoRecordset::Move(long rows) {
  for (; rows > 0; --rows) MoveNext();
  for (; rows < 0; ++rows) MovePrev();
}

long CDaoRecordset::GetRecordCount() const { return S().live; }

// Counts the live rows before the position, so the result can be lower than the raw index: with
// rows 0 to 4, row 1 deleted and position 3, it returns 2. SetAbsolutePosition counts the same
// way.
long CDaoRecordset::GetAbsolutePosition() const {
  const State& s = S();
  if (IsBOF() || IsEOF()) return -1;
  return static_cast<long>(
      std::count_if(s.rows.begin(), s.rows.begin() + s.position, [](const Row& r) { return !r.deleted; }));
}

void CDaoRecordset::SetAbsolutePosition(long position) {
  MoveFirst();
  Move(position);
}

// ---- fields --------------------------------------------------------------------------------

short CDaoRecordset::GetFieldCount() const { return static_cast<short>(S().names.size()); }

// Tries the cheapest match first: exact spelling, then a scan ignoring case for up to 32 fields,
// then the upper-case map, and last the part after the final dot. "Orders.City" is thus looked up
// as "CITY" if no field has the full name.
int CDaoRecordset::FieldIndex(const char* name) const {
  State& s = S();
  if (!name) name = "";
  const std::string_view exact(name);
  // Callers name the fields in the same order record after record, so the
  // field after the last one named is tried first, unless a name stands twice
  // (then the first one counts).
  bool distinct = s.byName.size() == s.names.size();
  // With fields Id, Name, City, finding Id sets nextField to 1, so a request for Name matches on
  // the first comparison. After City it is 3, out of range, and the search starts at 0 again for
  // the next record.
  size_t next = distinct && s.nextField < s.names.size() ? s.nextField : 0;
  for (size_t n = 0; n < s.names.size(); ++n) {
    size_t i = (next + n) % s.names.size();
    if (s.names[i] == exact) {
      s.nextField = i + 1;
      return static_cast<int>(i);
    }
  }
  std::string given = name;
  for (size_t i = 0; i < s.names.size() && s.names.size() <= 32; ++i)
    if (dao::detail::EqualNoCase(s.names[i], given)) return static_cast<int>(i);
  std::string wanted = dao::detail::Upper(StripBrackets(given));
  auto found = s.byName.find(wanted);
  if (found != s.byName.end()) return found->second;
  size_t dot = wanted.rfind('.');
  if (dot != std::string::npos) {
    found = s.byName.find(StripBrackets(wanted.substr(dot + 1)));
    if (found != s.byName.end()) return found->second;
  }
  Throw(dao::kErrorNoSuchField, std::string("The field '") + (name ? name : "") + "' is not in the recordset.");
}

void CDaoRecordset::GetFieldInfo(int index, CDaoFieldInfo& info, DWORD infoOptions) const {
  const State& s = S();
  if (index < 0 || static_cast<size_t>(index) >= s.names.size())
    Throw(dao::kErrorNoSuchField, "There is no field number " + std::to_string(index) + " in the recordset.");
  // Clears what the caller passed in, so details that are not filled below, such as the secondary
  // ones when not asked for, hold no leftovers from an earlier call.
  info = CDaoFieldInfo();
  int field = s.tableField[static_cast<size_t>(index)];
  info.m_strName = s.names[static_cast<size_t>(index)];
  info.m_nOrdinalPosition = static_cast<short>(index);
  if (field >= 0) {
    const FieldDef& def = s.baseFields[static_cast<size_t>(field)];
    info.m_nType = def.type;
    info.m_lSize = def.size;
    info.m_lAttributes = def.attributes;
    info.m_strSourceTable = s.baseTable;
    info.m_strSourceField = def.name;
    if (infoOptions & AFX_DAO_SECONDARY_INFO) {
      info.m_bRequired = def.required;
      info.m_bAllowZeroLength = def.allowZeroLength;
      info.m_strValidationRule = def.validationRule;
      info.m_strValidationText = def.validationText;
      info.m_strDefaultValue = def.defaultValue;
    }
  } else {
    // A computed column has no table definition to describe it; a type of 0 is reported as dbMemo.
    info.m_nType = s.types[static_cast<size_t>(index)] ? s.types[static_cast<size_t>(index)] : dbMemo;
  }
}

void CDaoRecordset::GetFieldInfo(const char* name, CDaoFieldInfo& info, DWORD infoOptions) const {
  GetFieldInfo(FieldIndex(name), info, infoOptions);
}

// Also throws on a deleted row: Delete leaves the position on the row it removed, so there is no
// current record until the caller moves.
void CDaoRecordset::RequireCurrent() const {
  const State& s = S();
  if (s.position < 0 || s.position >= static_cast<long>(s.rows.size()) ||
      s.rows[static_cast<size_t>(s.position)].deleted)
    Throw(dao::kErrorNoCurrentRecord, "There is no current record.");
}

// Reads a row again by rowid if it was written since it was last read. Doing so on first use keeps
// a run of appends free of extra queries, and picks up values the database filled in itself.
void CDaoRecordset::Fetch(size_t index) const {
  State& s = *state_;
  Row& row = s.rows[index];
  if (row.loaded) return;
  Connection& connection = m_pDatabase->Connection();
  auto cursor = connection.Query("SELECT * FROM " + connection.Translate("[" + s.baseTable + "]") + " WHERE rowid = ?",
                                 {COleVariant(static_cast<long>(row.rowid))});
  std::vector<COleVariant> values;
  // Fields start as Null and stay so if the row is no longer in the table or the table has no
  // column of that name.
  row.values.assign(s.names.size(), COleVariant::Null());
  if (cursor->Next(values)) {
    const std::vector<std::string>& names = cursor->ColumnNames();
    // Columns are paired by name, because SELECT * gives them in table order, while the recordset
    // may hold fewer of them or in another order.
    for (size_t i = 0; i < s.names.size(); ++i)
      for (size_t c = 0; c < names.size(); ++c)
        if (dao::detail::EqualNoCase(names[c], s.names[i]))
          row.values[i] = dao::detail::CoerceRead(values[c], s.types[i]);
  }
  row.loaded = true;
}

COleVariant CDaoRecordset::GetFieldValue(const char* name) { return GetFieldValue(FieldIndex(name)); }

COleVariant CDaoRecordset::GetFieldValue(int index) {
  State& s = S();
  if (index < 0 || static_cast<size_t>(index) >= s.names.size())
    Throw(dao::kErrorNoSuchField, "There is no field number " + std::to_string(index) + " in the recordset.");
  // During an edit the buffer answers, so callers see their own unsaved changes. It comes before
  // RequireCurrent because AddNew works without a current row, for example in an empty recordset.
  if (editMode_ != dbEditNone) return s.buffer[static_cast<size_t>(index)];
  RequireCurrent();
  Fetch(static_cast<size_t>(s.position));
  return s.rows[static_cast<size_t>(s.position)].values[static_cast<size_t>(index)];
}

void CDaoRecordset::SetFieldValue(const char* name, const COleVariant& value) {
  SetBufferValue(FieldIndex(name), COleVariant(value));
}
void CDaoRecordset::SetFieldValue(int index, const COleVariant& value) { SetBufferValue(index, COleVariant(value)); }
void CDaoRecordset::SetFieldValue(const char* name, COleVariant&& value) {
  SetBufferValue(FieldIndex(name), std::move(value));
}
void CDaoRecordset::SetFieldValue(int index, COleVariant&& value) { SetBufferValue(index, std::move(value)); }

// Common end of the SetFieldValue overloads; those taking a const reference pass a copy, because
// the value is converted in place here.
void CDaoRecordset::SetBufferValue(int index, COleVariant&& value) {
  State& s = S();
  if (editMode_ == dbEditNone) Throw(dao::kErrorUpdateWithoutEdit, "A field can be set only after AddNew or Edit.");
  if (index < 0 || static_cast<size_t>(index) >= s.names.size())
    Throw(dao::kErrorNoSuchField, "There is no field number " + std::to_string(index) + " in the recordset.");
  size_t i = static_cast<size_t>(index);
  int field = s.tableField[i];
  // Computed columns have no table field to write to, and the database assigns auto-increment
  // values itself.
  if (field < 0 || (s.baseFields[static_cast<size_t>(field)].attributes & dbAutoIncrField))
    Throw(dao::kErrorNotUpdatable, "The field '" + s.names[i] + "' cannot be updated.");
  // Conversion comes before the buffer is touched, so if it throws, the field keeps its former
  // value and dirty flag.
  dao::detail::CoerceForField(value, s.types[i], s.names[i]);
  s.buffer[i] = std::move(value);
  s.dirty[i] = true;
}

// ---- changes ---------------------------------------------------------------------------------

BOOL CDaoRecordset::CanUpdate() const { return open_ && state_ && !state_->baseTable.empty(); }

void CDaoRecordset::AddNew() {
  State& s = S();
  if (!CanUpdate()) Throw(dao::kErrorNotUpdatable, "The recordset cannot be updated.");
  s.buffer.assign(s.names.size(), COleVariant::Null());
  s.dirty.assign(s.names.size(), false);
  editMode_ = dbEditAdd;
}

void CDaoRecordset::Edit() {
  State& s = S();
  if (!CanUpdate()) Throw(dao::kErrorNotUpdatable, "The recordset cannot be updated.");
  RequireCurrent();
  Fetch(static_cast<size_t>(s.position));
  // A copy, so the row keeps the values as read. Without rowids WriteEditedRow needs those old
  // values to find the row.
  s.buffer = s.rows[static_cast<size_t>(s.position)].values;
  s.dirty.assign(s.names.size(), false);
  editMode_ = dbEditInProgress;
}

void CDaoRecordset::CancelUpdate() {
  S();
  editMode_ = dbEditNone;
}

namespace {
// The condition that finds a row again without a rowid: every comparable
// field equal to the value read.
std::string MatchCondition(const Connection& connection, const std::vector<std::string>& names,
                           const std::vector<int>& tableField, const std::vector<FieldDef>& fields,
                           const std::vector<COleVariant>& values, std::vector<COleVariant>& parameters) {
  std::string where;
  for (size_t i = 0; i < names.size(); ++i) {
    if (tableField[i] < 0 || !Comparable(fields[static_cast<size_t>(tableField[i])].type)) continue;
    where += where.empty() ? " WHERE " : " AND ";
    // Null needs its own form, since "= NULL" is never true in SQL. It adds no parameter, which
    // keeps the markers and the parameters in step.
    if (values[i].IsNullOrEmpty()) {
      where += connection.Quote(names[i]) + " IS NULL";
    } else {
      where += connection.Quote(names[i]) + " = ?";
      parameters.push_back(values[i]);
    }
  }
  // Without this an empty condition would make the UPDATE or DELETE apply to the entire table.
  if (where.empty()) Throw(dao::kErrorNotUpdatable, "The row cannot be found again in the data source to change it.");
  return where;
}
}  // namespace

void CDaoRecordset::Update() {
  State& s = S();
  if (editMode_ == dbEditNone) Throw(dao::kErrorUpdateWithoutEdit, "Update was called without AddNew or Edit.");
  std::vector<COleVariant>& parameters = s.statementValues;
  // clear() keeps the vector's capacity, so a run of updates does not allocate it anew each time.
  parameters.clear();
  if (editMode_ == dbEditAdd) AppendNewRow(parameters);
  else WriteEditedRow(parameters);
  editMode_ = dbEditNone;
}

namespace {
// The INSERT of the fields set, in the backend's dialect.
std::string InsertStatement(const Connection& connection, const std::string& baseTable,
                            const std::vector<std::string>& names, const std::vector<bool>& set) {
  const std::string table = connection.Quote(baseTable);
  std::string columns, marks;
  for (size_t i = 0; i < names.size(); ++i) {
    if (!set[i]) continue;
    columns += (columns.empty() ? "" : ", ") + connection.Quote(names[i]);
    marks += marks.empty() ? "?" : ", ?";
  }
  // When no field was set there is no column list to write, and DEFAULT VALUES inserts a row made
  // up of defaults.
  std::string sql = columns.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                                    : "INSERT INTO " + table + " (" + columns + ") VALUES (" + marks + ")";
  return connection.IsOdbc() ? sql : connection.Translate(sql);
}
}  // namespace

void CDaoRecordset::AppendNewRow(std::vector<COleVariant>& parameters) {
  State& s = S();
  Connection& connection = m_pDatabase->Connection();
  // Appending rows sets the same fields every time: the last statement first.
  if (s.insertsOn != connection.Serial()) {
    // Statement numbers belong to the connection that prepared them. Emptying lastInsertFields
    // matters as much as emptying the map, or the shortcut below would run an old number on the
    // new connection.
    s.inserts.clear();
    s.insertsOn = connection.Serial();
    s.lastInsertFields.clear();
  }
  if (s.lastInsertFields.empty() || s.lastInsertFields != s.dirty) {
    auto found = s.inserts.find(s.dirty);
    if (found == s.inserts.end())
      found = s.inserts.emplace(s.dirty, connection.Prepare(InsertStatement(connection, s.baseTable, s.names, s.dirty)))
                  .first;
    s.lastInsert = found->second;
    s.lastInsertFields = s.dirty;
  }
  // Goes through the fields in the same order as InsertStatement, so values and markers line up:
  // with fields 0 and 2 dirty, the two markers get buffer[0] and buffer[2]. Without rowids the
  // buffer is copied, because it becomes the new row's values below.
  for (size_t i = 0; i < s.names.size(); ++i)
    if (s.dirty[i]) parameters.push_back(s.rowIds ? std::move(s.buffer[i]) : s.buffer[i]);
  connection.RunPrepared(s.lastInsert, parameters);
  Row row;
  if (s.rowIds) {
    row.rowid = connection.LastInsertRowId();
    row.loaded = false;
  } else {
    row.values = s.buffer;
  }
  // The current position stays where it was, also at the end.
  bool atEnd = s.position >= static_cast<long>(s.rows.size());
  // atEnd has to be taken before this. With three rows and position 3, the new row gets index 3
  // and would become current; moving the position to 4 keeps it at the end.
  s.rows.push_back(std::move(row));
  ++s.live;
  if (atEnd) s.position = static_cast<long>(s.rows.size());
}

void CDaoRecordset::WriteEditedRow(std::vector<COleVariant>& parameters) {
  State& s = S();
  Connection& connection = m_pDatabase->Connection();
  std::string assignments;
  for (size_t i = 0; i < s.names.size(); ++i) {
    if (!s.dirty[i]) continue;
    assignments += (assignments.empty() ? "" : ", ") + connection.Quote(s.names[i]) + " = ?";
    parameters.push_back(s.buffer[i]);
  }
  // Nothing was set since Edit, so no statement is run; Update still ends the edit.
  if (assignments.empty()) return;
  Row& row = s.rows[static_cast<size_t>(s.position)];
  std::string sql = "UPDATE " + connection.Quote(s.baseTable) + " SET " + assignments;
  if (s.rowIds) {
    // The rowid's marker comes after those of the SET list, so its parameter must be pushed last.
    sql += " WHERE rowid = ?";
    parameters.push_back(COleVariant(static_cast<long>(row.rowid)));
    connection.Execute(connection.Translate(sql), parameters);
    row.loaded = false;
  } else {
    // Matches on row.values, the old values, not on the buffer. Changing City from Null gives "SET
    // City = ? WHERE Id = ? AND City IS NULL", with the new City and the old Id as parameters.
    sql += MatchCondition(connection, s.names, s.tableField, s.baseFields, row.values, parameters);
    connection.Execute(sql, parameters);
    // The cached row must now hold what was written, or the next change to it would search for
    // values that are gone.
    row.values = s.buffer;
  }
}

void CDaoRecordset::Delete() {
  State& s = S();
  if (!CanUpdate()) Throw(dao::kErrorNotUpdatable, "The recordset cannot be updated.");
  RequireCurrent();
  Connection& connection = m_pDatabase->Connection();
  Row& row = s.rows[static_cast<size_t>(s.position)];
  std::string sql = "DELETE FROM " + connection.Quote(s.baseTable);
  std::vector<COleVariant> parameters;
  if (s.rowIds) {
    sql += " WHERE rowid = ?";
    parameters.push_back(COleVariant(static_cast<long>(row.rowid)));
    connection.Execute(connection.Translate(sql), parameters);
  } else {
    Fetch(static_cast<size_t>(s.position));
    sql += MatchCondition(connection, s.names, s.tableField, s.baseFields, row.values, parameters);
    connection.Execute(sql, parameters);
  }
  // Marked only after the statement has run, so if it throws, the row stays live and the count
  // right. The position is not moved.
  row.deleted = true;
  --s.live;
  editMode_ = dbEditNone;
}
