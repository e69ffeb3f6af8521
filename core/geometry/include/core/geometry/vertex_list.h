// Polyline vertices as a doubly linked list of host-allocated nodes: built
// from a polyline entity, arcs replaced by chords, straight runs thinned, and
// the ring they describe measured and tested. A list does not repeat its first
// vertex at its end; the ring functions join the last vertex to the first.
#pragma once

#include "arx/ads.h"

struct VertexNode {
  double x;
  double y;
  double z;
  double bulge;  // of the segment to `next`: tan(included angle / 4), positive counter-clockwise
  VertexNode* next;
  VertexNode* prev;
};

// Polyline kinds that BuildVertexList reads.
constexpr int VERTEX_LIST_LIGHTWEIGHT = 0;      // "LWPOLYLINE": the points are groups of the entity
constexpr int VERTEX_LIST_VERTEX_ENTITIES = 1;  // "POLYLINE": the points are "VERTEX" entities after it

// The polyline's vertices in order, or null when it has none (or memory ran out).
VertexNode* BuildVertexList(const ads_name entity, int vertexEntities);
// The same for a lightweight polyline from its entity list, read already.
VertexNode* LightweightVertexList(const resbuf* definition);
void FreeVertexList(VertexNode* list);

// A new node after `node` (or a lone node when `node` is null), linked both
// ways; null when memory runs out, and the list is then unchanged.
VertexNode* InsertVertexAfter(VertexNode* node, double x, double y, double z, double bulge);
// Unlinks and frees `node`; its neighbours are joined.
void RemoveVertex(VertexNode* node);
VertexNode* LastVertex(VertexNode* list);

// Replaces every arc segment by chord points on its arc, then thins the list
// with `tolerance` (a squared distance). 1 when the list had an arc, else 0.
int DensifyBulges(VertexNode* list, double tolerance);
// Removes the middle vertex of straight runs: a vertex nearer than the
// tolerance (a squared distance) to the line through its neighbours, when it
// and its predecessor have no bulge. Repeats until nothing more goes.
VertexNode* ThinVertexList(VertexNode* list, double tolerance);

// The area of the ring in x and y, always positive; 0 for a null list.
double VertexListArea(const VertexNode* list);
// 1 when the point (x and y; z is ignored) lies inside the ring by the
// even-odd rule or on a non-horizontal edge, else 0.
int IsPointInPolygon(const ads_point point, const VertexNode* list);
