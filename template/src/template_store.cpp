#include "template/template_store.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/db/dbcheck.h"

namespace {

constexpr const char* PROMPT_TABLE = "KGIS_SMART_PROMPTING";
constexpr const char* CATEGORY_TABLE = "KGIS_CAT";
constexpr const char* LINKS_TABLE = "KGIS_LINKS";

struct ColumnDefinition {
  const char* name;
  short type;
  bool allowZeroLength;
};

constexpr ColumnDefinition PROMPT_FIELDS[] = {{"NO_GIS", dbLong, false},       {"GIS_NAME", dbText, false},
                                              {"FIELD_NAME", dbText, false},   {"FIELD_PROMPT", dbText, false},
                                              {"DEFAULT_VALUE", dbText, true}, {"LIST_VALUES", dbText, true}};
constexpr ColumnDefinition CATEGORY_FIELDS[] = {
    {"INDEX_CAT_GIS", dbLong, false}, {"CAT_GIS_NAME", dbText, false}, {"GIS_NAME", dbText, false}};

template <size_t N>
void CreateTable(CDaoDatabase& db, const char* table, const ColumnDefinition (&fields)[N], bool counter) {
  CDaoTableDef def(&db);
  def.Create(table);
  for (const ColumnDefinition& column : fields) {
    CDaoFieldInfo info;
    info.m_strName = column.name;
    info.m_nType = column.type;
    if (column.type == dbLong) {
      info.m_lSize = 4;
      info.m_lAttributes = dbFixedField | dbUpdatableField | (counter ? dbAutoIncrField : 0);
    } else {
      info.m_lSize = TEMPLATE_TEXT_LIMIT;
      info.m_lAttributes = dbVariableField | dbUpdatableField;
      info.m_bAllowZeroLength = column.allowZeroLength ? TRUE : FALSE;
    }
    def.CreateField(info);
  }
  def.Append();
}

// Whether each of `fields` is there with its type.
template <size_t N>
bool HasFields(CDaoDatabase& db, const char* table, const ColumnDefinition (&fields)[N]) {
  CDaoTableDef def(&db);
  def.Open(table);
  size_t matches = 0;
  for (int i = 0; i < def.GetFieldCount(); ++i) {
    CDaoFieldInfo info;
    def.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    CString name = info.m_strName;
    name.MakeUpper();
    matches += std::count_if(std::begin(fields), std::end(fields), [&](const ColumnDefinition& column) {
      return name == column.name && info.m_nType == column.type;
    });
  }
  def.Close();
  return matches == N;
}

CString Text(CDaoRecordset& records, const char* field) { return records.GetFieldValue(field).ToString(); }

std::optional<CString> OptionalText(CDaoRecordset& records, const char* field) {
  COleVariant value = records.GetFieldValue(field);
  if (value.IsNullOrEmpty()) return std::nullopt;
  return value.ToString();
}

COleVariant ValueOrNull(const std::optional<CString>& text) { return text ? COleVariant(*text) : COleVariant::Null(); }

// Numbers the category's rows 1, 2, ... in table order; the count.
long NumberCategory(CDaoDatabase& db, const CString& category) {
  CDaoRecordset rows(&db);
  rows.Open(dbOpenDynaset, "SELECT * FROM [KGIS_CAT] WHERE [CAT_GIS_NAME] = ?", {COleVariant(category)});
  long index = 0;
  for (; !rows.IsEOF(); rows.MoveNext()) {
    rows.Edit();
    rows.SetFieldValue("INDEX_CAT_GIS", COleVariant(++index));
    rows.Update();
  }
  rows.Close();
  return index;
}

void WriteRows(CDaoDatabase& db, const FeatureDefinition& definition) {
  const COleVariant feature(definition.feature);
  if (definition.write) {
    db.Execute("DELETE FROM [KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = ?", {feature});
    db.Execute("DELETE FROM [KGIS_CAT] WHERE [GIS_NAME] = ?", {feature});
  }
  long last = NumberCategory(db, definition.category);
  if (!definition.write) return;
  for (const StoredField& field : definition.fields) {
    db.Execute(
        "INSERT INTO [KGIS_SMART_PROMPTING] ([GIS_NAME], [FIELD_NAME], [FIELD_PROMPT], [DEFAULT_VALUE], "
        "[LIST_VALUES]) VALUES (?, ?, ?, ?, ?)",
        {feature, COleVariant(field.fieldName), COleVariant(field.prompt), ValueOrNull(field.defaultValue),
         ValueOrNull(field.listValues)});
  }
  db.Execute("INSERT INTO [KGIS_CAT] ([INDEX_CAT_GIS], [CAT_GIS_NAME], [GIS_NAME]) VALUES (?, ?, ?)",
             {COleVariant(last + 1), COleVariant(definition.category), feature});
}

template <typename Work>
void InTransaction(CDaoDatabase& db, Work work) {
  db.BeginTrans();
  try {
    work();
  } catch (CDaoException*) {
    db.Rollback();
    throw;
  }
  db.CommitTrans();
}

bool HasLinksTable(CDaoDatabase& db) {
  std::vector<CString> tables = UserTableNames(db);
  return std::find(tables.begin(), tables.end(), CString(LINKS_TABLE)) != tables.end();
}

// The names of the table's fields, in table order.
std::vector<CString> FieldNames(CDaoDatabase& db, const char* table) {
  CDaoTableDef def(&db);
  def.Open(table);
  std::vector<CString> names;
  for (int i = 0; i < def.GetFieldCount(); ++i) {
    CDaoFieldInfo info;
    def.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    names.push_back(info.m_strName);
  }
  def.Close();
  return names;
}

template <size_t N>
bool StartsWithFields(CDaoDatabase& db, const char* table, const ColumnDefinition (&fields)[N]) {
  std::vector<CString> names = FieldNames(db, table);
  if (names.size() < N) return false;
  for (size_t i = 0; i < N; ++i)
    if (names[i] != fields[i].name) return false;
  return true;
}

// The table's name as the template stores it (the check compares names in
// upper case, so a lower-case table is the same table).
CString StoredTableName(CDaoDatabase& db, const char* upperName) {
  for (int i = 0; i < db.GetTableDefCount(); ++i) {
    CDaoTableDefInfo info;
    db.GetTableDefInfo(i, info);
    CString upper = info.m_strName;
    upper.MakeUpper();
    if (IsUserTable(info) && upper == upperName) return info.m_strName;
  }
  return upperName;
}

void AddCategoryRow(CDaoDatabase& db, long index, const CString& category, const CString& feature) {
  db.Execute("INSERT INTO [KGIS_CAT] ([INDEX_CAT_GIS], [CAT_GIS_NAME], [GIS_NAME]) VALUES (?, ?, ?)",
             {COleVariant(index), COleVariant(category), COleVariant(feature)});
}

std::vector<CString> Column(CDaoDatabase& db, const char* sql, const CString& value, const char* field) {
  std::vector<CString> texts;
  CDaoRecordset records(&db);
  records.Open(dbOpenDynaset, sql, {COleVariant(value)});
  for (; !records.IsEOF(); records.MoveNext()) texts.push_back(Text(records, field));
  records.Close();
  return texts;
}

}  // namespace

