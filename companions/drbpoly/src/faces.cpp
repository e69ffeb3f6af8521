#include "faces.h"

#include <geos_c.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace drbpoly {
namespace {

// One engine context per call, so that calls from several threads never
// share state; every geometry made in it is freed with it.
class Engine {
 public:
  Engine() : handle_(GEOS_init_r()) {
    GEOSContext_setErrorMessageHandler_r(
        handle_, [](const char* message, void* error) { *static_cast<std::string*>(error) = message; }, &error_);
  }
  ~Engine() { GEOS_finish_r(handle_); }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  GEOSContextHandle_t handle() const { return handle_; }
  std::string Error() const { return "the geometry engine failed: " + (error_.empty() ? "no reason given" : error_); }

 private:
  GEOSContextHandle_t handle_;
  std::string error_;
};

struct GeometryDeleter {
  GEOSContextHandle_t handle;
  void operator()(GEOSGeometry* geometry) const { GEOSGeom_destroy_r(handle, geometry); }
};
using Geometry = std::unique_ptr<GEOSGeometry, GeometryDeleter>;

struct TreeDeleter {
  GEOSContextHandle_t handle;
  void operator()(GEOSSTRtree* tree) const { GEOSSTRtree_destroy_r(handle, tree); }
};
using Tree = std::unique_ptr<GEOSSTRtree, TreeDeleter>;

// The chain without repeated consecutive points: the engine takes a piece of
// length zero for an invalid line.
Chain WithoutRepeats(const Chain& chain) {
  Chain kept;
  for (const Point2& p : chain)
    if (kept.empty() || kept.back().x != p.x || kept.back().y != p.y) kept.push_back(p);
  return kept;
}

GEOSGeometry* LineOf(GEOSContextHandle_t h, const Chain& chain) {
  GEOSCoordSequence* sequence = GEOSCoordSeq_create_r(h, static_cast<unsigned>(chain.size()), 2);
  if (!sequence) return nullptr;
  for (size_t i = 0; i < chain.size(); ++i)
    GEOSCoordSeq_setXY_r(h, sequence, static_cast<unsigned>(i), chain[i].x, chain[i].y);
  return GEOSGeom_createLineString_r(h, sequence);
}

// All chains as one multi-line; null when the engine failed.
Geometry Lines(GEOSContextHandle_t h, const std::vector<Chain>& chains) {
  std::vector<GEOSGeometry*> lines;
  for (const Chain& chain : chains) {
    Chain kept = WithoutRepeats(chain);
    if (kept.size() < 2) continue;
    GEOSGeometry* line = LineOf(h, kept);
    if (!line) {
      for (GEOSGeometry* made : lines) GEOSGeom_destroy_r(h, made);
      return Geometry(nullptr, {h});
    }
    lines.push_back(line);
  }
  return Geometry(
      GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, lines.data(), static_cast<unsigned>(lines.size())), {h});
}

// Ends that miss one another or a line by less than this still meet: the
// linework is noded on a grid of this size.
constexpr double NODING_GRID = 1e-6;
constexpr double GRID_SCALE = 1.0 / NODING_GRID;

// The cell of the noding grid that a point falls in, rounded as the engine
// rounds it.
using GridCell = std::pair<std::int64_t, std::int64_t>;
GridCell CellOf(const Point2& p) {
  return {static_cast<std::int64_t>(std::floor(p.x * GRID_SCALE + 0.5)),
          static_cast<std::int64_t>(std::floor(p.y * GRID_SCALE + 0.5))};
}

// The points of the linework as they were drawn, by the grid cell they fall
// in: noding moves them onto the grid, and a built polyline must have the
// very corners of the lines (the links tell a copy of a user's polyline by
// its exact extents).
class DrawnPoints {
 public:
  explicit DrawnPoints(const std::vector<Chain>& chains) {
    for (const Chain& chain : chains)
      for (const Point2& p : chain) byCell_.emplace(CellOf(p), p);  // the first drawn of a cell wins
  }
  Point2 Drawn(const Point2& noded) const {
    auto found = byCell_.find(CellOf(noded));
    return found == byCell_.end() ? noded : found->second;  // a crossing is no drawn point
  }

 private:
  std::map<GridCell, Point2> byCell_;
};

