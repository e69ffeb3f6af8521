// The database classes: workspace, database, table and query definitions,
// recordsets, field and table information, exceptions.
//
// A database is an SQLite file at the path given (whatever its extension),
// created by CDaoDatabase::Create, or an ODBC data source when the connect
// text begins with "ODBC;". In a database file the engine keeps what the
// classes promise: text compares without regard to case, [name] identifiers,
// the field types with their sizes, Required, AllowZeroLength, ValidationRule
// and DefaultValue (checked on every write, by SQL statements too), columns
// in the order created, rows in the order added, its own tables hidden as
// system tables (names beginning "MSys").
//
// SQL texts are written in the engine's dialect: [name] identifiers and
// "text" literals; they are turned into the dialect of the data source. A
// "?" in a text is a parameter; the overloads that take parameters bind them
// in order, so that no value is ever spliced into SQL.
//
// Failures throw a CDaoException* (allocated with new): catch it by pointer,
// read m_pErrorInfo->m_strDescription, and call Delete().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dao/variant.h"
#include "mfc/cstring.h"
#include "mfc/types.h"

// ---- constants -----------------------------------------------------------------

// Field types.
constexpr short dbBoolean = 1;
constexpr short dbByte = 2;
constexpr short dbInteger = 3;
constexpr short dbLong = 4;
constexpr short dbCurrency = 5;
constexpr short dbSingle = 6;
constexpr short dbDouble = 7;
constexpr short dbDate = 8;
constexpr short dbBinary = 9;
constexpr short dbText = 10;
constexpr short dbLongBinary = 11;
constexpr short dbMemo = 12;
constexpr short dbGUID = 15;

// Field attributes.
constexpr long dbFixedField = 0x1;
constexpr long dbVariableField = 0x2;
constexpr long dbAutoIncrField = 0x10;
constexpr long dbUpdatableField = 0x20;
constexpr long dbSystemField = 0x2000;

// Table attributes.
constexpr long dbHiddenObject = 0x1;
constexpr long dbAttachExclusive = 0x10000;
constexpr long dbAttachSavePWD = 0x20000;
constexpr long dbAttachedODBC = 0x20000000;
constexpr long dbAttachedTable = 0x40000000;
constexpr long dbSystemObject = static_cast<long>(0x80000002u);

// Recordset types and options.
constexpr int dbOpenTable = 1;
constexpr int dbOpenDynaset = 2;
constexpr int dbOpenSnapshot = 4;
constexpr int AFX_DAO_USE_DEFAULT_TYPE = -1;
constexpr int dbDenyWrite = 0x1;
constexpr int dbDenyRead = 0x2;
constexpr int dbReadOnly = 0x4;
constexpr int dbAppendOnly = 0x8;
constexpr int dbInconsistent = 0x10;
constexpr int dbConsistent = 0x20;
constexpr int dbSQLPassThrough = 0x40;
constexpr int dbFailOnError = 0x80;
constexpr int dbForwardOnly = 0x100;
constexpr int dbSeeChanges = 0x200;

// Create options: the file format.
constexpr int dbVersion10 = 1;
constexpr int dbVersion11 = 8;
constexpr int dbVersion20 = 16;
constexpr int dbVersion30 = 32;
constexpr int dbVersion40 = 64;
constexpr int dbEncrypt = 2;

// Locales of Create.
#define dbLangGeneral ";LANGID=0x0409;CP=1252;COUNTRY=0"

// How much of an information structure to fill.
constexpr DWORD AFX_DAO_PRIMARY_INFO = 1;
constexpr DWORD AFX_DAO_SECONDARY_INFO = 2;
constexpr DWORD AFX_DAO_ALL_INFO = 3;

// Edit modes of a recordset.
constexpr short dbEditNone = 0;
constexpr short dbEditInProgress = 1;
constexpr short dbEditAdd = 2;

// The engine's runtime; every caller starts and ends it around its work.
void AfxDaoInit();
void AfxDaoTerm();

// ---- information structures ----------------------------------------------------

struct CDaoErrorInfo {
  long m_lErrorCode = 0;
  CString m_strSource;
  CString m_strDescription;
  CString m_strHelpFile;
  long m_lHelpContext = 0;
};

class CDaoException {
 public:
  CDaoException();
  CDaoException(long errorCode, const CString& description);
  virtual ~CDaoException();
  CDaoException(const CDaoException&) = delete;
  CDaoException& operator=(const CDaoException&) = delete;

