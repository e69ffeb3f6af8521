// Selection: entity filters and the plane geometry of entities that fence,
// crossing and window selection (and picking by point) test.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "db_internal.h"

namespace arx::db {

// ---- filters -----------------------------------------------------------------------

class EntityFilter {
 public:
  virtual ~EntityFilter() = default;
  virtual bool Matches(const Drawing& drawing, const Object& entity) const = 0;
};

// Parses an acedSSGet filter list; null with *error for a malformed one. A
// null list gives a filter that takes everything.
std::unique_ptr<EntityFilter> ParseFilter(const resbuf* filter, const AcDbDatabase* database, std::string* error);

// ---- geometry ------------------------------------------------------------------------

struct Xy {
  double x = 0, y = 0;
};

// What an entity looks like in the plane: polylines (arcs as chords),
// circles, filled areas (text boxes) and lone points.
struct Shape {
  std::vector<std::vector<Xy>> paths;
  std::vector<std::vector<Xy>> areas;  // closed rings, first point repeated last
  struct Circle {
    Xy centre;
    double radius;
  };
  std::vector<Circle> circles;
  std::vector<Xy> points;
};

Shape ShapeOf(const Drawing& drawing, const Object& entity);

struct Box {
  Xy low, high;  // low.x <= high.x, low.y <= high.y
};

bool ShapeInside(const Shape& shape, const Box& box);   // window
bool ShapeCrosses(const Shape& shape, const Box& box);  // crossing: inside or touching
bool ShapeCrossesFence(const Shape& shape, const std::vector<Xy>& fence);
// Window and crossing polygons ("WP", "CP"): a ring of at least three points.
bool ShapeInsidePolygon(const Shape& shape, const std::vector<Xy>& ring);
bool ShapeCrossesPolygon(const Shape& shape, const std::vector<Xy>& ring);
double ShapeDistance(const Shape& shape, Xy point);

// Layers that are off (negative colour) or frozen (flag 1).
class HiddenLayers {
 public:
  explicit HiddenLayers(const Drawing& drawing);
  bool Hides(const Object& entity) const;

 private:
  std::vector<std::string> hidden_;  // upper-case names
};

}  // namespace arx::db
