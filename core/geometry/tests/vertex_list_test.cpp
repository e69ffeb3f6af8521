/*
 * Checks vertex lists from their construction out of drawing polylines to the geometry computed on
 * them. The fixture tests create entities and read them back with BuildVertexList; the others
 * start from literal vertices through MakeVertexList. Densifying replaces arcs by chord points and
 * may then thin the list, and the area and inside tests run on such straight-sided lists. Edits
 * happen in place and keep the head, so a test holds one pointer throughout and releases it with
 * FreeVertexList. LinksAreConsistent is checked after edits because both directions of the list
 * must stay in step.
 */
#include <cmath>
#include <limits>
#include <numbers>

#include "geometry_fixture.h"

namespace {

class VertexLists : public DrawingFixture {};

TEST_F(VertexLists, LightweightPolylineTakesItsElevationAndEachPointsBulge) {
  // NaN marks the case without an elevation, which leaves 0.0 free to be a real one. The vertices
  // must then come out with z = 0, not NaN.
  const double NO_ELEVATION = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double elevation;
    double expectedZ;
  } cases[] = {{5.0, 5.0}, {NO_ELEVATION, 0.0}};
  for (const Case& c : cases) {
    ads_name entity;
    MakeLightweight({{0, 0, 0, 0.5}, {10, 0}, {10, 10, 0, -1}}, 0, entity, c.elevation);
    // Counted after the entity exists, so the difference covers only what building and freeing the
    // list allocate.
    long before = arx::LiveAllocationCount();
    VertexNode* list = BuildVertexList(entity, VERTEX_LIST_LIGHTWEIGHT);
    auto v = VerticesOf(list);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_TRUE(LinksAreConsistent(list));
    EXPECT_EQ(LastVertex(list)->next, nullptr);
    for (const Vertex& vertex : v) EXPECT_EQ(vertex.z, c.expectedZ);
    EXPECT_EQ(v[0].bulge, 0.5);
    EXPECT_EQ(v[1].bulge, 0.0);
    EXPECT_EQ(v[2].bulge, -1.0);
    EXPECT_EQ(v[2].x, 10.0);
    EXPECT_EQ(v[2].y, 10.0);
    FreeVertexList(list);
    EXPECT_EQ(arx::LiveAllocationCount(), before) << "the list and the entity data are released";
  }
}

TEST_F(VertexLists, OldStylePolylineReadsItsVertexEntitiesUpToTheSequenceEnd) {
  // The order of creation matters: the two polylines stand next to each other, and the LINE comes
  // last in the drawing. A walk that ran past the end of the first polyline would collect 3 + 2 =
  // 5 vertices.
  ads_name flat, spatial, line;
  MakeHeavy({{0, 0, 2, 1}, {4, 0, 2}, {4, 3, 2}}, POLYLINE_CLOSED, flat);
  MakeHeavy({{1, 1, 1}, {2, 2, 5}}, POLYLINE_3D, spatial);
  GroupList after("LINE");
  after.Point(10, 0, 0).Point(11, 1, 1);
  ASSERT_EQ(after.Make(), RTNORM);
  acdbEntLast(line);

  VertexNode* list = BuildVertexList(flat, VERTEX_LIST_VERTEX_ENTITIES);
  auto v = VerticesOf(list);
  ASSERT_EQ(v.size(), 3u) << "the walk stops at the SEQEND, before the next polyline";
  EXPECT_EQ(v[0].bulge, 1.0);
  EXPECT_EQ(v[2].x, 4.0);
  EXPECT_EQ(v[2].y, 3.0);
  EXPECT_EQ(v[2].z, 2.0);
  EXPECT_TRUE(LinksAreConsistent(list));
  FreeVertexList(list);

  // Here each vertex brings its own z, 1 and 5, whereas the vertices of the flat polyline share
  // one height.
  list = BuildVertexList(spatial, VERTEX_LIST_VERTEX_ENTITIES);
  v = VerticesOf(list);
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].z, 1.0);
  EXPECT_EQ(v[1].z, 5.0);
  FreeVertexList(list);

  // The walk begins at the entity after the one passed in. Nothing follows the LINE, so the result
  // is null, not an empty list object.
  EXPECT_EQ(BuildVertexList(line, VERTEX_LIST_VERTEX_ENTITIES), nullptr) << "no VERTEX follows the last entity";
}

