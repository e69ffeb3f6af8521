// The status-bar progress meter.
#include <algorithm>

#include "arx/ads.h"
#include "arx/host.h"

namespace {

arx::ProgressMeter g_meter;
std::function<void(const arx::ProgressMeter&)> g_hook;

void Changed() {
  if (g_hook) g_hook(g_meter);
}

}  // namespace

namespace arx {
const ProgressMeter& ProgressMeterState() { return g_meter; }
void SetProgressMeterHook(std::function<void(const ProgressMeter&)> hook) { g_hook = std::move(hook); }
}  // namespace arx

int acedSetStatusBarProgressMeter(const char* label, int minPos, int maxPos) {
  if (minPos > maxPos) return -1;
  g_meter = {true, label ? label : "", minPos, maxPos, minPos};
  Changed();
  return 0;
}

int acedSetStatusBarProgressMeterPos(int pos) {
  if (!g_meter.active) return -1;
  g_meter.position = std::clamp(pos, g_meter.minimum, g_meter.maximum);
  Changed();
  return 0;
}

void acedRestoreStatusBar() {
  if (!g_meter.active) return;
  g_meter = {};
  Changed();
}
