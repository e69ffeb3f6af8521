// Delimited ASCII files read into note records: the delimiters, the cutting
// of one line into named and typed fields, the fields settings files (.fds)
// that keep a field list, the text encoding of the files, and the records an
// import makes. Pure functions: the "Import ASCII Data" dialog drives them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dbutil/note_records.h"
#include "mfc/cstring.h"

// ---- delimiters ----------------------------------------------------------------------

// The names the delimiter combo boxes offer, in their order.
extern const char* const ASCII_DELIMITER_NAMES[5];
constexpr int ASCII_DELIMITER_COUNT = 5;

// The character a delimiter name stands for; a name that is none of them
// counts as "Comma".
CString DelimiterCharacter(const CString& name);
// The index of a delimiter name; 0 for one that is none of them.
int DelimiterIndex(const CString& name);

// The delimiters as module setting 31 keeps them: the field delimiter's
// index, "+" or "-" for the embedded-name box, the name delimiter's index.
struct AsciiDelimiters {
  int field = 0;
  bool embeddedNames = false;
  int name = 0;
};
AsciiDelimiters ParseDelimiterSetting(const CString& setting);
CString FormatDelimiterSetting(const AsciiDelimiters& delimiters);

// ---- splitting ------------------------------------------------------------------------

constexpr const char* ASCII_TYPE_CHAR = "Char";
constexpr const char* ASCII_TYPE_INT = "Int";
constexpr const char* ASCII_TYPE_REAL = "Real";

struct SplitField {
  CString name;   // upper case
  CString value;  // exactly as cut
  CString type;   // "Char", "Int" or "Real"
  CString isKey = "No";
};

// "Char" for an empty or blank value; otherwise "Int" or "Real" when the
// value as it stands is such a number, else "Char".
CString GuessFieldType(const CString& value);

// Cuts a (trimmed) line at `fieldDelimiter`. An empty `nameDelimiter` names
// the fields FIELD1, FIELD2 ...; another one than the field delimiter takes
// each piece's name from before its first name delimiter; the field delimiter
// itself makes names and values alternate. A name that is no valid object
// name or is PT_ID or GIS_KEY gives way to the next automatic name. A piece
// in double quotes may hold delimiters ("" is a quote in it). An empty line
// gives no field.
std::vector<SplitField> SplitAsciiLine(const CString& line, const CString& fieldDelimiter,
                                       const CString& nameDelimiter);

// A field name the import can make a column of: a valid object name that is
// neither PT_ID nor GIS_KEY (letter case aside).
bool IsImportableFieldName(const CString& name);

// ---- fields settings files ---------------------------------------------------------

// One line of a .fds file: NAME|TYPE|ISKEY.
struct FieldSetting {
  CString name;
  CString type;
  CString isKey;
};

// The file's text: one line per setting, each ending with a line feed.
std::string FormatFieldSettings(const std::vector<FieldSetting>& settings);
// The settings of the file's lines (trimmed) up to the first line that lacks
// NAME, TYPE or ISKEY; names are upper-cased.
std::vector<FieldSetting> ParseFieldSettings(const std::vector<CString>& lines);

// ---- files -------------------------------------------------------------------------------

// How the bytes of an ASCII file are read: by default as UTF-8 when the whole
// file is valid UTF-8 and as Windows-1252 otherwise; module setting 33 may
// name one of them ("UTF-8" or "CP1252") for every file.
enum class AsciiEncoding { Automatic, Utf8, Cp1252 };
AsciiEncoding AsciiEncodingOfSetting(const CString& setting);

// The file's text as UTF-8 (a UTF-8 byte-order mark is dropped); invalid
// UTF-8 under a forced UTF-8 reading becomes U+FFFD.
std::string DecodeAsciiText(const std::string& bytes, AsciiEncoding encoding);

// The lines of the file in order, each trimmed; LF and CR LF both end a
// line. False when the file cannot be read.
bool ReadAsciiFileLines(const CString& path, AsciiEncoding encoding, std::vector<CString>& lines);

// ---- the import ------------------------------------------------------------------------

// One row of the field list as the import takes it.
struct AsciiFieldDefinition {
  CString name;  // upper case
  CString typeCode;
  bool isKey = false;
};

// The field type code of a list type: "4" for "Real", "2" for "Int", "6" for
// anything else.
CString AsciiTypeCode(const CString& type);

// One record per line that splits into as many fields as there are
// definitions: GIS name `tableName`, PT_ID the key field's value (a new time
// key when it is empty) and the other fields in definition order. Other
// lines are skipped. `lineDone` hears each line's length.
std::vector<NoteRecord> AsciiRecords(const std::vector<CString>& lines,
                                     const std::vector<AsciiFieldDefinition>& definitions, const CString& tableName,
                                     const CString& fieldDelimiter, const CString& nameDelimiter,
                                     const std::function<void(int)>& lineDone = {});
