// How a row of the template editor's attribute grid is stored as a
// PromptField row of KGIS_SMART_PROMPTING: the FIELD_NAME markers ("~"
// required, then ".." Real or "." Int), DEFAULT_VALUE and the LIST_VALUES
// encoding (items joined by ","). The attribute prompting, the upload and
// the print read the same rows, so the encoding is the system's.
//
// A list item or default value cannot hold a comma (readers split
// LIST_VALUES at every comma), so the save refuses one; the reader takes
// DEFAULT_VALUE whole and splits only LIST_VALUES. "The default is in the
// list" always compares whole items.
#pragma once

#include <optional>
#include <vector>

#include "mfc/cstring.h"

constexpr int TEMPLATE_TEXT_LIMIT = 255;  // every text column of the template tables

// One attribute as the grid shows it.
struct AttributeRow {
  CString name;          // column 1 "ATTRIBUTE (Abbr.)"
  CString prompt;        // column 2 "ATTRIBUTE (Full name)"
  CString value;         // column 3's text: the default value
  bool hasList = false;  // column 3 is a combo of `items`
  std::vector<CString> items;
  CString required = "No";  // column 4: "Yes" or "No"
  CString type = "Char";    // column 5: "Char", "Int" or "Real"
};

// A PromptField row of one attribute; a missing optional is a Null field.
struct StoredField {
  CString fieldName;
  CString prompt;
  std::optional<CString> defaultValue;
  std::optional<CString> listValues;
};

// FIELD_NAME: "~" when required, ".." for Real, "." for Int (any other type
// counts as Char), then the name.
CString EncodeFieldName(const CString& name, bool required, const CString& type);

struct FieldNameMarkers {
  CString name;
  bool required = false;
  CString type = "Char";
};
// The three tests one after the other: "~" required, ".." Real, then "."
// Int, each on what the previous left (so "...X" is an Int named X).
FieldNameMarkers DecodeFieldNameMarkers(const CString& fieldName);

// The items with `separator` between them ("," in LIST_VALUES, a tab in a
// combo cell's item list).
CString JoinItems(const std::vector<CString>& items, const char* separator);
// Whether `value` is one of `items`, compared whole.
bool IsListItem(const std::vector<CString>& items, const CString& value);
// The items joined by ","; the default value goes in front when it is not
// an item. No items give the empty text.
CString EncodeListValues(const CString& defaultValue, const std::vector<CString>& items);
// The items of LIST_VALUES, trimmed, the empty ones dropped.
std::vector<CString> DecodeListValues(const CString& listValues);

StoredField StoredFieldOf(const AttributeRow& row);
// The grid row of a stored field; nothing for a field without a name. A
// field with a default value shows a combo of its items (the default in
// front when it is none of them), whatever type it was stored with.
std::optional<AttributeRow> AttributeRowOf(const StoredField& field);

// ---- the checks of a save ---------------------------------------------------------------
enum SaveCheckCode : int {
  SAVE_OK = 0,
  SAVE_EMPTY_NAME = 1,
  SAVE_DUPLICATE_NAME = 2,
  SAVE_EMPTY_PROMPT = 3,
  SAVE_NO_ROWS = 4,
  SAVE_INVALID_NAME = 5,
  SAVE_COMMA_IN_PROMPT = 6,
  SAVE_EMPTY_DEFAULT = 7,
  SAVE_INVALID_FEATURE = 8,
  SAVE_COMMA_IN_LIST = 9,
  SAVE_TEXT_TOO_LONG = 10,
};

struct SaveCheck {
  int code = SAVE_OK;
  int col = 0;  // the cell to activate; 0 for none
  int row = 0;
};

// The first fault of the grid's data rows, by the checks' precedence: the
// later walk wins where more than one runs.
SaveCheck CheckAttributeRows(const CString& featureName, const std::vector<AttributeRow>& rows);
// The same checks of the rows alone (a GIS file's name is its file's).
SaveCheck CheckAttributeRows(const std::vector<AttributeRow>& rows);
// The message of a check code.
const char* SaveCheckMessage(int code);
