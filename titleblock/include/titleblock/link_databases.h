// What a linked database offers the title-block links: its tables and each
// table's fields, names in upper case. Access databases go through the
// database layer; a dBASE or Excel file offers one table, its file title,
// read through its data source on a connection that names the file.
#pragma once

#include <optional>
#include <vector>

#include "mfc/cstring.h"

class CDaoDatabase;

// The user tables of an Access database (none without the engine), or the
// title of a dBASE or Excel file whose data source registers. Database
// errors are shown; the tables listed before the error are kept.
std::vector<CString> LinkDatabaseTables(const CString& path, bool daoAvailable);

// The fields of `table`, or nothing when the database holds no such table
// (compared without regard to case). Long binary columns of dBASE and Excel
// tables are left out; a table whose query fails has no fields.
std::optional<std::vector<CString>> LinkTableFields(const CString& path, const CString& table, bool daoAvailable);

// Whether the Access engine (DAO 3.6) is there; when it is not, the command
// line says so.
bool CheckDaoEngine();

// The name of the user table of an open Access database that matches `table`
// without regard to case; empty when there is none.
CString FindAccessTable(CDaoDatabase& database, const CString& table);