  void Delete() { delete this; }
  bool GetErrorMessage(char* buffer, unsigned bufferSize) const;

  CDaoErrorInfo* m_pErrorInfo;
  long m_scode = 0;
  int m_nAfxDaoError = 0;
};

// The error codes that the engine raises.
namespace dao {
enum ErrorCode : long {
  kErrorGeneric = 3000,
  kErrorDatabaseExists = 3204,
  kErrorFileNotFound = 3024,
  kErrorNotOurFormat = 3343,
  kErrorCorrupt = 3049,
  kErrorLocked = 3008,
  kErrorNoSuchTable = 3078,
  kErrorNoSuchField = 3265,
  kErrorFieldExists = 3191,
  kErrorTableExists = 3010,
  kErrorRequired = 3314,
  kErrorZeroLength = 3315,
  kErrorValidationRule = 3317,
  kErrorTooLong = 3163,
  kErrorConversion = 3421,
  kErrorOverflow = 3349,
  kErrorNoCurrentRecord = 3021,
  kErrorNotUpdatable = 3027,
  kErrorUpdateWithoutEdit = 3020,
  kErrorSyntax = 3075,
  kErrorOdbc = 3146,
  kErrorNotOpen = 3420,
  kErrorBadArgument = 3001,
  kErrorTransaction = 3034,
};

// A connect text with its password items (PWD=, PASSWORD=) removed, for
// anything that keeps or shows the text; other texts come back unchanged.
CString ConnectWithoutPassword(const char* connect);
// The name an ODBC source opened with `connect` gives (CDaoDatabase::GetName):
// the text after "ODBC;DSN=", without its password and a closing ";". The
// module remembers a source's complete connect text under it.
CString OdbcLookUpName(const char* connect);
}  // namespace dao

struct CDaoFieldInfo {
  CString m_strName;
  short m_nType = 0;
  long m_lSize = 0;
  long m_lAttributes = 0;
  short m_nOrdinalPosition = 0;
  BOOL m_bRequired = FALSE;
  BOOL m_bAllowZeroLength = FALSE;
  long m_lCollatingOrder = 0;
  CString m_strForeignName;
  CString m_strSourceField;
  CString m_strSourceTable;
  CString m_strValidationRule;
  CString m_strValidationText;
  CString m_strDefaultValue;
};

struct CDaoTableDefInfo {
  CString m_strName;
  BOOL m_bUpdatable = TRUE;
  long m_lAttributes = 0;
  DATE m_dateCreated = 0;
  DATE m_dateLastUpdated = 0;
  CString m_strSrcTableName;
  CString m_strConnect;
  CString m_strValidationRule;
  CString m_strValidationText;
  long m_lRecordCount = 0;
};

struct CDaoQueryDefInfo {
  CString m_strName;
  short m_nType = 0;
  DATE m_dateCreated = 0;
  DATE m_dateLastUpdated = 0;
  BOOL m_bUpdatable = TRUE;
  BOOL m_bReturnsRecords = TRUE;
  CString m_strSQL;
  CString m_strConnect;
  short m_nODBCTimeout = 60;
};

namespace dao::detail {
class Connection;
}

class CDaoDatabase;

// ---- workspace -------------------------------------------------------------------
// Transactions of a workspace span every database open in it. They nest;
// Rollback undoes the innermost level.
class CDaoWorkspace {
 public:
  CDaoWorkspace() = default;
  ~CDaoWorkspace();
  CDaoWorkspace(const CDaoWorkspace&) = delete;
  CDaoWorkspace& operator=(const CDaoWorkspace&) = delete;

  static CDaoWorkspace* GetDefault();

  void BeginTrans();
  void CommitTrans();
  void Rollback();
  int GetTransactionLevel() const { return level_; }

 private:
  friend class CDaoDatabase;
  void Attach(CDaoDatabase* database);
  void Detach(CDaoDatabase* database);

  std::vector<CDaoDatabase*> databases_;
  int level_ = 0;
};

// ---- database ----------------------------------------------------------------------
class CDaoDatabase {
 public:
  explicit CDaoDatabase(CDaoWorkspace* workspace = nullptr);
  virtual ~CDaoDatabase();
  CDaoDatabase(const CDaoDatabase&) = delete;
  CDaoDatabase& operator=(const CDaoDatabase&) = delete;

