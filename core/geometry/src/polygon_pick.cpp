#include "core/geometry/polygon_pick.h"

#include <cmath>
#include <cstring>

#include "core/dispatch.h"
#include "core/geometry/vertex_list.h"

namespace {

// The fence runs along the pick point's row from far left to far right.
constexpr double FENCE_REACH = 98765432.1;
// Chords of an arc closer than this (squared) to a straight run are dropped.
constexpr double PICK_THINNING = 0.1;
// Ends of an open polyline this close make it closed.
constexpr double CLOSING_GAP = 1e-7;

constexpr short POLYLINE_CLOSED = 1;
constexpr short POLYLINE_3D = 8;
constexpr int REDRAW_HIGHLIGHT = 3;
constexpr int REDRAW_UNHIGHLIGHT = 4;

const char* const CYCLE_PROMPT = "\nPress N for next selection or Enter to accept current: ";

resbuf* PolylineFilter() { return acutBuildList(-4, "<or", RTDXF0, "POLYLINE", RTDXF0, "LWPOLYLINE", -4, "or>", 0); }

// Half the side of the pick box: the APERTURE system variable, in drawing units.
double PickBoxHalfSize() {
  resbuf aperture{};
  if (acedGetVar("APERTURE", &aperture) != RTNORM || aperture.restype != RTSHORT) return 0.0;
  return PixelsToDrawingUnits(aperture.resval.rint);
}

struct PolylineHeader {
  int vertexEntities = -1;  // -1: neither kind of polyline
  short flags = 0;
};

PolylineHeader ReadPolylineHeader(const ads_name entity) {
  PolylineHeader header;
  resbuf* data = acdbEntGet(entity);
  for (const resbuf* item = data; item; item = item->rbnext) {
    if (item->restype == 0 && item->resval.rstring) {
      if (std::strcmp(item->resval.rstring, "LWPOLYLINE") == 0) header.vertexEntities = VERTEX_LIST_LIGHTWEIGHT;
      else if (std::strcmp(item->resval.rstring, "POLYLINE") == 0) header.vertexEntities = VERTEX_LIST_VERTEX_ENTITIES;
    } else if (item->restype == 70) {
      header.flags = item->resval.rint;
    }
  }
  acutRelRb(data);
  return header;
}

// A closed polyline (or one whose ends meet) that holds the point; never a 3D
// polyline. The closing segment, arcs included, is made explicit so that its
// arc is densified too.
bool IsClosedPolylineAround(const ads_name entity, const ads_point point) {
  PolylineHeader header = ReadPolylineHeader(entity);
  if (header.vertexEntities < 0 || (header.flags & POLYLINE_3D)) return false;
  VertexNode* list = BuildVertexList(entity, header.vertexEntities);
  if (!list) return false;
  bool closed = header.flags & POLYLINE_CLOSED;
  VertexNode* last = LastVertex(list);
  double gap = std::hypot(last->x - list->x, last->y - list->y);
  if (closed && gap > 0.0) InsertVertexAfter(last, list->x, list->y, list->z, 0.0);
  if (gap < CLOSING_GAP) closed = true;
  DensifyBulges(list, PICK_THINNING);
  bool inside = closed && IsPointInPolygon(point, list);
  FreeVertexList(list);
  return inside;
}

void AddEachTo(const ads_name from, const ads_name to, bool (*keep)(const ads_name, const ads_point),
               const ads_point point) {
  long length = 0;
  acedSSLength(from, &length);
  ads_name entity;
  for (long i = 0; i < length; ++i)
    if (acedSSName(from, i, entity) == RTNORM && (!keep || keep(entity, point))) {
      ads_name same;
      acedSSAdd(entity, to, same);
    }
}

// The closed polylines that the point's row crosses and that hold the point.
void AddPolylinesAround(const ads_point point, const resbuf* filter, const ads_name candidates) {
  ads_point left = {-FENCE_REACH, point[1], 0.0};
  ads_point at = {point[0], point[1], 0.0};
  ads_point right = {FENCE_REACH, point[1], 0.0};
  resbuf* fence = acutBuildList(RTPOINT, left, RTPOINT, at, RTPOINT, right, 0);
  ads_name crossed;
  if (acedSSGet("F", fence, nullptr, filter, crossed) == RTNORM) {
    AddEachTo(crossed, candidates, IsClosedPolylineAround, point);
    acedSSFree(crossed);
  }
  acutRelRb(fence);
}

// Every polyline through the pick box, whether closed or not.
void AddPolylinesInPickBox(const ads_point point, double half, const resbuf* filter, const ads_name candidates) {
  ads_point low = {point[0] - half, point[1] - half, 0.0};
  ads_point high = {point[0] + half, point[1] + half, 0.0};
  ads_name crossing;
  if (acedSSGet("C", low, high, filter, crossing) == RTNORM) {
    AddEachTo(crossing, candidates, nullptr, point);
    acedSSFree(crossing);
  }
}

int Accept(const ads_name entity) {
  acdbNameSet(entity, g_lispEnameResult);
  return RTNORM;
}

// The user walks the candidates, each highlighted in turn: Enter takes it,
// any other answer moves on (after the last back to the first).
int ChooseCandidate(const ads_name candidates) {
  long count = 0;
  acedSSLength(candidates, &count);
  ads_name entity;
  if (count == 0 || acedSSName(candidates, 0, entity) != RTNORM) return RTCAN;
  if (count == 1) return Accept(entity);
  for (long index = 0;; index = (index + 1) % count) {
    if (acedSSName(candidates, index, entity) != RTNORM) return RTCAN;
    char answer[2049] = "";
    acedRedraw(entity, REDRAW_HIGHLIGHT);
    int status = acedGetString(1, CYCLE_PROMPT, answer);
    acedRedraw(entity, REDRAW_UNHIGHLIGHT);
    if (status != RTNORM) return RTCAN;
    if (answer[0] == '\0') return Accept(entity);
  }
}

}  // namespace

void PixelToUcsPoint(int pixelX, int pixelY, ads_point point) {
  ads_point world = {0.0, 0.0, 0.0};
  int window = acedGetWinNum(pixelX, pixelY);
  if (acedCoordFromPixelToWorld(window, pixelX, pixelY, world) != RTNORM || acdbWcs2Ucs(world, point, false) != RTNORM)
    point[0] = point[1] = point[2] = 0.0;
}

double PixelsToDrawingUnits(int pixels) {
  ads_point origin, end;
  PixelToUcsPoint(0, 0, origin);
  PixelToUcsPoint(pixels, 0, end);
  return std::hypot(end[0] - origin[0], end[1] - origin[1]);
}

int PickPolygonAtPoint(const ads_point point) {
  if (!point) return RTCAN;
  ads_name candidates;
  if (acedSSAdd(nullptr, nullptr, candidates) != RTNORM) return RTCAN;
  resbuf* filter = PolylineFilter();
  AddPolylinesAround(point, filter, candidates);
  double half = PickBoxHalfSize();
  if (half > 0.0) AddPolylinesInPickBox(point, half, filter, candidates);
  acutRelRb(filter);
  int status = ChooseCandidate(candidates);
  acedSSFree(candidates);
  return status;
}
