// The checks of a prompted record and its writing: into the feature's table
// of the output database (made, or given the columns it lacks), replacing an
// earlier record of the same key and feature, and the feature-to-table link
// made the current one in the template's KGIS_LINKS.
#pragma once

#include <utility>
#include <vector>

#include "dao/dao.h"
#include "mfc/cstring.h"

// One grid row as the save sees it. Image rows come after the field rows;
// their name is their label and their value the image path or "No image!".
struct SaveRow {
  CString name;
  int type = 0;  // FieldType; image rows count as Char
  int required = 0;
  CString value;
  bool image = false;
};

// The first fault of the record: a required field that is empty, then a value
// of the wrong type, then the table name. `row` is the 0-based grid row of a
// field fault, -1 for a table-name fault.
struct SaveFault {
  CString message;  // empty: no fault
  int row = -1;
};
SaveFault CheckRecordToSave(const std::vector<SaveRow>& rows, const CString& tableName);

struct RecordToSave {
  CString outputDatabase;  // an MDB path or an ODBC connect string
  CString keyField;
  CString keyValue;
  CString gisName;            // the template feature, stored in GIS_KEY
  CString tableName;          // the output table, as the box shows it
  bool automaticKey = false;  // keyValue was generated: a record never takes over another's key
  std::vector<SaveRow> rows;
  // Image labels ("IMAGE_KGIS/" and a number) with their label texts.
  std::vector<std::pair<CString, CString>> imageLabels;
};

// Opens (or creates) the output database in `database`, makes or completes the
// table and writes the record; an ODBC record is replaced inside one
// transaction. Throws CDaoException*. Through ODBC the key and the feature
// are stored upper-cased; `savedGisName` receives the feature as stored and
// `savedKey` the key (an automatic key already in the table gets the next free
// "-N" suffix).
void WriteRecord(CDaoDatabase& database, const RecordToSave& record, CString& savedGisName,
                 CString* savedKey = nullptr);

// Opens the template in `database` and makes the row of the feature and the
// table the one current link. Throws CDaoException*.
void MarkCurrentLink(CDaoDatabase& database, const CString& templatePath, const CString& gisName,
                     const CString& tableName);
