// The shape of each exported entity: the insertion point of a point block,
// the chord-densified vertices of an arc, the closed clockwise ring of a
// polygon.
#include <cmath>
#include <memory>

#include "arx/dbobjects.h"

#include "core/lisp.h"
#include "export_internal.h"
#include "shapefile/shp_export.h"

namespace shp_export {
namespace {

constexpr double COORDINATE_GUARD = 1e30;  // the host's "no value" coordinates
// Only identical ends count as closed here, unlike the 1e-7 used when the selection is classified.
// A polyline with a gap of 5e-8 is therefore classed as a polygon there and still gets a closing
// vertex here, which makes the ring's ends exactly equal.
constexpr double SAME_POINT = 0.0;

CString TypeOf(const resbuf* entity) {
  const resbuf* type = FindResbuf(entity, 0);
  return type && type->resval.rstring ? CString(type->resval.rstring) : CString();
}

// The pointer leads into the entity list itself, so it is valid only until that list is released.
const double* PointOfGroup(const resbuf* entity, int code) {
  const resbuf* item = FindResbuf(entity, code);
  return item ? item->resval.rpoint : nullptr;
}

double Distance(double ax, double ay, double az, double bx, double by, double bz) {
  ads_point a = {ax, ay, az}, b = {bx, by, bz};
  return acutDistance(a, b);
}

// The three vectors grow together; the writer takes the size of x as the count for y and z too.
void AddVertex(ExportShape& shape, double x, double y, double z) {
  shape.x.push_back(x);
  shape.y.push_back(y);
  shape.z.push_back(z);
}

// The values of the block's PT# and DESC2 attributes, the ATTRIB entities
// that follow it up to its SEQEND.
void ReadPointAttributes(const AcDbBlockReference& block, ExportShape& shape) {
  // The caller owns the iterator that attributeIterator returns, hence the unique_ptr.
  std::unique_ptr<AcDbObjectIterator> attributes(block.attributeIterator());
  for (attributes->start(); !attributes->done(); attributes->step()) {
    AcDbAttribute* attribute = nullptr;
    if (acdbOpenObject(attribute, attributes->objectId(), AcDb::kForRead) != Acad::eOk) continue;
    CString tag = attribute->tag().c_str();
    if (tag.CompareNoCase("PT#") == 0) shape.pointNumber = attribute->textString();
    else if (tag.CompareNoCase("DESC2") == 0) shape.description = attribute->textString();
    // Each attribute opened for reading has to be closed again, whether or not its tag matched.
    attribute->close();
  }
}

// The -1 for other types makes both builders refuse the entity.
int VertexListKind(const CString& type) {
  if (type.CompareNoCase("LWPOLYLINE") == 0) return VERTEX_LIST_LIGHTWEIGHT;
  if (type.CompareNoCase("POLYLINE") == 0) return VERTEX_LIST_VERTEX_ENTITIES;
  return -1;
}

// The vertices of the polyline: a lightweight one's from the list read already.
VertexNode* VerticesOf(const ads_name name, const resbuf* entity, int kind) {
  return kind == VERTEX_LIST_LIGHTWEIGHT ? LightweightVertexList(entity) : BuildVertexList(name, kind);
}

// The vertices of the list into the shape, z kept or flattened.
void CopyVertices(const VertexNode* list, bool withZ, ExportShape& shape) {
  for (; list; list = list->next) AddVertex(shape, list->x, list->y, withZ ? list->z : 0.0);
}

// Measures the vertices as stored, so flattening affects the result: from (0,0,0) to (3,4,12) the
// length is 13 for type 13 but 5 for type 3, whose z is already 0. Fewer than two vertices give 0.
double PathLength(const ExportShape& shape) {
  double length = 0.0;
  for (size_t i = 1; i < shape.x.size(); ++i)
    length += Distance(shape.x[i - 1], shape.y[i - 1], shape.z[i - 1], shape.x[i], shape.y[i], shape.z[i]);
  return length;
}

bool BuildArc(int shapeType, const ads_name name, const resbuf* entity, double cutoff, ExportShape& shape) {
  bool withZ = shapeType == 13;
  CString type = TypeOf(entity);
  if (type.CompareNoCase("LINE") == 0) {
    const double* start = PointOfGroup(entity, 10);
    const double* end = PointOfGroup(entity, 11);
    if (!start || !end) return false;
    AddVertex(shape, start[0], start[1], withZ ? start[2] : 0.0);
    AddVertex(shape, end[0], end[1], withZ ? end[2] : 0.0);
  } else {
    int kind = VertexListKind(type);
    if (kind < 0) return false;
    VertexNode* list = VerticesOf(name, entity, kind);
    // Bulges must become chords before the copy, since the shape keeps only x, y and z and a curve
    // would otherwise shrink to one straight segment.
    if (list) DensifyBulges(list, cutoff);
    CopyVertices(list, withZ, shape);
    FreeVertexList(list);
  }
  shape.measure = PathLength(shape);
  // A missing or single-vertex list ends up here with fewer than two points and gives no shape.
  return shape.x.size() >= 2;
}

// Closes the vertex list, densifies it, measures it, then copies it into a ring whose direction
// can be turned. The vertex list and the ring are separate allocations, and each is freed here.
bool BuildPolygon(int shapeType, const ads_name name, const resbuf* entity, double cutoff, ExportShape& shape) {
  int kind = VertexListKind(TypeOf(entity));
  if (kind < 0) return false;
  VertexNode* list = VerticesOf(name, entity, kind);
  if (!list) return false;
  VertexNode* last = LastVertex(list);
  bool closed = Distance(list->x, list->y, list->z, last->x, last->y, last->z) <= SAME_POINT;
  // Corners (0,0), (0,10), (10,10), (10,0) gain a fifth vertex (0,0). A bulge belongs to the
  // vertex that starts a segment, so the new one gets 0 and the old last vertex still curves the
  // closing side. This has to precede DensifyBulges, or that side would not be densified.
  if (!closed && !InsertVertexAfter(last, list->x, list->y, list->z, 0.0)) {
    FreeVertexList(list);
    return false;
  }
  DensifyBulges(list, cutoff);
  shape.measure = VertexListArea(list);
  RingVertex* ring = CopyVertexChainForRing(list);
  FreeVertexList(list);
  // Shapefile outer rings run clockwise. Reversing changes which vertex is the head, so the
  // returned pointer must replace ring.
  if (ring && RingOrientation(ring, 0) == RING_COUNTER_CLOCKWISE) ring = ReverseRing(ring);
  bool withZ = shapeType == 15;
  for (const RingVertex* v = ring; v; v = v->next) AddVertex(shape, v->x, v->y, withZ ? v->z : 0.0);
  FreeRingVertices(ring);
  return shape.x.size() >= 2;
}

}  // namespace

// The shape is untouched unless the point is accepted. An elevation at the guard value rejects a
// block only for type 11; type 1 stores 0 for z and does not look at it.
bool BuildPointShape(int shapeType, const AcDbBlockReference& block, ExportShape& shape) {
  if (!IsPointType(shapeType)) return false;
  const AcGePoint3d at = block.position();
  bool withZ = shapeType == 11;
  if (std::fabs(at.x) >= COORDINATE_GUARD || std::fabs(at.y) >= COORDINATE_GUARD ||
      (withZ && std::fabs(at.z) >= COORDINATE_GUARD))
    return false;
  AddVertex(shape, at.x, at.y, withZ ? at.z : 0.0);
  ReadPointAttributes(block, shape);
  return true;
}

// In each pair the second type, 10 higher, is the one that keeps z.
bool IsPointType(int shapeType) { return shapeType == 1 || shapeType == 11; }
bool IsArcType(int shapeType) { return shapeType == 3 || shapeType == 13; }
bool IsPolygonType(int shapeType) { return shapeType == 5 || shapeType == 15; }

bool BuildShape(int shapeType, const ads_name name, const resbuf* entity, double cutoff, ExportShape& shape) {
  if (IsPointType(shapeType)) return false;  // only point blocks, which BuildPointShape reads
  if (IsArcType(shapeType)) return BuildArc(shapeType, name, entity, cutoff, shape);
  if (IsPolygonType(shapeType)) return BuildPolygon(shapeType, name, entity, cutoff, shape);
  return false;
}

}  // namespace shp_export

// Returns a new chain that the caller frees, or null for an empty list or a failed allocation. The
// last vertex's next is not set here, so the chain relies on NewRingVertex handing it out as null.
RingVertex* CopyVertexChainForRing(const VertexNode* list) {
  RingVertex* head = nullptr;
  RingVertex** tail = &head;
  for (; list; list = list->next) {
    RingVertex* vertex = NewRingVertex();
    if (!vertex) {
      // Frees the part built so far, so a failure leaves no partial ring behind.
      FreeRingVertices(head);
      return nullptr;
    }
    vertex->x = list->x;
    vertex->y = list->y;
    vertex->z = list->z;
    vertex->bulge = list->bulge;
    *tail = vertex;
    // tail points at the link to fill next, so the first vertex sets head without a special case.
    tail = &vertex->next;
  }
  return head;
}
