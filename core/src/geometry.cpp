#include "core/geometry.h"

#include <cmath>

void UnitNormalRight(const double direction[2], double normal[2]) {
  double length = std::hypot(direction[0], direction[1]);
  if (length == 0.0) {
    normal[0] = normal[1] = 0.0;
    return;
  }
  normal[0] = direction[1] / length;
  normal[1] = -direction[0] / length;
}
