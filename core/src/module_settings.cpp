/*
 * Keeps the module's settings as lines of a small text file, each led by a two-character tag that
 * names its setting. SettingOfLine alone decides which setting a line belongs to, and reading,
 * writing and clearing all go through it, so they agree on what a line means. The functions that
 * take a path do the work on one file; the others find the path first and give up when there is
 * none.
 */
#include "core/module_settings.h"

#include <cstdlib>
#include <sys/stat.h>
#include <vector>

#include "core/lisp.h"
#include "core/paths.h"
#include "core/text_file.h"

namespace {

constexpr int NO_SETTING = -1;
constexpr const char* SETTINGS_FILE_NAME = "geoatt.ini";
constexpr const char* TAGGED_LINE_STARTS = "#&@";

// The tag of each setting, by id; setting 0 has none.
const char* const kSettingTags[MODULE_SETTING_COUNT] = {
    "",   "#1", "#2", "#3", "&1", "&2", "&3", "&4", "&5", "&6", "&7", "#4", "#5", "#6", "#7", "#8", "#9", "#A", "#B",
    "#C", "#D", "#E", "#F", "#G", "#H", "#I", "#J", "#K", "#L", "#M", "#N", "@1", "@2", "@3", "@4", "@5", "@6",
};

bool IsValidId(int id) { return id >= 0 && id < MODULE_SETTING_COUNT; }

bool IsTaggedStart(char c) { return CString(TAGGED_LINE_STARTS).Find(c) >= 0; }

// The setting that a trimmed line belongs to, or NO_SETTING.
int SettingOfLine(const CString& line) {
  if (line.IsEmpty()) return NO_SETTING;
  // An untagged line is taken as the image folder, which is why a folder may not begin with one of
  // the tag characters.
  if (!IsTaggedStart(line[0])) return SETTING_LAST_IMAGE_FOLDER;
  for (int id = 1; id < MODULE_SETTING_COUNT; ++id) {
    // The line "&2five" gives "&2", the tag of setting 5. An unknown tag such as "#Z" matches
    // nothing, so writing and clearing keep that line.
    if (line.Left(2) == kSettingTags[id]) return id;
  }
  return NO_SETTING;
}

CString Trimmed(const std::string& text) { return CString(text).Trim(); }

CString ValueOfLine(const CString& trimmedLine, int id) {
  return id == SETTING_LAST_IMAGE_FOLDER ? trimmedLine : trimmedLine.Mid(2);
}

// A value that cannot be stored so that it reads back as itself.
bool CanBeStored(const CString& value, int id) {
  // A line break would split the value into two lines, and the second could be read as another
  // setting.
  if (value.IsEmpty() || !IsValidId(id) || value.FindOneOf("\r\n") >= 0) return false;
  if (id != SETTING_LAST_IMAGE_FOLDER) return true;
  // Lines are trimmed before their first character is examined, so the test must look past leading
  // blanks too: " #x" would come back as a tagged line.
  CString start = CString(value).TrimLeft();
  return !start.IsEmpty() && !IsTaggedStart(start[0]);
}

// The folder for settings that no user folder holds; empty when the
// environment names no home.
std::string SystemSettingsBase() {
  // A variable that is set but empty counts as not set.
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) return config;
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.config";
  return {};
}

}  // namespace

std::string ModuleSettingsPath() {
  std::string base = SystemSettingsBase();
  if (base.empty()) return {};
  CString userFolder;
  GetLispVariable(userFolder, "usrdir$");
  if (!userFolder.IsEmpty()) return JoinFolderAndName(userFolder, SETTINGS_FILE_NAME).str();
  std::string folder = base + "/geoatt";
  mkdir(base.c_str(), 0777);  // failures show when the file is opened
  mkdir(folder.c_str(), 0777);
  return folder + "/" + SETTINGS_FILE_NAME;
}

CString ReadModuleSettingFrom(const std::string& path, int id) {
  std::vector<TextFileLine> lines;
  TextFileRead read = ReadTextFileLines(path, lines);
  // A missing file is created empty here, even for an invalid id, and the answer is then an empty
  // string.
  if (read == TextFileRead::Missing) CreateFileIfMissing(path, "");
  if (read != TextFileRead::Read || !IsValidId(id)) return CString();
  CString value;
  for (const auto& line : lines) {
    CString trimmed = Trimmed(line.text);
    // There is no early exit, so the last line of a setting wins.
    if (SettingOfLine(trimmed) == id) value = ValueOfLine(trimmed, id);
  }
  return value;
}

bool WriteModuleSettingTo(const std::string& path, const CString& value, int id) {
  if (!CanBeStored(value, id)) return false;
  const std::string newLine = (kSettingTags[id] + value).str();
  return UpdateTextFileLines(path, [&](std::vector<TextFileLine>& lines, TextFileRead read) {
    // Changing a file whose content is unknown would lose its other settings. A missing file
    // passes, with no lines, and gets its first one below.
    if (read == TextFileRead::Unreadable) return false;
    bool replaced = false;
    std::vector<TextFileLine> written;
    for (auto& line : lines) {
      if (SettingOfLine(Trimmed(line.text)) != id) {
        written.push_back(std::move(line));
      } else if (!replaced) {
        // The new line takes the place and the line ending of the old one, so a file with "\r\n"
        // endings keeps them.
        written.push_back({newLine, line.end});
        replaced = true;
      }
      // Later lines of the same setting would hide the value just written.
    }
    if (!replaced) written.push_back({newLine, "\n"});
    lines = std::move(written);
    return true;
  });
}

bool ClearModuleSettingIn(const std::string& path, int id) {
  if (!IsValidId(id)) return false;
  std::vector<TextFileLine> lines;
  TextFileRead read = ReadTextFileLines(path, lines);
  // With no file there is nothing to clear, which counts as success.
  if (read == TextFileRead::Missing) return true;
  if (read == TextFileRead::Unreadable) return false;
  std::vector<TextFileLine> kept;
  for (auto& line : lines)
    if (SettingOfLine(Trimmed(line.text)) != id) kept.push_back(std::move(line));
  // Moving lines out leaves the size of `lines` as it was, so equal sizes mean nothing was dropped
  // and the file needs no write.
  return kept.size() == lines.size() || WriteFileReplacing(path, JoinTextFileLines(kept));
}

CString ReadModuleSetting(int id) {
  std::string path = ModuleSettingsPath();
  return path.empty() ? CString() : ReadModuleSettingFrom(path, id);
}

bool WriteModuleSetting(CString value, int id) {
  // Checked before the path is asked for, because finding the path may create folders.
  if (!CanBeStored(value, id)) return false;
  std::string path = ModuleSettingsPath();
  return !path.empty() && WriteModuleSettingTo(path, value, id);
}

bool ClearModuleSetting(int id) {
  std::string path = ModuleSettingsPath();
  return !path.empty() && ClearModuleSettingIn(path, id);
}