  // A new database file; an existing file is an error and is left alone.
  // options: dbVersion30 (Access 97) or dbVersion40 (Access 2000; the default).
  void Create(const char* path, const char* locale = dbLangGeneral, int options = 0);
  // A database file by its path, or an ODBC data source by a connect text
  // beginning "ODBC;" (the path is then ignored). A file that is not a
  // database of this engine is refused and left unchanged. A password in
  // the connect text is used to connect and then forgotten.
  void Open(const char* path, BOOL exclusive = FALSE, BOOL readOnly = FALSE, const char* connect = "");
  virtual void Close();
  BOOL IsOpen() const;
  BOOL CanUpdate() const;
  BOOL CanTransact() const;

  // A file's path; for a data source its DSN (or the connect text).
  CString GetName() const;
  // "" for a file; for a data source "ODBC;" and the connect text the
  // driver completed, without any password.
  CString GetConnect() const;
  // "3.0" (Access 97) or "4.0" (Access 2000) for a file; the driver's
  // version for a data source.
  CString GetVersion() const;
  CString GetLocale() const;

  void Execute(const char* sql, int options = dbFailOnError);
  void Execute(const char* sql, const std::vector<COleVariant>& parameters, int options = dbFailOnError);
  long GetRecordsAffected() const { return recordsAffected_; }

