/*
 * Checks the text drawn for a progress meter and, through the meter hook, how often the console
 * bar redraws while a module moves the meter.
 */
#include "tavo/progress_bar.h"

#include <gtest/gtest.h>

#include "arx/ads.h"

namespace tavo_test {
namespace {

TEST(ProgressBarTest, RendersTheShareDone) {
  // 50 of 200 is 25%; of ten cells that is 2.5, drawn as two.
  arx::ProgressMeter meter{true, "Export", 0, 200, 50};
  EXPECT_EQ(tavo::RenderProgressBar(meter, 10), "Export [##--------]  25%");
  meter.position = 200;
  EXPECT_EQ(tavo::RenderProgressBar(meter, 10), "Export [##########] 100%");
  // With equal limits there is no range to divide by, and the bar counts as full. An empty label
  // leaves no blank in front.
  arx::ProgressMeter empty{true, "", 5, 5, 5};
  EXPECT_EQ(tavo::RenderProgressBar(empty, 4), "[####] 100%");
}

TEST(ProgressBarTest, RedrawsOnlyWhenThePercentageChangesAndEndsTheLine) {
  std::string console;
  tavo::ConsoleProgressBar bar([&console](const std::string& text) { console += text; });
  arx::SetProgressMeterHook([&bar](const arx::ProgressMeter& meter) { bar.Update(meter); });
  acedSetStatusBarProgressMeter("Work", 0, 1000);
  for (int pos = 0; pos <= 1000; ++pos) acedSetStatusBarProgressMeterPos(pos);
  acedRestoreStatusBar();
  // The hook refers to the local bar, so it must be removed before the bar is destroyed.
  arx::SetProgressMeterHook(nullptr);
  // The 1001 positions give 101 different percentages, 0 to 100. The first drawing needs no
  // carriage return, which leaves 100.
  EXPECT_EQ(std::count(console.begin(), console.end(), '\r'), 100);
  EXPECT_EQ(console.substr(0, console.find('\r')), "Work [------------------------------]   0%");
  EXPECT_EQ(console.substr(console.rfind('\r') + 1), "Work [##############################] 100%\n");
}

}  // namespace
}  // namespace tavo_test
