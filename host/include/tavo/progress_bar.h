// The host's progress meter as a bar on the console:
//   Exporting [##########----------]  50%
// redrawn in place whenever the percentage changes, ended by a line break
// when the meter is put away.
#pragma once

#include <functional>
#include <string>

#include "arx/host.h"

namespace tavo {

std::string RenderProgressBar(const arx::ProgressMeter& meter, int width);

class ConsoleProgressBar {
 public:
  // `write` puts text on the console without a line end of its own.
  explicit ConsoleProgressBar(std::function<void(const std::string&)> write);
  void Update(const arx::ProgressMeter& meter);

 private:
  std::function<void(const std::string&)> write_;
  bool shown_ = false;
  int lastPercent_ = -1;
};

}  // namespace tavo
