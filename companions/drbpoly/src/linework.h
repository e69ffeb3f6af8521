// The linework of a selection: every selected LINE, LWPOLYLINE and POLYLINE
// as a chain of points in plan (x, y of the world system), arcs replaced by
// chords. Other entities, polygon meshes and polyface meshes are left out.
#pragma once

#include <memory>
#include <vector>

#include "arx/ads.h"

namespace drbpoly {

// A result-buffer list taken from the host, released with it.
struct ListRelease {
  void operator()(resbuf* list) const { acutRelRb(list); }
};
using OwnedList = std::unique_ptr<resbuf, ListRelease>;

struct Point2 {
  double x = 0.0;
  double y = 0.0;
};

// A run of straight pieces from point to point; a closed run repeats its
// first point at the end.
using Chain = std::vector<Point2>;

// How far a chord may stray from its arc, in drawing units.
inline constexpr double CHORD_TOLERANCE = 0.001;
// The largest coordinate the builder takes (the noding grid is counted in
// whole millionths of a unit).
inline constexpr double MAX_COORDINATE = 1e12;

struct Linework {
  std::vector<Chain> chains;
  int skipped = 0;  // entities left out for coordinates that are no numbers or beyond MAX_COORDINATE
};

// The points from `from` (excluded) to `to` (included) along the arc that
// `bulge` (the tangent of a quarter of its included angle, positive
// counter-clockwise) describes; just `to` when the bulge is 0.
void AppendArc(const Point2& from, const Point2& to, double bulge, Chain& chain);

// The chains of the selection's lines and polylines, in selection order.
Linework CollectLinework(const ads_name selection);

}  // namespace drbpoly
