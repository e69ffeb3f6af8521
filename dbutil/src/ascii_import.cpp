/*
 * Turns delimited text into named, typed fields and whole files into note records.
 * ReadAsciiFileLines decodes the bytes and gives trimmed lines; SplitAsciiLine cuts one line with
 * CutPiece and lets a FieldCutter name and type the pieces; AsciiRecords repeats that split for
 * each line and matches the values to the definitions by position. The delimiter setting and the
 * fields settings are small text formats, each with a reader and a writer here that must stay in
 * step.
 */
#include "dbutil/ascii_import.h"

#include <cstring>
#include <string>

#include "base/files.h"
#include "base/utf8.h"
#include "core/drawing_names.h"
#include "dbutil/note_import.h"
#include "shapefile/name_number_checks.h"

// The position in this array is the index that delimiter settings store, and DELIMITER_CHARACTERS
// follows the same order. Moving an entry changes what saved settings mean.
const char* const ASCII_DELIMITER_NAMES[ASCII_DELIMITER_COUNT] = {"Comma", "Colon", "Semicolon", "Space", "Tab"};

namespace {

const char* const DELIMITER_CHARACTERS[ASCII_DELIMITER_COUNT] = {",", ":", ";", " ", "\t"};
constexpr const char* AUTOMATIC_NAME = "FIELD";
constexpr const char* BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr const char* REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// A setting character "0" to "4" as a delimiter index, else 0.
int IndexOfDigit(char c) { return c >= '0' && c < '0' + ASCII_DELIMITER_COUNT ? c - '0' : 0; }

// Takes the text before the first `delimiter` off `rest`; the whole rest
// when there is none. False when there was none.
bool CutBefore(CString& rest, const CString& delimiter, CString& piece) {
  const int at = rest.Find(delimiter);
  if (at < 0) {
    piece = rest;
    rest.Empty();
    return false;
  }
  piece = rest.Left(at);
  rest = rest.Mid(at + delimiter.GetLength());
  return true;
}

// Like CutBefore, but a piece in double quotes runs to its closing quote,
// delimiters included, and a doubled quote inside it stands for one, as
// spreadsheet programs write them. A quote that is not closed right before a
// delimiter or the end is plain text.
bool CutPiece(CString& rest, const CString& delimiter, CString& piece) {
  const std::string& text = rest.str();
  if (text.empty() || text[0] != '"') return CutBefore(rest, delimiter, piece);
  std::string value;
  size_t at = 1;
  for (; at < text.size(); ++at) {
    if (text[at] != '"') {
      value += text[at];
    } else if (at + 1 < text.size() && text[at + 1] == '"') {
      value += '"';
      ++at;
    } else {
      break;
    }
  }
  // In "a,b",c the closing quote is at 4, so after is 5, the piece is a,b and the rest is c. In
  // "a"x,b an x follows the quote, so CutBefore takes "a"x with its quotes.
  const size_t after = at + 1;
  const bool closed = at < text.size();
  if (!closed || (after < text.size() && text.compare(after, delimiter.str().size(), delimiter.str()) != 0))
    return CutBefore(rest, delimiter, piece);
  piece = value.c_str();
  // Worked out before rest is assigned, because text refers to the string inside rest and changes
  // with it.
  const bool more = after < text.size();
  rest = more ? CString(text.substr(after + delimiter.str().size())) : CString();
  return more;
}

class FieldCutter {
 public:
  void Add(const CString& name, const CString& value) {
    fields_.push_back({name.IsEmpty() ? NextAutomaticName() : name, value, GuessFieldType(value), "No"});
  }

  // A piece that may carry its name before the first name delimiter.
  void AddPiece(const CString& piece, const CString& nameDelimiter) {
    // With ":" as name delimiter, depth:12 gives DEPTH with the value 12. PT_ID:7 has no
    // importable name, so the whole piece becomes the value of an automatically named field.
    const int at = nameDelimiter.IsEmpty() ? -1 : piece.Find(nameDelimiter);
    if (at >= 0) {
      const CString candidate = piece.Left(at);
      if (IsImportableFieldName(candidate)) {
        Add(UpperCopy(CString(candidate).Trim()), piece.Mid(at + nameDelimiter.GetLength()));
        return;
      }
    }
    Add(CString(), piece);
  }

  std::vector<SplitField> Take() { return std::move(fields_); }

 private:
  // Numbering starts at FIELD1 for each line, since SplitAsciiLine makes a new cutter. Fields with
  // their own name use up no number.
  CString NextAutomaticName() { return CString(AUTOMATIC_NAME + std::to_string(automatic_++)); }

