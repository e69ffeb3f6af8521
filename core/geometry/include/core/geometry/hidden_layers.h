// Dropping the entities of a selection that lie on layers nobody sees.
#pragma once

#include "arx/ads.h"

// Removes from the set every entity on a layer that is off (negative colour)
// or frozen (frozen bit of its flags); layer names compare without regard to
// case. Reports nothing.
void RemoveEntitiesOnHiddenLayers(const ads_name selectionSet);
