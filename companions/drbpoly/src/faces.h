// The faces that linework encloses, found by the geometry engine (GEOS): the
// chains are noded wherever they cross, touch or overlap, pieces that close
// nothing drop out, and every area bounded by the noded pieces is one face.
// Faces do not overlap: a face around an island has the island as a hole,
// and the island is a face of its own.
#pragma once

#include <string>
#include <vector>

#include "linework.h"

namespace drbpoly {

// The corners of a face's outer boundary, counter-clockwise, starting at the
// corner with the least x (then least y), the first not repeated at the end.
using Ring = std::vector<Point2>;

struct FacesAround {
  // One per face that holds a point, the smallest outline first, so that a
  // face comes before every face whose outline encloses it (a label inside
  // both outlines belongs to the first); outlines of one size in the order
  // of the first point they hold.
  std::vector<Ring> rings;
  std::string error;  // the geometry engine's message when it failed; then no rings
};

// The faces holding the points: a point on an edge shared by faces belongs to
// the smallest of them; a point outside every face adds nothing, and a face
// holding several points comes once.
FacesAround FindFacesAround(const std::vector<Chain>& chains, const std::vector<Point2>& points);

}  // namespace drbpoly