bool HasTemplateLayout(CDaoDatabase& templateDb) {
  std::vector<CString> tables = UserTableNames(templateDb);
  const auto count = std::count_if(tables.begin(), tables.end(),
                                   [](const CString& name) { return name == PROMPT_TABLE || name == CATEGORY_TABLE; });
  if (count != 2) return false;
  return StartsWithFields(templateDb, StoredTableName(templateDb, PROMPT_TABLE), PROMPT_FIELDS) &&
         StartsWithFields(templateDb, StoredTableName(templateDb, CATEGORY_TABLE), CATEGORY_FIELDS);
}

void AddEmptyCategory(CDaoDatabase& templateDb, const CString& category) {
  AddCategoryRow(templateDb, 1, category, NO_FEATURE);
}

std::vector<CString> DeleteFeatureRows(CDaoDatabase& templateDb, const CString& feature) {
  std::vector<CString> categories;
  InTransaction(templateDb, [&] {
    categories =
        Column(templateDb, "SELECT [CAT_GIS_NAME] FROM [KGIS_CAT] WHERE [GIS_NAME] = ?", feature, "CAT_GIS_NAME");
    const COleVariant name(feature);
    templateDb.Execute("DELETE FROM [KGIS_CAT] WHERE [GIS_NAME] = ?", {name});
    templateDb.Execute("DELETE FROM [KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = ?", {name});
    if (HasLinksTable(templateDb)) templateDb.Execute("DELETE FROM [KGIS_LINKS] WHERE [GIS_NAME] = ?", {name});
    std::vector<CString> numbered;
    for (const CString& category : categories) {
      if (std::find(numbered.begin(), numbered.end(), category) != numbered.end()) continue;
      numbered.push_back(category);
      if (NumberCategory(templateDb, category) == 0) AddEmptyCategory(templateDb, category);
    }
  });
  return categories;
}

void DeleteCategoryRows(CDaoDatabase& templateDb, const CString& category) {
  InTransaction(templateDb, [&] {
    std::vector<CString> features =
        Column(templateDb, "SELECT [GIS_NAME] FROM [KGIS_CAT] WHERE [CAT_GIS_NAME] = ?", category, "GIS_NAME");
    templateDb.Execute("DELETE FROM [KGIS_CAT] WHERE [CAT_GIS_NAME] = ?", {COleVariant(category)});
    for (const CString& feature : features) {
      if (feature == NO_FEATURE) continue;
      if (!Column(templateDb, "SELECT [GIS_NAME] FROM [KGIS_CAT] WHERE [GIS_NAME] = ?", feature, "GIS_NAME").empty())
        continue;  // still filed in another category
      templateDb.Execute("DELETE FROM [KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = ?", {COleVariant(feature)});
    }
  });
}

