/*
 * Turns the coordinate system setting into the .prj beside an exported set. WriteProjectionFile
 * reads the setting and hands it to ProjectionText, which tries it as WKT first and only then as
 * the path of a file holding WKT. Both routes pass the same keyword and bracket check on trimmed
 * text, and a setting that fails both is reported without writing a file.
 */
#include "projection_file.h"

#include <cstdio>

#include "arx/ads.h"
#include "base/files.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "core/text_file.h"

namespace shp_export {
namespace {

// The keywords that open a coordinate system in WKT, old and new forms.
constexpr const char* WKT_KEYWORDS[] = {"PROJCS[",   "GEOGCS[",  "GEOCCS[",  "COMPD_CS[", "LOCAL_CS[",
                                        "VERT_CS[",  "PROJCRS[", "GEOGCRS[", "GEODCRS[",  "COMPOUNDCRS[",
                                        "BOUNDCRS[", "VERTCRS[", "ENGCRS["};

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  // Blank text ends here, because substr would throw when its start is npos.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Brackets inside quotes are skipped: in LOCAL_CS["a]"] the depth goes to 1, ignores the quoted
// bracket and ends at 0.
bool HasBalancedBrackets(const std::string& text) {
  int depth = 0;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '[' || c == '(')) ++depth;
    else if (!quoted && (c == ']' || c == ')') && --depth < 0) return false;
  }
  return depth == 0 && !quoted;
}

bool IsWkt(const std::string& text) {
  // The keyword must stand at the very start and in capitals, so callers trim first.
  for (const char* keyword : WKT_KEYWORDS)
    if (text.rfind(keyword, 0) == 0) return HasBalancedBrackets(text);
  return false;
}

}  // namespace

bool ProjectionText(const std::string& setting, std::string& wkt, std::string& error) {
  std::string text = Trimmed(setting);
  if (IsWkt(text)) {
    wkt = text;
    return true;
  }
  std::string content;
  if (FileExists(text.c_str()) && base::ReadWholeFile(text, &content) && IsWkt(Trimmed(content))) {
    wkt = Trimmed(content);
    return true;
  }
  error = "\nThe coordinate system setting is neither WKT text nor a .prj file: " + text;
  return false;
}

void WriteProjectionFile(const std::string& base) {
  const std::string path = base + ".prj";
  const CString setting = ReadModuleSetting(SETTING_SHP_COORDINATE_SYSTEM);
  if (setting.IsEmpty()) {
    if (FileExists(path.c_str())) std::remove(path.c_str());
    return;
  }
  std::string wkt, error;
  if (!ProjectionText(setting.str(), wkt, error)) {
    // The reason already begins with a newline, so the format adds only the ending.
    acutPrintf("%s; no .prj written.", error.c_str());
    return;
  }
  if (!WriteFileReplacing(path, wkt)) acutPrintf("\nCannot write %s", path.c_str());
}

}  // namespace shp_export
