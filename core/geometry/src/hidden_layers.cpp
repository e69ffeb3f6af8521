/*
 * Gathers the names of hidden layers once, then walks the selection set and tests each member's
 * layer name against that list, so the layer table is not read again per entity.
 */
#include "core/geometry/hidden_layers.h"

#include <strings.h>

#include <string>
#include <vector>

namespace {

constexpr short LAYER_FROZEN = 1;

// Gives the first match as a copy, which stays valid after the caller releases the list; a missing
// or null text comes back empty.
std::string TextOf(const resbuf* list, int code) {
  for (const resbuf* item = list; item; item = item->rbnext)
    if (item->restype == code) return item->resval.rstring ? item->resval.rstring : "";
  return "";
}

// A layer is hidden when it is off or frozen, whatever else its flags say.
bool IsHiddenLayer(const resbuf* layer) {
  for (const resbuf* item = layer; item; item = item->rbnext) {
    if (item->restype == 62 && item->resval.rint < 0) return true;
    // Tests the one bit, not the whole value: flags 5 (4 + 1) count as frozen, flags 4 do not.
    if (item->restype == 70 && (item->resval.rint & LAYER_FROZEN)) return true;
  }
  return false;
}

std::vector<std::string> HiddenLayerNames() {
  std::vector<std::string> names;
  // The 1 restarts the table walk at its first layer; the 0 continues it.
  for (resbuf* layer = acdbTblNext("LAYER", 1); layer; layer = acdbTblNext("LAYER", 0)) {
    if (IsHiddenLayer(layer)) names.push_back(TextOf(layer, 2));
    acutRelRb(layer);
  }
  return names;
}

bool LiesOn(const ads_name entity, const std::vector<std::string>& layers) {
  resbuf* data = acdbEntGet(entity);
  std::string layer = TextOf(data, 8);
  acutRelRb(data);
  for (const auto& name : layers)
    if (strcasecmp(name.c_str(), layer.c_str()) == 0) return true;
  return false;
}

}  // namespace

void RemoveEntitiesOnHiddenLayers(const ads_name selectionSet) {
  std::vector<std::string> hidden = HiddenLayerNames();
  long length = 0;
  if (hidden.empty() || acedSSLength(selectionSet, &length) != RTNORM) return;
  // From the end, so that a removal does not move the members still to visit.
  ads_name entity;
  for (long i = length - 1; i >= 0; --i)
    if (acedSSName(selectionSet, i, entity) == RTNORM && LiesOn(entity, hidden)) acedSSDel(entity, selectionSet);
}
