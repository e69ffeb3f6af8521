#include "core/geometry/ring_vertex.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "arx/ads.h"

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
// Positions this close (in x and in y) are the same point of a ring.
constexpr double SAME_POINT = 1e-6;
// Segments shorter than this (squared) have no length.
constexpr double ZERO_LENGTH_SQUARED = 1e-12;
// Bulges whose sum is smaller than this describe the same arc run both ways.
constexpr double OPPOSITE_ARCS = 1e-6;

const RingVertex NEW_RING_VERTEX = {0.0, 0.0, 0.0, 1, 0.0, 0, 1, {0, 0}, nullptr, nullptr};

RingVertex* AllocateRingVertex() {
  auto* node = static_cast<RingVertex*>(acad_malloc(sizeof(RingVertex)));
  if (node) *node = NEW_RING_VERTEX;
  return node;
}

const RingVertex* LowestVertex(const RingVertex* ring) {
  const RingVertex* lowest = ring;
  for (const RingVertex* node = ring; node; node = node->next)
    if (node->y < lowest->y) lowest = node;
  return lowest;
}

// The vertex before `lowest`: the first whose successor is at its position;
// the last vertex when none is (a head that the ring does not repeat).
const RingVertex* PredecessorOf(const RingVertex* ring, const RingVertex* lowest) {
  const RingVertex* node = ring;
  while (node->next && !RingPointsWithin(lowest, node->next, SAME_POINT)) node = node->next;
  return node;
}

// The first vertex after `lowest` around the ring that is not at its position.
const RingVertex* SuccessorOf(const RingVertex* ring, const RingVertex* lowest) {
  long count = 0;
  for (const RingVertex* node = ring; node; node = node->next) ++count;
  const RingVertex* successor = NextDistinctRingVertex(lowest, ring);
  for (long step = 1; successor && step < count && RingDistanceSquared(successor, lowest) < ZERO_LENGTH_SQUARED; ++step)
    successor = NextDistinctRingVertex(successor, ring);
  return successor ? successor : lowest;
}

int OrientationOfCleanedCopy(const RingVertex* ring) {
  RingVertex* copy = CopyRingVertices(ring);
  SetRingZ(copy, 0.0);
  CleanRing(copy);
  int orientation = RingOrientation(copy, 1);
  FreeRingVertices(copy);
  return orientation;
}

// Unlinks and frees the vertex after `node`.
void RemoveNextVertex(RingVertex* node) {
  RingVertex* gone = node->next;
  node->next = gone->next;
  acad_free(gone);
}

// A segment of no length goes; its arc, if any, passes to the vertex before
// it. Two coincident vertices that both carry an arc stay.
bool RemoveZeroLengthSegments(RingVertex* ring) {
  bool changed = false;
  for (RingVertex* p = ring; p && p->next;) {
    RingVertex* q = p->next;
    if (RingDistanceSquared(p, q) >= ZERO_LENGTH_SQUARED || (p->bulge != 0.0 && q->bulge != 0.0)) {
      p = q;
      continue;
    }
    // The zero-length segment's own bulge describes nothing; p's segment is
    // now q's.
    p->bulge = q->bulge;
    RemoveNextVertex(p);
    changed = true;
  }
  return changed;
}

// Out to q and straight back to p again: q and its return go.
bool RemoveSpike(RingVertex* ring) {
  for (RingVertex* p = ring; p && p->next && p->next->next; p = p->next) {
    RingVertex* q = p->next;
    RingVertex* r = q->next;
    if (std::fabs(p->bulge + q->bulge) < OPPOSITE_ARCS && RingDistanceSquared(p, r) < ZERO_LENGTH_SQUARED) {
      p->bulge = r->bulge;
      RemoveNextVertex(p);
      RemoveNextVertex(p);
      return true;
    }
  }
  return false;
}

}  // namespace

RingVertex* NewRingVertex() { return AllocateRingVertex(); }

