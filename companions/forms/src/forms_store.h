// The form definitions of an output database and the record a form shows.
//
// A form is a row of the table KGIS_FORMS of the output database (an MDB file
// or an ODBC data source):
//   FORM_NAME   the form's name, unique without regard to case; may not hold "|"
//   TABLE_NAME  the table whose record the form shows
//   FIELDS      the fields it shows, in order, separated by ";"; empty: every field
// A database without KGIS_FORMS offers no forms. The record a form shows is
// the last row of its table: the record saved last when it was added (an
// ODBC record is always replaced by a new row).
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// A failure to read the database: its description.
class FormsStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The names of the forms of the database, in table order. None for a file that
// does not exist. Throws FormsStoreError.
std::vector<std::string> ListFormNames(const std::string& outputDatabase);

struct FormView {
  bool formFound = false;
  bool recordFound = false;
  std::string formName;  // as defined
  std::string tableName;
  std::vector<std::pair<std::string, std::string>> fields;  // name, value text
};

// The form `formName` of the database with the record it shows. Throws FormsStoreError.
FormView ReadFormView(const std::string& outputDatabase, const std::string& formName);