TEST(VertexListEdits, InsertAndRemoveKeepBothNeighboursLinked) {
  VertexNode* list = MakeVertexList({{0, 0}, {2, 0}});
  InsertVertexAfter(list, 1, 0, 0, 0);
  EXPECT_TRUE(LinksAreConsistent(list));
  ASSERT_EQ(VerticesOf(list).size(), 3u);
  EXPECT_EQ(list->next->x, 1.0);
  RemoveVertex(list->next);
  EXPECT_TRUE(LinksAreConsistent(list));
  EXPECT_EQ(list->next->x, 2.0);
  // Removing the last vertex covers the case without a successor: its predecessor must end the
  // list. The head stays in place throughout, so the pointer held here remains valid.
  RemoveVertex(LastVertex(list));
  EXPECT_EQ(list->next, nullptr);
  FreeVertexList(list);
  FreeVertexList(nullptr);
}

// ---- densification -------------------------------------------------------------------

constexpr double NO_THINNING = 0.0;

// One arc segment with its expected circle. The bulge is the tangent of a quarter of the included
// angle, positive for counter-clockwise: 1 gives 4 * atan(1) = pi, a half circle, and tan(pi / 8)
// gives a quarter circle.
struct ArcCase {
  const char* name;
  Vertex from;
  Vertex to;
  double centre[2];
  double radius;
  int clockwise;  // the side the points run, seen from the centre
};

class Densify : public ::testing::TestWithParam<ArcCase> {};

TEST_P(Densify, ChordPointsLieOnTheArcInOrder) {
  const ArcCase& c = GetParam();
  VertexNode* list = MakeVertexList({c.from, c.to});
  ASSERT_EQ(DensifyBulges(list, NO_THINNING), 1);
  auto v = VerticesOf(list);
  EXPECT_TRUE(LinksAreConsistent(list));
  // 290 chord points and the two end vertices make 292; one more chord point makes 293.
  ASSERT_GE(v.size(), 292u);
  EXPECT_LE(v.size(), 293u) << "290 or 291 chord points, as the accumulated step rounds";
  EXPECT_EQ(v.front().x, c.from.x);
  EXPECT_EQ(v.back().x, c.to.x);
  double previous = std::atan2(v[0].y - c.centre[1], v[0].x - c.centre[0]);
  double turned = 0.0;
  for (size_t i = 0; i < v.size(); ++i) {
    EXPECT_NEAR(std::hypot(v[i].x - c.centre[0], v[i].y - c.centre[1]), c.radius, 1e-9) << i;
    EXPECT_EQ(v[i].bulge, 0.0);
    // 290 points between the ends divide the arc into 291 equal steps, so z grows by 1/291 of the
    // rise per vertex. With a 291st chord point the end vertex has index 292, where t would exceed
    // 1; that is why the last vertex is left out of the z check.
    double t = static_cast<double>(i) / 291.0;
    if (i + 1 < v.size()) {
      EXPECT_NEAR(v[i].z, c.from.z + t * (c.to.z - c.from.z), 1e-9) << i;
    }
    double angle = std::atan2(v[i].y - c.centre[1], v[i].x - c.centre[0]);
    // Brings the difference into the range -pi to pi, so the jump of atan2 does not count as a
    // turn: from 3.1 to -3.1 is -6.2, which becomes about 0.083.
    double delta = std::remainder(angle - previous, 2 * std::numbers::pi);
    // The first point is compared with itself and has a delta of 0, which would fail the check for
    // clockwise arcs.
    if (i > 0) {
      EXPECT_EQ(delta < 0, c.clockwise == 1) << "point " << i << " runs the wrong way";
    }
    turned += delta;
    previous = angle;
  }
  double bulge = c.from.bulge;
  // The summed angle tells an arc from its complement, which shares both end points and the
  // circle: a bulge of tan(3 * pi / 8) must turn through 3/2 pi, not pi / 2.
  EXPECT_NEAR(std::fabs(turned), 4 * std::atan(std::fabs(bulge)), 1e-9);
  FreeVertexList(list);
}

