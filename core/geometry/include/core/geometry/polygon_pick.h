// Finding the closed polyline around a point of the drawing, with the user's
// choice among several.
#pragma once

#include "arx/ads.h"

// The pixel of the current viewport as a point of the user coordinate system.
void PixelToUcsPoint(int pixelX, int pixelY, ads_point point);
// The length in drawing units of `pixels` pixels of the current viewport.
double PixelsToDrawingUnits(int pixels);

// RTNORM with the chosen polyline in g_lispEnameResult, or RTCAN when there
// is none around the point (x and y) or the user cancelled. The candidates:
// closed polylines that are not 3D and hold the point, then every polyline
// that passes through the pick box at the point. Several are offered one
// after the other, highlighted.
int PickPolygonAtPoint(const ads_point point);
