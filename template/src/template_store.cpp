#include "template/template_store.h"

#include <algorithm>
#include <utility>

#include "core/db/dbcheck.h"

namespace {

constexpr const char* PROMPT_TABLE = "KGIS_SMART_PROMPTING";
constexpr const char* CATEGORY_TABLE = "KGIS_CAT";

struct FieldSpec {
  const char* name;
  short type;
  bool allowZeroLength;
};

constexpr FieldSpec PROMPT_FIELDS[] = {{"NO_GIS", dbLong, false},        {"GIS_NAME", dbText, false},
                                       {"FIELD_NAME", dbText, false},    {"FIELD_PROMPT", dbText, false},
                                       {"DEFAULT_VALUE", dbText, true},  {"LIST_VALUES", dbText, true}};
constexpr FieldSpec CATEGORY_FIELDS[] = {
    {"INDEX_CAT_GIS", dbLong, false}, {"CAT_GIS_NAME", dbText, false}, {"GIS_NAME", dbText, false}};

template <size_t N>
void CreateTable(CDaoDatabase& db, const char* table, const FieldSpec (&fields)[N], bool counter) {
  CDaoTableDef def(&db);
  def.Create(table);
  for (const FieldSpec& spec : fields) {
    CDaoFieldInfo info;
    info.m_strName = spec.name;
    info.m_nType = spec.type;
    if (spec.type == dbLong) {
      info.m_lSize = 4;
      info.m_lAttributes = dbFixedField | dbUpdatableField | (counter ? dbAutoIncrField : 0);
    } else {
      info.m_lSize = TEMPLATE_TEXT_LIMIT;
      info.m_lAttributes = dbVariableField | dbUpdatableField;
      info.m_bAllowZeroLength = spec.allowZeroLength ? TRUE : FALSE;
    }
    def.CreateField(info);
  }
  def.Append();
}

// Whether each of `fields` is there with its type.
template <size_t N>
bool HasFields(CDaoDatabase& db, const char* table, const FieldSpec (&fields)[N]) {
  CDaoTableDef def(&db);
  def.Open(table);
  size_t matches = 0;
  for (int i = 0; i < def.GetFieldCount(); ++i) {
    CDaoFieldInfo info;
    def.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    CString name = info.m_strName;
    name.MakeUpper();
    matches += std::count_if(std::begin(fields), std::end(fields), [&](const FieldSpec& spec) {
      return name == spec.name && info.m_nType == spec.type;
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

}  // namespace

bool PrepareEditorTables(CDaoDatabase& templateDb) {
  std::vector<CString> tables = UserTableNames(templateDb);
  auto has = [&tables](const char* name) { return std::find(tables.begin(), tables.end(), CString(name)) != tables.end(); };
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
  for (; !records.IsEOF(); records.MoveNext()) rows.push_back({Text(records, "CAT_GIS_NAME"), Text(records, "GIS_NAME")});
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
    fields.push_back({Text(records, "FIELD_NAME"), Text(records, "FIELD_PROMPT"), OptionalText(records, "DEFAULT_VALUE"),
                      OptionalText(records, "LIST_VALUES")});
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
  templateDb.BeginTrans();
  try {
    WriteRows(templateDb, definition);
  } catch (CDaoException*) {
    templateDb.Rollback();
    throw;
  }
  templateDb.CommitTrans();
}
