/*
 * Reads a whole link table into memory as records of field name and text. ReadLinkRecords picks
 * the reader by file extension: DAO for .mdb, COdbcConnection for .dbf and .xls. Both readers
 * first choose the columns to keep and then walk the rows, so a record lists its values in the
 * order of the result's fields. No value means that the table could not be opened, while an empty
 * table still gives its field names.
 */
#include "titleblock/link_records.h"

#include "core/db/dberror.h"
#include "dao/dao.h"
#include "titleblock/link_databases.h"
#include "titleblock/odbc_connection.h"
#include "titleblock/odbc_data_sources.h"
#include "upper_case.h"

namespace {

// An Access value as text, by the kind of its field (one that
// IsTextualAccessType takes); a null value is the empty text.
CString AccessValueText(short type, const COleVariant& value) {
  CString text;
  if (value.IsNullOrEmpty()) return text;
  switch (type) {
    case dbInteger: text.Format("%d", static_cast<int>(value.ToLong())); break;
    case dbLong: text.Format("%ld", value.ToLong()); break;
    case dbSingle:
    // "%f" writes six decimals, so 2.5 becomes "2.500000"; this route does not pass through
    // WithoutTrailingZeros.
    case dbDouble: text.Format("%f", value.ToDouble()); break;
    default: text = value.ToString(); break;
  }
  return text;
}

// Decides which Access columns take part at all: a field of another type, such as a date, appears
// neither in the field list nor in the records.
bool IsTextualAccessType(short type) {
  return type == dbInteger || type == dbLong || type == dbSingle || type == dbDouble || type == dbText ||
         type == dbMemo;
}

std::optional<LinkRecords> ReadAccessRecords(const CString& path, const CString& table) {
  std::optional<LinkRecords> result;
  CDaoDatabase database;
  try {
    database.Open(path, FALSE, FALSE, "");
    const CString name = FindAccessTable(database, table);
    CString sql;
    if (!name.IsEmpty() && SelectAllStatement(name, sql)) {
      CDaoRecordset records(&database);
      records.Open(dbOpenDynaset, sql);
      // Runs parallel to result->fields. If the second of three fields is skipped, this holds
      // indexes 0 and 2 while the field list has entries 0 and 1, so the stored index must be used
      // to read values.
      std::vector<std::pair<int, short>> columns;  // index, type
      result.emplace();
      for (int f = 0; f < records.GetFieldCount(); ++f) {
        CDaoFieldInfo field;
        records.GetFieldInfo(f, field);
        if (!IsTextualAccessType(field.m_nType)) continue;
        columns.emplace_back(f, field.m_nType);
        result->fields.push_back(Upper(field.m_strName));
      }
      for (; !records.IsEOF(); records.MoveNext()) {
        RecordText record;
        for (size_t c = 0; c < columns.size(); ++c)
          record.emplace_back(result->fields[c],
                              AccessValueText(columns[c].second, records.GetFieldValue(columns[c].first)));
        result->records.push_back(std::move(record));
      }
      records.Close();
    }
  } catch (CDaoException* e) {
    ShowDaoError(e);
    // Drops the fields and rows gathered before the exception, so the caller gets a full table or
    // nothing.
    result.reset();
  }
  if (database.IsOpen()) database.Close();
  return result;
}

std::optional<LinkRecords> ReadFileRecords(const CString& path, const CString& table) {
  CString sql;
  // The tests run from left to right: a table name that does not match the file title ends here
  // before registration writes to the registry.
  if (LinkFileTitle(path).CompareNoCase(table) != 0 || !RegisterOdbcDataSource(path.str()) ||
      !SelectAllStatement(table, sql))
    return std::nullopt;
  COdbcConnection connection(LinkFileConnectText(path).str());
  if (connection.ExecDirect(sql) != 0) return std::nullopt;
  LinkRecords result;
  struct Column {
    int index;
    bool text;
  };
  // Column types are asked for before the first Fetch, because ColumnCType reports a column as
  // text once its value is cached.
  std::vector<Column> columns;
  const int count = connection.ColumnCount();
  for (int column = 1; column <= count; ++column) {
    const int type = connection.ColumnCType(column);
    if (type == ODBC_C_DEFAULT) continue;
    columns.push_back({column, type == ODBC_C_CHAR});
    result.fields.push_back(Upper(connection.ColumnName(column)));
  }
  while (connection.Fetch() == 0) {
    RecordText record;
    for (size_t c = 0; c < columns.size(); ++c) {
      CString value = connection.GetData(columns[c].index);
      // Text stays as stored, so a part number "1.50" keeps its zero, while the same characters in
      // a numeric column become "1.5".
      record.emplace_back(result.fields[c], columns[c].text ? value : WithoutTrailingZeros(value));
    }
    result.records.push_back(std::move(record));
  }
  return result;
}

}  // namespace

CString WithoutTrailingZeros(CString number) {
  // Without a decimal point the zeros are significant: "100" would otherwise shrink to "1". With
  // one, "12.500" becomes "12.5", and "3.000" becomes "3." and then "3".
  if (number.Find('.') < 0) return number;
  number.TrimRight('0');
  number.TrimRight('.');
  return number;
}

std::optional<LinkRecords> ReadLinkRecords(const CString& path, const CString& table, bool daoAvailable) {
  switch (LinkDatabaseKindOf(path)) {
    case LINK_DB_MDB: return daoAvailable ? ReadAccessRecords(path, table) : std::nullopt;
    case LINK_DB_DBF:
    case LINK_DB_XLS: return ReadFileRecords(path, table);
    default: return std::nullopt;
  }
}
