#include "core/db/dbodbc.h"

#include "core/lisp.h"

namespace {

// The owner remembered for the open database; empty when none is known or
// the database cannot tell its name.
CString RememberedOwner(CDaoDatabase* database) {
  CString name;
  try {
    name = database->GetName();
  } catch (CDaoException* e) {
    e->Delete();
    return CString();
  }
  CString owner;
  GetLispVariable(owner, "~" + name);
  return owner;
}

// Whether the source lists a table as "OWNER.NAME". A source that lists its
// tables unqualified (or under another schema) would create a table where the
// qualified name never finds it again, so its owner is not used.
bool ListsTablesOf(CDaoDatabase* database, const CString& owner) {
  CString prefix = owner + ".";
  short count = database->GetTableDefCount();
  for (short i = 0; i < count; ++i) {
    CDaoTableDefInfo info;
    database->GetTableDefInfo(i, info, AFX_DAO_PRIMARY_INFO);
    CString name = info.m_strName;
    name.MakeUpper();
    if (name.Left(prefix.GetLength()) == prefix) return true;
  }
  return false;
}

}  // namespace

CString OwnerOfConnect(const CString& connect) {
  CString owner;
  int uid = connect.Find("UID=");
  if (uid >= 0) {
    int start = uid + 4;
    int end = connect.Find(';', start);
    owner = end < 0 ? connect.Mid(start) : connect.Mid(start, end - start);
    owner.MakeUpper();
  }
  return owner;
}

void RememberOdbcConnection(CDaoDatabase* database) {
  CString name, connect;
  try {
    name = database->GetName();
    connect = dao::ConnectWithoutPassword(database->GetConnect());
  } catch (CDaoException* e) {
    e->Delete();
    return;
  }
  CString owner = OwnerOfConnect(connect);
  try {
    if (!owner.IsEmpty() && !ListsTablesOf(database, owner)) owner.Empty();
  } catch (CDaoException* e) {
    e->Delete();
    owner.Empty();
  }
  SetLispString("@" + name, connect);
  SetLispString("~" + name, owner);
}

CString QualifyOdbcTableName(CString table, CDaoDatabase* database) {
  CString owner = RememberedOwner(database);
  return owner.IsEmpty() ? table : owner + "." + table;
}

BOOL IsSameTableName(CString definitionName, CString table) {
  if (definitionName == table) return TRUE;
  int dot = definitionName.ReverseFind('.');
  return dot >= 0 && definitionName.Mid(dot + 1) == table ? TRUE : FALSE;
}

BOOL IsUserTableOfOwner(CString& name, const CDaoTableDefInfo& info, CDaoDatabase* database) {
  name.MakeUpper();
  if (name.Find('.') < 0 && (name.Left(4) == "MSYS" || name.Left(4) == "~TMP")) return FALSE;
  if (!info.m_strConnect.IsEmpty()) return FALSE;
  CString owner = RememberedOwner(database);
  if (owner.IsEmpty()) return TRUE;
  owner.MakeUpper();
  return name.Left(owner.GetLength() + 1) == owner + "." ? TRUE : FALSE;
}
