/*
 * Turns the supported entities of a selection into chains of plan points. Each entity is read from
 * the host as a result-buffer list and reduced to vertices with bulges. Its arcs are cut into
 * chords in the entity's own coordinate system, and only then is the chain moved to the plan. The
 * coordinate limit is checked last, on the finished chain, so an entity is taken or skipped as a
 * whole.
 */
#include "linework.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace drbpoly {
namespace {

// The cap wins over CHORD_TOLERANCE: a half circle of radius 100 asks for 352 chords and gets 256.
constexpr int MAX_CHORDS_PER_ARC = 256;

// POLYLINE flags (group 70) and the VERTEX flag of a spline frame point.
constexpr int CLOSED = 1;
constexpr int POLYLINE_3D = 8;
constexpr int POLYGON_MESH = 16;
constexpr int POLYFACE_MESH = 64;
constexpr int SPLINE_FRAME_VERTEX = 16;

// The first group with the code wins. A null list gives null, so a failed read needs no check of
// its own.
const resbuf* Find(const resbuf* list, int code) {
  for (; list; list = list->rbnext)
    if (list->restype == code) return list;
  return nullptr;
}

// The host keeps an integer in one of two fields depending on its group code. A missing group
// reads as 0, which for flags means none set.
int IntOf(const resbuf* group) {
  if (!group) return 0;
  return acutValueKind(group->restype) == ResbufValueKind::Long ? static_cast<int>(group->resval.rlong)
                                                                : group->resval.rint;
}

double RealOf(const resbuf* group, double fallback = 0.0) { return group ? group->resval.rreal : fallback; }

// An empty string, for a null list too, matches no entity type, so callers reject the entity or
// stop walking.
std::string TypeOf(const resbuf* list) {
  const resbuf* type = Find(list, 0);
  return type && type->resval.rstring ? type->resval.rstring : "";
}

struct Vector3 {
  double x, y, z;
};

Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A vector without length becomes the world's z axis, so a zero extrusion acts like the default
// one.
Vector3 Normalized(const Vector3& v) {
  double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return length > 0 ? Vector3{v.x / length, v.y / length, v.z / length} : Vector3{0, 0, 1};
}

// The plan of points given in an entity's object coordinate system: its axes
// follow from the extrusion direction by the arbitrary axis rule of DXF.
class ObjectSystem {
 public:
  // Without an extrusion the default axes stay, and ToPlan returns x and y unchanged whatever the
  // elevation.
  explicit ObjectSystem(const resbuf* extrusion, double elevation) : elevation_(elevation) {
    if (!extrusion) return;
    normal_ = Normalized({extrusion->resval.rpoint[0], extrusion->resval.rpoint[1], extrusion->resval.rpoint[2]});
    // A normal this close to the world's z takes y as its reference, since a cross product with z
    // would nearly vanish. For the normal (0,0,-1) the x axis becomes (-1,0,0) and y stays
    // (0,1,0), so (10,5) lands at (-10,5).
    constexpr double limit = 1.0 / 64.0;
    Vector3 reference =
        std::fabs(normal_.x) < limit && std::fabs(normal_.y) < limit ? Vector3{0, 1, 0} : Vector3{0, 0, 1};
    xAxis_ = Normalized(Cross(reference, normal_));
    yAxis_ = Normalized(Cross(normal_, xAxis_));
  }

  Point2 ToPlan(const Point2& p) const {
    return {p.x * xAxis_.x + p.y * yAxis_.x + elevation_ * normal_.x,
            p.x * xAxis_.y + p.y * yAxis_.y + elevation_ * normal_.y};
  }

