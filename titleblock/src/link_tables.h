// The table sources behind kgis_connect_dbf and kgis_connect_xls: a dBASE
// table or an Excel worksheet read whole into memory, with the SQL type that
// an ODBC driver would describe for each column. Title-block tables are small
// and each statement reads its file afresh.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mfc/cstring.h"

// The ODBC codes of the SQL types the table sources describe (the ODBC
// headers do not mix with the framework's).
constexpr short LINK_SQL_CHAR = 1;
constexpr short LINK_SQL_INTEGER = 4;
constexpr short LINK_SQL_DOUBLE = 8;
constexpr short LINK_SQL_VARCHAR = 12;
constexpr short LINK_SQL_LONGVARCHAR = -1;
constexpr short LINK_SQL_TYPE_TIMESTAMP = 93;

struct LinkTableColumn {
  CString name;
  short sqlType;
};

using LinkTableCell = std::optional<CString>;  // nothing for a null cell

struct LinkTable {
  std::vector<LinkTableColumn> columns;
  std::vector<std::vector<LinkTableCell>> rows;
};

// Text columns ('C', 'D', 'L') are CHAR, numbers ('N', 'F') DOUBLE with
// decimals and INTEGER without, memo columns LONGVARCHAR with
// their text from the .dbt file beside the table. Deleted records are left
// out. Texts are converted from the table's code page.
bool ReadDbaseTable(const std::string& path, LinkTable& table, std::string& error);

// In the folder, the table's file "table.dbf" whatever the case of its
// letters; empty when there is none.
std::string FindDbaseTable(const std::string& folder, const CString& table);

// The worksheet named `sheet` (with or without a final "$"), or the first
// worksheet when `sheet` is the workbook's file title. The first row holds
// the column names, the first data row decides each column's type: numbers
// SQL_DOUBLE, dates and times SQL_TYPE_TIMESTAMP, anything else SQL_VARCHAR.
bool ReadExcelTable(const std::string& path, const CString& sheet, LinkTable& table, std::string& error);
