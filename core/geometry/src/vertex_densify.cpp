// Arcs of a vertex list replaced by chords, and straight runs thinned.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/geometry.h"
#include "core/geometry/vertex_list.h"

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
// Every arc becomes this many chords, whatever its size.
constexpr double CHORDS_PER_ARC = 291.0;

// The angle of `point` seen from `centre`, in [0, 2pi).
double AngleAround(const double centre[2], double x, double y, double radius) {
  double along = std::clamp((x - centre[0]) / radius, -1.0, 1.0);
  double angle = std::acos(along);
  return y - centre[1] < 0.0 ? TWO_PI - angle : angle;
}

// Inserts the chord points of the arc from p to p->next and straightens p.
void DensifyArc(VertexNode* p) {
  VertexNode* q = p->next;
  double b = p->bulge;
  p->bulge = 0.0;
  double direction[2] = {q->x - p->x, q->y - p->y};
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
  double centre[2] = {(p->x + q->x) / 2.0 + side * normal[0], (p->y + q->y) / 2.0 + side * normal[1]};

  double a1 = AngleAround(centre, p->x, p->y, radius);
  double a2 = AngleAround(centre, q->x, q->y, radius);
  if (b < 0.0) std::swap(a1, a2);
  if (a1 > a2) a2 += TWO_PI;
  double sweep = a2 - a1;
  double length = sweep * radius;
  double step = length / CHORDS_PER_ARC;
  // A clockwise arc runs from p (now a2) backwards.
  double start = b < 0.0 ? a2 : a1;
  if (b < 0.0) sweep = -sweep;

  VertexNode* after = p;
  for (double k = step; k < length; k += step) {
    double t = k / length;
    double angle = start + t * sweep;
    VertexNode* node = InsertVertexAfter(after, centre[0] + radius * std::cos(angle),
                                         centre[1] + radius * std::sin(angle), p->z + t * (q->z - p->z), 0.0);
    if (!node) return;
    after = node;
  }
}

// The squared distance of b from the line through a and c; negative when a
// and c coincide and the line is undefined.
double SquaredOffset(const VertexNode* a, const VertexNode* b, const VertexNode* c) {
  double u[3] = {c->x - a->x, c->y - a->y, c->z - a->z};
  double v[3] = {b->x - a->x, b->y - a->y, b->z - a->z};
  double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
  if (uu == 0.0) return -1.0;
  double r = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / uu;
  double offset = 0.0;
  for (int i = 0; i < 3; ++i) offset += (v[i] - r * u[i]) * (v[i] - r * u[i]);
  return offset;
}

// One walk over the triples; true when it removed a vertex.
bool ThinPass(VertexNode* list, double tolerance) {
  bool removed = false;
  VertexNode* a = list;
  while (a && a->next && a->next->next) {
    VertexNode* b = a->next;
    VertexNode* c = b->next;
    double offset = SquaredOffset(a, b, c);
    if (offset >= 0.0 && offset < tolerance && a->bulge == 0.0 && b->bulge == 0.0) {
      RemoveVertex(b);
      removed = true;
      a = c;
    } else {
      a = b;
    }
  }
  return removed;
}

}  // namespace

int DensifyBulges(VertexNode* list, double tolerance) {
  bool hadArc = false;
  for (const VertexNode* node = list; node; node = node->next)
    if (node->bulge != 0.0) hadArc = true;
  if (!hadArc) return 0;
  for (VertexNode* p = list; p && p->next;) {
    VertexNode* q = p->next;
    if (p->bulge != 0.0) DensifyArc(p);
    p = q;
  }
  ThinVertexList(list, tolerance);
  return 1;
}

VertexNode* ThinVertexList(VertexNode* list, double tolerance) {
  if (!list || !list->next) return list;
  while (ThinPass(list, tolerance)) {
  }
  return list;
}
