/*
 * Tells the user's own tables from system, temporary and linked ones, and swaps an ODBC connect
 * text for the one that arx::LispText returns under the name from OdbcLookUpName.
 */
#include "dao/tables.h"

#include "arx/resbuf_text.h"
#include "base/text.h"

BOOL dao::IsUserTable(const CDaoTableDefInfo& info) {
  std::string_view name = info.m_strName.GetString();
  if (base::StartsWithIgnoringCase(name, "MSYS") || base::StartsWithIgnoringCase(name, "~TMP")) return FALSE;
  return info.m_strConnect.IsEmpty() ? TRUE : FALSE;
}

std::vector<CString> dao::UserTableNames(CDaoDatabase& database) {
  std::vector<CString> names;
  for (int i = 0; i < database.GetTableDefCount(); ++i) {
    CDaoTableDefInfo info;
    database.GetTableDefInfo(i, info, AFX_DAO_SECONDARY_INFO);
    if (!IsUserTable(info)) continue;
    CString name = info.m_strName;
    name.MakeUpper();
    names.push_back(name);
  }
  return names;
}

BOOL dao::IsOdbcConnectText(const char* text) {
  return text && std::string_view(text).starts_with("ODBC;") ? TRUE : FALSE;
}

BOOL dao::LookUpOdbcConnect(CString text, CString* connect) {
  if (!IsOdbcConnectText(text)) return FALSE;
  // The name follows an "@", so "ODBC;DSN=Wells" is looked up as "@Wells"; an empty answer keeps
  // the caller's text.
  CString remembered(arx::LispText("@" + OdbcLookUpName(text)));
  *connect = remembered.IsEmpty() ? text : remembered;
  return TRUE;
}
