/*
 * Draws polylines, picks at a point through PickPolygonAtPoint and checks which entity ends up in
 * g_lispEnameResult. Answers to the cycling prompt are queued in input_ beforehand, and the
 * prompts recorded there show how many candidates were offered. Cases with several candidates need
 * an answer for each prompt, because an exhausted queue counts as a cancel. The pixel conversions
 * behind the pick box are checked on their own first.
 */
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/geometry/polygon_pick.h"
#include "geometry_fixture.h"

namespace {

const std::string CYCLE_PROMPT = "\nPress N for next selection or Enter to accept current: ";

// Corners run counterclockwise and the first is not repeated, so closing the square is left to the
// polyline's flag.
std::vector<Vertex> Square(double low, double high) { return {{low, low}, {high, low}, {high, high}, {low, high}}; }

class PolygonPick : public DrawingFixture {
 protected:
  void SetUp() override {
    DrawingFixture::SetUp();
    arx::SetInputSource(&input_);
    // The result is a global that outlives a test, so a name left by an earlier pick must not be
    // matched here.
    acdbNameClear(g_lispEnameResult);
  }

  // Picks at (x, y) and says which of `names` was chosen ("" for none, "cancel").
  std::string Pick(double x, double y, const std::vector<std::pair<std::string, const long*>>& names) {
    ads_point at = {x, y, 0.0};
    // The count is compared across the pick alone, so the drawing's own entities do not disturb
    // it.
    long before = arx::LiveAllocationCount();
    int status = PickPolygonAtPoint(at);
    EXPECT_EQ(arx::LiveAllocationCount(), before) << "every list and buffer is released";
    if (status == RTCAN) return "cancel";
    EXPECT_EQ(status, RTNORM);
    for (const auto& [name, entity] : names)
      if (g_lispEnameResult[0] == entity[0] && g_lispEnameResult[1] == entity[1]) return name;
    // The pick succeeded but chose an entity outside the table, which makes the caller's
    // comparison fail with a visible mark.
    return "?";
  }

  static void SetAperture(int pixels) {
    resbuf aperture{};
    aperture.restype = RTSHORT;
    aperture.resval.rint = static_cast<short>(pixels);
    ASSERT_EQ(acedSetVar("APERTURE", &aperture), RTNORM);
  }

  // Prompts add up over several picks until input_ is replaced, so tests that count per pick start
  // with a new queue.
  size_t CyclePrompts() const {
    size_t count = 0;
    for (const auto& prompt : input_.Prompts()) count += prompt == CYCLE_PROMPT;
    return count;
  }

