/*
 * Keeps the capture settings as texts under one registry key of the current user and turns numbers
 * to text and back. Loading starts from the defaults of CaptureSettings and replaces a number only
 * when its stored text passes ParseQuantity, the same check the command's arguments go through.
 * Saving writes the values with FormatValue, so that the next load can parse them.
 */
#include "capture_settings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "registry/registry.h"

namespace capture {

namespace {

constexpr const char* SETTINGS_KEY = "Software\\geoatt\\Capture";

// The first query yields only type and size, the second fills a buffer of that size. A missing
// value, another type or a failure gives "".
std::string ReadText(HKEY key, const char* name) {
  DWORD type = REG_NONE, size = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ || size == 0)
    return {};
  std::vector<BYTE> data(size);
  if (RegQueryValueExA(key, name, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) return {};
  return std::string(reinterpret_cast<const char*>(data.data()));
}

bool WriteText(HKEY key, const char* name, const std::string& text) {
  // The size counts the terminating NUL, at which ReadText ends its string.
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

void ReadLevel(HKEY key, const char* name, const Quantity& quantity, double& value) {
  if (auto stored = ParseQuantity(ReadText(key, name), quantity)) value = *stored;
}

// "XxY" into both values, or neither.
void ReadPair(HKEY key, const char* name, const Quantity& quantity, double& x, double& y) {
  std::string text = ReadText(key, name);
  size_t cross = text.find('x');
  if (cross == std::string::npos) return;
  // "640x480" splits at index 3 into "640" and "480"; ParseQuantity refuses a text with anything
  // left over.
  auto storedX = ParseQuantity(text.substr(0, cross), quantity);
  auto storedY = ParseQuantity(text.substr(cross + 1), quantity);
  if (storedX && storedY) {
    x = *storedX;
    y = *storedY;
  }
}

std::string PairText(double x, double y) { return FormatValue(x) + "x" + FormatValue(y); }

}  // namespace

std::optional<double> ParseQuantity(const std::string& text, const Quantity& quantity) {
  // Without this test strtod would turn "" into 0 with nothing left over, a valid value wherever
  // the range includes 0.
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // strtod also accepts "nan", which both range comparisons would let through, hence isfinite.
  if (*end != '\0' || !std::isfinite(value) || value < quantity.minimum || value > quantity.maximum)
    return std::nullopt;
  if (quantity.whole && value != std::floor(value)) return std::nullopt;
  return value;
}

std::string FormatValue(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

CaptureSettings LoadCaptureSettings() {
  CaptureSettings settings;
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return settings;
  // Unlike the numbers, the source is always replaced: a missing value makes it empty, which
  // selects the test card.
  settings.source = ReadText(key, "Source");
  ReadPair(key, "Resolution", RESOLUTION_SIDE, settings.resolutionX, settings.resolutionY);
  ReadPair(key, "Scaling", ZOOM_FACTOR, settings.zoomX, settings.zoomY);
  ReadLevel(key, "Brightness", BRIGHTNESS, settings.brightness);
  ReadLevel(key, "Contrast", CONTRAST, settings.contrast);
  RegCloseKey(key);
  return settings;
}

bool SaveCaptureSettings(const CaptureSettings& settings) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  // The chain stops at the first failed write; values written before it stay stored.
  bool saved = WriteText(key, "Source", settings.source) &&
               WriteText(key, "Resolution", PairText(settings.resolutionX, settings.resolutionY)) &&
               WriteText(key, "Scaling", PairText(settings.zoomX, settings.zoomY)) &&
               WriteText(key, "Brightness", FormatValue(settings.brightness)) &&
               WriteText(key, "Contrast", FormatValue(settings.contrast));
  RegCloseKey(key);
  return saved;
}

}  // namespace capture
