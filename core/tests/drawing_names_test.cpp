/*
 * Checks the rules for object names and the creation of layers. The name check runs on plain
 * strings, while the layer tests need the fresh document that HostFixture makes for each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "arx/dbobjects.h"
#include "core/drawing_names.h"
#include "host_fixture.h"

namespace {

TEST(IsValidObjectName, AcceptsOnlyTheNameCharacters) {
  struct Case {
    std::string name;
    int valid;
  };
  // The limit of 63 characters applies after the outer blanks are dropped, so a 65-character text
  // with a blank at each end passes. The last case gives its length explicitly so that the zero
  // byte is part of the name.
  const Case cases[] = {
      {"road", 1},
      {"ROAD_2005", 1},
      {"MAIN ST", 1},
      {"  trees  ", 1},
      {"PIPE(1):A#$", 1},
      {"A-B", 1},
      {std::string(63, 'n'), 1},
      {std::string(64, 'n'), 0},
      {" " + std::string(63, 'n') + " ", 1},
      {"", 0},
      {"    ", 0},
      {"ROAD.1", 0},
      {"A/B", 0},
      {"A*B", 0},
      {"A,B", 0},
      {"A\tB", 0},
      {"Straße", 0},
      {std::string("A\0B", 3), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidObjectName(c.name), c.valid) << c.name;
  std::string name = " keep me ";
  IsValidObjectName(name);
  EXPECT_EQ(name, " keep me ");
}

class CreateLayerTest : public HostFixture {};

TEST_F(CreateLayerTest, AddsANewLayerAndRefusesDuplicatesAndBadNames) {
  struct Case {
    const char* name;
    int status;
  };
  // The order matters: "trees" is a duplicate only because "TREES" was added just before.
  const Case cases[] = {
      {"TREES", Acad::eOk},       {"trees", Acad::eDuplicateKey},  // layer names compare without case
      {"0", Acad::eDuplicateKey}, {"", Acad::eInvalidInput},      {"A|B", Acad::eInvalidInput},
  };
  for (const Case& c : cases) EXPECT_EQ(CreateLayer(c.name), c.status) << c.name;
  resbuf* layer = acdbTblSearch("LAYER", "TREES", 0);
  ASSERT_NE(layer, nullptr);
  acutRelRb(layer);
  EXPECT_EQ(acdbTblSearch("LAYER", "A|B", 0), nullptr);
}

}  // namespace