void FreeRingVertices(RingVertex* ring) {
  while (ring) {
    RingVertex* next = ring->next;
    acad_free(ring);
    ring = next;
  }
}

RingVertex* CopyRingVertices(const RingVertex* ring) {
  RingVertex* head = nullptr;
  RingVertex* tail = nullptr;
  for (const RingVertex* node = ring; node; node = node->next) {
    RingVertex* copy = AllocateRingVertex();
    if (!copy) {
      FreeRingVertices(head);
      return nullptr;
    }
    copy->x = node->x;
    copy->y = node->y;
    copy->z = node->z;
    copy->carriedFlag = node->carriedFlag;
    copy->bulge = node->bulge;
    copy->reserved = node->reserved;
    (tail ? tail->next : head) = copy;
    tail = copy;
  }
  return head;
}

void SetRingZ(RingVertex* ring, double z) {
  for (RingVertex* node = ring; node; node = node->next) node->z = z;
}

double RingDistanceSquared(const RingVertex* a, const RingVertex* b) {
  double dx = a->x - b->x;
  double dy = a->y - b->y;
  return dx * dx + dy * dy;
}

int RingPointsWithin(const RingVertex* a, const RingVertex* b, double tolerance) {
  if (!a || !b) return 0;
  if (std::fabs(a->x - b->x) >= tolerance || std::fabs(a->y - b->y) >= tolerance) return 0;
  return RingDistanceSquared(a, b) > tolerance * tolerance ? 0 : 1;
}

double RingDirectionAngle(const RingVertex* a, const RingVertex* b) {
  double distance = std::sqrt(RingDistanceSquared(a, b));
  if (distance == 0.0) return 0.0;
  double angle = std::acos(std::clamp((b->x - a->x) / distance, -1.0, 1.0));
  return b->y < a->y ? TWO_PI - angle : angle;
}

const RingVertex* NextDistinctRingVertex(const RingVertex* node, const RingVertex* head) {
  if (node->next) return node->next;
  bool repeatsHead = std::fabs(node->x - head->x) < SAME_POINT && std::fabs(node->y - head->y) < SAME_POINT;
  return repeatsHead ? head->next : head;
}

int RingOrientation(const RingVertex* ring, int retried) {
  if (!ring || !ring->next) return 0;
  const RingVertex* lowest = LowestVertex(ring);
  const RingVertex* predecessor = PredecessorOf(ring, lowest);
  const RingVertex* successor = SuccessorOf(ring, lowest);
  // Neighbours straight above one another cannot tell the turn: the ring
  // probably has a spike or a doubled vertex there.
  if (std::fabs(successor->x - predecessor->x) < SAME_POINT && !retried) return OrientationOfCleanedCopy(ring);
  double toSuccessor = RingDirectionAngle(lowest, successor);
  double toPredecessor = RingDirectionAngle(lowest, predecessor);
  return toSuccessor <= toPredecessor ? RING_COUNTER_CLOCKWISE : RING_CLOCKWISE;
}

RingVertex* ReverseRing(RingVertex* ring) {
  if (!ring || !ring->next) return ring;
  // Each segment's bulge moves to the vertex it now starts from, negated.
  double carried = ring->bulge;
  ring->bulge = 0.0;
  for (RingVertex* node = ring->next; node; node = node->next) {
    double own = node->bulge;
    node->bulge = -carried;
    carried = own;
  }
  RingVertex* reversed = nullptr;
  for (RingVertex* node = ring; node;) {
    RingVertex* following = node->next;
    node->next = reversed;
    node->prev = following;
    reversed = node;
    node = following;
  }
  return reversed;
}

void CleanRing(RingVertex* ring) {
  bool changed = true;
  while (changed) {
    bool zeroLength = RemoveZeroLengthSegments(ring);
    bool spikes = false;
    while (RemoveSpike(ring)) spikes = true;
    changed = zeroLength || spikes;
  }
  RingVertex* previous = nullptr;
  for (RingVertex* node = ring; node; node = node->next) {
    node->prev = previous;
    previous = node;
  }
}
