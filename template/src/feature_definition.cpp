/*
 * Converts attribute rows between the form the editor shows and the form the template stores, and
 * checks rows before they are saved. StoredFieldOf packs the required flag and the type into
 * markers before the name and joins the list values with commas; AttributeRowOf unpacks them. The
 * comma as separator is why the checks refuse one inside a list value. A check answers one code
 * with a column and a row, and SaveCheckMessage turns the code into text. The functions work on
 * their arguments and share no state.
 */
#include "template/feature_definition.h"

#include <algorithm>
#include <set>

#include "core/dialogs/common_dialogs.h"

namespace {

constexpr const char* REQUIRED_MARKER = "~";
constexpr const char* REAL_MARKER = "..";
constexpr const char* INT_MARKER = ".";

CString Trimmed(CString text) {
  text.Trim();
  return text;
}

bool HasComma(const CString& text) { return text.Find(',') >= 0; }

// The stored texts of a row, each against the columns' limit.
bool FitsTheTables(const AttributeRow& row) {
  // Lengths are measured on the encoded texts, because joining adds to them: 50 items of 5
  // characters come to 299 with the commas, although no single item is long.
  StoredField field = StoredFieldOf(row);
  for (const std::optional<CString>& text :
       {std::optional<CString>(field.fieldName), std::optional<CString>(field.prompt), field.defaultValue,
        field.listValues})
    if (text && text->GetLength() > TEMPLATE_TEXT_LIMIT) return false;
  return true;
}

// The first row (from 1) for which `offends` holds, 0 when none does.
template <class Test>
int FirstRow(const std::vector<AttributeRow>& rows, Test offends) {
  for (size_t i = 0; i < rows.size(); ++i)
    if (offends(rows[i])) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace

// A required Real named DEPTH becomes "~..DEPTH", an optional Int ".DEPTH", and another type adds
// no marker.
CString EncodeFieldName(const CString& name, bool required, const CString& type) {
  CString encoded = required ? REQUIRED_MARKER : "";
  if (type == "Real") encoded += REAL_MARKER;
  else if (type == "Int") encoded += INT_MARKER;
  return encoded + name;
}

FieldNameMarkers DecodeFieldNameMarkers(const CString& fieldName) {
  FieldNameMarkers decoded;
  CString rest = fieldName;
  if (rest.Left(1) == REQUIRED_MARKER) {
    decoded.required = true;
    rest = rest.Mid(1);
  }
  // Two dots are tested before one; the other way round a Real would be taken for an Int with a
  // dot left in its name.
  if (rest.Left(2) == REAL_MARKER) {
    decoded.type = "Real";
    rest = rest.Mid(2);
  }
  if (rest.Left(1) == INT_MARKER) {
    decoded.type = "Int";
    rest = rest.Mid(1);
  }
  decoded.name = rest;
  return decoded;
}

bool IsListItem(const std::vector<CString>& items, const CString& value) {
  return std::find(items.begin(), items.end(), value) != items.end();
}

CString JoinItems(const std::vector<CString>& items, const char* separator) {
  CString joined;
  for (size_t i = 0; i < items.size(); ++i) joined += (i ? separator : "") + items[i];
  return joined;
}

CString EncodeListValues(const CString& defaultValue, const std::vector<CString>& items) {
  if (items.empty()) return CString();
  CString joined = JoinItems(items, ",");
  // The default has to be among the stored values: items A and B with default C give "C,A,B", with
  // default B just "A,B".
  return IsListItem(items, defaultValue) ? joined : defaultValue + "," + joined;
}

std::vector<CString> DecodeListValues(const CString& listValues) {
  std::vector<CString> items;
  int start = 0;
  for (;;) {
    int comma = listValues.Find(',', start);
    CString item = Trimmed(comma < 0 ? listValues.Mid(start) : listValues.Mid(start, comma - start));
    // Empty pieces are dropped, so "A,,B," gives A and B, and an empty text gives no items.
    if (!item.IsEmpty()) items.push_back(item);
    if (comma < 0) return items;
    start = comma + 1;
  }
}

StoredField StoredFieldOf(const AttributeRow& row) {
  StoredField field;
  field.fieldName = EncodeFieldName(row.name, row.required == "Yes", row.type);
  field.prompt = row.prompt;
  // Without a value both the default and the list stay unset, so items without a default would be
  // lost; CheckRows refuses such a row.
  if (!row.value.IsEmpty()) {
    field.defaultValue = row.value;
    field.listValues = row.hasList ? EncodeListValues(row.value, row.items) : CString();
  }
  return field;
}

std::optional<AttributeRow> AttributeRowOf(const StoredField& field) {
  FieldNameMarkers markers = DecodeFieldNameMarkers(field.fieldName);
  AttributeRow row;
  row.name = Trimmed(markers.name);
  row.name.MakeUpper();
  if (row.name.IsEmpty()) return std::nullopt;
  row.prompt = Trimmed(field.prompt);
  row.required = markers.required ? "Yes" : "No";
  row.type = markers.type;
  CString value = Trimmed(field.defaultValue.value_or(CString()));
  // A default turns the row into a list row of type Char whatever its marker says: "..DEPTH" with
  // default 5 loads as Char, not Real.
  if (!value.IsEmpty()) {
    row.value = value;
    row.hasList = true;
    row.type = "Char";
    row.items = DecodeListValues(field.listValues.value_or(CString()));
    if (!row.items.empty() && !IsListItem(row.items, value)) row.items.insert(row.items.begin(), value);
  }
  return row;
}

namespace {

// `check` holds what the feature's name gave.
SaveCheck CheckRows(SaveCheck check, const std::vector<AttributeRow>& rows) {
  // Row 0 means no offender and leaves the result alone; otherwise the newer finding replaces the
  // older one. Within a block the last failing check therefore wins.
  auto record = [&check](int code, int col, int row) {
    if (row > 0) check = {code, col, row};
  };
  std::set<CString> seen;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    if (rows[i].name.IsEmpty()) {
      record(SAVE_EMPTY_NAME, 1, row);
      break;
    }
    if (!seen.insert(rows[i].name).second) {
      record(SAVE_DUPLICATE_NAME, 1, row);
      break;
    }
  }
  // Not guarded by the code so far, so an empty prompt replaces a name error or an invalid feature
  // name.
  record(SAVE_EMPTY_PROMPT, 2, FirstRow(rows, [](const AttributeRow& r) { return r.prompt.IsEmpty(); }));
  if (check.code == SAVE_OK) {
    record(SAVE_INVALID_NAME, 1, FirstRow(rows, [](const AttributeRow& r) { return !IsValidAttributeName(r.name); }));
    record(SAVE_COMMA_IN_PROMPT, 2, FirstRow(rows, [](const AttributeRow& r) { return HasComma(r.prompt); }));
    record(SAVE_COMMA_IN_LIST, 3, FirstRow(rows, [](const AttributeRow& r) {
             return HasComma(r.value) || std::any_of(r.items.begin(), r.items.end(), HasComma);
           }));
  }
  if (check.code == SAVE_OK) {
    record(SAVE_EMPTY_DEFAULT, 3,
           FirstRow(rows, [](const AttributeRow& r) { return r.hasList && !r.items.empty() && r.value.IsEmpty(); }));
  }
  if (check.code == SAVE_OK) {
    record(SAVE_TEXT_TOO_LONG, 1, FirstRow(rows, [](const AttributeRow& r) { return !FitsTheTables(r); }));
  }
  // Comes last so that an empty grid is reported as such even when the feature name is invalid
  // too.
  if (rows.empty()) check = {SAVE_NO_ROWS, 1, 1};
  return check;
}

}  // namespace

SaveCheck CheckAttributeRows(const CString& featureName, const std::vector<AttributeRow>& rows) {
  // A bad feature name seeds the result with column 0 and row 0; the later guarded checks are then
  // skipped, but an empty or repeated attribute name still replaces it.
  return CheckRows(IsValidAttributeName(featureName) ? SaveCheck{} : SaveCheck{SAVE_INVALID_FEATURE, 0, 0}, rows);
}

SaveCheck CheckAttributeRows(const std::vector<AttributeRow>& rows) { return CheckRows(SaveCheck{}, rows); }

const char* SaveCheckMessage(int code) {
  switch (code) {
    case SAVE_EMPTY_NAME: return "There are empty strings in column <ATTRIBUTE (Abbr.)>!";
    case SAVE_DUPLICATE_NAME: return "There are duplicates in column <ATTRIBUTE (Abbr.)>!";
    case SAVE_EMPTY_PROMPT: return "There are empty strings in column <ATTRIBUTE (Full Name)>!";
    case SAVE_NO_ROWS: return "Cannot create an empty *.gis file!";
    case SAVE_INVALID_NAME:
      return "Invalid characters in <ATTRIBUTE (Abbr.)> or string length more than 64 characters!\n\nValid "
             "characters:\nA-Z\n0-9\n_\n$\n#\n-\n:\n(\n)\n'space'";
    case SAVE_COMMA_IN_PROMPT: return "Invalid characters <<,(comma)>> in <ATTRIBUTE (Full Name)>!";
    case SAVE_EMPTY_DEFAULT: return "Default value cannot be an empty string!";
    case SAVE_INVALID_FEATURE:
      return "Invalid characters in Feature Name or string length more than 64 characters!\n\nValid "
             "characters:\nA-Z\n0-9\n_\n$\n#\n-\n:\n(\n)\n'space'";
    case SAVE_COMMA_IN_LIST: return "Invalid characters <<,(comma)>> in <LIST VALUES>!";
    case SAVE_TEXT_TOO_LONG: return "There are texts longer than 255 characters!";
    default: return "";
  }
}
