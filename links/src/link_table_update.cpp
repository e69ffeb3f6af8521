// The output database's catalogue of tables and fields, and the update of
// the template's feature definition for the table chosen for the links.
#include <algorithm>

#include "base/text.h"
#include "core/db/dbcheck.h"
#include "core/db/dberror.h"
#include "core/db/dbodbc.h"
#include "core/dispatch.h"
#include "link_entities.h"
#include "links/text_links.h"
#include "prompting/feature.h"
#include "template/feature_definition.h"
#include "template/template_store.h"

// While the output tables are catalogued this collects "TABLE." entries, each followed by the
// "FIELD." entries of that table's text columns, as the list to choose from. After the dialog
// ChooseTable reads it differently, as three entries: the table, the key field and the layer.
std::vector<CString> g_linkTableFields;

namespace {

constexpr const char* TABLE_PREFIX = "TABLE.";
constexpr const char* FIELD_PREFIX = "FIELD.";
constexpr const char* NOT_REQUIRED = "0";
constexpr const char* NEW_FEATURE_CATEGORY = "MISC";
constexpr const char* TYPE_NAMES[] = {"Char", "Int", "Real"};

// "0" text, "1" whole numbers, "2" real numbers; null for any other type.
const char* TypeCode(short type) {
  switch (type) {
    case dbText:
    case dbMemo: return "0";
    case dbInteger:
    case dbLong: return "1";
    case dbSingle:
    case dbDouble: return "2";
    default: return nullptr;
  }
}

// The template's type names by type code.
const char* TypeName(const CString& code) { return TYPE_NAMES[code == "1" ? 1 : code == "2" ? 2 : 0]; }

// Inverse of TypeName. A name other than "Int" and "Real", an empty one included, counts as text.
CString TypeCodeOfName(const CString& name) { return name == "Int" ? "1" : name == "Real" ? "2" : "0"; }

// One field of a feature: its bare upper-cased name, type code and required flag.
struct FieldTriple {
  CString name;
  CString type;
  CString required;
};

// The catalogue is a flat list of strings: a table entry, then three strings per field, as in
// TABLE.ROADS, FIELD.NAME, 0, 0, FIELD.WIDTH, 2, 0. For ROADS this yields (NAME, 0, 0) and (WIDTH,
// 2, 0); the run ends at the next string without the field prefix. An unknown table yields
// nothing.
std::vector<FieldTriple> TableTriples(const FieldCatalogue& catalogue, const CString& table) {
  std::vector<FieldTriple> triples;
  auto at = std::find(catalogue.begin(), catalogue.end(), TABLE_PREFIX + table);
  if (at == catalogue.end()) return triples;
  for (++at; at != catalogue.end() && at->Find(FIELD_PREFIX) == 0; ++at) {
    // at[1] and at[2] are read below, so a field entry cut short at the end of the catalogue is
    // dropped.
    if (catalogue.end() - at < 3) break;
    triples.push_back({at->Mid(6), at[1], at[2]});
    // Together with the loop's own increment this moves on by three strings, to the next field or
    // table.
    at += 2;
  }
  return triples;
}

struct DefinitionRow {
  FieldTriple triple;
  std::optional<StoredField> stored;  // the row the template had, null for a new field
};

// Names are upper-cased so that they match the catalogue's, which CatalogueTable upper-cases as
// well; stored keeps the row as it was read.
std::vector<DefinitionRow> DefinitionRows(CDaoDatabase& templateDb, const CString& feature) {
  std::vector<DefinitionRow> rows;
  for (StoredField& field : ReadFeatureFields(templateDb, feature)) {
    const FieldNameMarkers markers = DecodeFieldNameMarkers(field.fieldName);
    rows.push_back({{UpperCopy(markers.name), TypeCodeOfName(markers.type), CString(markers.required ? "1" : "0")},
                    std::move(field)});
  }
  return rows;
}

// The table's fields merged into the definition: types and the required
// flag from the table, fields it lacks appended. TRUE when anything changed.
bool MergeTableFields(std::vector<DefinitionRow>& rows, const std::vector<FieldTriple>& table) {
  bool changed = false;
  for (const FieldTriple& field : table) {
    auto row =
        std::find_if(rows.begin(), rows.end(), [&](const DefinitionRow& r) { return r.triple.name == field.name; });
    // push_back may invalidate row, so this branch goes on to the next field without touching it
    // again.
    if (row == rows.end()) {
      rows.push_back({field, std::nullopt});
      changed = true;
      continue;
    }
    // Compared before the two assignments overwrite the old values. A field stored as a required
    // Int that the table gives as "2" and "0" becomes an optional Real and marks the definition as
    // changed.
    if (row->triple.type != field.type || row->triple.required != field.required) changed = true;
    row->triple.type = field.type;
    row->triple.required = field.required;
  }
  return changed;
}

// A changed field keeps its prompt, default value and list values; a new
// one is prompted with its name.
StoredField RewrittenField(const DefinitionRow& row) {
  StoredField field = row.stored.value_or(StoredField{CString(), row.triple.name, std::nullopt, std::nullopt});
  field.fieldName = EncodeFieldName(row.triple.name, row.triple.required == "1", TypeName(row.triple.type));
  return field;
}

COleVariant ValueOrNull(const std::optional<CString>& text) { return text ? COleVariant(*text) : COleVariant::Null(); }

// Only the stored name is upper-cased here, so feature must arrive in upper case, as
// UpdateOutputTableForLinks ensures.
bool HasCategory(CDaoDatabase& templateDb, const CString& feature) {
  const std::vector<CategoryRow> rows = ReadCategoryRows(templateDb);
  return std::any_of(rows.begin(), rows.end(),
                     [&](const CategoryRow& row) { return UpperCopy(row.feature) == feature; });
}

// One above the largest index of the category's rows; 1 for a new category.
long NextCategoryIndex(CDaoDatabase& templateDb, const CString& category) {
  CDaoRecordset records(&templateDb);
  records.Open(dbOpenSnapshot, "SELECT [INDEX_CAT_GIS] FROM [KGIS_CAT] WHERE [CAT_GIS_NAME] = ?",
               {COleVariant(category)});
  long largest = 0;
  for (; !records.IsEOF(); records.MoveNext()) {
    const COleVariant value = records.GetFieldValue(0);
    // Rows without an index are passed over: 3, null and 7 give 8.
    if (!value.IsNullOrEmpty()) largest = std::max(largest, static_cast<long>(ParsePointId(value.ToText().c_str())));
  }
  records.Close();
  return largest + 1;
}

// Replaces all rows of the feature instead of editing single ones. The transaction ties the delete
// to the inserts, so a failure halfway leaves the old definition in place.
void RewriteDefinition(CDaoDatabase& templateDb, const CString& feature, const std::vector<DefinitionRow>& rows) {
  templateDb.BeginTrans();
  try {
    templateDb.Execute("DELETE FROM [KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = ?", {COleVariant(feature)});
    for (const DefinitionRow& row : rows) {
      const StoredField field = RewrittenField(row);
      templateDb.Execute(
          "INSERT INTO [KGIS_SMART_PROMPTING] ([GIS_NAME], [FIELD_NAME], [FIELD_PROMPT], [DEFAULT_VALUE], "
          "[LIST_VALUES]) VALUES (?, ?, ?, ?, ?)",
          {COleVariant(feature), COleVariant(field.fieldName), COleVariant(field.prompt),
           ValueOrNull(field.defaultValue), ValueOrNull(field.listValues)});
    }
    if (!HasCategory(templateDb, feature)) {
      templateDb.Execute("INSERT INTO [KGIS_CAT] ([INDEX_CAT_GIS], [CAT_GIS_NAME], [GIS_NAME]) VALUES (?, ?, ?)",
                         {COleVariant(NextCategoryIndex(templateDb, NEW_FEATURE_CATEGORY)),
                          COleVariant(NEW_FEATURE_CATEGORY), COleVariant(feature)});
    }
  } catch (CDaoException*) {
    // Undone before the exception goes on to UpdateOutputTableForLinks, which reports it.
    templateDb.Rollback();
    throw;
  }
  templateDb.CommitTrans();
}

// The links table is seen to even when the template has no prompting table; only the definition
// update needs that one.
void UpdateTemplate(CDaoDatabase& templateDb, const CString& table, const std::vector<FieldTriple>& fields) {
  CreateLinksTableIfMissing(templateDb);
  const std::vector<CString> tables = UserTableNames(templateDb);
  if (std::find(tables.begin(), tables.end(), "KGIS_SMART_PROMPTING") == tables.end()) return;
  std::vector<DefinitionRow> rows = DefinitionRows(templateDb, table);
  if (MergeTableFields(rows, fields)) RewriteDefinition(templateDb, table, rows);
}

void CatalogueTable(CDaoDatabase& database, const CString& table, FieldCatalogue& catalogue) {
  catalogue.push_back(TABLE_PREFIX + table);
  CDaoTableDef definition(&database);
  definition.Open(QualifyOdbcTableName(table, &database));
  bool listed = false;
  const short count = definition.GetFieldCount();
  for (int i = 0; i < count; ++i) {
    CDaoFieldInfo info;
    definition.GetFieldInfo(i, info, AFX_DAO_PRIMARY_INFO);
    const CString name = UpperCopy(info.m_strName);
    if (!IsCatalogueField(name, info.m_nType)) continue;
    // TypeCode cannot give null here, since IsCatalogueField has turned such types away.
    catalogue.insert(catalogue.end(), {FIELD_PREFIX + name, CString(TypeCode(info.m_nType)), CString(NOT_REQUIRED)});
    // Only dbText columns go on to the list of choices; a memo field is catalogued but not
    // offered. The table's own entry waits for its first text column, so a table with none is not
    // listed.
    if (info.m_nType != dbText) continue;
    if (!listed) g_linkTableFields.push_back(TABLE_PREFIX + table);
    listed = true;
    g_linkTableFields.push_back(FIELD_PREFIX + name);
  }
  definition.Close();
}

}  // namespace

