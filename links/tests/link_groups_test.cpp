#include <gtest/gtest.h>

#include "../src/link_entities.h"

namespace {

TEST(LinkGroupKeyTest, SplitsAtTheFirstTwoBars) {
  struct Case {
    const char* key;
    const char* templatePath;
    const char* output;
    const char* feature;
  } cases[] = {
      {"/A/T.MDB|/A/O.MDB|TREE", "/A/T.MDB", "/A/O.MDB", "TREE"},
      {"T|O|F|G", "T", "O", "F|G"},
      {"T|O", "T", "O", ""},
      {"||", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const LinkPaths paths = SplitLinkGroupKey(c.key);
    EXPECT_EQ(paths.templatePath, c.templatePath);
    EXPECT_EQ(paths.outputDatabase, c.output);
    EXPECT_EQ(paths.feature, c.feature);
  }
  EXPECT_EQ(LinkGroupKey({"/a/t.mdb", "/a/O.mdb", "tree"}), "/A/T.MDB|/A/O.MDB|TREE");
}

}  // namespace
