// The capture module's own settings: the image source and the current
// resolution, scaling, brightness and contrast, kept in the registry under
// HKEY_CURRENT_USER\Software\geoatt\Capture as text values.
#pragma once

#include <optional>
#include <string>

namespace capture {

// The range a quantity's values must lie in.
struct Quantity {
  const char* name;
  double minimum;
  double maximum;
  bool whole;  // whole numbers only
};

constexpr Quantity RESOLUTION_SIDE = {"resolution", 1, 4096, true};
constexpr Quantity ZOOM_FACTOR = {"scaling", 1, 8, false};
constexpr Quantity BRIGHTNESS = {"brightness", 0, 100, false};
constexpr Quantity CONTRAST = {"contrast", 0, 100, false};

struct CaptureSettings {
  std::string source;  // an image file; empty for the test card
  double resolutionX = 640, resolutionY = 480;
  double zoomX = 1, zoomY = 1;
  double brightness = 50, contrast = 50;
};

// The number the whole text spells when it lies in the quantity's range.
std::optional<double> ParseQuantity(const std::string& text, const Quantity& quantity);
// A value as the replies and the store write it: 640, 1.5.
std::string FormatValue(double value);

// The stored settings; a value missing or unreadable gives its default.
CaptureSettings LoadCaptureSettings();
bool SaveCaptureSettings(const CaptureSettings& settings);

}  // namespace capture
