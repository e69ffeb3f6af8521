// The columns of the exported attribute table: which ones, their unique short
// names, and kinds and widths taken from the values they will hold.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>

#include <iconv.h>

#include "base/text.h"
#include "export_internal.h"
#include "shapefile/dbase_table.h"

namespace shp_export {
namespace {

// Starting widths: a column grows beyond them when its values need it and never gets narrower.
constexpr int DEFAULT_TEXT_WIDTH = 50;
constexpr int KEY_TEXT_WIDTH = 32;
constexpr int DEFAULT_INTEGER_WIDTH = 8;
constexpr int DEFAULT_REAL_WIDTH = 12;
constexpr int DEFAULT_DECIMALS = 4;

// The first `limit` bytes of `text`, not splitting a UTF-8 character.
std::string CutName(const std::string& text, size_t limit) {
  if (text.size() <= limit) return text;
  // text[limit] is the first byte left out. If it continues a character, the cut moves back to
  // that character's lead byte: "ABCDEFGHIÉ" has 11 bytes, and a limit of 10 gives "ABCDEFGHI".
  size_t length = limit;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return text.substr(0, length);
}

// Besides naming the columns, this fixes their order in the table. Shape types not listed are
// treated as polygons.
std::vector<std::string> StandardNames(int shapeType) {
  switch (shapeType) {
    case 1: return {"NORTHING", "EASTING", "DESCRIPTION"};
    case 11: return {"NORTHING", "EASTING", "ELEVATION", "DESCRIPTION"};
    case 3:
    case 13: return {"LENGTH_DWG"};
    default: return {"AREA_DWG"};
  }
}

std::vector<std::string> SourceNames(int shapeType, bool drawingValues, const LinkedRecords& records) {
  std::vector<std::string> sources{"PT_ID", "GIS_KEY"};
  std::vector<std::string> standard = StandardNames(shapeType);
  // Without record fields the standard columns are kept even when the drawing does not fill them,
  // so the table has more than its two key columns.
  if (records.extraFields.empty()) {
    sources.insert(sources.end(), standard.begin(), standard.end());
    return sources;
  }
  if (drawingValues) sources.insert(sources.end(), standard.begin(), standard.end());
  // PT_ID and GIS_KEY are already in the list, and names the shape type writes belong to the
  // drawing. Letting them through would give a second column such as "NORTHING1".
  for (const std::string& field : records.extraFields)
    if (field != "PT_ID" && field != "GIS_KEY" && !IsWrittenByShapeType(shapeType, field)) sources.push_back(field);
  return sources;
}

// Truncating first keeps "%.0f" from rounding up into another digit: 999.7 counts 3, not 4. For
// -12.5 the result is 3, sign included.
int IntegerDigits(double value) {
  char digits[512];
  int length = std::snprintf(digits, sizeof digits, "%.0f", std::trunc(std::fabs(value)));
  return length + (value < 0 ? 1 : 0);
}

// With `least` 50, a longest value of 0 gives 50, 80 gives 80 and 300 gives 254, the dBASE limit.
int TextWidth(size_t longest, int least) {
  return static_cast<int>(
      std::clamp(std::max(longest, static_cast<size_t>(least)), size_t{1}, static_cast<size_t>(TEXT_WIDTH_LIMIT)));
}

Column TextColumn(size_t longest, int least) { return Column{"", "", 0, TextWidth(longest, least), 0, -1}; }

// A real column for the drawing's values: 12.4 unless they need more.
Column DrawingNumberColumn(const std::vector<double>& values) {
  // Starting at one digit makes an empty list, as passed when the drawing fills no columns, give
  // the default size.
  int digits = 1;
  for (double value : values) digits = std::max(digits, IntegerDigits(value));
  Column column{"", "", 2, DEFAULT_REAL_WIDTH, DEFAULT_DECIMALS, -1};
  if (!SizeNumberColumn(digits, DEFAULT_DECIMALS, column.width, column.decimals)) {
    // More than 20 integer digits fit no number column. The type stays real here, with full width
    // and no decimals, whereas FieldColumn changes to text.
    column.width = NUMBER_WIDTH_LIMIT;
    column.decimals = 0;
  }
  return column;
}

Column FieldColumn(const FieldStats* stats) {
  // Uses the longest value of any kind rather than textWidth, since a text column also shows the
  // numbers found among the texts. No statistics means that no values were read for the field.
  if (!stats || stats->kind == FieldKind::None || stats->kind == FieldKind::Text)
    return TextColumn(stats ? stats->longest : 0, DEFAULT_TEXT_WIDTH);
  bool integer = stats->kind == FieldKind::Integer;
  Column column{"", "", integer ? 1 : 2, integer ? DEFAULT_INTEGER_WIDTH : DEFAULT_REAL_WIDTH, 0, -1};
  int decimals = integer ? 0 : std::max(DEFAULT_DECIMALS, stats->decimals);
  // Passes the default width in as the minimum. On failure nothing in `column` matters, because a
  // text column replaces it.
  if (SizeNumberColumn(stats->integerDigits, decimals, column.width, column.decimals)) return column;
  return TextColumn(stats->longest, DEFAULT_TEXT_WIDTH);  // more digits than a number column holds
}

}  // namespace

// Compares exact upper-case names, so callers pass names already upper-cased.
bool IsWrittenByShapeType(int shapeType, const std::string& name) {
  if (IsPointType(shapeType))
    return name == "NORTHING" || name == "EASTING" || name == "ELEVATION" || name == "DESCRIPTION" ||
           name == "DESCRIPTIO";
  if (IsArcType(shapeType)) return name == "LENGTH_DWG";
  return name == "AREA_DWG";
}

std::vector<std::string> UniqueColumnNames(const std::vector<std::string>& sources, size_t limit) {
  std::vector<std::string> names;
  std::unordered_set<std::string> used;
  for (const std::string& source : sources) {
    std::string name = CutName(source, limit);
    // Each try cuts the source again to make room for the number. A repeated DESCRIPTION gives
    // "DESCRIPTIO", then "DESCRIPTI1", and the tenth suffix gives "DESCRIPT10". Names are compared
    // upper-cased, because dBASE does not tell them apart by case.
    for (int n = 1; used.count(base::UpperAscii(name)); ++n) {
      std::string suffix = std::to_string(n);
      // Taking the smaller of the two keeps the unsigned subtraction from wrapping when the suffix
      // is longer than the limit.
      name = CutName(source, limit - std::min(limit, suffix.size())) + suffix;
    }
    used.insert(base::UpperAscii(name));
    names.push_back(name);
  }
  return names;
}

// `width` is read as the minimum and then written; both outputs stay untouched when the result is
// false.
bool SizeNumberColumn(int integerDigits, int decimals, int& width, int& columnDecimals) {
  integerDigits = std::max(integerDigits, 1);
  if (integerDigits > NUMBER_WIDTH_LIMIT) return false;
  auto needed = [&](int d) { return integerDigits + (d > 0 ? d + 1 : 0); };
  // Decimals are given up one at a time until the number fits, the point taking one place. 17
  // integer digits with 4 decimals would need 22, so 2 decimals remain at width 20. With none left
  // the integer digits alone fit, as checked above.
  int d = decimals;
  while (d > 0 && needed(d) > NUMBER_WIDTH_LIMIT) --d;
  width = std::min(std::max(width, needed(d)), NUMBER_WIDTH_LIMIT);
  columnDecimals = d;
  return true;
}

std::vector<Column> PlanColumns(int shapeType, bool drawingValues, const LinkedRecords& records,
                                const std::vector<ExportShape>& shapes) {
  // `sources` and `names` run in parallel: the full name selects the values, the short one goes
  // into the table.
  std::vector<std::string> sources = SourceNames(shapeType, drawingValues, records);
  std::vector<std::string> names = UniqueColumnNames(sources);
  // What the drawing puts into its columns, when it fills them.
  std::vector<double> northings, eastings, elevations, measures;
  size_t longestId = 0, longestDescription = 0;
  for (const ExportShape& shape : shapes) {
    longestId = std::max(longestId, shape.pointId.size());
    if (!drawingValues) continue;
    longestDescription = std::max(longestDescription, shape.description.size());
    // Northing is y and easting is x, both from the first vertex. A shape without vertices must
    // not get here, since front() needs an element.
    northings.push_back(shape.y.front());
    eastings.push_back(shape.x.front());
    elevations.push_back(shape.z.front());
    measures.push_back(shape.measure);
  }
  auto stats = [&](const std::string& field) -> const FieldStats* {
    auto found = records.fields.find(field);
    return found == records.fields.end() ? nullptr : &found->second;
  };
  std::vector<Column> columns;
  for (size_t i = 0; i < sources.size(); ++i) {
    const std::string& source = sources[i];
    Column column;
    // The order of the tests matters: the two key columns stay text even when their values are all
    // digits, and record fields are settled before the drawing's names. What remains at the end is
    // the length or area.
    if (source == "PT_ID") column = TextColumn(longestId, KEY_TEXT_WIDTH);
    else if (source == "GIS_KEY") column = TextColumn(stats(source) ? stats(source)->longest : 0, DEFAULT_TEXT_WIDTH);
    else if (!IsWrittenByShapeType(shapeType, source)) column = FieldColumn(stats(base::UpperAscii(source)));
    else if (source == "NORTHING") column = DrawingNumberColumn(northings);
    else if (source == "EASTING") column = DrawingNumberColumn(eastings);
    else if (source == "ELEVATION") column = DrawingNumberColumn(elevations);
    else if (source == "DESCRIPTION") column = TextColumn(longestDescription, DEFAULT_TEXT_WIDTH);
    else column = DrawingNumberColumn(measures);
    column.source = source;
    column.name = names[i];
    columns.push_back(column);
  }
  return columns;
}

const char* TableCodePage(const std::vector<Column>& columns, const std::vector<ExportShape>& shapes) {
  iconv_t converter = iconv_open("CP1252", "UTF-8");
  // Without a converter nothing can be tested, and UTF-8 can hold every text.
  if (converter == reinterpret_cast<iconv_t>(-1)) return "UTF-8";
  auto fits = [&](const std::string& text) {
    // ASCII bytes are the same in both encodings, so plain texts skip the conversion.
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return true;
    std::string in = text, out(text.size() * 2 + 4, '\0');
    char* from = in.data();
    char* to = out.data();
    size_t fromLeft = in.size(), toLeft = out.size();
    // Returns the shared converter to its initial state, so a text that failed before does not
    // influence this one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // iconv reports -1 for a character that Windows-1252 lacks: "é" passes, a Cyrillic letter does
    // not. One byte per character is written, so `out` cannot run short.
    return iconv(converter, &from, &fromLeft, &to, &toLeft) != static_cast<size_t>(-1);
  };
  // Once a text fails, the short-circuit skips further conversions; a single one is enough to
  // choose UTF-8.
  bool allFit = true;
  for (const Column& column : columns) allFit = allFit && fits(column.name);
  for (const ExportShape& shape : shapes) {
    allFit = allFit && fits(shape.pointId) && fits(shape.description);
    if (!shape.records) continue;
    for (const CachedRecord& record : *shape.records)
      for (const std::string& value : record.values) allFit = allFit && fits(value);
  }
  iconv_close(converter);
  return allFit ? DBF_DEFAULT_CODE_PAGE : "UTF-8";
}

}  // namespace shp_export
