// The state that the passes of one shapefile import share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"

namespace shp_import {

struct ImportState {
  ShpHandle* shp = nullptr;
  DbfHandle* dbf = nullptr;
  int32_t recordCount = 0;
  int keyField = -1;        // the last text field named PT_ID
  int elevationField = -1;  // -1: none
  // One entry per record: the key that the geometry pass gave it, none when
  // its shape could not be read.
  std::vector<std::optional<std::string>> keys;
  long runningNumber = 1;
  bool pointWritten = false;
};

// The cell's text; empty for a cell the table does not hold.
std::string CellText(DbfHandle* dbf, int32_t record, int field);

void RunPointPass(ImportState& state);
void RunPolylinePass(ImportState& state, int createLayer);
void RunRecordsPass(ImportState& state);

}  // namespace shp_import