  arx::QueuedInput input_;
};

TEST_F(PolygonPick, PixelsBecomeDrawingUnitsOfTheView) {
  arx::View view;
  view.height = 50.0;
  view.pixelHeight = 500;
  view.pixelWidth = 800;
  arx::SetDocumentView(document_, view);
  // 50 units over 500 pixels make 0.1 units a pixel, so 10 pixels are 1 unit.
  EXPECT_DOUBLE_EQ(PixelsToDrawingUnits(10), 1.0);
  EXPECT_DOUBLE_EQ(PixelsToDrawingUnits(0), 0.0);
  ads_point corner;
  PixelToUcsPoint(0, 0, corner);
  // At 0.1 units a pixel the view is 80 wide and 50 high around the origin, which puts pixel (0,
  // 0) at the upper left, (-40, 25).
  EXPECT_DOUBLE_EQ(corner[0], -40.0);
  EXPECT_DOUBLE_EQ(corner[1], 25.0);
  ads_point origin = {100, 0, 0}, xAxis = {1, 0, 0}, yAxis = {0, 1, 0};
  arx::SetUcs(origin, xAxis, yAxis);
  PixelToUcsPoint(0, 0, corner);
  // With the origin moved to x = 100, the same corner lies at -40 - 100 = -140. Lengths do not
  // change, as the axes keep their unit size.
  EXPECT_DOUBLE_EQ(corner[0], -140.0) << "the point is given in the user coordinate system";
  EXPECT_DOUBLE_EQ(PixelsToDrawingUnits(10), 1.0);
}

TEST_F(PolygonPick, NestedPolygonsAreOfferedInTurn) {
  ads_name outer, inner;
  MakeLightweight(Square(0, 10), POLYLINE_CLOSED, outer);
  MakeHeavy({{2, 2}, {8, 2}, {8, 8}, {2, 8}}, POLYLINE_CLOSED, inner);
  std::vector<std::pair<std::string, const long*>> names = {{"outer", outer}, {"inner", inner}};
  // The expected prompts are one more than the answers that moved on. With "n", "x", "" the offers
  // are outer, inner and outer again, and the third prompt accepts.
  struct Case {
    std::vector<std::string> answers;  // "<esc>" cancels
    std::string chosen;
    size_t prompts;
  } cases[] = {
      {{""}, "outer", 1},
      {{"N", ""}, "inner", 2},
      {{"n", "x", ""}, "outer", 3},  // any answer moves on, after the last back to the first
      {{"N", "<esc>"}, "cancel", 2},
      {{}, "cancel", 1},  // no answer left is a cancel too
  };
  for (const Case& c : cases) {
    // A new queue drops both unused answers and recorded prompts, so each case counts from zero.
    input_ = arx::QueuedInput();
    for (const auto& answer : c.answers) answer == "<esc>" ? input_.PushCancel() : input_.Push(answer);
    EXPECT_EQ(Pick(5, 5, names), c.chosen);
    EXPECT_EQ(CyclePrompts(), c.prompts);
  }
}

TEST_F(PolygonPick, OneCandidateIsTakenWithoutAsking) {
  ads_name outer, inner;
  MakeLightweight(Square(0, 20), POLYLINE_CLOSED, outer);
  MakeLightweight(Square(5, 15), POLYLINE_CLOSED, inner);
  std::vector<std::pair<std::string, const long*>> names = {{"outer", outer}, {"inner", inner}};
  // x = 2.5 lies between the outer edge at 0 and the inner one at 5, so the point is inside the
  // outer square alone.
  EXPECT_EQ(Pick(2.5, 10, names), "outer");
  EXPECT_EQ(Pick(50, 50, names), "cancel") << "no polygon around the point";
  EXPECT_EQ(CyclePrompts(), 0u);
}

TEST_F(PolygonPick, WhatCountsAsAClosedPolygon) {
  SetAperture(0);  // no pick box: only the inside test finds candidates
  ads_name open, nearlyClosed, spatial, ringOfArcs, heavyArcs;
  // Open, its ends 10 apart: no polygon.
  MakeLightweight({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, open);
  // Open, but its ends meet within 1e-7.
  MakeLightweight({{20, 0}, {30, 0}, {30, 10}, {20, 10}, {20, 5e-8}}, 0, nearlyClosed);
  // Closed but 3D: never tested for the inside.
  MakeHeavy({{40, 0, 1}, {50, 0, 2}, {50, 10, 3}, {40, 10, 4}}, POLYLINE_CLOSED | POLYLINE_3D, spatial);
  // A circle of three arcs (a half and two quarters) around (65, 0); the
  // closing arc bounds the upper left quarter.
  const double quarter = std::tan(std::numbers::pi / 8);
  // A bulge is the tangent of a quarter of the arc's angle: 1 for a half circle, tan(pi / 8) for a
  // quarter. Positive bulges run counterclockwise, so the first arc goes from (60, 0) through (65,
  // -5) to (70, 0), and the other two close the upper half.
  MakeLightweight({{60, 0, 0, 1}, {70, 0, 0, quarter}, {65, 5, 0, quarter}}, POLYLINE_CLOSED, ringOfArcs);
  MakeHeavy({{80, 0, 0, 1}, {90, 0, 0, quarter}, {85, 5, 0, quarter}}, POLYLINE_CLOSED, heavyArcs);
  std::vector<std::pair<std::string, const long*>> names = {{"open", open},
                                                            {"nearlyClosed", nearlyClosed},
                                                            {"spatial", spatial},
                                                            {"ringOfArcs", ringOfArcs},
                                                            {"heavyArcs", heavyArcs}};
  EXPECT_EQ(Pick(5, 5, names), "cancel");
  EXPECT_EQ(Pick(25, 5, names), "nearlyClosed");
  EXPECT_EQ(Pick(45, 5, names), "cancel");
  // The point lies below the straight line from (60, 0) to (70, 0), so a test on the bare vertices
  // would miss it.
  EXPECT_EQ(Pick(65, -4.5, names), "ringOfArcs");
  // Measured from the centre this is (3, 2.5). It lies beyond the chord of the first quarter, as 3
  // + 2.5 exceeds 5, but is about 3.9 from the centre and so within the radius of 5.
  EXPECT_EQ(Pick(68, 2.5, names), "ringOfArcs");
  EXPECT_EQ(Pick(62, 3, names), "ringOfArcs") << "beyond the chord of the closing arc";
  EXPECT_EQ(Pick(82, 3, names), "heavyArcs");
  // (4, 4) from the centre is about 5.66 away, more than the radius of 5.
  EXPECT_EQ(Pick(69, 4, names), "cancel") << "outside the circle, though inside its bounding box";
}

TEST_F(PolygonPick, PolylinesThroughThePickBoxFollowThePolygonsAround) {
  // 0.1 drawing units a pixel; APERTURE 10 pixels gives a half size of 1.
  ads_name around, edge, spatial;
  MakeLightweight(Square(0, 10), POLYLINE_CLOSED, around);
  // The open line passes 0.5 above the picked point, within the half size of 1, and can be found
  // by the box alone.
  MakeLightweight({{4, 5.5}, {6, 5.5}}, 0, edge);
  MakeHeavy({{5, 0, 1}, {5, 20, 1}}, POLYLINE_3D, spatial);
  std::vector<std::pair<std::string, const long*>> names = {{"around", around}, {"edge", edge}, {"spatial", spatial}};

  input_.Push("N");
  input_.Push("");
  EXPECT_EQ(Pick(5, 5, names), "edge") << "the polygon around comes first, then the open line in the box";
  input_ = arx::QueuedInput();
  input_.Push("N");
  input_.Push("N");
  input_.Push("");
  EXPECT_EQ(Pick(5, 5, names), "spatial") << "a 3D polyline in the box is a candidate too";
  // Three candidates and three answers of N lead back to the first, which a second offer of the
  // square would prevent.
  input_ = arx::QueuedInput();
  input_.Push("N");
  input_.Push("N");
  input_.Push("N");
  input_.Push("");
  EXPECT_EQ(Pick(5, 5, names), "around") << "the polygon was offered once, not again for the box";

  // Just outside the square, with its edge in the pick box.
  EXPECT_EQ(Pick(10.5, 5, names), "around");
  // x = 10.5 is 0.5 outside the edge at 10, so the box of half size 1 reached it. With a zero
  // aperture just the inside test is left, and that fails here.
  SetAperture(0);
  EXPECT_EQ(Pick(10.5, 5, names), "cancel") << "no pick box without an aperture";
}

TEST_F(PolygonPick, PolygonsOnHiddenLayersAreNotSeen) {
  ads_name outer, inner;
  MakeLightweight(Square(0, 10), POLYLINE_CLOSED, outer);
  MakeLightweight(Square(2, 8), POLYLINE_CLOSED, inner, 0.0, "HIDDEN");
  SetLayer("HIDDEN", false, 1);
  std::vector<std::pair<std::string, const long*>> names = {{"outer", outer}, {"inner", inner}};
  // No answer is queued, so if the frozen square were a second candidate, the pick would ask and
  // end as a cancel.
  EXPECT_EQ(Pick(5, 5, names), "outer");
  EXPECT_EQ(CyclePrompts(), 0u);
}

}  // namespace
