// The polyline builder: closed polylines around labels, built from the
// lines and polylines of a selection.
//
//   (kf:drbpoly 1 selection point...) -> the number of polylines added
//
// The selection's LINEs, LWPOLYLINEs and POLYLINEs (other entities are left
// out) are noded where they meet and cross; every area they close is a face.
// For each point (RT3DPOINT or RTPOINT; only x and y count) the face that
// holds it becomes a closed LWPOLYLINE on the current layer, appended after
// the drawing's last entity; a face holding several points comes once, a
// point outside every face adds nothing. The smallest come first, so that an
// island's polyline comes before the one around it (the links give a label
// inside both to the first).
// Nothing already in the drawing changes. Bad arguments print a message and
// return nil with nothing added.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "companion/module.h"
#include "faces.h"
#include "linework.h"

namespace drbpoly {
namespace {

constexpr int MODE_AROUND_POINTS = 1;
constexpr int CLOSED = 1;

struct Request {
  ads_name selection;
  std::vector<Point2> points;
};

void Complain(const std::string& problem) { acutPrintf("\nkf:drbpoly: %s.", problem.c_str()); }

bool IsInteger(const resbuf* arg) { return arg && (arg->restype == RTSHORT || arg->restype == RTLONG); }

bool IsPoint(const resbuf* arg) {
  return (arg->restype == RT3DPOINT || arg->restype == RTPOINT) && std::isfinite(arg->resval.rpoint[0]) &&
         std::isfinite(arg->resval.rpoint[1]);
}

std::optional<Request> ReadRequest(const resbuf* args) {
  if (!IsInteger(args)) {
    Complain("the first argument must be the mode 1");
    return std::nullopt;
  }
  long mode = args->restype == RTSHORT ? args->resval.rint : args->resval.rlong;
  if (mode != MODE_AROUND_POINTS) {
    Complain("mode " + std::to_string(mode) + " is not known; the only mode is 1");
    return std::nullopt;
  }
  const resbuf* picks = args->rbnext;
  long length = 0;
  if (!picks || picks->restype != RTPICKS || acedSSLength(picks->resval.rlname, &length) != RTNORM) {
    Complain("the second argument must be a selection set");
    return std::nullopt;
  }
  Request request{{picks->resval.rlname[0], picks->resval.rlname[1]}, {}};
  int position = 3;
  for (const resbuf* arg = picks->rbnext; arg; arg = arg->rbnext, ++position) {
    if (!IsPoint(arg)) {
      Complain("argument " + std::to_string(position) + " must be a point");
      return std::nullopt;
    }
    request.points.push_back({arg->resval.rpoint[0], arg->resval.rpoint[1]});
  }
  return request;
}

std::string CurrentLayer() {
  resbuf value{};
  if (acedGetVar("CLAYER", &value) != RTNORM || value.restype != RTSTR || !value.resval.rstring) return "0";
  std::string layer = value.resval.rstring;
  acad_free(value.resval.rstring);
  return layer;
}

bool AppendPolyline(const Ring& ring, const std::string& layer) {
  OwnedList list(
      acutBuildList(RTDXF0, "LWPOLYLINE", 8, layer.c_str(), 90, static_cast<long>(ring.size()), 70, CLOSED, 0));
  resbuf* tail = list.get();
  while (tail->rbnext) tail = tail->rbnext;
  for (const Point2& corner : ring) {
    tail = tail->rbnext = acutNewRb(10);
    tail->resval.rpoint[0] = corner.x;
    tail->resval.rpoint[1] = corner.y;
  }
  return acdbEntMake(list.get()) == RTNORM;
}

void BuildPolylines(const resbuf* args) {
  std::optional<Request> request = ReadRequest(args);
  if (!request) {
    acedRetNil();
    return;
  }
  Linework linework = CollectLinework(request->selection);
  if (linework.skipped > 0)
    Complain(std::to_string(linework.skipped) +
             " entities with coordinates that are no numbers or beyond 1e12 were left out");
  FacesAround faces = FindFacesAround(linework.chains, request->points);
  if (!faces.error.empty()) {
    Complain(faces.error);
    acedRetNil();
    return;
  }
  std::string layer = CurrentLayer();
  int added = 0;
  for (const Ring& ring : faces.rings) {
    if (!AppendPolyline(ring, layer)) {
      Complain("a polyline could not be added to the drawing; " + std::to_string(added) + " were added");
      break;
    }
    ++added;
  }
  acedRetInt(added);
}

const companion::LispFunction FUNCTIONS[] = {{"kf:drbpoly", BuildPolylines}};

}  // namespace
}  // namespace drbpoly

extern "C" COMPANION_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId) {
  return companion::HandleMessage(drbpoly::FUNCTIONS, message, appId);
}
