// ODBC output databases: the complete connect string and the table owner of
// a data source, remembered in the LISP variables "@" and "~" followed by
// the name of the open source.
#pragma once

#include "dao/dao.h"
#include "dao/tables.h"
#include "mfc/cstring.h"
#include "mfc/types.h"

// Connect texts and the look-up of a remembered one, as the database layer
// does them.
using dao::IsOdbcConnectText;
using dao::LookUpOdbcConnect;

// The upper-cased value of the connect string's "UID=", or "".
CString OwnerOfConnect(const CString& connect);
// Remembers the open source's connect string (never with a password) and
// its owner, OwnerOfConnect of it; no owner when the source lists no table
// under that owner's name, since tables made there are found unqualified.
void RememberOdbcConnection(CDaoDatabase* database);
// The owner, ".", and the name; the name alone when no owner is known.
CString QualifyOdbcTableName(CString table, CDaoDatabase* database);
BOOL IsSameTableName(CString definitionName, CString table);
// Upper-cases `name` in place; TRUE for a user table of the remembered owner.
BOOL IsUserTableOfOwner(CString& name, const CDaoTableDefInfo& info, CDaoDatabase* database);
