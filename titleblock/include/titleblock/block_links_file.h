// The block-links file kgisblk.ini: per block definition, the links between
// its attribute tags and fields of database tables. Plain text shared by all
// drawings, one line per link ("block|tag|key field|table|field|database"),
// empty lines, and query lines ("QUERY_KGIS:...") that other programs keep
// there and that every rewrite preserves after the link lines.
//
// Nothing is cached: every operation finds the file, reads or rewrites it and
// closes it. A rewrite goes to a temporary file that replaces the old one, so
// a failed save leaves every block's links as they were.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "mfc/cstring.h"

constexpr const char* BLOCK_LINKS_FILE_NAME = "kgisblk.ini";
constexpr const char* QUERY_LINE_PREFIX = "QUERY_KGIS:";

// One link line's six fields. The database path is the rest of the line after
// the fifth "|", so it may hold a "|" of its own.
struct BlockLinkLine {
  CString blockName;
  CString attributeTag;
  CString keyField;
  CString tableName;
  CString fieldName;
  CString databasePath;

  // All six fields are there.
  bool IsComplete() const;
  // The six fields joined by "|".
  CString Joined() const;
};

// kgisblk.ini beside the module's settings (in usrdir$ when it is set);
// nothing when no settings folder can be had.
std::optional<std::string> BlockLinksFilePath();

// Creates the file empty when there is none; a failure shows later as a file
// that cannot be read.
void EnsureBlockLinksFile(const std::string& path);

// The lines in file order, each trimmed of white space at both ends, empty
// ones dropped; nothing when the file cannot be read.
std::vector<CString> ReadBlockLinksFile(const std::string& path);

// True for a trimmed line that begins with "QUERY_KGIS:" (case-sensitive).
bool IsQueryLine(const CString& line);

// Fields 1 to 5 each run to the next "|"; once no "|" is left they stay
// empty; field 6 is the rest.
BlockLinkLine ParseBlockLinkLine(const CString& line);

// The link lines (neither empty nor query lines) whose block name, the text
// before their first "|", equals `blockName` exactly.
std::vector<CString> LinkLinesOfBlock(const std::vector<CString>& lines, const CString& blockName);

// The saved tags of a block: of each of its link lines the text between the
// first and the second "|"; a line without a second "|" or with an empty tag
// gives none.
std::vector<CString> SavedTagsOfBlock(const std::vector<CString>& lines, const CString& blockName);

// Rewrites the file: every link line of other blocks in its order, then
// `lines` (the block's links, possibly none), then the query lines; trimmed,
// without empty lines, each ended by CR LF. False, with the file unchanged,
// when it exists but cannot be read or the new file cannot be written.
bool ReplaceBlockLinks(const std::string& path, const CString& blockName, const std::vector<CString>& lines);