void RenameCategoryRows(CDaoDatabase& templateDb, const CString& oldName, const CString& newName) {
  templateDb.Execute("UPDATE [KGIS_CAT] SET [CAT_GIS_NAME] = ? WHERE [CAT_GIS_NAME] = ?",
                     {COleVariant(newName), COleVariant(oldName)});
}

void RenameFeatureRows(CDaoDatabase& templateDb, const CString& oldName, const CString& newName) {
  InTransaction(templateDb, [&] {
    const bool links = HasLinksTable(templateDb);
    for (const char* sql : {"UPDATE [KGIS_CAT] SET [GIS_NAME] = ? WHERE [GIS_NAME] = ?",
                            "UPDATE [KGIS_SMART_PROMPTING] SET [GIS_NAME] = ? WHERE [GIS_NAME] = ?",
                            "UPDATE [KGIS_LINKS] SET [GIS_NAME] = ? WHERE [GIS_NAME] = ?"}) {
      if (!links && std::string_view(sql).find(LINKS_TABLE) != std::string_view::npos) continue;
      templateDb.Execute(sql, {COleVariant(newName), COleVariant(oldName)});
    }
  });
}

void CopyFeatureRows(CDaoDatabase& templateDb, const CString& feature, const CString& copy, const CString& category) {
  InTransaction(templateDb, [&] {
    long last = 0;
    for (const CString& index : Column(templateDb, "SELECT [INDEX_CAT_GIS] FROM [KGIS_CAT] WHERE [CAT_GIS_NAME] = ?",
                                       category, "INDEX_CAT_GIS"))
      last = std::max(last, std::atol(index));
    AddCategoryRow(templateDb, last + 1, category, copy);
    // An empty text is copied as no value.
    auto valueOf = [](const std::optional<CString>& text) {
      return text && !text->IsEmpty() ? COleVariant(*text) : COleVariant::Null();
    };
    for (const StoredField& field : ReadFeatureFields(templateDb, feature)) {
      templateDb.Execute(
          "INSERT INTO [KGIS_SMART_PROMPTING] ([GIS_NAME], [FIELD_NAME], [FIELD_PROMPT], [DEFAULT_VALUE], "
          "[LIST_VALUES]) VALUES (?, ?, ?, ?, ?)",
          {COleVariant(copy), COleVariant(field.fieldName), COleVariant(field.prompt), valueOf(field.defaultValue),
           valueOf(field.listValues)});
    }
  });
}

bool PrepareEditorTables(CDaoDatabase& templateDb) {
  std::vector<CString> tables = UserTableNames(templateDb);
  auto has = [&tables](const char* name) {
    return std::find(tables.begin(), tables.end(), CString(name)) != tables.end();
  };
  const bool hadPrompts = has(PROMPT_TABLE);
  const bool hadCategories = has(CATEGORY_TABLE);
  if (!hadPrompts) CreateTable(templateDb, PROMPT_TABLE, PROMPT_FIELDS, true);
  if (!hadCategories) CreateTable(templateDb, CATEGORY_TABLE, CATEGORY_FIELDS, false);
  return hadPrompts && hadCategories && HasFields(templateDb, PROMPT_TABLE, PROMPT_FIELDS) &&
         HasFields(templateDb, CATEGORY_TABLE, CATEGORY_FIELDS);
}

std::vector<CategoryRow> ReadCategoryRows(CDaoDatabase& templateDb) {
  std::vector<CategoryRow> rows;
  CDaoRecordset records(&templateDb);
  records.Open(dbOpenDynaset, "SELECT * FROM [KGIS_CAT]");
  for (; !records.IsEOF(); records.MoveNext())
    rows.push_back({Text(records, "CAT_GIS_NAME"), Text(records, "GIS_NAME")});
  records.Close();
  return rows;
}

std::vector<StoredField> ReadFeatureFields(CDaoDatabase& templateDb, const CString& feature) {
  std::vector<StoredField> fields;
  CDaoRecordset records(&templateDb);
  records.Open(dbOpenDynaset,
               "SELECT [FIELD_NAME], [FIELD_PROMPT], [DEFAULT_VALUE], [LIST_VALUES] FROM [KGIS_SMART_PROMPTING] "
               "WHERE [GIS_NAME] = ? ORDER BY [NO_GIS]",
               {COleVariant(feature)});
  for (; !records.IsEOF(); records.MoveNext()) {
    fields.push_back({Text(records, "FIELD_NAME"), Text(records, "FIELD_PROMPT"),
                      OptionalText(records, "DEFAULT_VALUE"), OptionalText(records, "LIST_VALUES")});
  }
  records.Close();
  return fields;
}

bool FeatureHasFields(CDaoDatabase& templateDb, const CString& feature) {
  CDaoRecordset records(&templateDb);
  records.Open(dbOpenDynaset, "SELECT [GIS_NAME] FROM [KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = ?",
               {COleVariant(feature)});
  bool found = !records.IsEOF();
  records.Close();
  return found;
}

void WriteFeatureDefinition(CDaoDatabase& templateDb, const FeatureDefinition& definition) {
  InTransaction(templateDb, [&] { WriteRows(templateDb, definition); });
}
