/*
 * Lists the tables a link database offers and the fields of one table. The file's extension picks
 * the route: .mdb files are opened through DAO, while .dbf and .xls files are registered as an
 * ODBC data source and queried through COdbcConnection. On the second route the file title is the
 * one table name accepted. Field names come back in upper case, and a table that is not found
 * gives no value rather than an empty list.
 */
#include "titleblock/link_databases.h"

#include "arx/ads.h"
#include "core/db/dbcheck.h"
#include "core/db/dberror.h"
#include "dao/dao.h"
#include "titleblock/odbc_connection.h"
#include "titleblock/odbc_data_sources.h"
#include "upper_case.h"

namespace {

// The Access table that matches `table` (without regard to case); its fields
// in field order.
std::optional<std::vector<CString>> AccessTableFields(const CString& path, const CString& table) {
  // Stays unset until the table is found, so a missing table differs from one without fields.
  std::optional<std::vector<CString>> fields;
  CDaoDatabase database;
  try {
    database.Open(path, FALSE, FALSE, "");
    const CString name = FindAccessTable(database, table);
    if (!name.IsEmpty()) {
      fields.emplace();
      CDaoTableDef definition(&database);
      definition.Open(name);
      for (int f = 0; f < definition.GetFieldCount(); ++f) {
        CDaoFieldInfo field;
        definition.GetFieldInfo(f, field);
        fields->push_back(Upper(field.m_strName));
      }
      definition.Close();
    }
  } catch (CDaoException* e) {
    ShowDaoError(e);
    // An exception can strike halfway through the fields; the reset keeps a partial list from
    // passing as the whole table.
    fields.reset();
  }
  // Placed after the catch so that success and failure both reach it; the test covers an Open that
  // itself threw.
  if (database.IsOpen()) database.Close();
  return fields;
}

// The columns of the file's table, long binary ones left out.
std::vector<CString> FileTableFields(const CString& path, const CString& table) {
  std::vector<CString> fields;
  CString sql;
  // Registration comes first because the connection refuses a file data source whose registry key
  // does not exist.
  if (!RegisterOdbcDataSource(path.str()) || !SelectAllStatement(table, sql)) return fields;
  COdbcConnection connection(LinkFileConnectText(path).str());
  if (connection.ExecDirect(sql) != 0) return fields;
  const int count = connection.ColumnCount();
  // ODBC numbers columns from 1, hence the inclusive upper bound.
  for (int column = 1; column <= count; ++column)
    if (connection.ColumnCType(column) != ODBC_C_DEFAULT) fields.push_back(Upper(connection.ColumnName(column)));
  return fields;
}

}  // namespace

bool CheckDaoEngine() {
  if (IsDaoEngineInstalled("3.6")) return true;
  acutPrintf("\nPlease install DAO 3.6...");
  return false;
}

// Returns the name as the database spells it, which callers then use to open the table, or an
// empty text when no user table matches.
CString FindAccessTable(CDaoDatabase& database, const CString& table) {
  for (int i = 0; i < database.GetTableDefCount(); ++i) {
    CDaoTableDefInfo info;
    database.GetTableDefInfo(i, info, AFX_DAO_ALL_INFO);
    if (IsUserTable(info) && info.m_strName.CompareNoCase(table) == 0) return info.m_strName;
  }
  return CString();
}

std::vector<CString> LinkDatabaseTables(const CString& path, bool daoAvailable) {
  std::vector<CString> tables;
  switch (LinkDatabaseKindOf(path)) {
    case LINK_DB_MDB:
      if (!daoAvailable) break;
      try {
        CDaoDatabase database;
        database.Open(path, FALSE, FALSE, "");
        tables = UserTableNames(database);
        database.Close();
      } catch (CDaoException* e) {
        ShowDaoError(e);
      }
      break;
    case LINK_DB_DBF:
    case LINK_DB_XLS:
      // The file itself stands for one table: parts.xls is offered as "PARTS", whatever its
      // worksheets are called.
      if (RegisterOdbcDataSource(path.str())) tables.push_back(Upper(LinkFileTitle(path)));
      break;
    default: break;
  }
  return tables;
}

std::optional<std::vector<CString>> LinkTableFields(const CString& path, const CString& table, bool daoAvailable) {
  switch (LinkDatabaseKindOf(path)) {
    case LINK_DB_MDB: return daoAvailable ? AccessTableFields(path, table) : std::nullopt;
    case LINK_DB_DBF:
    case LINK_DB_XLS:
      if (LinkFileTitle(path).CompareNoCase(table) != 0) return std::nullopt;
      return FileTableFields(path, table);
    default: return std::nullopt;
  }
}
