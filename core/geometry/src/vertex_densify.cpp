// Arcs of a vertex list replaced by chords, and straight runs thinned. The
// work is done on a plain array of the vertices, which the list then takes
// back: an arc gives hundreds of chord points that thinning mostly drops
// again, and nodes allocated and freed for each would cost far more than the
// arithmetic.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/geometry.h"
#include "core/geometry/vertex_list.h"

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
// Every arc becomes this many chords, whatever its size.
constexpr double CHORDS_PER_ARC = 291.0;

struct Vertex {
  double x, y, z, bulge;
};

std::vector<Vertex> VerticesOf(const VertexNode* list) {
  std::vector<Vertex> vertices;
  for (; list; list = list->next) vertices.push_back({list->x, list->y, list->z, list->bulge});
  return vertices;
}

// The list takes the vertices, its first node kept as the first vertex;
// false when memory ran out for a node, the list then ending early.
bool TakeVertices(VertexNode* list, const std::vector<Vertex>& vertices) {
  VertexNode* node = list;
  VertexNode* last = nullptr;
  for (const Vertex& v : vertices) {
    if (!node && !(node = InsertVertexAfter(last, v.x, v.y, v.z, v.bulge))) return false;
    node->x = v.x;
    node->y = v.y;
    node->z = v.z;
    node->bulge = v.bulge;
    last = node;
    node = node->next;
  }
  if (last) last->next = nullptr;
  FreeVertexList(node);
  return true;
}

// The angle of `point` seen from `centre`, in [0, 2pi).
double AngleAround(const double centre[2], double x, double y, double radius) {
  double along = std::clamp((x - centre[0]) / radius, -1.0, 1.0);
  double angle = std::acos(along);
  return y - centre[1] < 0.0 ? TWO_PI - angle : angle;
}

// Appends the chord points of the arc from p to q, whose bulge is p's.
void AppendArcChords(const Vertex& p, const Vertex& q, std::vector<Vertex>& out) {
  double b = p.bulge;
  double direction[2] = {q.x - p.x, q.y - p.y};
  double chord = std::hypot(direction[0], direction[1]);
  if (chord == 0.0) return;  // an arc between coincident points is nothing

  double sagitta = std::fabs(chord * b / 2.0);
  double included = 4.0 * std::atan(b);
  double centreDistance = std::fabs((chord / 2.0) / std::tan(included / 2.0));
  if (chord / 2.0 < sagitta) centreDistance = -centreDistance;  // more than half a circle
  double radius = sagitta + centreDistance;

  double normal[2];
  UnitNormalRight(direction, normal);
  double side = b > 0.0 ? -centreDistance : centreDistance;
  double centre[2] = {(p.x + q.x) / 2.0 + side * normal[0], (p.y + q.y) / 2.0 + side * normal[1]};

  double a1 = AngleAround(centre, p.x, p.y, radius);
  double a2 = AngleAround(centre, q.x, q.y, radius);
  if (b < 0.0) std::swap(a1, a2);
  if (a1 > a2) a2 += TWO_PI;
  double sweep = a2 - a1;
  double length = sweep * radius;
  double step = length / CHORDS_PER_ARC;
  // A clockwise arc runs from p (now a2) backwards.
  double start = b < 0.0 ? a2 : a1;
  if (b < 0.0) sweep = -sweep;

  for (double k = step; k < length; k += step) {
    double t = k / length;
    double angle = start + t * sweep;
    out.push_back(
        {centre[0] + radius * std::cos(angle), centre[1] + radius * std::sin(angle), p.z + t * (q.z - p.z), 0.0});
  }
}

// Every arc segment replaced by its chords; the vertices before them lose their bulge.
std::vector<Vertex> Densified(const std::vector<Vertex>& vertices) {
  auto arcs = std::count_if(vertices.begin(), vertices.end(), [](const Vertex& v) { return v.bulge != 0.0; });
  std::vector<Vertex> out;
  out.reserve(vertices.size() + static_cast<size_t>(arcs * CHORDS_PER_ARC));
  for (size_t i = 0; i < vertices.size(); ++i) {
    out.push_back(vertices[i]);
    if (vertices[i].bulge == 0.0 || i + 1 == vertices.size()) continue;
    out.back().bulge = 0.0;
    AppendArcChords(vertices[i], vertices[i + 1], out);
  }
  return out;
}

// The squared distance of b from the line through a and c; negative when a
// and c coincide and the line is undefined.
double SquaredOffset(const Vertex& a, const Vertex& b, const Vertex& c) {
  double u[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
  double v[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  if (uu == 0.0) return -1.0;
  double r = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / uu;
  double offset = 0.0;
  for (int i = 0; i < 3; ++i) offset += (v[i] - r * u[i]) * (v[i] - r * u[i]);
  return offset;
}

// One walk over the triples, from the first vertex on: the middle of a triple
// goes when it is near the line through the other two, and the walk goes on
// from the third. True when it removed a vertex.
bool ThinPass(std::vector<Vertex>& vertices, double tolerance) {
  const size_t count = vertices.size();
  size_t kept = 0;
  size_t a = 0;
  bool removed = false;
  while (a + 2 < count) {
    const Vertex& b = vertices[a + 1];
    double offset = SquaredOffset(vertices[a], b, vertices[a + 2]);
    bool drop = offset >= 0.0 && offset < tolerance && vertices[a].bulge == 0.0 && b.bulge == 0.0;
    vertices[kept++] = vertices[a];
    a += drop ? 2 : 1;
    removed = removed || drop;
  }
  while (a < count) vertices[kept++] = vertices[a++];
  vertices.resize(kept);
  return removed;
}

void Thin(std::vector<Vertex>& vertices, double tolerance) {
  while (ThinPass(vertices, tolerance)) {
  }
}

}  // namespace

int DensifyBulges(VertexNode* list, double tolerance) {
  bool hadArc = false;
  for (const VertexNode* node = list; node; node = node->next)
    if (node->bulge != 0.0) hadArc = true;
  if (!hadArc) return 0;
  std::vector<Vertex> vertices = Densified(VerticesOf(list));
  Thin(vertices, tolerance);
  TakeVertices(list, vertices);
  return 1;
}

VertexNode* ThinVertexList(VertexNode* list, double tolerance) {
  if (!list || !list->next) return list;
  std::vector<Vertex> vertices = VerticesOf(list);
  Thin(vertices, tolerance);
  TakeVertices(list, vertices);
  return list;
}