  short GetTableDefCount();
  void GetTableDefInfo(int index, CDaoTableDefInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
  void GetTableDefInfo(const char* name, CDaoTableDefInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
  void DeleteTableDef(const char* name);
  short GetQueryDefCount();
  void GetQueryDefInfo(int index, CDaoQueryDefInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
  void DeleteQueryDef(const char* name);

  // Transactions of this database alone (the workspace's span them all).
  void BeginTrans();
  void CommitTrans();
  void Rollback();

  // The identifier quoted for the backend in use: brackets for a file, the
  // driver's quote character for a data source.
  CString QuoteIdentifier(const char* name) const;
  // An SQL text of the engine's dialect turned into the backend's.
  CString TranslateSql(const char* sql) const;

  CDaoWorkspace* m_pWorkspace;

  // Internal: the open connection (throws when closed).
  dao::detail::Connection& Connection() const;

 private:
  friend class CDaoWorkspace;
  std::unique_ptr<dao::detail::Connection> connection_;
  std::vector<int> ownLevels_;  // transaction levels this database began on its own
  long recordsAffected_ = 0;
  // The last statement that Execute translated, kept for the connection
  // numbered translatedOn_: callers run one text for many rows.
  std::string executedSql_, translatedSql_;
  uint64_t translatedOn_ = 0;
};

// ---- table definition ----------------------------------------------------------------
class CDaoTableDef {
 public:
  explicit CDaoTableDef(CDaoDatabase* database);
  virtual ~CDaoTableDef();
  CDaoTableDef(const CDaoTableDef&) = delete;
  CDaoTableDef& operator=(const CDaoTableDef&) = delete;

  // A new definition; its fields are created with it by Append.
  void Create(const char* name, long attributes = 0, const char* sourceTable = nullptr, const char* connect = nullptr);
  void Append();
  // An existing table; fields created or deleted now change it at once.
  void Open(const char* name);
  void Close();
  BOOL IsOpen() const { return open_; }

  CString GetName() const;
  void SetName(const char* name);  // renames an existing table
  CString GetConnect() const { return CString(); }
  long GetAttributes() const { return 0; }
  CString GetSourceTableName() const { return CString(); }
  long GetRecordCount();

  void CreateField(const char* name, short type, long size, long attributes = 0);
  void CreateField(CDaoFieldInfo& info);
  void DeleteField(const char* name);
  void DeleteField(int index);
  short GetFieldCount();
  void GetFieldInfo(int index, CDaoFieldInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);
  void GetFieldInfo(const char* name, CDaoFieldInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO);

  CDaoDatabase* m_pDatabase;

 private:
  void RequireOpen() const;
  std::vector<CDaoFieldInfo>& Fields();

  std::string name_;
  bool open_ = false;
  bool appended_ = false;
  std::vector<CDaoFieldInfo> fields_;  // a new definition's fields, or the table's as last read
  bool fieldsRead_ = false;
};

// ---- query definition --------------------------------------------------------------
// A named query is kept in the database; one created with an empty name is
// temporary. Parameters are the "?" of its SQL, by position from 0.
class CDaoQueryDef {
 public:
  explicit CDaoQueryDef(CDaoDatabase* database);
  virtual ~CDaoQueryDef();
  CDaoQueryDef(const CDaoQueryDef&) = delete;
  CDaoQueryDef& operator=(const CDaoQueryDef&) = delete;

  void Create(const char* name = nullptr, const char* sql = nullptr);
  void Append();
  void Open(const char* name);
  void Close();
  BOOL IsOpen() const { return open_; }

  CString GetName() const { return CString(name_); }
  CString GetSQL() const { return CString(sql_); }
  void SetSQL(const char* sql);
  BOOL GetReturnsRecords() const;

  void SetParamValue(int index, const COleVariant& value);
  COleVariant GetParamValue(int index) const;
  short GetParameterCount() const;
  const std::vector<COleVariant>& Parameters() const { return parameters_; }

  void Execute(int options = dbFailOnError);
  long GetRecordsAffected() const { return recordsAffected_; }

  CDaoDatabase* m_pDatabase;

 private:
  std::string name_;
  std::string sql_;
  std::vector<COleVariant> parameters_;
  bool open_ = false;
  bool appended_ = false;
  long recordsAffected_ = 0;
};

// ---- recordset --------------------------------------------------------------------------
class CDaoRecordset {
 public:
  explicit CDaoRecordset(CDaoDatabase* database = nullptr);
  virtual ~CDaoRecordset();
  CDaoRecordset(const CDaoRecordset&) = delete;
  CDaoRecordset& operator=(const CDaoRecordset&) = delete;

  // sql: a SELECT text, or the name of a table or of a stored query.
  virtual void Open(int openType = AFX_DAO_USE_DEFAULT_TYPE, const char* sql = nullptr, int options = 0);
  void Open(int openType, const char* sql, const std::vector<COleVariant>& parameters, int options = 0);
  virtual void Open(CDaoTableDef* tableDef, int openType = dbOpenTable, int options = 0);
  virtual void Open(CDaoQueryDef* queryDef, int openType = dbOpenDynaset, int options = 0);
  virtual void Close();
  BOOL IsOpen() const { return open_; }

  BOOL IsBOF() const;
  BOOL IsEOF() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  void MovePrev();
  void Move(long rows);
  long GetRecordCount() const;
  long GetAbsolutePosition() const;
  void SetAbsolutePosition(long position);
  void Requery();

  short GetFieldCount() const;
  void GetFieldInfo(int index, CDaoFieldInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO) const;
  void GetFieldInfo(const char* name, CDaoFieldInfo& info, DWORD infoOptions = AFX_DAO_PRIMARY_INFO) const;

  COleVariant GetFieldValue(const char* name);
  COleVariant GetFieldValue(int index);
  void GetFieldValue(const char* name, COleVariant& value) { value = GetFieldValue(name); }
  void GetFieldValue(int index, COleVariant& value) { value = GetFieldValue(index); }
  void SetFieldValue(const char* name, const COleVariant& value);
  void SetFieldValue(int index, const COleVariant& value);
  void SetFieldValue(const char* name, COleVariant&& value);
  void SetFieldValue(int index, COleVariant&& value);
  void SetFieldValue(const char* name, const char* value) { SetFieldValue(name, COleVariant(value)); }
  void SetFieldValue(int index, const char* value) { SetFieldValue(index, COleVariant(value)); }
  void SetFieldValueNull(const char* name) { SetFieldValue(name, COleVariant::Null()); }
  void SetFieldValueNull(int index) { SetFieldValue(index, COleVariant::Null()); }

  void AddNew();
  void Edit();
  void Update();
  void CancelUpdate();
  void Delete();
  BOOL CanUpdate() const;
  BOOL CanAppend() const { return CanUpdate(); }
  short GetEditMode() const { return editMode_; }

  CString GetName() const { return CString(source_); }
  CString GetSQL() const { return CString(sql_); }
  int GetType() const { return type_; }

  CDaoDatabase* m_pDatabase;

 private:
  struct Row;
  struct State;
  State& S() const;
  void Load();
  int FieldIndex(const char* name) const;
  void RequireCurrent() const;
  void Fetch(size_t row) const;
  // Update's two halves: the new row of AddNew, the changed fields of Edit.
  void AppendNewRow(std::vector<COleVariant>& parameters);
  void WriteEditedRow(std::vector<COleVariant>& parameters);
  void SkipDeleted(int direction);
  void SetBufferValue(int index, COleVariant&& value);

  std::unique_ptr<State> state_;
  bool open_ = false;
  int type_ = dbOpenDynaset;
  short editMode_ = dbEditNone;
  std::string source_;
  std::string sql_;
};
