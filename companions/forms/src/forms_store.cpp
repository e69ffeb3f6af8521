/*
 * Reads form definitions from a table in the output database and, for a chosen form, one record of
 * the table it names. Both public functions return an empty result for a path with no file behind
 * it, and otherwise run their work inside WithDatabase, which opens the database read-only and
 * turns its errors into FormsStoreError. Definitions are read again on each call; nothing is kept
 * in between.
 */
#include "forms_store.h"

#include "base/paths.h"
#include "dao/dao.h"
#include "dao/tables.h"

namespace {

constexpr const char* FORMS_TABLE = "KGIS_FORMS";

// Runs `work` on the database opened read-only; a database error becomes a
// FormsStoreError with its description.
template <typename Work>
auto WithDatabase(const std::string& outputDatabase, Work work) {
  CDaoDatabase database;
  try {
    CString connect;
    if (dao::LookUpOdbcConnect(outputDatabase.c_str(), &connect)) database.Open("", FALSE, TRUE, connect);
    else database.Open(outputDatabase.c_str(), FALSE, TRUE, "");
    // The result outlives the database, so `work` must return plain values and nothing that still
    // reads from it.
    auto result = work(database);
    database.Close();
    return result;
  } catch (CDaoException* e) {
    // The description is copied before Delete frees the exception that holds it.
    std::string description = e->m_pErrorInfo ? e->m_pErrorInfo->m_strDescription.str() : "database error";
    e->Delete();
    throw FormsStoreError(description);
  }
}

bool HasFormsTable(CDaoDatabase& database) {
  for (const CString& name : dao::UserTableNames(database)) {
    if (name.CompareNoCase(FORMS_TABLE) == 0) return true;
  }
  return false;
}

// The rows of KGIS_FORMS: name, table, fields.
struct FormDefinition {
  std::string name, table, fields;
};

std::vector<FormDefinition> ReadDefinitions(CDaoDatabase& database) {
  std::vector<FormDefinition> definitions;
  // A database without the table simply has no forms; selecting from it would raise an error
  // instead.
  if (!HasFormsTable(database)) return definitions;
  CString sql = "SELECT " + database.QuoteIdentifier("FORM_NAME") + ", " + database.QuoteIdentifier("TABLE_NAME") +
                ", " + database.QuoteIdentifier("FIELDS") + " FROM " + database.QuoteIdentifier(FORMS_TABLE);
  CDaoRecordset records(&database);
  records.Open(dbOpenSnapshot, sql);
  for (; !records.IsEOF(); records.MoveNext())
    definitions.push_back(
        {records.GetFieldValue(0).ToText(), records.GetFieldValue(1).ToText(), records.GetFieldValue(2).ToText()});
  records.Close();
  return definitions;
}

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Blank entries are dropped: "A; B;;" gives "A" and "B". An empty text gives no names, which
// SelectList turns into "*".
std::vector<std::string> SplitFieldNames(const std::string& fields) {
  std::vector<std::string> names;
  size_t start = 0;
  for (size_t end; start <= fields.size(); start = end + 1) {
    end = fields.find(';', start);
    if (end == std::string::npos) end = fields.size();
    std::string name = Trimmed(fields.substr(start, end - start));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// The select list of the form's fields, each a quoted identifier; "*" for all.
CString SelectList(CDaoDatabase& database, const std::vector<std::string>& names) {
  if (names.empty()) return "*";
  CString list;
  for (const std::string& name : names) list += (list.IsEmpty() ? "" : ", ") + database.QuoteIdentifier(name.c_str());
  return list;
}

void ReadLastRecord(CDaoDatabase& database, const FormDefinition& form, FormView& view) {
  CString sql = "SELECT " + SelectList(database, SplitFieldNames(form.fields)) + " FROM " +
                database.QuoteIdentifier(form.table.c_str());
  CDaoRecordset records(&database);
  records.Open(dbOpenSnapshot, sql);
  // An empty table has no last record to move to, and recordFound is then left unset. The query
  // has no ORDER BY, so the last record is whichever one the database returns last.
  if (!records.IsEOF()) {
    records.MoveLast();
    view.recordFound = true;
    for (short i = 0; i < records.GetFieldCount(); ++i) {
      CDaoFieldInfo info;
      records.GetFieldInfo(i, info);
      view.fields.emplace_back(info.m_strName.str(), records.GetFieldValue(i).ToText());
    }
  }
  records.Close();
}

// A connect text names no file, so only other texts are looked up on disk.
bool NamesNoDatabase(const std::string& outputDatabase) {
  return !dao::IsOdbcConnectText(outputDatabase.c_str()) && !base::FileExists(outputDatabase);
}

}  // namespace

std::vector<std::string> ListFormNames(const std::string& outputDatabase) {
  if (NamesNoDatabase(outputDatabase)) return {};
  return WithDatabase(outputDatabase, [](CDaoDatabase& database) {
    std::vector<std::string> names;
    for (const FormDefinition& form : ReadDefinitions(database)) names.push_back(form.name);
    return names;
  });
}

FormView ReadFormView(const std::string& outputDatabase, const std::string& formName) {
  if (NamesNoDatabase(outputDatabase)) return {};
  return WithDatabase(outputDatabase, [&](CDaoDatabase& database) {
    FormView view;
    for (const FormDefinition& form : ReadDefinitions(database)) {
      // Names match without regard to case, and the first match wins if two rows share a name. The
      // view gets the stored spelling, not the requested one.
      if (CString(form.name.c_str()).CompareNoCase(formName.c_str()) != 0) continue;
      view.formFound = true;
      view.formName = form.name;
      view.tableName = form.table;
      ReadLastRecord(database, form, view);
      break;
    }
    return view;
  });
}
