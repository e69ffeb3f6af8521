/*
 * Reads, parses and rewrites the text file that ties block attributes to database fields. A
 * non-blank line is either a query line, known by its prefix, or a link line whose fields are
 * split by "|", the block name first. One function loads the trimmed lines, and the filters work
 * on that list without touching the file. A save reads the file afresh and replaces it whole.
 */
#include "titleblock/block_links_file.h"

#include "core/module_settings.h"
#include "core/paths.h"
#include "core/text_file.h"

namespace {

constexpr const char* LINE_END = "\r\n";  // the file's line breaks, as its Windows readers expect

CString BlockNameOfLine(const CString& line) {
  int bar = line.Find('|');
  return bar < 0 ? CString() : line.Left(bar);
}

bool IsLinkLine(const CString& line) { return !line.IsEmpty() && !IsQueryLine(line); }

// The text before the next "|" of `rest`, which then starts after it; empty,
// with `rest` unchanged, when no "|" is left.
CString TakeField(CString& rest) {
  int bar = rest.Find('|');
  if (bar < 0) return CString();
  CString field = rest.Left(bar);
  rest = rest.Mid(bar + 1);
  return field;
}

}  // namespace

bool BlockLinkLine::IsComplete() const {
  for (const CString* field : {&blockName, &attributeTag, &keyField, &tableName, &fieldName, &databasePath})
    if (field->IsEmpty()) return false;
  return true;
}

CString BlockLinkLine::Joined() const {
  return blockName + "|" + attributeTag + "|" + keyField + "|" + tableName + "|" + fieldName + "|" + databasePath;
}

std::optional<std::string> BlockLinksFilePath() {
  std::string settings = ModuleSettingsPath();
  if (settings.empty()) return std::nullopt;
  return JoinFolderAndName(GetFolderOfPath(settings.c_str()), BLOCK_LINKS_FILE_NAME).str();
}

void EnsureBlockLinksFile(const std::string& path) { CreateFileIfMissing(path, ""); }

std::vector<CString> ReadBlockLinksFile(const std::string& path) {
  std::vector<TextFileLine> read;
  std::vector<CString> lines;
  // A failed read gives the same empty list as a blank file, so a caller cannot tell the two
  // apart.
  if (ReadTextFileLines(path, read) != TextFileRead::Read) return lines;
  for (const TextFileLine& line : read) {
    CString trimmed = CString(line.text).Trim();
    if (!trimmed.IsEmpty()) lines.push_back(trimmed);
  }
  return lines;
}

bool IsQueryLine(const CString& line) { return line.view().starts_with(QUERY_LINE_PREFIX); }

BlockLinkLine ParseBlockLinkLine(const CString& line) {
  CString rest = line;
  BlockLinkLine link;
  link.blockName = TakeField(rest);
  link.attributeTag = TakeField(rest);
  link.keyField = TakeField(rest);
  link.tableName = TakeField(rest);
  link.fieldName = TakeField(rest);
  // Takes all that is left, further bars included. For "A|B" the first call takes "A", the next
  // four find no bar and return empty, and "B" lands here, so IsComplete is false.
  link.databasePath = rest;
  return link;
}

std::vector<CString> LinkLinesOfBlock(const std::vector<CString>& lines, const CString& blockName) {
  std::vector<CString> ofBlock;
  for (const CString& line : lines)
    if (IsLinkLine(line) && BlockNameOfLine(line) == blockName) ofBlock.push_back(line);
  return ofBlock;
}

std::vector<CString> SavedTagsOfBlock(const std::vector<CString>& lines, const CString& blockName) {
  std::vector<CString> tags;
  for (CString rest : LinkLinesOfBlock(lines, blockName)) {
    TakeField(rest);
    int bar = rest.Find('|');
    // Leaves out a link with an empty tag, such as "A||ID", as well as one with no second bar.
    if (bar > 0) tags.push_back(rest.Left(bar));
  }
  return tags;
}

bool ReplaceBlockLinks(const std::string& path, const CString& blockName, const std::vector<CString>& lines) {
  EnsureBlockLinksFile(path);
  std::vector<TextFileLine> read;
  // Stops before the rewrite, which would otherwise drop the links of other blocks and the
  // queries.
  if (ReadTextFileLines(path, read) != TextFileRead::Read) return false;
  std::string kept, queries;
  for (const TextFileLine& line : read) {
    CString trimmed = CString(line.text).Trim();
    if (trimmed.IsEmpty()) continue;
    // Tested before the block name, so a query line survives even if its text up to the first bar
    // equals that name.
    if (IsQueryLine(trimmed)) {
      queries += trimmed.str() + LINE_END;
    } else if (BlockNameOfLine(trimmed) != blockName) {
      kept += trimmed.str() + LINE_END;
    }
  }
  // An empty list simply removes the block's links. Queries are written last, after every link.
  for (const CString& line : lines) kept += CString(line).Trim().str() + LINE_END;
  return WriteFileReplacing(path, kept + queries);
}
