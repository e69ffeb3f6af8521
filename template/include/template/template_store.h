// The template database as the editor reads and writes it: the check and
// creation of its two tables, the category rows behind the tree, and a
// feature's PromptField rows. Every function works on an open database and
// throws the engine's CDaoException* on a failure.
#pragma once

#include <vector>

#include "dao/dao.h"
#include "template/feature_definition.h"

inline constexpr const char* NO_FEATURE = "NO_GIS";  // GIS_NAME of a category without features

// Creates KGIS_SMART_PROMPTING and KGIS_CAT where they are missing. TRUE
// when both were there and each has its fields with their types (fields of
// other names do not count): only then does the editor show the tree.
bool PrepareEditorTables(CDaoDatabase& templateDb);

struct CategoryRow {
  CString category;  // CAT_GIS_NAME
  CString feature;   // GIS_NAME; NO_FEATURE for an empty category
};
// The KGIS_CAT rows in the order the table returns them.
std::vector<CategoryRow> ReadCategoryRows(CDaoDatabase& templateDb);

// The feature's PromptField rows in field order (ascending NO_GIS).
std::vector<StoredField> ReadFeatureFields(CDaoDatabase& templateDb, const CString& feature);
bool FeatureHasFields(CDaoDatabase& templateDb, const CString& feature);

// What a save writes: with `write` FALSE (a declined replacement) only the
// category is numbered again.
struct FeatureDefinition {
  CString feature;
  CString category;
  std::vector<StoredField> fields;
  bool write = true;
};
// In one transaction: the feature's old PromptField and KGIS_CAT rows go,
// the category's rows are numbered 1, 2, ... in table order, the fields are
// added in order and the feature is filed last in its category. On any
// failure everything is rolled back and the exception thrown on.
void WriteFeatureDefinition(CDaoDatabase& templateDb, const FeatureDefinition& definition);

// ---- whole templates, categories and features ----------------------------------------------
// Every function below that changes more than one row does it in one
// transaction and rolls it back when a step fails. Names are always bound
// as values.

// Both tables are there (names compared in upper case) and their first
// fields are, by position and exactly, those of the template layout; later
// fields do not count.
bool HasTemplateLayout(CDaoDatabase& templateDb);

// Files an empty category: one row with index 1 and NO_FEATURE.
void AddEmptyCategory(CDaoDatabase& templateDb, const CString& category);

// The feature's rows go from every table (KGIS_LINKS too when the template
// has it); every category that lost it is numbered again, and one that
// would be left empty keeps a NO_FEATURE row. The categories it was filed
// in, in table order.
std::vector<CString> DeleteFeatureRows(CDaoDatabase& templateDb, const CString& feature);

// The category's rows go; its features' PromptField rows go too, unless
// another category still files the feature.
void DeleteCategoryRows(CDaoDatabase& templateDb, const CString& category);

// CAT_GIS_NAME old -> new in every row (a merge keeps the rows of both).
void RenameCategoryRows(CDaoDatabase& templateDb, const CString& oldName, const CString& newName);

// GIS_NAME old -> new in KGIS_CAT, KGIS_SMART_PROMPTING and, when the
// template has it, KGIS_LINKS.
void RenameFeatureRows(CDaoDatabase& templateDb, const CString& oldName, const CString& newName);

// Files `copy` last in `category` (one above its largest index) and copies
// the PromptField rows of `feature`, Null values kept Null.
void CopyFeatureRows(CDaoDatabase& templateDb, const CString& feature, const CString& copy, const CString& category);
