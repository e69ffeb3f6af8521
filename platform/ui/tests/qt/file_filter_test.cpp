// File-dialog filters as the Qt dialog takes them, and whether windows can show.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "file_filter.h"
#include "ui/qt_driver.h"

namespace {

// Runs tables of inputs through the filter and suffix helpers and the window-system check, and
// compares each result with a written-out value. The first two tests are plain conversions without
// shared state. The last one rewrites three environment variables of the whole process, so it
// copies them first and puts them back once its table is done.
TEST(QtFileFilter, FiltersBecomeNamedPatternListsInBothCases) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  const Case cases[] = {
      {"Databases (*.mdb)|*.mdb||", {"Databases (*.mdb *.MDB)"}},
      {"Shape Files|*.shp|All Files (*.*)|*.*||", {"Shape Files (*.shp *.SHP)", "All Files (*.*)"}},
      {"Text (*.txt;*.asc)|*.txt;*.asc||", {"Text (*.txt *.TXT *.asc *.ASC)"}},
      {"|*.dxf||", {"*.dxf *.DXF"}},
      {"Nothing|||", {}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::qt::NameFilters(c.filter), c.expected) << c.filter;
}

TEST(QtFileFilter, TheDefaultExtensionLosesItsWildcardAndDot) {
  EXPECT_EQ(ui::qt::DefaultSuffix("*.mdb"), "mdb");
  EXPECT_EQ(ui::qt::DefaultSuffix(".shp"), "shp");
  EXPECT_EQ(ui::qt::DefaultSuffix("txt"), "txt");
  EXPECT_EQ(ui::qt::DefaultSuffix(""), "");
}

TEST(QtWindowSystem, WindowsNeedTheDisplayTheirPlatformShowsOn) {
  struct Case {
    const char* platform;
    const char* display;
    const char* wayland;
    bool available;
  };
  // Without a named platform either display is enough; a named one needs its own, so "xcb" with
  // just "wayland-0" is unavailable, and "offscreen" needs none.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, false},    {nullptr, ":0", nullptr, true},
      {nullptr, nullptr, "wayland-0", true}, {"offscreen", nullptr, nullptr, true},
      {"xcb", nullptr, "wayland-0", false},  {"xcb", ":0", nullptr, true},
      {"wayland", ":0", nullptr, false},
  };
  const char* names[] = {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  std::vector<std::pair<std::string, std::string>> saved;
  for (const char* name : names) {
    // Copied into strings because a later setenv may invalidate the pointer getenv gave.
    if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
  }
  for (const Case& c : cases) {
    const char* values[] = {c.platform, c.display, c.wayland};
    for (int i = 0; i < 3; ++i) {
      if (values[i]) setenv(names[i], values[i], 1);
      else unsetenv(names[i]);
    }
    const std::string reason = ui::WindowSystemUnavailable();
    EXPECT_EQ(reason.empty(), c.available) << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-");
    if (!c.available) {
      EXPECT_EQ(reason.rfind("no display", 0), 0u) << reason;
    }
  }
  // Clears all three first: a variable that was unset at the start has no entry in `saved` and
  // must end unset.
  for (const char* name : names) unsetenv(name);
  for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
}

}  // namespace
