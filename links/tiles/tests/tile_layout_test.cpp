// The layout with fixed metrics: a character height of 13 and 312 pixels for
// the 52 letters give an average width of (312 / 26 + 1) / 2 = 6 and a gap of
// 13 / 3 = 4, from which every rectangle below follows.
#include <gtest/gtest.h>

#include "fake_tile_host.h"
#include "tiles/tile_engine.h"

namespace {

class TileLayoutTest : public ::testing::Test {
 protected:
  // The metrics are asserted first, so a change in measuring fails here and not as a long list of
  // wrong rectangles.
  void SetUp() override {
    engine.GetAverageCharSize();
    ASSERT_EQ(engine.charHeight, 13);
    ASSERT_EQ(engine.avgCharWidth, 6);
    ASSERT_EQ(engine.gap, 4);
  }
  // Reads the rectangle the host's control was given, so a tile without a window, such as a row
  // break, cannot be asked for.
  TileRect RectOf(const char* key) { return host.At(engine.Tile(engine.FindTile(key)).controlId).rect; }

  FakeTileHost host;
  CTileEngine engine{host};
};

TEST_F(TileLayoutTest, RowsOfLabelsAndEditsAboveCentredButtons) {
  engine.AddText("name_label", 10, 0, "Name");
  engine.AddEditBox("name", 20);
  engine.AddRowBreak();
  engine.AddText("layer_label", 10, 0, "Layer");
  engine.AddEditBox("layer", 20);
  engine.AddRowBreak();
  engine.AddText("spacer1", 0, 0);
  engine.AddButton("ok", 10, "OK");
  engine.AddText("spacer2", 0, 0);
  engine.AddButton("cancel", 10, "Cancel");
  engine.AddText("spacer3", 0, 0);
  engine.ShowAndSize(true);

  // A label 10 wide is 10 x 6 = 60 pixels, from 4 to 64; the edit starts one gap later at 68 and
  // ends at 68 + 120 = 188. The next row starts a gap below, at 17 + 4 = 21. With empty spacers
  // the bottom row would end at 140, and the missing 48 pixels give each spacer 16.
  struct Case {
    const char* key;
    TileRect rect;
  } cases[] = {
      {"name_label", {4, 4, 64, 17}},
      {"name", {68, 4, 188, 17}},
      {"layer_label", {4, 21, 64, 34}},
      {"layer", {68, 21, 188, 34}},
      // The bottom row is 48 pixels narrower than the rows above: each spacer
      // takes a third, which centres and spaces the buttons.
      {"spacer1", {4, 38, 20, 51}},
      {"ok", {24, 38, 84, 57}},
      {"spacer2", {88, 38, 104, 51}},
      {"cancel", {108, 38, 168, 57}},
      {"spacer3", {172, 38, 188, 51}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RectOf(c.key), c.rect) << c.key;
    EXPECT_TRUE(host.At(engine.Tile(engine.FindTile(c.key)).controlId).visible) << c.key;
  }
  // The extent is the far edge of the tiles plus a gap, 188 + 4, and the dialog adds one more gap
  // to it: 196.
  EXPECT_EQ(engine.extentWidth, 192);
  EXPECT_EQ(engine.extentHeight, 61);
  EXPECT_EQ(host.dialogWidth, 196);
  EXPECT_EQ(host.dialogHeight, 65);
  EXPECT_EQ(engine.minWidth, 196);
  EXPECT_EQ(engine.requestedRows, 65);
  EXPECT_TRUE(host.centred);
  EXPECT_TRUE(host.dialogVisible);
  EXPECT_TRUE(engine.running);
  EXPECT_EQ(g_currentTileEngine, &engine);
}

TEST_F(TileLayoutTest, TwoGroupsSideBySideThenARowOfButtons) {
  engine.BeginGroup(nullptr, nullptr);
  engine.AddText("a", 10, 0, "A");
  engine.AddRowBreak();
  engine.AddText("b", 10, 0, "B");
  engine.EndGroup();
  engine.BeginGroup("frame", "Options");
  engine.AddToggle("tidy", 10, "&Tidy");
  engine.EndGroup();
  engine.AddRowBreak();
  engine.AddButton("ok", 10, "OK");
  engine.ShowAndSize(false);

  // The invisible group adds no margin, so "a" starts at the gap. The frame's right edge is the
  // toggle's 159 plus a gap of 4 and an average width of 6, which makes 169; its bottom is 30 plus
  // two gaps, 38.
  struct Case {
    const char* key;
    TileRect rect;
  } cases[] = {
      {"a", {4, 4, 64, 17}},       {"b", {4, 21, 64, 34}},
      {"frame", {68, 4, 169, 38}},  // an average width inside it, the inner top below the label
      {"tidy", {74, 17, 159, 30}},  // 25 + 10 x 6
      {"ok", {4, 59, 64, 78}},      // below the taller of the two groups
  };
  for (const Case& c : cases) EXPECT_EQ(RectOf(c.key), c.rect) << c.key;
  EXPECT_EQ(host.dialogWidth, 177);  // the wider row
  EXPECT_EQ(host.dialogHeight, 86);
  EXPECT_FALSE(host.centred);
}

TEST_F(TileLayoutTest, AStretchableTileIsNeverMadeNarrower) {
  engine.AddEditBox("wide", 50);
  engine.AddRowBreak();
  engine.AddText("long", 40, 0, "Long");
  // Set by hand for a text that has a width; the spacers of width 0 stretch without it.
  engine.Tile(engine.FindTile("long")).stretch = true;
  engine.AddText("spacer", 0, 0);
  engine.ShowAndSize(false);
  // The row is 56 pixels short; its equal share (296 / 2) is below the long
  // text's width, so the text keeps its width and the spacer takes it all.
  EXPECT_EQ(RectOf("long"), (TileRect{4, 21, 244, 34}));
  EXPECT_EQ(RectOf("spacer"), (TileRect{248, 21, 304, 34}));
}

TEST_F(TileLayoutTest, ARowWiderThanTheSharesKeepsEveryWidth) {
  engine.AddText("left", 20, 0, "Left");
  engine.AddText("right", 30, 0, "Right");
  // This row is the widest, so there is nothing to share out. An equal share would be (120 + 180)
  // / 2 = 150; widening "left" to that beside a "right" that keeps its 180 would push the row past
  // 308.
  engine.Tile(0).stretch = engine.Tile(1).stretch = true;
  engine.ShowAndSize(false);
  EXPECT_EQ(RectOf("left"), (TileRect{4, 4, 124, 17}));
  EXPECT_EQ(RectOf("right"), (TileRect{128, 4, 308, 17}));
  EXPECT_EQ(host.At(engine.Tile(1).controlId).moves, 1);  // placed once, never moved again
}

TEST_F(TileLayoutTest, AStrayGroupEndStartsAColumnToTheRight) {
  engine.AddText("a", 10, 0, "A");
  engine.AddRowBreak();
  engine.AddText("below", 10, 0, "Below");
  // With no group open, the end closes the column so far: the next tile goes back to the top, one
  // gap right of the widest tile, at 64 + 4 = 68.
  engine.EndGroup();
  engine.AddText("b", 10, 0, "B");
  engine.ShowAndSize(false);
  EXPECT_EQ(RectOf("below"), (TileRect{4, 21, 64, 34}));
  EXPECT_EQ(RectOf("b"), (TileRect{68, 4, 128, 17}));
  EXPECT_EQ(engine.extentWidth, 132);
  EXPECT_EQ(engine.extentHeight, 38);
}

TEST_F(TileLayoutTest, AGroupWithoutItsEndClosesAtTheLastTile) {
  engine.BeginGroup("frame", "Frame");
  engine.AddText("a", 10, 0, "A");
  engine.ShowAndSize(false);
  EXPECT_EQ(RectOf("a"), (TileRect{10, 17, 70, 30}));
  // The missing end still leaves the full margin round the text: 70 + 4 + 6 = 80 on the right and
  // 30 + 4 + 4 = 38 at the bottom.
  EXPECT_EQ(RectOf("frame"), (TileRect{4, 4, 80, 38}));
  EXPECT_EQ(engine.extentWidth, 84);
  EXPECT_EQ(engine.extentHeight, 42);
}

TEST_F(TileLayoutTest, NoTilesLeaveTheExtentAtTheGap) {
  engine.ShowAndSize(false);
  EXPECT_EQ(engine.extentWidth, 4);
  EXPECT_EQ(engine.extentHeight, 4);
  // The starting gap plus the closing one, so even an empty dialog gets a size above zero.
  EXPECT_EQ(host.dialogWidth, 8);
  EXPECT_EQ(host.dialogHeight, 8);
}

TEST_F(TileLayoutTest, ARequestedSizeIsKeptAndTheFitHappensOnce) {
  engine.AddText("a", 10, 0, "A");
  engine.SetRequestedSize(40, 10);
  engine.ShowAndSize(false);
  EXPECT_EQ(host.dialogWidth, 0);  // not fitted
  // A size of zero asks for the fit again: 4 + 60 + 4 + 4 = 72.
  engine.SetRequestedSize(0, 0);
  engine.ShowAndSize(false);
  EXPECT_EQ(host.dialogWidth, 72);
  // Cleared so that a second fit would show; the size has to stay 0.
  host.dialogWidth = 0;
  engine.ShowAndSize(false);
  EXPECT_EQ(host.dialogWidth, 0);
}

TEST_F(TileLayoutTest, WideSpacingAndAFontWithoutHeight) {
  engine.compactSpacing = false;
  engine.GetAverageCharSize();
  EXPECT_EQ(engine.gap, 8);
  host.fontHeight = 0;
  // Both measures would come out as 0, since (0 / 26 + 1) / 2 is 0 in whole numbers, and are
  // raised to 1 so that tiles keep a size.
  host.letterWidth = 0;
  engine.GetAverageCharSize();
  EXPECT_EQ(engine.charHeight, 1);
  EXPECT_EQ(engine.avgCharWidth, 1);
}

TEST_F(TileLayoutTest, ResizingMovesAndGrowsTilesByTheirShares) {
  engine.AddEditBox("name", 20);
  engine.AddButton("ok", 10, "OK");
  engine.ShowAndSize(false);
  ASSERT_EQ(engine.lastWidth, 196);  // 4 + 120 + 4 + 60 + 4 + 4
  TileRecord& name = engine.Tile(0);
  name.growFactorX = 1;
  name.growFactorY = 0.5;
  engine.Tile(1).moveFactorX = 1;
  engine.Tile(1).moveFactorY = 0.25;
  // The dialog grows by 20 and 10. "name" takes all of the width and half of the height, 124 + 20
  // and 17 + 5; "ok" moves right by 20 and down by a quarter of 10, where 2.5 counts as 2.
  engine.ResizeTiles(216, engine.lastHeight + 10);
  EXPECT_EQ(RectOf("name"), (TileRect{4, 4, 144, 22}));
  EXPECT_EQ(RectOf("ok"), (TileRect{148, 6, 208, 25}));
  // lastHeight now holds the enlarged height, so this undoes the first step. The shrinking 2.5
  // must count as 2 as well, or "ok" would not return to 4.
  engine.ResizeTiles(196, engine.lastHeight - 10);  // and back
  EXPECT_EQ(RectOf("name"), (TileRect{4, 4, 124, 17}));
  EXPECT_EQ(RectOf("ok"), (TileRect{128, 4, 188, 23}));
}

}  // namespace