// The faces of the noded linework, as a collection of polygons.
Geometry Polygonize(GEOSContextHandle_t h, const std::vector<Chain>& chains) {
  Geometry lines = Lines(h, chains);
  if (!lines) return lines;
  Geometry noded(GEOSUnaryUnionPrec_r(h, lines.get(), NODING_GRID), {h});
  if (!noded) return noded;
  const GEOSGeometry* input[] = {noded.get()};
  return Geometry(GEOSPolygonize_r(h, input, 1), {h});
}

struct Face {
  const GEOSGeometry* polygon;  // owned by the collection of faces
  double area;
};

// The face of the point, the smallest of those that cover it; nullopt when none does.
std::optional<size_t> FaceOf(GEOSContextHandle_t h, GEOSSTRtree* tree, const std::vector<Face>& faces,
                             const GEOSGeometry* point) {
  std::vector<size_t> candidates;
  GEOSSTRtree_query_r(
      h, tree, point,
      [](void* item, void* found) { static_cast<std::vector<size_t>*>(found)->push_back(*static_cast<size_t*>(item)); },
      &candidates);
  std::sort(candidates.begin(), candidates.end());
  std::optional<size_t> best;
  for (size_t index : candidates)
    if (GEOSCovers_r(h, faces[index].polygon, point) == 1 && (!best || faces[index].area < faces[*best].area))
      best = index;
  return best;
}

double SignedArea(const Ring& ring) {
  double twice = 0.0;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
    twice += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
  return twice / 2.0;
}

// A ring in the one order and from the one start that Ring promises.
Ring Normalized(Ring ring) {
  if (ring.size() < 3) return ring;
  if (SignedArea(ring) < 0) std::reverse(ring.begin(), ring.end());
  auto first = std::min_element(ring.begin(), ring.end(), [](const Point2& a, const Point2& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
  });
  std::rotate(ring.begin(), first, ring.end());
  return ring;
}

Ring OuterRing(GEOSContextHandle_t h, const GEOSGeometry* polygon, const DrawnPoints& drawn) {
  const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(h, GEOSGetExteriorRing_r(h, polygon));
  unsigned size = 0;
  GEOSCoordSeq_getSize_r(h, sequence, &size);
  Ring ring;
  for (unsigned i = 0; i + 1 < size; ++i) {  // the last point repeats the first
    Point2 p;
    GEOSCoordSeq_getXY_r(h, sequence, i, &p.x, &p.y);
    ring.push_back(drawn.Drawn(p));
  }
  return Normalized(std::move(ring));
}

}  // namespace

FacesAround FindFacesAround(const std::vector<Chain>& chains, const std::vector<Point2>& points) {
  FacesAround result;
  if (chains.empty() || points.empty()) return result;
  Engine engine;
  GEOSContextHandle_t h = engine.handle();
  Geometry collection = Polygonize(h, chains);
  if (!collection) {
    result.error = engine.Error();
    return result;
  }
  int count = GEOSGetNumGeometries_r(h, collection.get());
  std::vector<Face> faces;
  std::vector<size_t> indexes;
  for (int i = 0; i < count; ++i) {
    Face face{GEOSGetGeometryN_r(h, collection.get(), i), 0.0};
    GEOSArea_r(h, face.polygon, &face.area);
    faces.push_back(face);
    indexes.push_back(faces.size() - 1);
  }
  Tree tree(GEOSSTRtree_create_r(h, 10), {h});
  for (size_t i = 0; i < faces.size(); ++i) GEOSSTRtree_insert_r(h, tree.get(), faces[i].polygon, &indexes[i]);
  DrawnPoints drawn(chains);
  std::vector<bool> taken(faces.size(), false);
  for (const Point2& p : points) {
    Geometry point(GEOSGeom_createPointFromXY_r(h, p.x, p.y), {h});
    std::optional<size_t> face = point ? FaceOf(h, tree.get(), faces, point.get()) : std::nullopt;
    if (!face || taken[*face]) continue;
    taken[*face] = true;
    result.rings.push_back(OuterRing(h, faces[*face].polygon, drawn));
  }
  std::stable_sort(result.rings.begin(), result.rings.end(),
                   [](const Ring& a, const Ring& b) { return SignedArea(a) < SignedArea(b); });
  return result;
}

}  // namespace drbpoly
