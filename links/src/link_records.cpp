// The table side of the links from text labels: the table made ready for
// links, a PT_ID for every matched record, new records for the keys without
// one, and the links written on the polylines.
#include <cctype>
#include <climits>
#include <utility>

#include "core/db/dbcheck.h"
#include "core/db/dberror.h"
#include "core/dispatch.h"
#include "core/link_data.h"
#include "link_entities.h"
#include "links/text_links.h"
#include "prompting/feature.h"

namespace {

constexpr long FIRST_POINT_ID = 1700000000;
constexpr long TEXT_SIZE = 255;
constexpr long TEXT_ATTRIBUTES = dbVariableField | dbUpdatableField;
constexpr int PROGRESS_STEP = 50;
constexpr const char* POINT_ID = "PT_ID";
constexpr const char* GIS_KEY = "GIS_KEY";
constexpr const char* CONVERTED_COLUMN = "GEOATT_TEXT_COPY";

struct TableField {
  CString name;  // upper-cased
  bool isText = false;
};

struct LinkTarget {
  CString handles;  // joined by "|"
  CString pointId;
};

class LinkRunFailed {};

CDaoFieldInfo TextField(const char* name, bool allowZeroLength) {
  CDaoFieldInfo info;
  info.m_strName = name;
  info.m_nType = dbText;
  info.m_lSize = TEXT_SIZE;
  info.m_lAttributes = TEXT_ATTRIBUTES;
  info.m_bAllowZeroLength = allowZeroLength ? TRUE : FALSE;
  return info;
}

void AddTextField(CDaoTableDef& definition, const char* name, bool allowZeroLength = false) {
  CDaoFieldInfo info = TextField(name, allowZeroLength);
  definition.CreateField(info);
}

// The stored name of the user table called `table` (any case), or empty.
CString FindTable(CDaoDatabase& database, const CString& table) {
  const short count = database.GetTableDefCount();
  for (int i = 0; i < count; ++i) {
    CDaoTableDefInfo info;
    database.GetTableDefInfo(i, info, AFX_DAO_PRIMARY_INFO);
    if (IsUserTable(info) && info.m_strName.CompareNoCase(table) == 0) return info.m_strName;
  }
  return CString();
}

std::vector<TableField> FieldsOf(CDaoTableDef& definition) {
  std::vector<TableField> fields;
  const short count = definition.GetFieldCount();
  for (int i = 0; i < count; ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    fields.push_back({UpperCopy(info.m_strName), info.m_nType == dbText});
  }
  return fields;
}

const TableField* FindField(const std::vector<TableField>& fields, const CString& name) {
  for (const TableField& field : fields)
    if (field.name == name) return &field;
  return nullptr;
}

void CreateLinkTable(CDaoDatabase& database, const CString& table, const CString& keyField) {
  CDaoTableDef definition(&database);
  definition.Create(table);
  AddTextField(definition, POINT_ID);
  AddTextField(definition, GIS_KEY);
  AddTextField(definition, keyField, true);
  definition.Append();
  definition.Close();
}

// A column of another type becomes a text column holding the same values as
// text: copied into a new column, the old one dropped, a text one of the old
// name filled from the copy, the copy dropped.
void ConvertToText(CDaoDatabase& database, CDaoTableDef& definition, const CString& table, const char* column) {
  AddTextField(definition, CONVERTED_COLUMN, true);
  const CString quotedTable = database.QuoteIdentifier(table);
  const CString quotedColumn = database.QuoteIdentifier(column);
  const CString quotedCopy = database.QuoteIdentifier(CONVERTED_COLUMN);
  {
    CDaoRecordset records(&database);
    records.Open(dbOpenDynaset, "SELECT " + quotedColumn + ", " + quotedCopy + " FROM " + quotedTable);
    for (; !records.IsEOF(); records.MoveNext()) {
      const COleVariant value = records.GetFieldValue(0);
      if (value.IsNullOrEmpty()) continue;
      records.Edit();
      records.SetFieldValue(1, COleVariant(value.ToString()));
      records.Update();
    }
    records.Close();
  }
  definition.DeleteField(column);
  AddTextField(definition, column);
  database.Execute("UPDATE " + quotedTable + " SET " + quotedColumn + " = " + quotedCopy);
  definition.DeleteField(CONVERTED_COLUMN);
}

void PrepareTextColumn(CDaoDatabase& database, CDaoTableDef& definition, const CString& table,
                       const std::vector<TableField>& fields, const char* column) {
  const TableField* field = FindField(fields, column);
  if (!field) AddTextField(definition, column);
  else if (!field->isText) ConvertToText(database, definition, table, column);
}

// PT_ID, GIS_KEY and the key field as text columns, in one transaction; the
// key field's type is checked before anything changes.
void PrepareExistingTable(CDaoDatabase& database, const CString& table, const CString& keyField) {
  CDaoTableDef definition(&database);
  definition.Open(table);
  const std::vector<TableField> fields = FieldsOf(definition);
  const TableField* key = FindField(fields, keyField);
  if (key && !key->isText) {
    definition.Close();
    acedAlert("Error: invalid selected field type.");
    throw LinkRunFailed();
  }
  database.BeginTrans();
  try {
    PrepareTextColumn(database, definition, table, fields, POINT_ID);
    PrepareTextColumn(database, definition, table, fields, GIS_KEY);
    if (!key) AddTextField(definition, keyField, true);
  } catch (CDaoException*) {
    database.Rollback();
    throw;
  }
  database.CommitTrans();
  definition.Close();
}

// The stored name of the table, ready for links.
CString PrepareTable(CDaoDatabase& database, const CString& table, const CString& keyField) {
  const CString stored = FindTable(database, table);
  if (stored.IsEmpty()) {
    CreateLinkTable(database, table, keyField);
    return table;
  }
  PrepareExistingTable(database, stored, keyField);
  return stored;
}

CString TextOf(CDaoRecordset& records, int index) {
  const COleVariant value = records.GetFieldValue(index);
  return value.IsNullOrEmpty() ? CString() : value.ToString();
}

class PointIds {
 public:
  void Raise(const CString& text) {
    const std::int64_t value = ParsePointId(text);
    if (value > last_) last_ = static_cast<long>(value);
  }
  // Refuses a run that could need more identifiers than are left.
  void Reserve(long count) const {
    if (last_ <= LONG_MAX - count) return;
    CString message;
    message.Format("Error: no free point identifier after %ld.", last_);
    acedAlert(message);
    throw LinkRunFailed();
  }
  CString Next() {
    CString text;
    text.Format("%ld", ++last_);
    return text;
  }

