/*
 * Draws a progress meter as a single console line that is rewritten in place through the supplied
 * write function. The last percentage shown is remembered, so updates that would not change it
 * write nothing.
 */
#include "tavo/progress_bar.h"

#include <cstdio>

namespace tavo {

namespace {

constexpr int BAR_WIDTH = 30;

int Percent(const arx::ProgressMeter& meter) {
  long span = static_cast<long>(meter.maximum) - meter.minimum;
  // An empty range counts as finished, which also avoids a division by zero.
  if (span <= 0) return 100;
  return static_cast<int>((static_cast<long>(meter.position) - meter.minimum) * 100 / span);
}

}  // namespace

std::string RenderProgressBar(const arx::ProgressMeter& meter, int width) {
  int percent = Percent(meter);
  // Rounds down: at width 30, 50 percent fills 15 columns and 99 percent fills 29.
  int filled = percent * width / 100;
  char number[8];
  std::snprintf(number, sizeof number, "%3d%%", percent);
  std::string bar = meter.label.empty() ? "" : meter.label + " ";
  return bar + "[" + std::string(filled, '#') + std::string(width - filled, '-') + "] " + number;
}

ConsoleProgressBar::ConsoleProgressBar(std::function<void(const std::string&)> write) : write_(std::move(write)) {}

void ConsoleProgressBar::Update(const arx::ProgressMeter& meter) {
  if (!meter.active) {
    // Ends the bar's line once, so later output does not overwrite it.
    if (shown_) write_("\n");
    shown_ = false;
    lastPercent_ = -1;
    return;
  }
  int percent = Percent(meter);
  if (shown_ && percent == lastPercent_) return;
  write_((shown_ ? "\r" : "") + RenderProgressBar(meter, BAR_WIDTH));
  shown_ = true;
  lastPercent_ = percent;
}

}  // namespace tavo
