// Databases for the tests of the subsystems, made by the module's own
// creators with their parameters: an output database, a template database
// with its tables, and a template that already defines a feature.
#pragma once

#include <string>

#include "core/db/dbcheck.h"
#include "dao/dao.h"

namespace core_test {

// An output database, or a template database with its tables, in the newer
// Access format.
inline bool MakeDatabase(const std::string& path, bool templateTables) {
  return (templateTables ? CreateTemplateMdb(path.c_str(), '1') : CreateMdb(path.c_str(), '1')) != FALSE;
}

// A template database whose feature TREE prompts for one text, ~NAME ("Name").
inline bool MakeTreeTemplate(const std::string& path) {
  if (!MakeDatabase(path, true)) return false;
  CDaoDatabase db;
  db.Open(path.c_str());
  db.Execute(
      "INSERT INTO [KGIS_SMART_PROMPTING] ([GIS_NAME], [FIELD_NAME], [FIELD_PROMPT]) VALUES "
      "('TREE', '~NAME', 'Name')");
  db.Close();
  return true;
}

}  // namespace core_test