// Centres and radii follow from the end points. ThreeQuarterCircle runs from (10, 0) over (0, 10)
// and (-10, 0) to (0, -10), 270 degrees around the origin; its clockwise partner is the same arc
// run from the other end with the sign changed.
INSTANTIATE_TEST_SUITE_P(
    Arcs, Densify,
    ::testing::Values(
        // A half circle: the centre is the chord's midpoint.
        ArcCase{"HalfCircleCounterClockwise", {0, 0, 0, 1}, {10, 0}, {5, 0}, 5, 0},
        // The mirror arc of the same chord.
        ArcCase{"HalfCircleClockwise", {0, 0, 0, -1}, {10, 0}, {5, 0}, 5, 1},
        // A quarter circle around the origin, rising in z.
        ArcCase{"QuarterCircleRising", {10, 0, 0, std::tan(std::numbers::pi / 8)}, {0, 10, 6}, {0, 0}, 10, 0},
        // More than half a circle: the centre lies on the far side of the chord.
        ArcCase{"ThreeQuarterCircle", {10, 0, 0, std::tan(3 * std::numbers::pi / 8)}, {0, -10}, {0, 0}, 10, 0},
        ArcCase{
            "ThreeQuarterCircleClockwise", {0, -10, 0, -std::tan(3 * std::numbers::pi / 8)}, {10, 0}, {0, 0}, 10, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DensifyBulges, NegativeBulgeGivesTheMirrorOfThePositiveArc) {
  VertexNode* up = MakeVertexList({{0, 0, 0, 0.4}, {10, 0}});
  VertexNode* down = MakeVertexList({{0, 0, 0, -0.4}, {10, 0}});
  DensifyBulges(up, NO_THINNING);
  DensifyBulges(down, NO_THINNING);
  auto a = VerticesOf(up), b = VerticesOf(down);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 1e-9);
    EXPECT_NEAR(a[i].y, -b[i].y, 1e-9);
  }
  // Index 145 is near the middle of the 292 or so vertices. The arc is deepest there, at bulge
  // times half the chord: 0.4 * 5 = 2 below it.
  EXPECT_LT(a[145].y, 0) << "a positive bulge runs counter-clockwise: below the chord from left to right";
  FreeVertexList(up);
  FreeVertexList(down);
}

