/*
 * Turns argument lists into HostOptions with ParseOptions and compares the fields, or the exact
 * error text when the arguments are refused; the usage text is searched for the names a user has
 * to know.
 */
#include "tavo/options.h"

#include <gtest/gtest.h>

namespace tavo_test {
namespace {

TEST(OptionsTest, ReadsEveryOption) {
  tavo::HostOptions options;
  std::string error;
  ASSERT_TRUE(tavo::ParseOptions({"site.dxf", "--load", "a.arx", "--load", "b.arx", "--script", "run.lsp", "--ui",
                                  "script:session.txt", "--save", "out.dxf"},
                                 options, &error))
      << error;
  EXPECT_EQ(options.drawing, "site.dxf");
  // --load may be repeated, and the modules keep the order of the command line.
  EXPECT_EQ(options.modules, (std::vector<std::string>{"a.arx", "b.arx"}));
  EXPECT_EQ(options.script, "run.lsp");
  EXPECT_EQ(options.ui, "script:session.txt");
  EXPECT_EQ(options.saveAs, "out.dxf");
  // Parsing into the same object again must clear the earlier values, not add to them.
  ASSERT_TRUE(tavo::ParseOptions({}, options, &error));
  EXPECT_TRUE(options.drawing.empty());
  EXPECT_TRUE(options.modules.empty());
}

TEST(OptionsTest, TheHelpSaysHowTheFormsLibrariesAreChosen) {
  const std::string usage = tavo::UsageText();
  for (const char* part : {"formsx00.dll", "formsx97.dll", "[HKEY_CLASSES_ROOT\\.mdb\\Access.Application.9]",
                           "@=sz:Access.Application.8", "$GEOATT_REGISTRY_FILE", "registry.reg"}) {
    EXPECT_NE(usage.find(part), std::string::npos) << part;
  }
}

TEST(OptionsTest, RefusesWhatDoesNotFit) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // An empty value counts as a missing one, and "script:" without a file is refused like an
  // unknown kind. For two drawings the error names the second.
  const Case cases[] = {
      {{"--load"}, "--load needs a value"},
      {{"--script", ""}, "--script needs a value"},
      {{"--ui", "gtk"}, "--ui takes script:FILE or qt, not gtk"},
      {{"--ui", "script:"}, "--ui takes script:FILE or qt, not script:"},
      {{"--verbose"}, "unknown option --verbose"},
      {{"a.dxf", "b.dxf"}, "only one drawing can be opened: b.dxf"},
  };
  for (const Case& c : cases) {
    tavo::HostOptions options;
    std::string error;
    EXPECT_FALSE(tavo::ParseOptions(c.args, options, &error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace tavo_test
