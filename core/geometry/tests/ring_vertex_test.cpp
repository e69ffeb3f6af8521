/*
 * Checks the operations on rings of linked vertices: copying, freeing, distances and directions,
 * orientation, reversal and cleaning. Tests build a ring from literal positions with MakeRing, run
 * the operation and compare x, y and bulge in list order through Contents. The vertices are heap
 * nodes that each test releases from the current head; reversing makes another node the head, so
 * the returned pointer replaces the old one. Allocation counts taken around copying and
 * orientation show that nothing is left behind. Two parameterized suites run the orientation and
 * cleaning checks over tables of rings.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "arx/ads.h"
#include "arx/host.h"
#include "core/geometry/ring_vertex.h"

namespace {

struct Position {
  double x;
  double y;
  double bulge = 0.0;
};

// Links the vertices through next only and leaves prev null, as NewRingVertex set it. Later checks
// of prev therefore test links made by the ring operation itself. No positions give a null ring;
// otherwise the caller owns the result.
RingVertex* MakeRing(const std::vector<Position>& positions) {
  RingVertex* head = nullptr;
  RingVertex* tail = nullptr;
  for (const Position& p : positions) {
    RingVertex* node = NewRingVertex();
    node->x = p.x;
    node->y = p.y;
    node->bulge = p.bulge;
    (tail ? tail->next : head) = node;
    tail = node;
  }
  return head;
}

// Flattens x, y and bulge only, so equal contents say nothing about z, the flags or prev; those
// need checks of their own. The values are copies and outlive changes to the ring.
std::vector<std::vector<double>> Contents(const RingVertex* ring) {
  std::vector<std::vector<double>> out;
  for (; ring; ring = ring->next) out.push_back({ring->x, ring->y, ring->bulge});
  return out;
}

TEST(RingVertex, NewCopyAndFree) {
  long before = arx::LiveAllocationCount();
  RingVertex* node = NewRingVertex();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->carriedFlag, 1);
  EXPECT_EQ(node->copyFlag, 1);
  EXPECT_EQ(node->reserved, 0);
  EXPECT_EQ(node->next, nullptr);
  EXPECT_EQ(node->prev, nullptr);
  node->x = 1;
  node->z = 7;
  node->bulge = 0.25;
  // The three flags below get values other than their defaults of 1, 0 and 1, so the checks can
  // tell a copied field from a freshly initialised one.
  node->carriedFlag = 5;
  node->reserved = 42;
  node->copyFlag = 9;
  node->counters[0] = 3;
  node->next = NewRingVertex();
  node->next->y = 2;

  RingVertex* copy = CopyRingVertices(node);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, node);
  EXPECT_EQ(Contents(copy), Contents(node));
  EXPECT_EQ(copy->z, 7);
  EXPECT_EQ(copy->carriedFlag, 5);
  EXPECT_EQ(copy->reserved, 42);
  EXPECT_EQ(copy->copyFlag, 1) << "every copy sets it to 1 again";
  EXPECT_EQ(copy->counters[0], 0) << "the counters are not copied";
  EXPECT_EQ(copy->prev, nullptr);
  EXPECT_EQ(copy->next->next, nullptr);
  SetRingZ(copy, 3.5);
  EXPECT_EQ(copy->z, 3.5);
  EXPECT_EQ(copy->next->z, 3.5);
  EXPECT_EQ(node->z, 7) << "the original is not touched";
  EXPECT_EQ(CopyRingVertices(nullptr), nullptr);

  FreeRingVertices(copy);
  FreeRingVertices(node);
  FreeRingVertices(nullptr);
  EXPECT_EQ(arx::LiveAllocationCount(), before);
}

TEST(RingVertex, DistancesAndDirections) {
  RingVertex* ring = MakeRing({{0, 0}, {3, 4}, {0, -2}, {0, 0}, {-1, 0}, {1e-7, 0}});
  const RingVertex* a = ring;
  const RingVertex* b = a->next;
  const RingVertex* below = b->next;
  const RingVertex* same = below->next;
  const RingVertex* left = same->next;
  const RingVertex* near = left->next;
  EXPECT_EQ(RingDistanceSquared(a, b), 25.0);
  EXPECT_EQ(RingPointsWithin(a, nullptr, 1.0), 0);
  EXPECT_EQ(RingPointsWithin(a, same, 1e-6), 1);
  EXPECT_EQ(RingPointsWithin(a, near, 1e-6), 1);
  EXPECT_EQ(RingPointsWithin(a, near, 1e-7), 0) << "a difference equal to the tolerance is not within";
  EXPECT_EQ(RingPointsWithin(a, b, 4.5), 0) << "within in x and y but 5 apart";
  // The difference on each axis must be smaller than the tolerance, but the distance itself may
  // equal it: 3 and 4 are below 5, and the root of 25 is exactly 5.
  EXPECT_EQ(RingPointsWithin(a, b, 5.0), 1);
  // Angles run from 0 up to a full turn, so straight down is 3/2 pi and not the -pi/2 that atan2
  // gives. Two coincident points have no direction and yield 0.
  EXPECT_DOUBLE_EQ(RingDirectionAngle(a, below), 3 * std::numbers::pi / 2);
  EXPECT_EQ(RingDirectionAngle(a, same), 0.0);
  EXPECT_DOUBLE_EQ(RingDirectionAngle(a, left), std::numbers::pi);
  EXPECT_DOUBLE_EQ(RingDirectionAngle(a, b), std::atan2(4.0, 3.0));

  EXPECT_EQ(NextDistinctRingVertex(a, ring), b);
  // The search wraps from the last vertex to the head, finds it only 1e-7 away, and moves on to
  // the vertex after it.
  EXPECT_EQ(NextDistinctRingVertex(near, ring), ring->next) << "the last vertex repeats the head";
  FreeRingVertices(ring);
  ring = MakeRing({{0, 0}, {1, 0}, {1, 1}});
  EXPECT_EQ(NextDistinctRingVertex(ring->next->next, ring), ring) << "an unrepeated head follows the last";
  FreeRingVertices(ring);
}

struct OrientationCase {
  const char* name;
  std::vector<Position> ring;
  // -1 for counter-clockwise, 1 for clockwise, 0 when there are too few vertices to judge.
  int orientation;
};

class Orientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(Orientation, JudgedAtTheLowestVertex) {
  const OrientationCase& c = GetParam();
  RingVertex* ring = MakeRing(c.ring);
  auto before = Contents(ring);
  long allocations = arx::LiveAllocationCount();
  EXPECT_EQ(RingOrientation(ring, 0), c.orientation);
  EXPECT_EQ(Contents(ring), before) << "the ring passed in is not changed";
  EXPECT_EQ(arx::LiveAllocationCount(), allocations) << "a cleaned copy is freed";
  if (c.orientation != 0) {
    RingVertex* reversed = ReverseRing(ring);
    EXPECT_EQ(RingOrientation(reversed, 0), -c.orientation) << "reversing turns the ring the other way";
    // Reversal relinks the same nodes, so the old head is now the last one. Freeing from it would
    // release one vertex and leak the others.
    ring = reversed;
  }
  FreeRingVertices(ring);
}

// The turn at the lowest vertex decides. In LowestInTheMiddle the ring reaches (2, -1) from (0, 5)
// by the step (2, -6) and leaves for (6, 0) by (4, 1); the cross product 2*1 - (-6)*4 = 26 is
// positive, a left turn, hence -1. The lambda at the end turns each case name into the test name,
// so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rings, Orientation,
    ::testing::Values(OrientationCase{"SquareCounterClockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, -1},
                      OrientationCase{"SquareClockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}}, 1},
                      // The lowest vertex is the head, not repeated: the last vertex precedes it.
                      OrientationCase{"UnrepeatedHead", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, -1},
                      OrientationCase{"UnrepeatedHeadClockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
                      OrientationCase{"LowestInTheMiddle", {{5, 5}, {0, 5}, {2, -1}, {6, 0}, {5, 5}}, -1},
                      // A doubled vertex at the lowest point is skipped towards the next.
                      OrientationCase{"DoubledLowest", {{0, 0}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, -1},
                      // A spike down to the lowest point: its neighbours lie straight above
                      // one another, so the answer comes from the cleaned ring.
                      OrientationCase{"SpikeAtTheBottom", {{0, 2}, {1, 2}, {1, 3}, {0, 3}, {0, 2}, {0, 0}, {0, 2}}, -1},
                      OrientationCase{
                          "SpikeAtTheBottomClockwise", {{0, 2}, {0, 0}, {0, 2}, {0, 3}, {1, 3}, {1, 2}, {0, 2}}, 1},
                      OrientationCase{"OneVertex", {{0, 0}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RingOrientation, DegenerateRings) {
  EXPECT_EQ(RingOrientation(nullptr, 0), 0);
  // Both neighbours of the lowest vertex are the other vertex: nothing turns,
  // and the cleaned copy cannot tell either.
  RingVertex* line = MakeRing({{0, 0}, {1, 1}});
  // An undecided ring of two vertices gets the same answer as a counter-clockwise one; 0 is the
  // answer for a null ring or a single vertex.
  EXPECT_EQ(RingOrientation(line, 0), -1);
  FreeRingVertices(line);
}

// A bulge describes the segment from its vertex to the next one. Run backwards, that segment
// starts at its other end and curves to the other side, so the 0.5 on (0, 0) becomes -0.5 on (1,
// 0).
TEST(ReverseRing, BulgesMoveToTheOtherEndNegated) {
  RingVertex* ring = MakeRing({{0, 0, 0.5}, {1, 0}, {1, 1}});
  RingVertex* reversed = ReverseRing(ring);
  EXPECT_EQ(Contents(reversed), (std::vector<std::vector<double>>{{1, 1, 0}, {1, 0, -0.5}, {0, 0, 0}}));
  EXPECT_EQ(ring->next, nullptr) << "the old head ends the list";
  EXPECT_EQ(reversed->prev, nullptr);
  EXPECT_EQ(reversed->next->prev, reversed);
  FreeRingVertices(reversed);

  ring = MakeRing({{0, 0, 0.25}, {2, 0, -1}, {2, 2, 0.75}, {0, 0, 0.9}});
  reversed = ReverseRing(ring);
  EXPECT_EQ(Contents(reversed), (std::vector<std::vector<double>>{{0, 0, -0.75}, {2, 2, 1}, {2, 0, -0.25}, {0, 0, 0}}))
      << "the last vertex's bulge belongs to no segment and is dropped";
  // A second reversal restores order and signs, so only the 0.9 that sat on the last vertex is
  // lost.
  RingVertex* back = ReverseRing(reversed);
  EXPECT_EQ(Contents(back), (std::vector<std::vector<double>>{{0, 0, 0.25}, {2, 0, -1}, {2, 2, 0.75}, {0, 0, 0}}));
  FreeRingVertices(back);

  RingVertex* single = MakeRing({{3, 3, 0.5}});
  EXPECT_EQ(ReverseRing(single), single);
  EXPECT_EQ(single->bulge, 0.5) << "a single vertex is left as it is";
  FreeRingVertices(single);
  EXPECT_EQ(ReverseRing(nullptr), nullptr);
}

struct CleanCase {
  const char* name;
  std::vector<Position> in;
  std::vector<std::vector<double>> out;
};

class Clean : public ::testing::TestWithParam<CleanCase> {};

TEST_P(Clean, RemovesZeroLengthSegmentsAndSpikes) {
  const CleanCase& c = GetParam();
  RingVertex* ring = MakeRing(c.in);
  // Cleaning works in place and keeps the head node, which is why the same pointer is read and
  // freed afterwards.
  CleanRing(ring);
  EXPECT_EQ(Contents(ring), c.out);
  // MakeRing sets no back links, so this walk shows that cleaning fills in prev even when it
  // removes nothing.
  const RingVertex* previous = nullptr;
  for (const RingVertex* node = ring; node; previous = node, node = node->next)
    EXPECT_EQ(node->prev, previous) << "every vertex is linked back";
  FreeRingVertices(ring);
}

// Of two coincident vertices one goes, and the survivor keeps the arc of the segment that leaves
// the pair; if both carry arcs, both stay. A spike goes only when the way back retraces the way
// out: 0.4 out and -0.4 back are the same arc, while an arc out and a straight line back enclose
// an area. In NestedSpikes, removing the tip at x = 3 leaves 1, 2, 1, so 2 becomes the next tip
// and goes too.
INSTANTIATE_TEST_SUITE_P(
    Rings, Clean,
    ::testing::Values(
        CleanCase{"NothingToClean", {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}},
        CleanCase{"DuplicatedVertexGoes", {{0, 0}, {1, 0}, {1, 0}, {1, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        CleanCase{"TripledVertexGoes", {{0, 0}, {1, 0}, {1, 0}, {1, 1e-7}, {1, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        CleanCase{
            "ArcOfTheDuplicatePassesBack", {{0, 0}, {1, 0}, {1, 0, 0.5}, {1, 1}}, {{0, 0, 0}, {1, 0, 0.5}, {1, 1, 0}}},
        CleanCase{"ArcOfAZeroLengthSegmentIsDropped",
                  {{0, 0}, {1, 0, 0.5}, {1, 0}, {1, 1}},
                  {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        CleanCase{"CoincidentVerticesThatBothCarryArcsStay",
                  {{0, 0}, {1, 0, 0.5}, {1, 0, 0.3}, {1, 1}},
                  {{0, 0, 0}, {1, 0, 0.5}, {1, 0, 0.3}, {1, 1, 0}}},
        CleanCase{"StraightSpikeGoes", {{0, 0}, {1, 0}, {5, 5}, {1, 0}, {1, 1}}, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
        CleanCase{"ArcSpikeRunBackGoes",
                  {{0, 0}, {1, 0, 0.4}, {5, 5, -0.4}, {1, 0, 0.2}, {1, 1}},
                  {{0, 0, 0}, {1, 0, 0.2}, {1, 1, 0}}},
        CleanCase{"ArcOutStraightBackStays",
                  {{0, 0}, {1, 0, 0.4}, {5, 5}, {1, 0}, {1, 1}},
                  {{0, 0, 0}, {1, 0, 0.4}, {5, 5, 0}, {1, 0, 0}, {1, 1, 0}}},
        // Removing one spike makes another: the walk starts again.
        CleanCase{"NestedSpikes",
                  {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {2, 0}, {1, 0}, {0, 1}},
                  {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        CleanCase{"SingleVertex", {{2, 2}}, {{2, 2, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
