#include "template/lisp_columns.h"

#include "mfc/cstring.h"

namespace {

// The value of the key element `key`, or null.
const resbuf* ValueOf(const resbuf* key) {
  const resbuf* next = key ? key->rbnext : nullptr;
  if (next && next->restype != RTSTR) next = next->rbnext;
  return next && next->restype == RTSTR ? next : nullptr;
}

// The value of the next `key` from `from` on, or null.
const resbuf* NextValue(const char* key, const resbuf* from) { return ValueOf(FindLispString(key, from)); }

// "Char", "Int" or "Real"; empty for a type of another kind.
CString ColumnType(CString type) {
  type.MakeLower();
  if (type == "character") return "Char";
  if (type == "integer") return "Int";
  if (type == "real") return "Real";
  return CString();
}

}  // namespace

const resbuf* FindLispString(const char* key, const resbuf* chain) {
  for (const resbuf* item = chain; item; item = item->rbnext)
    if (item->restype == RTSTR && item->resval.rstring && CString(item->resval.rstring).CompareNoCase(key) == 0)
      return item;
  return nullptr;
}

int ParseColumnDefinitions(const resbuf* chain, CStringList& columns) {
  int leftOut = 0;
  for (const resbuf* from = chain;;) {
    const resbuf* name = NextValue("colname", from);
    const resbuf* description = name ? NextValue("coldesc", name) : nullptr;
    const resbuf* type = description ? NextValue("coltype", description) : nullptr;
    if (!type) return leftOut;
    from = type;
    CString columnType = ColumnType(type->resval.rstring);
    if (columnType.IsEmpty()) {
      ++leftOut;
      continue;
    }
    CString columnName = name->resval.rstring;
    columnName.MakeUpper();
    CString text = description->resval.rstring;
    text.Trim();
    columns.AddTail(columnName);
    columns.AddTail(text.IsEmpty() ? columnName + ":" : text);
    columns.AddTail(columnType);
  }
}

CString LispString(const char* name) {
  resbuf* value = nullptr;
  CString text;
  if (acedGetSym(name, &value) == RTNORM && value && value->restype == RTSTR && value->resval.rstring)
    text = value->resval.rstring;
  if (value) acutRelRb(value);
  return text;
}
