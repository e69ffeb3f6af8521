// Small text files (the settings files) read as whole lines and written back
// safely: a rewrite goes to a temporary file in the same folder that is then
// renamed over the old one, so a failed write never loses what was there.
#pragma once

#include <functional>
#include <string>
#include <vector>

// One line as it stands in the file: `text` without its end, `end` the bytes
// that ended it ("\n", "\r\n", or "" for a last line without one).
struct TextFileLine {
  std::string text;
  std::string end;
};

enum class TextFileRead { Read, Missing, Unreadable };

// Lines of any length; nothing is lost or changed.
TextFileRead ReadTextFileLines(const std::string& path, std::vector<TextFileLine>& lines);

// The lines as they were read; a line without an end gets "\n" so that no line
// runs into the next.
std::string JoinTextFileLines(const std::vector<TextFileLine>& lines);

// Writes `content` to a temporary file beside `path` and renames it over
// `path`. An existing file keeps its permissions. False, with `path`
// untouched, when any step fails.
bool WriteFileReplacing(const std::string& path, const std::string& content);

// Creates `path` holding `content` only when no file is there yet.
bool CreateFileIfMissing(const std::string& path, const std::string& content);

// Reads the lines of `path`, lets `change` edit them and writes them back
// when it answers true, all under an advisory lock on the file, so that
// processes changing one file at once lose none of their changes. While a
// missing file is changed an empty one holds the lock; it goes again when
// nothing is written. False when nothing was written.
bool UpdateTextFileLines(const std::string& path,
                         const std::function<bool(std::vector<TextFileLine>& lines, TextFileRead read)>& change);
