#include "core/geometry/vertex_list.h"

#include <strings.h>

#include <cmath>

namespace {

// The elevation of a lightweight polyline: its group 38, 0 when absent.
double Elevation(const resbuf* data) {
  for (const resbuf* item = data; item; item = item->rbnext)
    if (item->restype == 38) return item->resval.rreal;
  return 0.0;
}

// Appends to the list whose last node is `tail`; false when memory ran out.
bool Append(VertexNode*& head, VertexNode*& tail, double x, double y, double z, double bulge) {
  VertexNode* node = InsertVertexAfter(tail, x, y, z, bulge);
  if (!node) return false;
  if (!head) head = node;
  tail = node;
  return true;
}

}  // namespace

// One node per group 10, with the bulge of the group 42 that belongs to that
// point (the one before the next point).
VertexNode* LightweightVertexList(const resbuf* data) {
  double z = Elevation(data);
  VertexNode* head = nullptr;
  VertexNode* tail = nullptr;
  bool bulgeTaken = true;
  for (const resbuf* item = data; item; item = item->rbnext) {
    if (item->restype == 10) {
      if (!Append(head, tail, item->resval.rpoint[0], item->resval.rpoint[1], z, 0.0)) break;
      bulgeTaken = false;
    } else if (item->restype == 42 && !bulgeTaken) {
      tail->bulge = item->resval.rreal;
      bulgeTaken = true;
    }
  }
  return head;
}

namespace {

bool IsVertexEntity(const resbuf* data) {
  for (const resbuf* item = data; item; item = item->rbnext)
    if (item->restype == 0) return item->resval.rstring && strcasecmp(item->resval.rstring, "VERTEX") == 0;
  return false;
}

// One node per "VERTEX" entity after the polyline, up to the first entity of
// another type.
VertexNode* VertexEntities(const ads_name polyline) {
  VertexNode* head = nullptr;
  VertexNode* tail = nullptr;
  ads_name current = {polyline[0], polyline[1]};
  ads_name next;
  while (acdbEntNext(current, next) == RTNORM) {
    resbuf* data = acdbEntGet(next);
    bool vertex = IsVertexEntity(data);
    bool added = false;
    if (vertex) {
      double at[3] = {0.0, 0.0, 0.0};
      double bulge = 0.0;
      bool bulgeTaken = false;
      for (const resbuf* item = data; item; item = item->rbnext) {
        if (item->restype == 10) {
          for (int i = 0; i < 3; ++i) at[i] = item->resval.rpoint[i];
        } else if (item->restype == 42 && !bulgeTaken) {
          bulge = item->resval.rreal;
          bulgeTaken = true;
        }
      }
      added = Append(head, tail, at[0], at[1], at[2], bulge);
    }
    acutRelRb(data);
    if (!added) break;
    acdbNameSet(next, current);
  }
  return head;
}

}  // namespace

VertexNode* InsertVertexAfter(VertexNode* node, double x, double y, double z, double bulge) {
  auto* created = static_cast<VertexNode*>(acad_malloc(sizeof(VertexNode)));
  if (!created) return nullptr;
  *created = VertexNode{x, y, z, bulge, nullptr, node};
  if (node) {
    created->next = node->next;
    if (node->next) node->next->prev = created;
    node->next = created;
  }
  return created;
}

void RemoveVertex(VertexNode* node) {
  if (!node) return;
  if (node->prev) node->prev->next = node->next;
  if (node->next) node->next->prev = node->prev;
  acad_free(node);
}

VertexNode* LastVertex(VertexNode* list) {
  while (list && list->next) list = list->next;
  return list;
}

VertexNode* BuildVertexList(const ads_name entity, int vertexEntities) {
  if (!entity) return nullptr;
  if (vertexEntities) return VertexEntities(entity);
  resbuf* data = acdbEntGet(entity);
  VertexNode* list = LightweightVertexList(data);
  acutRelRb(data);
  return list;
}

void FreeVertexList(VertexNode* list) {
  while (list) {
    VertexNode* next = list->next;
    acad_free(list);
    list = next;
  }
}

double VertexListArea(const VertexNode* list) {
  if (!list) return 0.0;
  double twice = 0.0;
  for (const VertexNode* p = list; p; p = p->next) {
    const VertexNode* q = p->next ? p->next : list;
    twice += p->x * q->y - p->y * q->x;
  }
  return std::fabs(twice / 2.0);
}

int IsPointInPolygon(const ads_point point, const VertexNode* list) {
  if (!list || !point) return 0;
  const VertexNode* last = list;
  while (last->next) last = last->next;
  bool inside = false;
  // The closing edge (last, first) comes first, then each consecutive pair.
  const VertexNode* from = last;
  for (const VertexNode* to = list; to; from = to, to = to->next) {
    // On equal heights the later end is the lower one; such an edge never counts.
    const VertexNode* lo = from->y < to->y ? from : to;
    const VertexNode* hi = lo == from ? to : from;
    if (!(lo->y <= point[1] && point[1] < hi->y)) continue;
    double x = lo->x + (hi->x - lo->x) * (point[1] - lo->y) / (hi->y - lo->y);
    if (std::fabs(x - point[0]) < 1e-6) return 1;  // on the boundary
    if (x < point[0]) inside = !inside;
  }
  return inside ? 1 : 0;
}
