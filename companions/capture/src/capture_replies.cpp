#include "capture_replies.h"

#include <algorithm>
#include <vector>

namespace capture {

namespace {

struct Pair {
  double x, y;
  auto operator<=>(const Pair&) const = default;
};

// Common camera modes, chosen so that each X value is written with as many
// characters as its Y value: the X and Y replies then have the same length.
const std::vector<Pair> OFFERED_RESOLUTIONS = {{160, 120},   {320, 240},   {640, 480},  {800, 600},
                                               {1600, 1200}, {1920, 1080}, {2048, 1536}};
const std::vector<Pair> OFFERED_ZOOMS = {{1, 1}, {1.5, 1.5}, {2, 2}, {3, 3}, {4, 4}};
constexpr double LEVEL_STEP = 1;

// The offered pairs with the current one among them (in order when it is
// not one of them), as the list reply of one axis.
std::string ListReply(std::vector<Pair> offered, Pair current, bool xAxis) {
  auto found = std::lower_bound(offered.begin(), offered.end(), current);
  if (found == offered.end() || *found != current) found = offered.insert(found, current);
  std::string reply = "2|" + std::to_string(offered.size()) + "|" + std::to_string(found - offered.begin());
  for (const Pair& pair : offered) reply += "|" + FormatValue(xAxis ? pair.x : pair.y);
  return reply;
}

std::string RangeReply(const Quantity& quantity, double current) {
  return "3|" + FormatValue(quantity.minimum) + "|" + FormatValue(quantity.maximum) + "|" + FormatValue(LEVEL_STEP) +
         "|" + FormatValue(current) + "|";
}

}  // namespace

std::optional<std::string> QueryReply(const CaptureSettings& settings, long n) {
  Pair resolution{settings.resolutionX, settings.resolutionY};
  Pair zoom{settings.zoomX, settings.zoomY};
  switch (n) {
    case 1: return ListReply(OFFERED_RESOLUTIONS, resolution, true);
    case 2: return ListReply(OFFERED_RESOLUTIONS, resolution, false);
    case 3: return ListReply(OFFERED_ZOOMS, zoom, true);
    case 4: return ListReply(OFFERED_ZOOMS, zoom, false);
    case 5: return RangeReply(BRIGHTNESS, settings.brightness);
    case 6: return RangeReply(CONTRAST, settings.contrast);
    default: return std::nullopt;
  }
}

}  // namespace capture
