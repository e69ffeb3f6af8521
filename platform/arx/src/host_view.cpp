// The view of a document (one viewport), its user coordinate system, and the
// handles of the host's windows.
#include <cmath>

#include "host_internal.h"

namespace {

constexpr int kViewport = 1;

void* g_mainWindow = nullptr;
void* g_documentWindow = nullptr;
void* g_commandLineWindow = nullptr;
// Distinct addresses stand for the windows until a UI layer supplies its own.
char g_mainToken, g_documentToken, g_commandLineToken;

void Normalise(double v[3]) {
  double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

namespace arx {

View DocumentView(Document* document) { return document ? document->view : View{}; }

void SetDocumentView(Document* document, const View& view) {
  if (document && view.height > 0 && view.pixelWidth > 0 && view.pixelHeight > 0) document->view = view;
}

bool SetUcs(const ads_point origin, const ads_point xAxis, const ads_point yAxis) {
  Document* document = CurrentDocument();
  if (!document) return false;
  detail::Ucs ucs;
  for (int i = 0; i < 3; ++i) {
    ucs.origin[i] = origin[i];
    ucs.xAxis[i] = xAxis[i];
    ucs.yAxis[i] = yAxis[i];
  }
  Cross(ucs.xAxis, ucs.yAxis, ucs.zAxis);
  if (Dot(ucs.xAxis, ucs.xAxis) == 0 || Dot(ucs.zAxis, ucs.zAxis) < 1e-24) return false;
  // Keep the axes orthonormal: Y is made perpendicular to X within their plane.
  Normalise(ucs.xAxis);
  Normalise(ucs.zAxis);
  Cross(ucs.zAxis, ucs.xAxis, ucs.yAxis);
  document->ucs = ucs;
  return true;
}

void ResetUcs() {
  if (Document* document = CurrentDocument()) document->ucs = detail::Ucs{};
}

void SetHostWindows(void* mainWindow, void* documentWindow, void* commandLineWindow) {
  g_mainWindow = mainWindow;
  g_documentWindow = documentWindow;
  g_commandLineWindow = commandLineWindow;
}

}  // namespace arx

int acdbWcs2Ucs(const ads_point from, ads_point to, bool isVector) {
  arx::Document* document = arx::CurrentDocument();
  if (!from || !to) return RTERROR;
  arx::detail::Ucs ucs = document ? document->ucs : arx::detail::Ucs{};
  double v[3];
  for (int i = 0; i < 3; ++i) v[i] = from[i] - (isVector ? 0.0 : ucs.origin[i]);
  double result[3] = {Dot(v, ucs.xAxis), Dot(v, ucs.yAxis), Dot(v, ucs.zAxis)};
  for (int i = 0; i < 3; ++i) to[i] = result[i];
  return RTNORM;
}

int acdbUcs2Wcs(const ads_point from, ads_point to, bool isVector) {
  arx::Document* document = arx::CurrentDocument();
  if (!from || !to) return RTERROR;
  arx::detail::Ucs ucs = document ? document->ucs : arx::detail::Ucs{};
  double result[3];
  for (int i = 0; i < 3; ++i)
    result[i] =
        (isVector ? 0.0 : ucs.origin[i]) + from[0] * ucs.xAxis[i] + from[1] * ucs.yAxis[i] + from[2] * ucs.zAxis[i];
  for (int i = 0; i < 3; ++i) to[i] = result[i];
  return RTNORM;
}

int acedGetWinNum(int x, int y) {
  arx::View view = arx::DocumentView(arx::CurrentDocument());
  bool inside = x >= 0 && y >= 0 && x < view.pixelWidth && y < view.pixelHeight;
  return arx::CurrentDocument() && inside ? kViewport : 0;
}

int acedCoordFromPixelToWorld(int windowNumber, int pixelX, int pixelY, ads_point world) {
  arx::Document* document = arx::CurrentDocument();
  if (!document || !world || windowNumber != kViewport) return RTERROR;
  const arx::View& view = document->view;
  double unitsPerPixel = view.height / view.pixelHeight;
  world[0] = view.centre[0] + (pixelX - view.pixelWidth / 2.0) * unitsPerPixel;
  world[1] = view.centre[1] + (view.pixelHeight / 2.0 - pixelY) * unitsPerPixel;
  world[2] = 0.0;
  return RTNORM;
}

void* adsw_acadMainWnd() { return g_mainWindow ? g_mainWindow : &g_mainToken; }
void* adsw_acadDocWnd() { return g_documentWindow ? g_documentWindow : &g_documentToken; }
void* acedGetAcadDockCmdLine() { return g_commandLineWindow ? g_commandLineWindow : &g_commandLineToken; }
