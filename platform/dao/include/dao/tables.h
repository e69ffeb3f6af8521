// What the module and its companions ask of any open database: its user
// tables, and whether an output database is an ODBC source and with which
// complete connect text it opens.
#pragma once

#include <vector>

#include "dao/dao.h"
#include "mfc/cstring.h"
#include "mfc/types.h"

namespace dao {

// TRUE for a table that is neither the engine's own ("MSys", "~TMP") nor attached.
BOOL IsUserTable(const CDaoTableDefInfo& info);

// The upper-cased names of the user tables of the open database.
std::vector<CString> UserTableNames(CDaoDatabase& database);

// TRUE for a text beginning "ODBC;" (in capitals): a connect string, which
// names no file.
BOOL IsOdbcConnectText(const char* text);

// TRUE for a text beginning "ODBC;": *connect becomes the complete connect
// text remembered for that source in the LISP variable "@" and its
// OdbcLookUpName, or the text itself.
BOOL LookUpOdbcConnect(CString text, CString* connect);

}  // namespace dao
