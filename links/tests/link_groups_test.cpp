/*
 * Checks that AddToLinkGroup files entities under an upper-cased key of template, output and
 * feature, so that links differing only in case share one group, which keeps the first link's
 * spelling and its members in order of arrival.
 */
#include <gtest/gtest.h>

#include "links/link_groups.h"
#include "../src/link_entities.h"

namespace {

TEST(LinkGroupsTest, LinksThatDifferOnlyInCaseShareTheGroupOfTheFirst) {
  std::vector<AuditLinkGroup> groups;
  AddToLinkGroup(groups, "/a/Template.mdb", "/a/Out.mdb", "tree", {1, 1});
  AddToLinkGroup(groups, "/A/TEMPLATE.MDB", "/a/out.mdb", "TREE", {2, 1});
  AddToLinkGroup(groups, "/a/Template.mdb", "/a/Out.mdb", "BUSH", {3, 1});
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].key, "/A/TEMPLATE.MDB|/A/OUT.MDB|TREE");
  EXPECT_EQ(groups[0].templatePath, "/a/Template.mdb") << "the file name keeps its case";
  EXPECT_EQ(groups[0].members, (std::vector<EntityName>{{1, 1}, {2, 1}}));
  EXPECT_EQ(groups[1].feature, "BUSH");
}

}  // namespace
