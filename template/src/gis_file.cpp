/*
 * Converts attribute rows to and from lines of a GIS file: a prefix with the required and type
 * digits between bars, then name, prompt, default and list values separated by commas. A line read
 * is first put into the template's stored form and decoded by AttributeRowOf, so an imported row
 * follows the same rules as one loaded from the template.
 */
#include "template/gis_file.h"

#include "core/text_file.h"

namespace {

constexpr int PREFIX_LENGTH = 4;

// The length is tested first, so that the characters at 0 and 3 exist.
bool HasPrefix(const CString& line) { return line.GetLength() > PREFIX_LENGTH && line[0] == '|' && line[3] == '|'; }

const char* TypeDigit(const CString& type) { return type == "Real" ? "2" : type == "Int" ? "1" : "0"; }

const char* TypeOfDigit(char digit) { return digit == '1' ? "Int" : digit == '2' ? "Real" : "Char"; }

}  // namespace

// Empty pieces inside the line are kept because position gives the meaning; an empty one at the
// end is dropped: "A,B,," gives A, B and one empty piece.
std::vector<CString> SplitAtCommas(const CString& data) {
  std::vector<CString> pieces;
  int start = 0;
  for (int comma; (comma = data.Find(',', start)) >= 0; start = comma + 1)
    pieces.push_back(data.Mid(start, comma - start));
  if (start < data.GetLength()) pieces.push_back(data.Mid(start));
  return pieces;
}

// A required Int row DEPTH with prompt Depth, value 5 and no list gives "|11|DEPTH,Depth,5,". An
// empty value is written as a space, which the reader trims away.
CString FormatGisLine(const AttributeRow& row) {
  CString line = CString("|") + (row.required == "Yes" ? "1" : "0") + TypeDigit(row.type) + "|";
  line += row.name + "," + row.prompt + "," + (row.value.IsEmpty() ? CString(" ") : row.value) + ",";
  if (row.hasList) line += EncodeListValues(row.value, row.items);
  return line;
}

std::optional<AttributeRow> ParseGisLine(CString line) {
  line.Trim();
  bool required = false;
  CString type = "Char";
  if (HasPrefix(line)) {
    required = line[1] == '1';
    type = TypeOfDigit(line[2]);
    line = line.Mid(PREFIX_LENGTH);
    line.TrimLeft();
  }
  std::vector<CString> pieces = SplitAtCommas(line);
  if (pieces.size() < 2) return std::nullopt;
  // The stored form of the same field, so that a list reads as a loaded one.
  StoredField field{EncodeFieldName(pieces[0].Trim(), required, type), pieces[1].Trim(), std::nullopt, std::nullopt};
  if (pieces.size() > 2) {
    field.defaultValue = pieces[2].Trim();
    field.listValues = JoinItems(std::vector<CString>(pieces.begin() + 3, pieces.end()), ",");
  }
  return AttributeRowOf(field);
}

CString GisFeatureName(const CString& path) {
  const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  CString name = path.Mid(slash + 1);
  if (name.GetLength() >= 4 && name.Right(4).CompareNoCase(".gis") == 0) name = name.Left(name.GetLength() - 4);
  return name.MakeUpper();
}

bool ReadGisFile(const std::string& path, GisFileContents& contents) {
  std::vector<TextFileLine> lines;
  if (ReadTextFileLines(path, lines) != TextFileRead::Read) return false;
  contents = {};
  for (const TextFileLine& whole : lines) {
    // The test for 0 lets an empty line count once; a longer line is read in pieces of
    // GIS_LINE_LIMIT, each parsed as a line of its own.
    for (size_t start = 0; start == 0 || start < whole.text.size(); start += GIS_LINE_LIMIT) {
      ++contents.linesRead;
      if (std::optional<AttributeRow> row = ParseGisLine(CString(whole.text.substr(start, GIS_LINE_LIMIT))))
        contents.rows.push_back(*row);
    }
  }
  return true;
}

std::string GisFileText(const std::vector<AttributeRow>& rows) {
  std::string text;
  for (const AttributeRow& row : rows) text += FormatGisLine(row).str() + "\r\n";
  return text;
}
