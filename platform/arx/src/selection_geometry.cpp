// The plane geometry of entities for window, crossing and fence selection and
// for picking by point. Arcs and bulges become chords fine enough for
// picking; texts are boxes estimated from height, length and rotation;
// inserts are their point, their block's entities placed, and their
// visible attributes.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "arx/host.h"
#include "selection_internal.h"

namespace arx::db {
namespace {

constexpr double kPi = 3.14159265358979323846;

Xy XyOf(const Point& p) { return {p.x, p.y}; }

// The fallback stands in for an absent group only; a stored zero is returned as zero.
double GroupReal(const Object& entity, int code, double fallback) {
  FoundGroup g = entity.Find(code);
  return g ? RealOf(*g) : fallback;
}

std::int64_t GroupInt(const Object& entity, int code) {
  FoundGroup g = entity.Find(code);
  return g ? IntOf(*g) : 0;
}

// Chords of the arc from a to b with the given bulge, appended after a.
void AppendBulge(std::vector<Xy>& path, Xy a, Xy b, double bulge) {
  if (std::fabs(bulge) < 1e-12) {
    path.push_back(b);
    return;
  }
  double chord = std::hypot(b.x - a.x, b.y - a.y);
  // Coinciding ends define no arc, and going on would divide by a zero chord.
  if (chord == 0) return;
  // A bulge is the tangent of a quarter of the included angle, negative for clockwise. From (0,0)
  // to (2,0) with bulge 1 the angle is a half circle, the radius 1 and the centre (1,0), and the
  // arc runs through (1,-1).
  double angle = 4 * std::atan(bulge);
  double radius = chord / (2 * std::sin(std::fabs(angle) / 2));
  // The centre lies left of a->b for a counter-clockwise arc under half a
  // circle; cos(angle / 2) turns negative past half a circle.
  double side = (bulge > 0 ? 1 : -1) * radius * std::cos(angle / 2);
  Xy centre{(a.x + b.x) / 2 - (b.y - a.y) / chord * side, (a.y + b.y) / 2 + (b.x - a.x) / chord * side};
  double start = std::atan2(a.y - centre.y, a.x - centre.x);
  // One chord covers at most two degrees, with four as the minimum, so a quarter circle takes
  // about 45.
  int steps = std::max(4, static_cast<int>(std::ceil(std::fabs(angle) / (kPi / 90))));
  for (int i = 1; i < steps; ++i) {
    double t = start + angle * i / steps;
    path.push_back({centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)});
  }
  // The exact end point is stored instead of a computed one, so the next segment starts without a
  // rounding gap.
  path.push_back(b);
}

// The bulge describes the segment that leaves this vertex, not the one that arrives.
struct Vertex {
  Xy at;
  double bulge;
};

std::vector<Xy> PathOf(const std::vector<Vertex>& vertices, bool closed) {
  std::vector<Xy> path;
  if (vertices.empty()) return path;
  path.push_back(vertices[0].at);
  for (size_t i = 0; i + 1 < vertices.size(); ++i)
    AppendBulge(path, vertices[i].at, vertices[i + 1].at, vertices[i].bulge);
  // The closing segment uses the last vertex's bulge. A closed polyline with one vertex stays a
  // path of one point, which the tests below treat separately.
  if (closed && vertices.size() > 1) AppendBulge(path, vertices.back().at, vertices[0].at, vertices.back().bulge);
  return path;
}

std::vector<Vertex> LightweightVertices(const Object& entity) {
  std::vector<Vertex> vertices;
  // Vertices are read only up to the extended data.
  size_t end = entity.XDataStart();
  for (auto it = entity.groups.begin(); it != entity.groups.end() && it.index() < end; ++it) {
    const GroupView& g = *it;
    // Group order matters: a 10 starts a new vertex with a straight segment, and a following 42
    // bends the latest one. A 42 ahead of the first vertex is dropped.
    if (g.code == 10) vertices.push_back({XyOf(PointOf(g)), 0});
    else if (g.code == 42 && !vertices.empty()) vertices.back().bulge = RealOf(g);
  }
  return vertices;
}

std::vector<Vertex> PolylineVertices(const Drawing& drawing, const Object& polyline) {
  std::vector<Vertex> vertices;
  for (Handle h : polyline.subs) {
    const Object* vertex = drawing.Get(h);
    // The list of subentities can hold other things than vertices, and a handle may not resolve.
    if (!vertex || vertex->type != "VERTEX") continue;
    if (GroupInt(*vertex, 70) & 16) continue;  // spline frame control point
    FoundGroup at = vertex->Find(10);
    vertices.push_back({at ? XyOf(PointOf(*at)) : Xy{}, GroupReal(*vertex, 42, 0)});
  }
  return vertices;
}

void AddArc(Shape& shape, const Object& entity) {
  FoundGroup centre = entity.Find(10);
  if (!centre) return;
  Xy c = XyOf(PointOf(*centre));
  double r = GroupReal(entity, 40, 0);
  double start = GroupReal(entity, 50, 0) * kPi / 180, end = GroupReal(entity, 51, 0) * kPi / 180;
  // Arcs run counter-clockwise, so an end at or before the start lies one turn later: 350 to 10
  // degrees becomes 350 to 370, a sweep of 20. Equal angles give a full circle.
  if (end <= start) end += 2 * kPi;
  int steps = std::max(4, static_cast<int>(std::ceil((end - start) / (kPi / 90))));
  std::vector<Xy> path;
  for (int i = 0; i <= steps; ++i) {
    double t = start + (end - start) * i / steps;
    path.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  shape.paths.push_back(std::move(path));
}

// The box of a text: from its insertion point along its rotation, as wide as
// its characters at an average aspect.
void AddTextBox(Shape& shape, const Object& entity, bool multiline) {
  FoundGroup at = entity.Find(10);
  if (!at) return;
  Xy origin = XyOf(PointOf(*at));
  double height = GroupReal(entity, 40, 2.5);
  FoundGroup text = entity.Find(1);
  size_t length = text ? TextOf(*text).size() : 0;
  // An empty text counts as one character, so it keeps a box that can be picked. Height 2.5 with
  // four characters gives a width of 6.
  double width = 0.6 * height * static_cast<double>(std::max<size_t>(length, 1));
  double rotation = GroupReal(entity, 50, 0);
  double boxHeight = height;
  double shiftU = 0, shiftV = 0;  // from the insertion point to the box's lower left, along the text
  if (multiline) {
    double reference = GroupReal(entity, 41, 0);
    // For multiline text group 41 is the reference width, which can only narrow the estimate; for
    // the other texts it is a factor on the width, applied below.
    if (reference > 0) width = std::min(width, reference);
    int attachment = static_cast<int>(GroupInt(entity, 71));
    if (attachment < 1 || attachment > 9) attachment = 1;
    size_t lines = 1;
    // Each \P in the text starts a new line, so the count is one more than the number of breaks.
    if (text)
      for (size_t p = TextOf(*text).find("\\P"); p != std::string::npos; p = TextOf(*text).find("\\P", p + 2)) ++lines;
    boxHeight = height * 1.667 * static_cast<double>(lines);
    // Attachments 1 to 9 run row by row from top left: the remainder by 3 is the column, the whole
    // quotient the row. Attachment 5 shifts by half the width and half the height, centring the
    // box; attachment 1 shifts only down by the full height. The division by 3 must stay an
    // integer one.
    shiftU = -width * ((attachment - 1) % 3) / 2.0;
    shiftV = -boxHeight * (2 - (attachment - 1) / 3) / 2.0;
    // MTEXT keeps radians in 50, or its direction as a vector in 11
    if (FoundGroup direction = entity.Find(11)) rotation = std::atan2(PointOf(*direction).y, PointOf(*direction).x);
  } else {
    width *= GroupReal(entity, 41, 1);
    // Single-line texts store degrees, unlike multiline ones, so only this branch converts.
    rotation = rotation * kPi / 180;
  }
  double c = std::cos(rotation), s = std::sin(rotation);
  // The shift is added before rotating, so it runs along the text's own axes.
  auto corner = [&](double u, double v) {
    u += shiftU;
    v += shiftV;
    return Xy{origin.x + u * c - v * s, origin.y + u * s + v * c};
  };
  // The first corner is repeated to close the ring, as the edge loops over areas do not wrap
  // around.
  shape.areas.push_back({corner(0, 0), corner(width, 0), corner(width, boxHeight), corner(0, boxHeight), corner(0, 0)});
}

// ---- tests -------------------------------------------------------------------------------

bool InBox(Xy p, const Box& box) {
  return p.x >= box.low.x && p.x <= box.high.x && p.y >= box.low.y && p.y <= box.high.y;
}

double Cross(Xy o, Xy a, Xy b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Checks only the bounding box of the segment, so p must already be known to lie on the line
// through a and b.
bool OnSegment(Xy p, Xy a, Xy b) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// The side of o->a that b lies on; 0 within the rounding of the product.
int Side(Xy o, Xy a, Xy b) {
  double cross = Cross(o, a, b);
  double scale = std::hypot(a.x - o.x, a.y - o.y) * std::hypot(b.x - o.x, b.y - o.y);
  // Dividing the cross product by both lengths would give the sine of the angle between them, so
  // the limit does not depend on the drawing's scale. A segment of no length gives 0.
  if (std::fabs(cross) <= 1e-12 * scale) return 0;
  return cross > 0 ? 1 : -1;
}

bool SegmentsMeet(Xy a, Xy b, Xy c, Xy d) {
  int d1 = Side(c, d, a), d2 = Side(c, d, b);
  int d3 = Side(a, b, c), d4 = Side(a, b, d);
  // Each segment's ends lie strictly on opposite sides of the other: a true crossing. Everything
  // else is a touch or an overlap, found below by an end of one segment lying on the other. Both
  // count as meeting.
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && OnSegment(a, c, d)) || (d2 == 0 && OnSegment(b, c, d)) || (d3 == 0 && OnSegment(c, a, b)) ||
         (d4 == 0 && OnSegment(d, a, b));
}

bool SegmentMeetsBox(Xy a, Xy b, const Box& box) {
  // Covers a segment that lies wholly inside the box and meets no edge. With both ends outside, it
  // has to meet an edge to reach the box.
  if (InBox(a, box) || InBox(b, box)) return true;
  Xy corners[4] = {box.low, {box.high.x, box.low.y}, box.high, {box.low.x, box.high.y}};
  for (int i = 0; i < 4; ++i)
    if (SegmentsMeet(a, b, corners[i], corners[(i + 1) % 4])) return true;
  return false;
}

// Even-odd test against a closed ring.
bool InRing(Xy p, const std::vector<Xy>& ring) {
  bool inside = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    // Comparing with a strict > on both ends counts a shared vertex once and skips horizontal
    // edges, which also keeps the division below from having a zero divisor. The repeated closing
    // point is such a skipped edge.
    if ((ring[i].y > p.y) != (ring[j].y > p.y) &&
        p.x < (ring[j].x - ring[i].x) * (p.y - ring[i].y) / (ring[j].y - ring[i].y) + ring[i].x)
      inside = !inside;
  }
  return inside;
}

double SegmentDistance(Xy p, Xy a, Xy b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double length = dx * dx + dy * dy;
  // The projection is limited to the segment, so beyond an end the distance is measured to that
  // end. For (5,4) and the segment (0,0) to (2,0), t is 2.5, cut to 1, and the distance is 5. A
  // segment of no length is treated as its start point.
  double t = length == 0 ? 0 : std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Does the circle's curve pass through the box?
bool CircleMeetsBox(const Shape::Circle& c, const Box& box) {
  double nearX = std::clamp(c.centre.x, box.low.x, box.high.x), nearY = std::clamp(c.centre.y, box.low.y, box.high.y);
  double nearest = std::hypot(c.centre.x - nearX, c.centre.y - nearY);
  double farX = std::max(std::fabs(c.centre.x - box.low.x), std::fabs(c.centre.x - box.high.x));
  double farY = std::max(std::fabs(c.centre.y - box.low.y), std::fabs(c.centre.y - box.high.y));
  // The curve meets the box when the radius lies between the nearest and farthest distance from
  // the centre. A box from (-1,-1) to (1,1) around the centre of a circle with radius 5 is not
  // met, as its farthest corner is only 1.41 away.
  return nearest <= c.radius && c.radius <= std::hypot(farX, farY);
}

bool CircleMeetsSegment(const Shape::Circle& c, Xy a, Xy b) {
  double nearest = SegmentDistance(c.centre, a, b);
  // The point of a segment farthest from the centre is one of its ends. A segment wholly within
  // the circle therefore does not meet it.
  double farthest =
      std::max(std::hypot(a.x - c.centre.x, a.y - c.centre.y), std::hypot(b.x - c.centre.x, b.y - c.centre.y));
  return nearest <= c.radius && c.radius <= farthest;
}

}  // namespace

namespace {

// Declared ahead because ShapeAt and InsertShape call each other for nested inserts.
Shape ShapeAt(const Drawing& drawing, const Object& entity, int depth);

void Append(Shape& to, Shape from) {
  auto take = [](auto& into, auto& items) {
    into.insert(into.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  };
  take(to.paths, from.paths);
  take(to.areas, from.areas);
  take(to.circles, from.circles);
  take(to.points, from.points);
}

// Where a point of a block definition lands for an insert of it.
struct Placement {
  Xy base, position;
  double scaleX = 1, scaleY = 1, cosine = 1, sine = 0;
  Xy operator()(Xy p) const {
    // The order is fixed: subtract the base point, scale, rotate, then move. With base (1,0),
    // position (10,10), scale 2 and a quarter turn, the point (2,0) becomes (2,0) after scaling
    // and lands at (10,12).
    double x = (p.x - base.x) * scaleX, y = (p.y - base.y) * scaleY;
    return {position.x + x * cosine - y * sine, position.y + x * sine + y * cosine};
  }
};

void Place(Shape& shape, const Placement& placement) {
  for (auto* runs : {&shape.paths, &shape.areas})
    for (auto& run : *runs)
      for (auto& p : run) p = placement(p);
  for (auto& c : shape.circles) {
    c.centre = placement(c.centre);
    // A circle stays a circle here, so under unequal scales it takes the larger one: scales 2 and
    // 1 turn radius 3 into 6. The absolute values keep the radius positive for mirrored inserts.
    c.radius *= std::max(std::fabs(placement.scaleX), std::fabs(placement.scaleY));
  }
  for (auto& p : shape.points) p = placement(p);
}

// An insert: its point, its block's entities placed (nested inserts a few
// levels deep), and its visible attributes.
Shape InsertShape(const Drawing& drawing, const Object& insert, int depth) {
  Shape shape;
  FoundGroup at = insert.Find(10);
  if (!at) return shape;
  shape.points.push_back(XyOf(PointOf(*at)));
  FoundGroup name = insert.Find(2);
  int block = name ? drawing.FindBlock(TextOf(*name)) : -1;
  // The depth limit also ends blocks that contain themselves. Inserts at depths 0 to 3 are
  // expanded; one at depth 4 yields its point and attributes only.
  if (block >= 0 && depth < 4) {
    Shape local;
    // Collected in the block's own coordinates. Nested inserts come back from the recursion
    // already placed in this block, so a single Place per level is enough.
    for (Handle h : drawing.blocks[block].entities)
      if (const Object* e = drawing.Get(h); e && !e->erased && e->type != "ATTDEF")
        Append(local, ShapeAt(drawing, *e, depth + 1));
    FoundGroup base = drawing.BlockEntity(block)->Find(10);
    double rotation = GroupReal(insert, 50, 0) * kPi / 180;
    Placement placement{base ? XyOf(PointOf(*base)) : Xy{}, XyOf(PointOf(*at)), GroupReal(insert, 41, 1),
                        GroupReal(insert, 42, 1),           std::cos(rotation), std::sin(rotation)};
    // Place has to run before the attributes are added, because those carry their own final
    // position and must not be transformed.
    Place(local, placement);
    Append(shape, std::move(local));
  }
  for (Handle h : insert.subs)
    if (const Object* sub = drawing.Get(h); sub && sub->type == "ATTRIB" && !(GroupInt(*sub, 70) & 1))
      Append(shape, ShapeAt(drawing, *sub, depth + 1));
  return shape;
}

// An entity lacking the points its type needs gives an empty shape, which no window or crossing
// box selects and which lies at infinite distance for picking.
Shape ShapeAt(const Drawing& drawing, const Object& entity, int depth) {
  Shape shape;
  const std::string& type = entity.type;
  if (type == "LINE") {
    FoundGroup a = entity.Find(10), b = entity.Find(11);
    if (a && b) shape.paths.push_back({XyOf(PointOf(*a)), XyOf(PointOf(*b))});
  } else if (type == "LWPOLYLINE") {
    // A closed polyline is still only an outline: it goes into paths, not areas, so a pick in its
    // interior measures the distance to the edge.
    shape.paths.push_back(PathOf(LightweightVertices(entity), GroupInt(entity, 70) & 1));
  } else if (type == "POLYLINE") {
    shape.paths.push_back(PathOf(PolylineVertices(drawing, entity), GroupInt(entity, 70) & 1));
  } else if (type == "CIRCLE") {
    if (FoundGroup c = entity.Find(10)) shape.circles.push_back({XyOf(PointOf(*c)), GroupReal(entity, 40, 0)});
  } else if (type == "ARC") {
    AddArc(shape, entity);
  } else if (type == "TEXT" || type == "ATTDEF" || type == "ATTRIB") {
    AddTextBox(shape, entity, false);
  } else if (type == "MTEXT") {
    AddTextBox(shape, entity, true);
  } else if (type == "INSERT") {
    return InsertShape(drawing, entity, depth);
  } else if (FoundGroup at = entity.Find(10)) {  // points and others: their point
    shape.points.push_back(XyOf(PointOf(*at)));
  }
  return shape;
}

}  // namespace

Shape ShapeOf(const Drawing& drawing, const Object& entity) { return ShapeAt(drawing, entity, 0); }

// The box is convex, so having all vertices inside is enough for the segments between them. The
// flag any keeps an empty shape from counting as inside.
bool ShapeInside(const Shape& shape, const Box& box) {
  bool any = false;
  for (const auto* rings : {&shape.paths, &shape.areas})
    for (const auto& path : *rings)
      for (Xy p : path) {
        if (!InBox(p, box)) return false;
        any = true;
      }
  for (const auto& c : shape.circles) {
    // Two opposite corners of the circle's bounding square are enough, because the box is parallel
    // to the axes.
    if (!InBox({c.centre.x - c.radius, c.centre.y - c.radius}, box) ||
        !InBox({c.centre.x + c.radius, c.centre.y + c.radius}, box))
      return false;
    any = true;
  }
  for (Xy p : shape.points) {
    if (!InBox(p, box)) return false;
    any = true;
  }
  return any;
}

bool ShapeCrosses(const Shape& shape, const Box& box) {
  for (const auto& area : shape.areas) {
    // Finds a box lying wholly within a filled area, where no edges meet. One corner is enough,
    // since without a meeting edge the whole box is on the same side.
    if (InRing(box.low, area)) return true;
    for (size_t i = 0; i + 1 < area.size(); ++i)
      if (SegmentMeetsBox(area[i], area[i + 1], box)) return true;
  }
  for (const auto& path : shape.paths) {
    // A path of one point has no segments, so the loop below would miss it.
    if (path.size() == 1 && InBox(path[0], box)) return true;
    for (size_t i = 0; i + 1 < path.size(); ++i)
      if (SegmentMeetsBox(path[i], path[i + 1], box)) return true;
  }
  for (const auto& c : shape.circles)
    if (CircleMeetsBox(c, box)) return true;
  for (Xy p : shape.points)
    if (InBox(p, box)) return true;
  return false;
}

bool ShapeCrossesFence(const Shape& shape, const std::vector<Xy>& fence) {
  // Writing i + 1 < size() instead of i < size() - 1 matters for empty runs, where the unsigned
  // subtraction would wrap. A fence of fewer than two points selects nothing.
  for (size_t f = 0; f + 1 < fence.size(); ++f) {
    Xy a = fence[f], b = fence[f + 1];
    for (const auto* rings : {&shape.paths, &shape.areas})
      for (const auto& path : *rings)
        for (size_t i = 0; i + 1 < path.size(); ++i)
          if (SegmentsMeet(a, b, path[i], path[i + 1])) return true;
    // Covers a fence segment that starts within a text box and does not reach its edge.
    for (const auto& area : shape.areas)
      if (InRing(a, area)) return true;
    for (const auto& c : shape.circles)
      if (CircleMeetsSegment(c, a, b)) return true;
    // A point has no extent, so a small tolerance, growing with its coordinates, makes up for
    // rounding.
    for (Xy p : shape.points)
      if (SegmentDistance(p, a, b) <= 1e-9 * std::max({1.0, std::fabs(p.x), std::fabs(p.y)})) return true;
  }
  return false;
}

namespace {

// Every part of a shape as point runs: circles as fine polygons, points as
// runs of one.
std::vector<std::vector<Xy>> RunsOf(const Shape& shape) {
  std::vector<std::vector<Xy>> runs = shape.paths;
  runs.insert(runs.end(), shape.areas.begin(), shape.areas.end());
  for (const auto& c : shape.circles) {
    std::vector<Xy> ring;
    // 181 points at two degrees each, the last repeating the first, so that the polygon closes.
    for (int i = 0; i <= 180; ++i)
      ring.push_back({c.centre.x + c.radius * std::cos(i * kPi / 90), c.centre.y + c.radius * std::sin(i * kPi / 90)});
    runs.push_back(std::move(ring));
  }
  for (Xy p : shape.points) runs.push_back({p});
  return runs;
}

std::vector<Xy> Closed(std::vector<Xy> ring) {
  // The ring must not be empty; the callers make sure by asking for three points first.
  ring.push_back(ring.front());
  return ring;
}

// Runs of one point have no segments and never meet the ring, which leaves them to the InRing
// tests of the callers.
bool RunMeetsRing(const std::vector<Xy>& run, const std::vector<Xy>& ring) {
  for (size_t i = 0; i + 1 < run.size(); ++i)
    for (size_t k = 0; k + 1 < ring.size(); ++k)
      if (SegmentsMeet(run[i], run[i + 1], ring[k], ring[k + 1])) return true;
  return false;
}

}  // namespace

bool ShapeInsidePolygon(const Shape& shape, const std::vector<Xy>& polygon) {
  if (polygon.size() < 3) return false;
  std::vector<Xy> ring = Closed(polygon);
  auto runs = RunsOf(shape);
  for (const auto& run : runs) {
    for (Xy p : run)
      if (!InRing(p, ring)) return false;
    // Having all points inside is not enough for a concave polygon, where a segment between two
    // inside points can leave and return. Touching the ring also counts as not inside.
    if (RunMeetsRing(run, ring)) return false;
  }
  return !runs.empty();
}

bool ShapeCrossesPolygon(const Shape& shape, const std::vector<Xy>& polygon) {
  if (polygon.size() < 3) return false;
  std::vector<Xy> ring = Closed(polygon);
  for (const auto& run : RunsOf(shape)) {
    if (RunMeetsRing(run, ring)) return true;
    for (Xy p : run)
      if (InRing(p, ring)) return true;
  }
  // Remaining case: the polygon lies wholly within a text box. No edges meet at this stage, so one
  // polygon vertex decides for all.
  for (const auto& area : shape.areas)
    if (InRing(polygon.front(), area)) return true;
  return false;
}

// Text boxes are filled, so a point inside gives 0, while circles and paths count by their line.
// The centre of a circle with radius 5 is 5 away from it.
double ShapeDistance(const Shape& shape, Xy point) {
  double best = HUGE_VAL;
  for (const auto& area : shape.areas) {
    if (InRing(point, area)) return 0;
    for (size_t i = 0; i + 1 < area.size(); ++i) best = std::min(best, SegmentDistance(point, area[i], area[i + 1]));
  }
  for (const auto& path : shape.paths) {
    if (path.size() == 1) best = std::min(best, std::hypot(point.x - path[0].x, point.y - path[0].y));
    for (size_t i = 0; i + 1 < path.size(); ++i) best = std::min(best, SegmentDistance(point, path[i], path[i + 1]));
  }
  for (const auto& c : shape.circles)
    best = std::min(best, std::fabs(std::hypot(point.x - c.centre.x, point.y - c.centre.y) - c.radius));
  for (Xy p : shape.points) best = std::min(best, std::hypot(point.x - p.x, point.y - p.y));
  return best;
}

// The names are gathered once, so an object made before a layer is switched or frozen does not
// notice the change.
HiddenLayers::HiddenLayers(const Drawing& drawing) {
  for (const auto& table : drawing.tables) {
    if (table.name != "LAYER") continue;
    for (Handle h : table.records) {
      const Object* layer = drawing.Get(h);
      FoundGroup name = layer ? layer->Find(2) : nullptr;
      if (!name) continue;
      FoundGroup colour = layer->Find(62);
      FoundGroup flags = layer->Find(70);
      if ((colour && IntOf(*colour) < 0) || (flags && (IntOf(*flags) & 1))) hidden_.push_back(Upper(TextOf(*name)));
    }
  }
}

bool HiddenLayers::Hides(const Object& entity) const {
  if (hidden_.empty()) return false;
  FoundGroup layer = entity.Find(8);
  // An entity without a layer group belongs to layer 0. Upper-casing on both sides makes the
  // comparison ignore case.
  std::string name = Upper(layer ? TextOf(*layer) : "0");
  return std::find(hidden_.begin(), hidden_.end(), name) != hidden_.end();
}

}  // namespace arx::db

bool arx::FindEntityNear(AcDbDatabase* database, const double point[3], double tolerance, ads_name out) {
  using namespace arx::db;
  if (!database || !point || !out) return false;
  const Drawing& drawing = database->drawing();
  HiddenLayers hidden(drawing);
  Handle best = 0;
  // Starting from the tolerance makes it the limit and the first best value in one: an entity
  // exactly at the tolerance still counts, and a negative tolerance finds nothing.
  double bestDistance = tolerance;
  for (Handle h : drawing.entities) {
    const Object* entity = drawing.Get(h);
    if (!entity || entity->erased || hidden.Hides(*entity)) continue;
    FoundGroup space = entity->Find(67);
    // Entities in paper space carry 1 in group 67 and are left out.
    if (space && IntOf(*space) == 1) continue;
    double distance = ShapeDistance(ShapeOf(drawing, *entity), {point[0], point[1]});
    if (distance <= bestDistance) {  // the later of equally near entities lies on top
      bestDistance = distance;
      best = h;
    }
  }
  // Handle 0 stands for nothing found, and out is then left untouched.
  if (!best) return false;
  SetName(out, database, best);
  return true;
}
