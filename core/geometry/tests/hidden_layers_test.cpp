/*
 * Points are put on named layers and selected, some layers are turned off, frozen or locked, and
 * RemoveEntitiesOnHiddenLayers then filters the set. What remains is read back as layer names in
 * the order of the set. The set lives in the fixture, so a test has to select before it filters.
 */
#include <string>
#include <vector>

#include "core/geometry/hidden_layers.h"
#include "geometry_fixture.h"

namespace {

class HiddenLayers : public DrawingFixture {
 protected:
  // A point on each layer; all of them selected.
  void SelectPointsOn(const std::vector<std::string>& layers) {
    for (const auto& layer : layers) {
      GroupList point("POINT");
      point.Text(8, layer).Point(10, 1, 1);
      ASSERT_EQ(point.Make(), RTNORM);
    }
    // Mode "X" without a filter searches the whole drawing, so the points made above all enter the
    // set.
    ASSERT_EQ(acedSSGet("X", nullptr, nullptr, nullptr, set_), RTNORM);
  }

  std::vector<std::string> LayersLeft() {
    std::vector<std::string> layers;
    long length = 0;
    acedSSLength(set_, &length);
    ads_name entity;
    for (long i = 0; i < length; ++i) {
      acedSSName(set_, i, entity);
      resbuf* data = acdbEntGet(entity);
      for (const resbuf* item = data; item; item = item->rbnext)
        if (item->restype == 8) layers.push_back(item->resval.rstring);
      acutRelRb(data);
    }
    return layers;
  }

  void TearDown() override {
    // The selection set is freed while its document is still open, before the base class closes
    // it.
    acedSSFree(set_);
    DrawingFixture::TearDown();
  }

  ads_name set_ = {0, 0};
};

TEST_F(HiddenLayers, OffAndFrozenLayersGo) {
  SelectPointsOn({"0", "Off", "Frozen", "FrozenLocked", "Locked", "frozen", "OFFSHORE"});
  // The layer names are spelled in another case than on the points, so a match has to ignore case.
  SetLayer("OFF", true, 0);
  SetLayer("FROZEN", false, 1);
  SetLayer("FROZENLOCKED", false, 1 | 4);  // frozen whatever its other flags
  SetLayer("LOCKED", false, 4);
  // Taken after the set-up, so the comparison below covers just the filtering call.
  long before = arx::LiveAllocationCount();
  RemoveEntitiesOnHiddenLayers(set_);
  EXPECT_EQ(arx::LiveAllocationCount(), before);
  EXPECT_EQ(LayersLeft(), (std::vector<std::string>{"0", "Locked", "OFFSHORE"}))
      << "names compare without regard to case, and only whole names";
  EXPECT_EQ(arx::Transcript(), "") << "nothing is reported";
}

TEST_F(HiddenLayers, NothingHiddenLeavesTheSetAlone) {
  SelectPointsOn({"0", "A", "B"});
  SetLayer("B", false, 4);
  RemoveEntitiesOnHiddenLayers(set_);
  EXPECT_EQ(LayersLeft(), (std::vector<std::string>{"0", "A", "B"}));
}

TEST_F(HiddenLayers, EverythingHiddenEmptiesTheSet) {
  SelectPointsOn({"A", "a", "B"});
  SetLayer("A", true, 0);
  // B is both off and frozen, while A is just off.
  SetLayer("B", true, 1);
  RemoveEntitiesOnHiddenLayers(set_);
  EXPECT_TRUE(LayersLeft().empty());
}

}  // namespace