  std::vector<SplitField> fields_;
  long automatic_ = 1;
};

// The bytes as UTF-8, each byte of a broken sequence as U+FFFD.
std::string RepairedUtf8(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    // Takes the first byte and up to three continuation bytes, then shortens the run until it is
    // valid. If nothing is left, one byte is replaced and the scan moves on by one, so the loop
    // always advances: 41 C3 42 becomes "A", U+FFFD, "B".
    size_t length = 1;
    while (length < 4 && i + length < bytes.size() && (static_cast<unsigned char>(bytes[i + length]) & 0xC0) == 0x80)
      ++length;
    // The longest well-formed sequence that starts here.
    while (length > 0 && !base::IsValidUtf8(std::string_view(bytes).substr(i, length))) --length;
    if (length == 0) {
      text += REPLACEMENT_CHARACTER;
      ++i;
    } else {
      text.append(bytes, i, length);
      i += length;
    }
  }
  return text;
}

std::string WithoutByteOrderMark(const std::string& text) {
  // rfind from position 0 tests the start only. A mark left in place would become part of the
  // first field.
  return text.rfind(BYTE_ORDER_MARK, 0) == 0 ? text.substr(std::strlen(BYTE_ORDER_MARK)) : text;
}

}  // namespace

// ---- delimiters ----------------------------------------------------------------------

int DelimiterIndex(const CString& name) {
  // The names must match exactly; an unknown or empty one falls back to index 0, the comma.
  for (int i = 0; i < ASCII_DELIMITER_COUNT; ++i)
    if (name == ASCII_DELIMITER_NAMES[i]) return i;
  return 0;
}

CString DelimiterCharacter(const CString& name) { return DELIMITER_CHARACTERS[DelimiterIndex(name)]; }

// "2+1" means semicolons between fields, embedded names, and a colon after each name. A text of
// one or two characters sets the field delimiter only, and the other members keep their defaults.
AsciiDelimiters ParseDelimiterSetting(const CString& setting) {
  AsciiDelimiters delimiters;
  const std::string& text = setting.str();
  if (!text.empty()) delimiters.field = IndexOfDigit(text[0]);
  if (text.size() >= 3) {
    delimiters.embeddedNames = text[1] == '+';
    delimiters.name = IndexOfDigit(text[2]);
  }
  return delimiters;
}

CString FormatDelimiterSetting(const AsciiDelimiters& delimiters) {
  CString setting;
  setting.Format("%d%c%d", delimiters.field, delimiters.embeddedNames ? '+' : '-', delimiters.name);
  return setting;
}

// ---- splitting ------------------------------------------------------------------------

CString GuessFieldType(const CString& value) {
  // A blank value is settled as text before ParseNumber is asked.
  if (CString(value).TrimLeft(' ').IsEmpty()) return ASCII_TYPE_CHAR;
  double number = 0;
  switch (ParseNumber(value, &number)) {
    case 2: return ASCII_TYPE_INT;
    case 1: return ASCII_TYPE_REAL;
    default: return ASCII_TYPE_CHAR;
  }
}

// PT_ID and GIS_KEY are refused in any case of letters: a record carries its point and feature
// apart from its pairs, and a pair of that name would compete with the key.
bool IsImportableFieldName(const CString& name) {
  const CString upper = UpperCopy(CString(name).Trim());
  return IsValidObjectName(name.str()) && upper != KEY_COLUMN && upper != FEATURE_KEY_COLUMN;
}

std::vector<SplitField> SplitAsciiLine(const CString& line, const CString& fieldDelimiter,
                                       const CString& nameDelimiter) {
  FieldCutter cutter;
  // With one delimiter for both jobs the pieces are read in turn as name and value:
  // depth,12,temp,8 gives DEPTH=12 and TEMP=8. A last piece without a partner becomes the value of
  // an automatic name.
  const bool alternating = !nameDelimiter.IsEmpty() && nameDelimiter == fieldDelimiter;
  CString rest = line;
  // A delimiter at the very end leaves an empty rest and adds no field: A,B, gives two fields,
  // A,,B gives three.
  while (!rest.IsEmpty()) {
    CString piece;
    if (!CutPiece(rest, fieldDelimiter, piece)) {
      cutter.AddPiece(piece, alternating ? CString() : nameDelimiter);
      break;
    }
    if (!alternating) {
      cutter.AddPiece(piece, nameDelimiter);
      continue;
    }
    CString value;
    CutPiece(rest, fieldDelimiter, value);
    cutter.Add(IsImportableFieldName(piece) ? UpperCopy(CString(piece).Trim()) : CString(), value);
  }
  return cutter.Take();
}

