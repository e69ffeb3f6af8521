#include "core/gis_settings.h"

#include <vector>

#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "core/text_file.h"
#include "dao/dao.h"

namespace {

constexpr const char* GIS_SETTINGS_FILE_NAME = "gps.ini";
constexpr int NOT_FOUND = -1;

// The gps.ini key of a mirrored setting, or null.
const char* KeyOfSetting(int id) {
  switch (id) {
    case SETTING_TEMPLATE_MDB: return GPS_KEY_TEMPLATE;
    case SETTING_OUTPUT_DB: return GPS_KEY_OUTPUT;
    default: return nullptr;
  }
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

int FirstLineWith(const std::vector<TextFileLine>& lines, const char* key) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (StartsWith(lines[i].text, key)) return static_cast<int>(i);
  }
  return NOT_FOUND;
}

// Drops every line of `key` after the first, so that the one line left is
// the one that readers find.
void DropLaterDuplicates(std::vector<TextFileLine>& lines, const char* key) {
  int first = FirstLineWith(lines, key);
  if (first == NOT_FOUND) return;
  for (size_t i = lines.size(); i-- > static_cast<size_t>(first) + 1;) {
    if (StartsWith(lines[i].text, key)) lines.erase(lines.begin() + static_cast<long>(i));
  }
}

// Where a missing line of `key` goes: after the template line (for the output
// key) or after the anchor, which is added at the top when it is missing.
size_t InsertionPointFor(std::vector<TextFileLine>& lines, int id) {
  if (id == SETTING_OUTPUT_DB) {
    int templateLine = FirstLineWith(lines, GPS_KEY_TEMPLATE);
    if (templateLine != NOT_FOUND) return static_cast<size_t>(templateLine) + 1;
  }
  int anchor = FirstLineWith(lines, GPS_KEY_DATABASE);
  if (anchor == NOT_FOUND) {
    lines.insert(lines.begin(), {GPS_KEY_DATABASE, "\n"});
    anchor = 0;
  }
  return static_cast<size_t>(anchor) + 1;
}

}  // namespace

std::string GisSettingsPath() {
  CString userFolder;
  GetLispVariable(userFolder, "usrdir$");
  return userFolder.IsEmpty() ? std::string() : JoinFolderAndName(userFolder, GIS_SETTINGS_FILE_NAME).str();
}

void CreateGisSettingsFileIfMissing(const std::string& path) {
  CreateFileIfMissing(path, std::string(GPS_KEY_DATABASE) + "\n" + GPS_KEY_OUTPUT + "\n" + GPS_KEY_TEMPLATE + "\n");
}

bool SetGisSettingLine(const std::string& path, int id, const CString& value) {
  const char* key = KeyOfSetting(id);
  if (!key || value.FindOneOf("\r\n") >= 0) return false;
  return UpdateTextFileLines(path, [&](std::vector<TextFileLine>& lines, TextFileRead read) {
    if (read == TextFileRead::Unreadable) return false;
    DropLaterDuplicates(lines, key);
    std::string newText = (key + value).str();
    int existing = FirstLineWith(lines, key);
    if (existing != NOT_FOUND) {
      lines[static_cast<size_t>(existing)].text = newText;
    } else {
      size_t at = InsertionPointFor(lines, id);
      lines.insert(lines.begin() + static_cast<long>(at), {newText, "\n"});
    }
    return true;
  });
}

CString ReadGisSettingLine(const std::string& path, int id) {
  const char* key = KeyOfSetting(id);
  std::vector<TextFileLine> lines;
  if (!key || ReadTextFileLines(path, lines) != TextFileRead::Read) return CString();
  int line = FirstLineWith(lines, key);
  if (line == NOT_FOUND) return CString();
  return CString(lines[static_cast<size_t>(line)].text).Mid(CString(key).GetLength()).TrimRight();
}

void SetGisSetting(int id, const CString& value) {
  std::string path = GisSettingsPath();
  if (KeyOfSetting(id) && !path.empty()) SetGisSettingLine(path, id, value);
  WriteModuleSetting(value, id);
}

void GetGisSetting(int id, CString& value) {
  CString found;
  if (KeyOfSetting(id)) {
    std::string path = GisSettingsPath();
    if (path.empty()) return;
    // A connect text's password stays in gps.ini: neither the module's
    // settings nor the caller get it.
    found = dao::ConnectWithoutPassword(ReadGisSettingLine(path, id));
    WriteModuleSetting(found, id);
  } else {
    found = ReadModuleSetting(id);
  }
  if (!found.IsEmpty()) value = found;
}