 private:
  long last_ = FIRST_POINT_ID;
};

void LinkRecords(CDaoRecordset& records, const CString& table, LabelMap& labels, PointIds& ids,
                 std::vector<LinkTarget>& links) {
  for (; !records.IsEOF(); records.MoveNext()) ids.Raise(TextOf(records, 0));
  const long count = records.GetRecordCount();
  ids.Reserve(count + static_cast<long>(labels.size()));
  if (count > 0) records.MoveFirst();
  acutPrintf("\rUpdating database table > %ld...", count);
  long done = 0;
  for (; !records.IsEOF(); records.MoveNext()) {
    CString newId;
    auto label = labels.find(UpperCopy(TextOf(records, 2)).str());
    if (label != labels.end()) {
      CString pointId = TextOf(records, 0);
      if (pointId.IsEmpty()) pointId = newId = ids.Next();
      links.push_back({CString(label->second), pointId});
      labels.erase(label);
    }
    records.Edit();
    if (!newId.IsEmpty()) records.SetFieldValue(0, COleVariant(newId));
    records.SetFieldValue(1, COleVariant(table));
    records.Update();
    if (++done % PROGRESS_STEP == 0 && count - done > 0) acutPrintf("\rUpdating database table > %ld...", count - done);
  }
}

void AddNewRecords(CDaoRecordset& records, const CString& table, LabelMap& labels, PointIds& ids,
                   std::vector<LinkTarget>& links) {
  long left = static_cast<long>(labels.size());
  acutPrintf("\rChecking selected entities > %ld...", left);
  for (const auto& [key, handles] : labels) {
    const CString pointId = ids.Next();
    records.AddNew();
    records.SetFieldValue(2, COleVariant(key));
    records.SetFieldValue(1, COleVariant(table));
    records.SetFieldValue(0, COleVariant(pointId));
    records.Update();
    links.push_back({CString(handles), pointId});
    if (--left > 0 && left % PROGRESS_STEP == 0) acutPrintf("\rChecking selected entities > %ld...", left);
  }
}

// Throws LinkRunFailed or CDaoException*.
std::vector<LinkTarget> WriteRecords(CDaoDatabase& database, const CString& table, const CString& keyField,
                                     LabelMap& labels) {
  const CString stored = PrepareTable(database, table, keyField);
  CDaoRecordset records(&database);
  records.Open(dbOpenDynaset, "SELECT " + database.QuoteIdentifier(POINT_ID) + ", " +
                                  database.QuoteIdentifier(GIS_KEY) + ", " + database.QuoteIdentifier(keyField) +
                                  " FROM " + database.QuoteIdentifier(stored));
  PointIds ids;
  std::vector<LinkTarget> links;
  LinkRecords(records, table, labels, ids, links);
  AddNewRecords(records, table, labels, ids, links);
  records.Close();
  return links;
}

long WriteLinks(const std::vector<LinkTarget>& links, const CString& table) {
  if (links.empty()) return 0;
  long left = static_cast<long>(links.size());
  acutPrintf("\rCreating GIS Links > %ld...", left);
  long linked = 0;
  for (const LinkTarget& link : links) {
    int start = 0;
    while (start <= link.handles.GetLength()) {
      int end = link.handles.Find('|', start);
      if (end < 0) end = link.handles.GetLength();
      ads_name entity;
      if (acdbHandEnt(link.handles.Mid(start, end - start), entity) == RTNORM &&
          WriteLinkXData(entity, table, POINT_ID, link.pointId))
        ++linked;
      start = end + 1;
    }
    if (--left > 0 && left % PROGRESS_STEP == 0) acutPrintf("\rCreating GIS Links > %ld...", left);
  }
  return linked;
}

}  // namespace

std::int64_t ParsePointId(const char* text) {
  if (!text) return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  std::int64_t value = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    const int digit = *text - '0';
    if (value > (INT64_MAX - digit) / 10) return negative ? INT64_MIN : INT64_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

bool WriteLinkXData(const ads_name entity, const char* feature, const char* keyField, const char* keyValue) {
  return WriteGisXData(entity, SmartPromptArgs.templatePath, OutputDatabaseToKeep(SmartPromptArgs.outputDatabase),
                       feature, keyField, keyValue) == RTNORM;
}

long UpdateLinkRecords(const CString& table, const CString& keyField, LabelMap& labels) {
  acutPrintf("\rBuilding database table...%s", CString(' ', 38).GetString());
  AfxDaoInit();
  CDaoDatabase database;
  std::vector<LinkTarget> links;
  bool failed = false;
  try {
    OpenOutputDatabase(database, SmartPromptArgs.outputDatabase);
    links = WriteRecords(database, table, keyField, labels);
  } catch (CDaoException* e) {
    ShowDaoError(e);
    failed = true;
  } catch (LinkRunFailed&) {
    failed = true;
  }
  CloseQuietly(database);
  AfxDaoTerm();
  return failed ? 0 : WriteLinks(links, table);
}