// ---- fields settings files ---------------------------------------------------------

std::string FormatFieldSettings(const std::vector<FieldSetting>& settings) {
  std::string text;
  for (const FieldSetting& setting : settings)
    text += setting.name.str() + "|" + setting.type.str() + "|" + setting.isKey.str() + "\n";
  return text;
}

std::vector<FieldSetting> ParseFieldSettings(const std::vector<CString>& lines) {
  std::vector<FieldSetting> settings;
  for (CString rest : lines) {
    rest.Trim();
    FieldSetting setting;
    // The first line without two bars, or with an empty part, ends the list; the settings before
    // it are kept.
    if (!CutBefore(rest, "|", setting.name) || !CutBefore(rest, "|", setting.type)) break;
    setting.isKey = rest;
    if (setting.name.IsEmpty() || setting.type.IsEmpty() || setting.isKey.IsEmpty()) break;
    setting.name.MakeUpper();
    settings.push_back(setting);
  }
  return settings;
}

// ---- files -------------------------------------------------------------------------------

AsciiEncoding AsciiEncodingOfSetting(const CString& setting) {
  const CString name = UpperCopy(CString(setting).Trim());
  if (name == "UTF-8" || name == "UTF8") return AsciiEncoding::Utf8;
  if (name == "CP1252" || name == "WINDOWS-1252") return AsciiEncoding::Cp1252;
  return AsciiEncoding::Automatic;
}

std::string DecodeAsciiText(const std::string& bytes, AsciiEncoding encoding) {
  // One broken sequence anywhere makes the whole text count as CP1252. Plain ASCII passes as UTF-8
  // and reads the same either way. The repair below therefore changes something only when UTF-8
  // was asked for by name.
  if (encoding == AsciiEncoding::Automatic)
    encoding = base::IsValidUtf8(bytes) ? AsciiEncoding::Utf8 : AsciiEncoding::Cp1252;
  if (encoding == AsciiEncoding::Cp1252) return base::Cp1252ToUtf8(bytes);
  return WithoutByteOrderMark(RepairedUtf8(bytes));
}

bool ReadAsciiFileLines(const CString& path, AsciiEncoding encoding, std::vector<CString>& lines) {
  std::string bytes;
  if (!base::ReadWholeFile(path.str(), &bytes)) return false;
  const std::string text = DecodeAsciiText(bytes, encoding);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Trim also takes the "\r" of a CRLF ending. A blank line stays as an empty entry, from which
    // AsciiRecords makes no record.
    lines.push_back(CString(text.substr(start, end - start)).Trim());
    start = end + 1;
  }
  return true;
}

// ---- the import ------------------------------------------------------------------------

CString AsciiTypeCode(const CString& type) {
  if (type == ASCII_TYPE_REAL) return FIELD_TYPE_DOUBLE;
  if (type == ASCII_TYPE_INT) return FIELD_TYPE_LONG;
  return FIELD_TYPE_TEXT;
}

std::vector<NoteRecord> AsciiRecords(const std::vector<CString>& lines,
                                     const std::vector<AsciiFieldDefinition>& definitions, const CString& tableName,
                                     const CString& fieldDelimiter, const CString& nameDelimiter,
                                     const std::function<void(int)>& lineDone) {
  std::vector<NoteRecord> records;
  for (const CString& line : lines) {
    const std::vector<SplitField> fields = SplitAsciiLine(line, fieldDelimiter, nameDelimiter);
    // A line whose field count differs from the definitions gives no record, since its values
    // could not be matched by position.
    if (!fields.empty() && fields.size() == definitions.size()) {
      NoteRecord record{tableName, CString(), {}};
      for (size_t i = 0; i < fields.size(); ++i) {
        // The names come from the definitions; names found in the line itself are ignored here.
        if (definitions[i].isKey) record.pointId = fields[i].value;
        else record.pairs.emplace_back(definitions[i].name, fields[i].value);
      }
      // Keys made for empty values differ, so no two such lines merge on save.
      if (record.pointId.IsEmpty()) record.pointId = NewTimeKey();
      records.push_back(std::move(record));
    }
    // Runs for skipped lines too, so that progress covers them. The 1 stands for the line break:
    // 20 characters report 21.
    if (lineDone) lineDone(line.GetLength() + 1);
  }
  return records;
}
