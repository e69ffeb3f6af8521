// Plane geometry helpers of the vertex lists.
#pragma once

// `normal` := the unit vector perpendicular to `direction`, turned clockwise;
// a zero direction gives the zero vector.
void UnitNormalRight(const double direction[2], double normal[2]);
