/*
 * Appends records to tables of a database file from a LISP argument list. The list is first parsed
 * whole into requests, without touching the database; a second pass then writes the requests in
 * their order. Values arrive as texts and are converted by the type of the column they go to. No
 * transaction is opened, so records stored before a database error stay in the file.
 */
#include "core/db/dbappend.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "core/db/dbcheck.h"
#include "core/db/dberror.h"
#include "core/paths.h"
#include "dao/dao.h"

namespace {

struct FieldValuePair {
  CString column;  // trimmed, upper case
  CString value;   // as given
};

struct RecordRequest {
  CString table;  // trimmed, upper case
  std::vector<FieldValuePair> pairs;
};

// Also accepts the null that follows the last item, so callers need not test for the end of the
// list.
CString TextOf(const resbuf* item) {
  return item && item->restype == RTSTR && item->resval.rstring ? CString(item->resval.rstring) : CString();
}

CString TrimmedUpper(const resbuf* item) {
  CString text = TextOf(item);
  text.Trim(" ");
  text.MakeUpper();
  return text;
}

// The groups of the argument list, in order.
std::vector<RecordRequest> ParseRequests(const resbuf* item) {
  std::vector<RecordRequest> requests;
  while (item) {
    // Any short opens a group; its value is not read.
    if (item->restype == RTSHORT) {
      const resbuf* name = item->rbnext;
      CString table = TrimmedUpper(name);
      // A blank name opens no group, so the pairs after it join the group before.
      if (!table.IsEmpty()) requests.push_back(RecordRequest{table, {}});
      item = name ? name->rbnext : nullptr;
      continue;
    }
    // A pair before the first group has no table to go to, so parsing ends with no requests.
    if (requests.empty()) break;
    const resbuf* value = item->rbnext;
    CString column = TrimmedUpper(item);
    CString text = TextOf(value);
    // A pair with an empty value is dropped, which leaves the column at its default instead of
    // storing an empty text.
    if (!column.IsEmpty() && !text.IsEmpty()) requests.back().pairs.push_back(FieldValuePair{column, text});
    item = value ? value->rbnext : nullptr;
  }
  return requests;
}

// A 32-bit C library conversion: the leading number, held to the range.
long LongOf(const CString& text) {
  // strtoll stops at the first character that is no digit and saturates on overflow: "42abc" gives
  // 42, "x9" gives 0 and "99999999999" is held to 2147483647.
  long long value = std::strtoll(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<long>(value);
}

COleVariant ValueFor(short type, const CString& text) {
  switch (type) {
    case dbInteger:
      return COleVariant(static_cast<long>(std::atoi(text)));  // the field refuses what a short cannot hold
    case dbLong: return COleVariant(LongOf(text));
    case dbSingle: return COleVariant(static_cast<float>(std::atof(text)));
    case dbDouble: return COleVariant(std::atof(text));
    default: return COleVariant(text);
  }
}

struct SettableColumn {
  CString name;  // upper case
  short type;
};

std::vector<SettableColumn> SettableColumnsOf(CDaoDatabase& database, const CString& table) {
  CDaoTableDef def(&database);
  def.Open(table);
  std::vector<SettableColumn> columns;
  for (int i = 0; i < def.GetFieldCount(); ++i) {
    CDaoFieldInfo info;
    def.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    // Columns of other types, such as dates, are left out, so a pair naming one is ignored without
    // an error.
    short type = info.m_nType;
    if (type != dbInteger && type != dbLong && type != dbSingle && type != dbDouble && type != dbText && type != dbMemo)
      continue;
    CString name = info.m_strName;
    name.MakeUpper();
    columns.push_back({name, type});
  }
  return columns;
}

void WriteRequests(CDaoDatabase& database, const std::vector<RecordRequest>& requests) {
  std::vector<CString> userTables = UserTableNames(database);
  CDaoRecordset records(&database);
  CString openTable;
  std::vector<SettableColumn> columns;
  for (const RecordRequest& request : requests) {
    // An unknown table is skipped and the result stays 1.0. Only names that the database lists
    // reach the SELECT text below.
    if (std::find(userTables.begin(), userTables.end(), request.table) == userTables.end()) continue;
    // The recordset is kept while consecutive requests name the same table: POLES, POLES opens
    // once, POLES, TREES, POLES three times. The first request always opens, since a request's
    // table is never empty.
    if (request.table != openTable) {
      if (records.IsOpen()) records.Close();
      columns = SettableColumnsOf(database, request.table);
      records.Open(dbOpenDynaset, "SELECT * FROM [" + request.table + "]", dbAppendOnly);
      openTable = request.table;
    }
    records.AddNew();
    for (const FieldValuePair& pair : request.pairs) {
      for (const SettableColumn& column : columns) {
        // Pairs are applied in order, so the last value wins when a column is named twice; an
        // unknown column matches nothing.
        if (column.name == pair.column) records.SetFieldValue(column.name, ValueFor(column.type, pair.value));
      }
    }
    records.Update();
  }
}

}  // namespace

double AppendRecordFromLisp(const resbuf* args) {
  if (!args) return -1.0;
  std::vector<RecordRequest> requests;
  CString path;
  try {
    // A path of 1024 characters or more is left empty and so ends as -2.0.
    if (args->restype == RTSTR && args->resval.rstring && std::strlen(args->resval.rstring) < 1024)
      path = args->resval.rstring;
    if (path.IsEmpty() || !FileExists(path)) return -2.0;
    requests = ParseRequests(args->rbnext);
  } catch (const std::bad_alloc&) {
    return -3.0;
  }
  // A single group without pairs does nothing, but with two or more groups each one appends a
  // record, even one holding only defaults.
  if (requests.empty() || (requests.size() == 1 && requests[0].pairs.empty())) return 0.0;
  if (!IsDaoEngineInstalled("3.6")) {
    acutPrintf("\nPlease install DAO 3.6...");
    return 0.0;
  }
  AfxDaoInit();
  double result = 1.0;
  {
    // The inner scope destroys the database object before AfxDaoTerm ends the engine.
    CDaoDatabase database;
    try {
      database.Open(path);
      WriteRequests(database, requests);
    } catch (CDaoException* e) {
      ShowDaoError(e);
      result = -4.0;
    }
  }
  AfxDaoTerm();
  return result;
}
