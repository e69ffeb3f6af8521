// The upload of features to a field data collector: the collector's code
// definition file (.fld) names the codes, every feature of the template
// named by one is written as a GIS file, and the transfer program sends
// them as listed in its batch file.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mfc/cstring.h"
#include "template/feature_definition.h"

constexpr int FLD_READ_LIMIT = 526;  // a longer line is read as several
constexpr const char* TRANSFER_PROGRAM = "tavocom";
constexpr const char* TRANSFER_BATCH_FILE = "tavocom.txt";
constexpr const char* FEATURE_FOLDER = "$TmpFeaDir$";

// Cuts the next field off `text` (a new split) or off the text of the last
// split (null): at "," for mode 1, at "|" otherwise. The field ends where
// the separator was; past the end every call answers an empty field. Null
// only when no text was ever given. One split at a time, process-wide.
char* NextFieldToken(char* text, int mode);

// The file name of `path` without folder ("/" or "\") and without the
// extension from its last dot.
CString ExtractFileTitle(const CString& path);

// The code of one line of a code definition file as read (line end
// included), upper-cased; nothing for a comment, a short line or an empty
// first field.
std::optional<CString> FldLineCode(const std::string& line);
// The codes of the file, each once (upper-cased); none when it cannot be read.
std::vector<CString> ReadFldCodes(const std::string& path);

// Whether a code may name a file: not empty, no "/" or "\", not "." or
// "..", no control characters.
bool IsPlainFileName(const CString& code);

// The GIS file of a feature's stored rows: the rows with a name and a prompt.
std::string FeatureFileText(const std::vector<StoredField>& fields);

// The three batch lines of one feature file.
std::string BatchLines(const CString& featureFile, const CString& fldTitle, const CString& code);