TEST(DensifyBulges, ListsWithoutArcsAreLeftAlone) {
  VertexNode* list = MakeVertexList({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  // A tolerance of 1.0 would otherwise remove the two middle vertices of this straight run.
  EXPECT_EQ(DensifyBulges(list, 1.0), 0) << "no arc, so no thinning either";
  EXPECT_EQ(VerticesOf(list).size(), 4u);
  FreeVertexList(list);
  EXPECT_EQ(DensifyBulges(nullptr, 1.0), 0);

  list = MakeVertexList({{0, 0}, {1, 0, 0, 1}});
  // The bulge still counts as an arc for the return value, but no points are added for it.
  EXPECT_EQ(DensifyBulges(list, 1.0), 1) << "the last vertex's bulge belongs to no segment";
  EXPECT_EQ(VerticesOf(list).size(), 2u);
  FreeVertexList(list);
}

TEST(DensifyBulges, ThinningKeepsTheArcWithinTheTolerance) {
  VertexNode* list = MakeVertexList({{0, 0, 0, 1}, {10, 0}, {10, 5}, {10, 10}});
  ASSERT_EQ(DensifyBulges(list, 0.1), 1);
  auto v = VerticesOf(list);
  EXPECT_LT(v.size(), 60u);
  EXPECT_GT(v.size(), 5u);
  EXPECT_EQ(v.back().y, 10.0);
  // Thinning removes vertices without moving any, so the remaining arc points still lie exactly on
  // the circle around (5, 0). The bound leaves out the final vertex (10, 10), which is not on it,
  // and the one before.
  for (size_t i = 0; i + 2 < v.size(); ++i) EXPECT_NEAR(std::hypot(v[i].x - 5, v[i].y), 5, 1e-9);
  EXPECT_NE(v[v.size() - 2].y, 5.0) << "the straight run's middle vertex goes too";
  FreeVertexList(list);
}

TEST(DensifyBulges, ACircleOfTwoHalvesEnclosesItsArea) {
  // Closed by a copy of the first vertex, as the polygon pick does.
  struct Case {
    double tolerance;
    double relativeError;
  } cases[] = {
      {0.0, 1e-4}, {0.0001, 3e-3}, {0.1, 0.1}};  // each chord may cut off up to about the root of the tolerance
  for (const Case& c : cases) {
    VertexNode* list = MakeVertexList({{0, 0, 0, 1}, {10, 0, 0, 1}, {0, 0}});
    ASSERT_EQ(DensifyBulges(list, c.tolerance), 1);
    EXPECT_NEAR(VertexListArea(list), 25 * std::numbers::pi, 25 * std::numbers::pi * c.relativeError) << c.tolerance;
    // Two points 4.5 from the centre (5, 0) and one about 5.2 away, against a radius of 5. At the
    // coarsest tolerance a chord may cut in by about 0.32, so the boundary still passes outside
    // 4.5. The points above and below the centre each need a different half of the circle.
    ads_point top = {5, 4.5, 0}, bottom = {5, -4.5, 0}, beside = {10.2, 0.5, 0};
    EXPECT_EQ(IsPointInPolygon(top, list), 1);
    EXPECT_EQ(IsPointInPolygon(bottom, list), 1);
    EXPECT_EQ(IsPointInPolygon(beside, list), 0);
    FreeVertexList(list);
  }
}

// ---- thinning ------------------------------------------------------------------------

struct ThinCase {
  const char* name;
  std::vector<Vertex> in;
  // Compared with the squared distance of a vertex from the chord between its neighbours, and only
  // a smaller value removes the vertex. A tolerance of 0.01 thus stands for an offset of 0.1.
  double tolerance;
  // The x values alone identify the vertices that remain, in list order.
  std::vector<double> keptX;
};

class Thin : public ::testing::TestWithParam<ThinCase> {};

TEST_P(Thin, RemovesTheMiddleOfStraightRuns) {
  const ThinCase& c = GetParam();
  VertexNode* list = MakeVertexList(c.in);
  EXPECT_EQ(ThinVertexList(list, c.tolerance), list);
  std::vector<double> kept;
  for (const Vertex& v : VerticesOf(list)) kept.push_back(v.x);
  EXPECT_EQ(kept, c.keptX);
  EXPECT_TRUE(LinksAreConsistent(list));
  FreeVertexList(list);
}

// With zero tolerance even an offset of 0 is not below the limit, so nothing goes. A bulge on a
// vertex or on its predecessor protects the vertex, because removing it would lose or reshape an
// arc. If both neighbours coincide there is no chord to measure from, and the vertex stays even at
// tolerance 100.
INSTANTIATE_TEST_SUITE_P(
    Runs, Thin,
    ::testing::Values(ThinCase{"CollinearRunShrinksToItsEnds", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 1e-9, {0, 4}},
                      ThinCase{"ZeroToleranceKeepsEverything", {{0, 0}, {1, 0}, {2, 0}}, 0.0, {0, 1, 2}},
                      ThinCase{"CornerStays", {{0, 0}, {1, 0}, {1, 1}}, 0.01, {0, 1, 1}},
                      // Offset 0.1 from the chord: squared 0.01, not below the tolerance 0.01.
                      ThinCase{"OffsetEqualToToleranceStays", {{0, 0}, {1, 0.1}, {2, 0}}, 0.01, {0, 1, 2}},
                      ThinCase{"OffsetBelowToleranceGoes", {{0, 0}, {1, 0.1}, {2, 0}}, 0.0101, {0, 2}},
                      ThinCase{"HeightCountsToo", {{0, 0, 0}, {1, 0, 1}, {2, 0, 0}}, 0.5, {0, 1, 2}},
                      ThinCase{"BulgedPredecessorProtects", {{0, 0, 0, 0.5}, {1, 0}, {2, 0}}, 1.0, {0, 1, 2}},
                      ThinCase{"BulgedMiddleProtects", {{0, 0}, {1, 0, 0, 0.5}, {2, 0}}, 1.0, {0, 1, 2}},
                      ThinCase{"CoincidentNeighboursNeverThin", {{0, 0}, {1, 0}, {0, 0}}, 100.0, {0, 1, 0}},
                      ThinCase{"TwoVerticesStay", {{0, 0}, {1, 0}}, 100.0, {0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- area and inside test --------------------------------------------------------------

TEST(VertexListArea, ShoelaceOfTheClosedRing) {
  // The area is positive for either direction of travel, and the edge from the last vertex to the
  // first is implied; repeating the first vertex adds nothing. The triangle away from the origin
  // has legs of 4 and 3, hence 6. One or two vertices enclose nothing.
  struct Case {
    std::vector<Vertex> ring;
    double area;
  } cases[] = {
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},
      {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1.0},
      {{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1.0},
      {{{10, 10}, {14, 10}, {10, 13}}, 6.0},
      {{{0, 0}, {5, 0}}, 0.0},
      {{{3, 3}}, 0.0},
  };
  for (const Case& c : cases) {
    VertexNode* list = MakeVertexList(c.ring);
    EXPECT_DOUBLE_EQ(VertexListArea(list), c.area);
    FreeVertexList(list);
  }
  EXPECT_EQ(VertexListArea(nullptr), 0.0);
}

TEST(IsPointInPolygon, EvenOddWithTheBoundaryRules) {
  // A unit square and a U shape whose notch is outside.
  std::vector<Vertex> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // A horizontal line through the notch at (1.5, 2) meets two sides on either hand, an even
  // number, so the point is outside. From (0.5, 2) it meets one side to the left and three to the
  // right, both odd, so the point is inside.
  std::vector<Vertex> u = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
  // A side edge includes its lower end and excludes its upper one, so a corner where one side
  // continues into another is counted once. This is also why the bottom edge is inside and the top
  // edge is not.
  struct Case {
    const std::vector<Vertex>* ring;
    double x, y;
    int inside;
    const char* why;
  } cases[] = {
      {&square, 0.5, 0.5, 1, "inside"},
      {&square, 1.5, 0.5, 0, "right of it"},
      {&square, -0.5, 0.5, 0, "left of it"},
      {&square, 0.5, 1.5, 0, "above it"},
      {&square, 1.0, 0.5, 1, "on the right edge"},
      {&square, 0.0, 0.5, 1, "on the left edge"},
      {&square, 1.0 + 5e-7, 0.5, 1, "within 1e-6 of an edge"},
      {&square, 1.0 + 2e-6, 0.5, 0, "beyond 1e-6 of an edge"},
      {&square, 0.5, 0.0, 1, "on the bottom edge: the side edges start there"},
      {&square, 0.5, 1.0, 0, "on the top edge: horizontal edges never count, the side edges end below"},
      {&u, 1.5, 2.0, 0, "in the notch"},
      {&u, 0.5, 2.0, 1, "in the left arm"},
      {&u, 2.5, 2.0, 1, "in the right arm"},
      {&u, 1.5, 0.5, 1, "in the base"},
  };
  for (const Case& c : cases) {
    VertexNode* list = MakeVertexList(*c.ring);
    // The height of 99 shows that the test looks at x and y only.
    ads_point p = {c.x, c.y, 99.0};
    EXPECT_EQ(IsPointInPolygon(p, list), c.inside) << c.why;
    FreeVertexList(list);
  }
  ads_point origin = {0, 0, 0};
  EXPECT_EQ(IsPointInPolygon(origin, nullptr), 0);
}

TEST(IsPointInPolygon, RepeatedClosingVertexChangesNothing) {
  VertexNode* open = MakeVertexList({{0, 0}, {4, 0}, {2, 4}});
  VertexNode* closed = MakeVertexList({{0, 0}, {4, 0}, {2, 4}, {0, 0}});
  // Steps of 0.25 are exact in binary, so the 25 by 25 grid hits corners and edges exactly. Only
  // agreement is checked, since the answer for a boundary point depends on the edge rules.
  for (double x = -1; x <= 5; x += 0.25)
    for (double y = -1; y <= 5; y += 0.25) {
      ads_point p = {x, y, 0};
      EXPECT_EQ(IsPointInPolygon(p, open), IsPointInPolygon(p, closed)) << x << "," << y;
    }
  FreeVertexList(open);
  FreeVertexList(closed);
}

}  // namespace