 private:
  Vector3 normal_{0, 0, 1}, xAxis_{1, 0, 0}, yAxis_{0, 1, 0};
  double elevation_;
};

struct Vertex {
  Point2 at;
  double bulge = 0.0;
};

bool IsUsable(const Point2& p) { return std::fabs(p.x) <= MAX_COORDINATE && std::fabs(p.y) <= MAX_COORDINATE; }

Point2 PlanOf(const resbuf* group) { return {group->resval.rpoint[0], group->resval.rpoint[1]}; }

// The chain through the vertices (in the object system), closed when asked.
Chain ChainOf(const std::vector<Vertex>& vertices, bool closed, const ObjectSystem& system) {
  Chain chain;
  // For an open run the subtraction below would wrap around at size zero.
  if (vertices.empty()) return chain;
  chain.push_back(vertices.front().at);
  // Closing adds the piece from the last vertex back to the first: four vertices give four pieces,
  // and the chain ends on its first point.
  size_t pieces = closed ? vertices.size() : vertices.size() - 1;
  for (size_t i = 0; i < pieces; ++i)
    AppendArc(vertices[i].at, vertices[(i + 1) % vertices.size()].at, vertices[i].bulge, chain);
  // Moved only after the arcs are cut, because a bulge's sign holds in the object system; a
  // mirrored normal turns it round in plan.
  for (Point2& p : chain) p = system.ToPlan(p);
  return chain;
}

// The groups form one flat list, so order ties them together: a 42 belongs to the latest 10 before
// it, and one before the first 10 is ignored.
std::vector<Vertex> LightweightVertices(const resbuf* list) {
  std::vector<Vertex> vertices;
  for (const resbuf* group = list; group; group = group->rbnext) {
    if (group->restype == 10) vertices.push_back({PlanOf(group)});
    else if (group->restype == 42 && !vertices.empty()) vertices.back().bulge = group->resval.rreal;
  }
  return vertices;
}

// The VERTEX entities that follow a POLYLINE head, up to its SEQEND.
std::vector<Vertex> HeavyVertices(const ads_name head, bool plain3d) {
  std::vector<Vertex> vertices;
  ads_name current = {head[0], head[1]}, next;
  while (acdbEntNext(current, next) == RTNORM) {
    OwnedList vertex(acdbEntGet(next));
    if (TypeOf(vertex.get()) != "VERTEX") break;
    // Spline frame points steer the curve without lying on it, so they would put false corners
    // into the chain.
    const resbuf* at = Find(vertex.get(), 10);
    if (at && !(IntOf(Find(vertex.get(), 70)) & SPLINE_FRAME_VERTEX))
      vertices.push_back({PlanOf(at), plain3d ? 0.0 : RealOf(Find(vertex.get(), 42))});
    acdbNameSet(next, current);
  }
  return vertices;
}

// The entity's chain; false when it is not linework.
bool ChainOfEntity(const ads_name entity, Chain& chain, bool& usable) {
  OwnedList list(acdbEntGet(entity));
  std::string type = TypeOf(list.get());
  std::vector<Vertex> vertices;
  bool closed = false;
  // Identity by default: LINE and 3D POLYLINE points are already in world coordinates.
  ObjectSystem system(nullptr, 0.0);
  if (type == "LINE") {
    const resbuf *start = Find(list.get(), 10), *end = Find(list.get(), 11);
    if (!start || !end) return false;
    vertices = {{PlanOf(start)}, {PlanOf(end)}};
  } else if (type == "LWPOLYLINE") {
    vertices = LightweightVertices(list.get());
    closed = IntOf(Find(list.get(), 70)) & CLOSED;
    system = ObjectSystem(Find(list.get(), 210), RealOf(Find(list.get(), 38)));
  } else if (type == "POLYLINE") {
    int flags = IntOf(Find(list.get(), 70));
    if (flags & (POLYGON_MESH | POLYFACE_MESH)) return false;
    bool plain3d = flags & POLYLINE_3D;
    vertices = HeavyVertices(entity, plain3d);
    closed = flags & CLOSED;
    const resbuf* origin = Find(list.get(), 10);
    if (!plain3d) system = ObjectSystem(Find(list.get(), 210), origin ? origin->resval.rpoint[2] : 0.0);
  } else {
    return false;
  }
  chain = ChainOf(vertices, closed, system);
  // An empty chain passes here, so it is not counted as skipped; CollectLinework drops it for its
  // size.
  usable = std::all_of(chain.begin(), chain.end(), IsUsable);  // false for NaN too
  return true;
}

}  // namespace

// The chain must already end with `from`. From (10,0) to (10,10) with bulge 1, half is a quarter
// turn, the radius 5 and the centre (10,5); the arc runs through (15,5) in 79 chords.
void AppendArc(const Point2& from, const Point2& to, double bulge, Chain& chain) {
  double dx = to.x - from.x, dy = to.y - from.y, chord = std::hypot(dx, dy);
  if (bulge != 0.0 && chord > 0.0) {
    double half = 2.0 * std::atan(bulge);  // half the included angle, signed
    double radius = chord / (2.0 * std::fabs(std::sin(half)));
    // The centre lies off the chord's middle along its left normal.
    double offset = chord / (2.0 * std::tan(half));
    Point2 centre{(from.x + to.x) / 2 - dy / chord * offset, (from.y + to.y) / 2 + dx / chord * offset};
    // A chord over the angle step strays radius * (1 - cos(step / 2)) from the arc, solved here
    // for the tolerance. The lower bound keeps acos in its domain for radii under half the
    // tolerance.
    double step = 2.0 * std::acos(std::max(1.0 - CHORD_TOLERANCE / radius, -1.0));
    int chords = std::clamp(static_cast<int>(std::ceil(std::fabs(2.0 * half) / step)), 1, MAX_CHORDS_PER_ARC);
    double start = std::atan2(from.y - centre.y, from.x - centre.x);
    for (int i = 1; i < chords; ++i) {
      double angle = start + 2.0 * half * i / chords;
      chain.push_back({centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)});
    }
  }
  chain.push_back(to);  // the end exactly as given, so that pieces meet
}

Linework CollectLinework(const ads_name selection) {
  Linework linework;
  long length = 0;
  if (acedSSLength(selection, &length) != RTNORM) return linework;
  for (long i = 0; i < length; ++i) {
    ads_name entity;
    if (acedSSName(selection, i, entity) != RTNORM) continue;
    Chain chain;
    bool usable = true;
    if (!ChainOfEntity(entity, chain, usable)) continue;
    // Only bad coordinates count as skipped; a chain of fewer than two points is dropped silently.
    if (!usable) ++linework.skipped;
    else if (chain.size() >= 2) linework.chains.push_back(std::move(chain));
  }
  return linework;
}

}  // namespace drbpoly