// Expects an upper-cased name. The two prefixes exclude a field only when found at position 0, so
// LABEL/A is left out and MY_LABEL/A is kept.
bool IsCatalogueField(const CString& upperName, short type) {
  return TypeCode(type) && upperName != "PT_ID" && upperName != "GIS_KEY" && upperName.Find("IMAGE_KGIS/") != 0 &&
         upperName.Find("LABEL/") != 0;
}

void CatalogueOutputTables(CDaoDatabase& database, FieldCatalogue& catalogue) {
  for (const CString& table : UserTableNames(database)) {
    // Skipping known tables keeps a second call from adding them to the catalogue and
    // g_linkTableFields twice.
    if (std::find(catalogue.begin(), catalogue.end(), TABLE_PREFIX + table) != catalogue.end()) continue;
    CatalogueTable(database, table, catalogue);
  }
}

void UpdateOutputTableForLinks(CString table, FieldCatalogue& catalogue) {
  table.MakeUpper();
  acutPrintf("\rUpdating output database table...%s", CString(' ', 31).GetString());
  // The triples are copied out before the clear below; the caller gets the catalogue back empty.
  const std::vector<FieldTriple> fields = TableTriples(catalogue, table);
  catalogue.clear();
  AfxDaoInit();
  // Declared outside the try block so that it can still be closed after a failure, and before the
  // DAO shutdown.
  CDaoDatabase templateDb;
  try {
    templateDb.Open(SmartPromptArgs.templatePath, FALSE, FALSE, "");
    UpdateTemplate(templateDb, table, fields);
  } catch (CDaoException* e) {
    ShowDaoError(e);
  }
  CloseQuietly(templateDb);
  AfxDaoTerm();
}
