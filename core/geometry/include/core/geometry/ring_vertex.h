// Polygon rings as singly linked lists of host-allocated vertices, for the
// shapefile export: which way a ring runs, reversing it, and cleaning out
// zero-length segments and spikes. A ring may or may not repeat its first
// position as its last vertex.
#pragma once

#include <cstdint>

struct RingVertex {
  double x;
  double y;
  double z;
  std::int32_t carriedFlag;  // carried along by copies, 1 when new
  double bulge;              // of the segment to `next`
  std::int64_t reserved;     // carried along by copies, 0 when new
  std::int32_t copyFlag;     // 1 when new and after every copy
  std::int32_t counters[2];  // 0 when new; copies start them at 0
  RingVertex* next;
  RingVertex* prev;  // the vertex before, filled by CleanRing and ReverseRing
};

constexpr int RING_CLOCKWISE = 1;
constexpr int RING_COUNTER_CLOCKWISE = -1;

RingVertex* NewRingVertex();  // null when memory runs out
void FreeRingVertices(RingVertex* ring);
// A copy in the same order; null for a null ring or when memory runs out.
RingVertex* CopyRingVertices(const RingVertex* ring);
void SetRingZ(RingVertex* ring, double z);

double RingDistanceSquared(const RingVertex* a, const RingVertex* b);
// 1 when b is given and lies within `tolerance` of a in x, in y and in the plane.
int RingPointsWithin(const RingVertex* a, const RingVertex* b, double tolerance);
// The direction of b seen from a, counter-clockwise from the x axis, in
// [0, 2pi); 0 when they coincide.
double RingDirectionAngle(const RingVertex* a, const RingVertex* b);
// The vertex after `node` around the ring; from the last vertex, the head, or
// the one after it when the last vertex repeats the head.
const RingVertex* NextDistinctRingVertex(const RingVertex* node, const RingVertex* head);

// RING_CLOCKWISE or RING_COUNTER_CLOCKWISE (x to the right, y up); 0 for a
// ring of fewer than two vertices. Callers pass 0 for `retried`.
int RingOrientation(const RingVertex* ring, int retried);
// The same vertices in reverse order, relinked in place; every segment keeps
// its arc, now run backwards. Returns the new head.
RingVertex* ReverseRing(RingVertex* ring);
// Removes zero-length segments and spikes (out to a vertex and straight back),
// then links every vertex to its predecessor.
void CleanRing(RingVertex* ring);
