// The data sources through which title-block links reach dBASE (.dbf) and
// Excel (.xls) files: kgis_connect_dbf and kgis_connect_xls. Their keys live
// in the project's registry store (never in the user's ODBC files), and the
// two files are read by table sources of this library, not by ODBC drivers.
//
// A connection names the file it wants in its connect text
// (LinkFileConnectText), so a query never reads another file that was
// registered after it.
#pragma once

#include <string>

#include "mfc/cstring.h"

constexpr const char* DBF_DATA_SOURCE = "kgis_connect_dbf";
constexpr const char* XLS_DATA_SOURCE = "kgis_connect_xls";

// The driver names under which the data sources are listed; the built-in
// table sources serve them.
constexpr const char* DBF_DRIVER_NAME = "dBASE Files (*.dbf)";
constexpr const char* XLS_DRIVER_NAME = "Excel Files (*.xls)";

enum LinkDatabaseKind {
  LINK_DB_NONE = 0,
  LINK_DB_MDB = 1,
  LINK_DB_DBF = 2,
  LINK_DB_XLS = 3,
};

// By the extension, compared without regard to case.
LinkDatabaseKind LinkDatabaseKindOf(const CString& path);

// The table that a dBASE or Excel file offers: its file name without folder
// and without everything from the first ".".
CString LinkFileTitle(const CString& path);

// Points the data source of the file's kind at the file: under
// HKEY_CURRENT_USER\Software\ODBC\ODBC.INI the source's key with DBQ (Excel),
// DefaultDir, Driver, DriverId, FIL, SafeTransactions and UID, and its engine
// settings. 1 when everything down to the engine settings was written; 0 for
// another kind of file, a driver that HKEY_LOCAL_MACHINE lists without the
// file's extension, or a store that cannot be written.
int RegisterOdbcDataSource(std::string path);

// Whether the current user has the data source, and a text value of its key
// (empty when it has none).
bool IsDataSourceRegistered(const std::string& dataSource);
std::string RegisteredDataSourceText(const std::string& dataSource, const char* name);

// The connect text of a connection to the file: the data source of its kind
// with the file as its DBQ. Empty for another kind of file.
CString LinkFileConnectText(const CString& path);
