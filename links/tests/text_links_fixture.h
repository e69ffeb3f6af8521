// Tests of the links from text labels: the link fixture with the paths of
// operation 20 stored, a stand-in for the host's polyline builder
// kf:drbpoly (it appends the rings a test gives it, closed, on the current
// layer, and keeps what it was called with).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lisp.h"
#include "links/text_links.h"
#include "links_fixture.h"

// Control ids of the two dialogs, in the order the tiles are added.
namespace text_link_ids {
// Each dialog numbers its own controls, so numbers repeat: 2027 is OK in the handle dialog but the
// layer list in the text dialog, and 2029 is Cancel in one and the toggle in the other. A constant
// used with the wrong dialog still finds a control, just not the intended one.
constexpr int TABLES = 2023;
constexpr int FIELDS = 2025;
constexpr int HANDLE_OK = 2027;
constexpr int HANDLE_CANCEL = 2029;
constexpr int LAYER_HEADER = 2026;
constexpr int LAYERS = 2027;
constexpr int LAYER_EDIT = 2028;
constexpr int CREATE_NEW = 2029;
constexpr int TEXT_OK = 2030;
constexpr int TEXT_CANCEL = 2031;
}  // namespace text_link_ids

using Ring = std::vector<Vertex>;

// Corners run counterclockwise from the lower left for a positive size: Square(0, 0, 10) gives
// (0,0), (10,0), (10,10), (0,10). The first point is not repeated, because the closed flag
// supplies the last edge.
inline Ring Square(double x, double y, double size) {
  return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

class TextLinksFixture : public LinksFixture {
 protected:
  void SetUp() override {
    LinksFixture::SetUp();
    // The paths come from the base fixture, so its SetUp has to run first.
    SmartPromptArgs.templatePath = MallocCopyOrNull(templatePath_.c_str());
    SmartPromptArgs.outputDatabase = MallocCopyOrNull(outputPath_.c_str());
    g_linkTableFields.clear();
    // The hook captures this fixture, so TearDown must remove it before the object is destroyed. A
    // call to any function other than kf:drbpoly fails with RTERROR.
    arx::SetLispEvaluatorHook([this](const std::string& name, const resbuf* args, resbuf** result) {
      return name == "kf:drbpoly" ? BuildPolylines(args, result) : RTERROR;
    });
    arx::ClearAlerts();
  }

  void TearDown() override {
    arx::SetLispEvaluatorHook(nullptr);
    g_linkTableFields.clear();
    LinksFixture::TearDown();
  }

  // A closed lightweight polyline, added to `set` unless that is null.
  static CString Polyline(const Ring& ring, ads_name set = nullptr, const char* layer = "0") {
    GroupList polyline("LWPOLYLINE");
    // Group 90 must equal the number of group 10 points that follow, so it is taken from the ring
    // itself.
    polyline.Text(8, layer).Short(90, static_cast<int>(ring.size())).Short(70, POLYLINE_CLOSED);
    for (const Vertex& v : ring) polyline.Point(10, v.x, v.y);
    EXPECT_EQ(polyline.Make(), RTNORM);
    ads_name entity;
    // Picks up the entity just made, so nothing else may be created between Make and this call.
    acdbEntLast(entity);
    if (set) AddToSet(entity, set);
    return HandleOf(entity);
  }

  // A closed old-style polyline with its vertex entities.
  static CString HeavyPolyline(const Ring& ring) {
    GroupList head("POLYLINE");
    // Group 66 announces that vertices follow. The order is fixed: header, one VERTEX for each
    // point, then SEQEND, which completes the entity.
    head.Text(8, "0").Short(66, 1).Point(10, 0, 0).Short(70, POLYLINE_CLOSED);
    EXPECT_EQ(head.Make(), RTNORM);
    for (const Vertex& v : ring) {
      GroupList vertex("VERTEX");
      vertex.Text(8, "0").Point(10, v.x, v.y);
      EXPECT_EQ(vertex.Make(), RTNORM);
    }
    GroupList end("SEQEND");
    end.Text(8, "0");
    EXPECT_EQ(end.Make(), RTNORM);
    ads_name entity;
    // acdbEntLast returns the last main entity, so the handle is that of the polyline and not of a
    // vertex or the SEQEND.
    acdbEntLast(entity);
    return HandleOf(entity);
  }

  static CString Text(double x, double y, const std::string& text, ads_name set) {
    GroupList label("TEXT");
    // The label stands at z 5, with a text height of 1 in group 40.
    label.Text(8, "0").Point(10, x, y, 5.0).Real(40, 1.0).Text(1, text);
    EXPECT_EQ(label.Make(), RTNORM);
    ads_name entity;
    acdbEntLast(entity);
    AddToSet(entity, set);
    return HandleOf(entity);
  }

  // Gives "<gone>" both for a handle that leads nowhere and for an erased entity, whose handle can
  // still resolve while acdbEntGet returns null.
  static std::string LayerOf(const CString& handle) {
    ads_name entity;
    if (acdbHandEnt(handle, entity) != RTNORM) return "<gone>";
    resbuf* definition = acdbEntGet(entity);
    const resbuf* layer = definition ? FindResbuf(definition, 8) : nullptr;
    // Copied into a string before the list is released, since the release frees the text too.
    std::string name = layer ? layer->resval.rstring : "<gone>";
    acutRelRb(definition);
    return name;
  }

  // The layer's colour, or 0 when there is no such layer.
  static int LayerColour(const char* name) {
    return ReadLayer(name,
                     [](const AcDbLayerTableRecord& layer) { return static_cast<int>(layer.color().colorIndex()); });
  }
  static bool LayerIsFrozen(const char* name) {
    // A missing layer reads as 0 and so counts as not frozen; a test that needs the layer to exist
    // has to check that separately.
    return ReadLayer(name, [](const AcDbLayerTableRecord& layer) { return layer.isFrozen() ? 1 : 0; }) == 1;
  }
  // Returns 0 when the table or the layer cannot be opened, so a reader whose real values include
  // 0 cannot tell the two apart.
  template <class Read>
  static int ReadLayer(const char* name, Read read) {
    AcDbLayerTable* layers = nullptr;
    if (arx::CurrentDatabase()->getLayerTable(layers, AcDb::kForRead) != Acad::eOk) return 0;
    AcDbLayerTableRecord* record = nullptr;
    const bool found = layers->getAt(name, record, AcDb::kForRead) == Acad::eOk;
    // The table can be closed before the record is read, because each is opened separately. Both
    // must be closed, or a later open for write would fail.
    layers->close();
    if (!found) return 0;
    const int value = read(*record);
    record->close();
    return value;
  }

  static std::string CurrentLayer() {
    resbuf value;
    if (acedGetVar("CLAYER", &value) != RTNORM) return std::string();
    std::string name = value.resval.rstring;
    // acedGetVar allocates the text for a string variable and the caller frees it, so the name is
    // copied first.
    acad_free(value.resval.rstring);
    return name;
  }

  static bool Exists(const CString& handle) {
    ads_name entity;
    if (acdbHandEnt(handle, entity) != RTNORM) return false;
    resbuf* definition = acdbEntGet(entity);
    acutRelRb(definition);
    // The list has been released by now; the pointer is compared with null and not followed.
    return definition != nullptr;
  }

  std::vector<std::string> LinkData(const CString& handle) {
    ads_name entity;
    // One marker entry, so that a missing entity differs from an entity without link data, which
    // gives an empty vector.
    if (acdbHandEnt(handle, entity) != RTNORM) return {"<gone>"};
    return DataOf(entity);
  }

  std::vector<std::string> Records(const std::string& table,
                                   const std::string& columns = "[PT_ID], [GIS_KEY], [NAME]") {
    return Rows(outputPath_, ("SELECT " + columns + " FROM [" + table + "]").c_str());
  }

  // What the builder adds on its next call, and the handles it gave.
  std::vector<Ring> ringsToBuild_;
  // Grows across calls, in the order of the rings, so its entries match the rings the test
  // supplied.
  std::vector<CString> built_;
  // The builder's arguments: "short 1", "picks <length>", "point x,y,z".
  std::vector<std::string> builderCalls_;

 private:
  // Notes each argument as text, then builds the waiting rings on the current layer and answers
  // nil with RTNORM. A short 1 followed by a set of three entities is recorded as "short 1" and
  // "picks 3".
  int BuildPolylines(const resbuf* args, resbuf** result) {
    for (const resbuf* arg = args; arg; arg = arg->rbnext) {
      char text[128];
      if (arg->restype == RTSHORT) std::snprintf(text, sizeof text, "short %d", arg->resval.rint);
      else if (arg->restype == RTPICKS) std::snprintf(text, sizeof text, "picks %ld", SetLength(arg->resval.rlname));
      else if (arg->restype == RT3DPOINT)
        std::snprintf(text, sizeof text, "point %g,%g,%g", arg->resval.rpoint[0], arg->resval.rpoint[1],
                      arg->resval.rpoint[2]);
      else std::snprintf(text, sizeof text, "type %d", arg->restype);
      builderCalls_.push_back(text);
    }
    resbuf layer;
    // Read at the time of the call, so the rings land on whichever layer the code under test has
    // made current.
    acedGetVar("CLAYER", &layer);
    for (const Ring& ring : ringsToBuild_) built_.push_back(Polyline(ring, nullptr, layer.resval.rstring));
    acad_free(layer.resval.rstring);
    // Emptied so that a second call builds nothing unless the test supplies new rings.
    ringsToBuild_.clear();
    *result = acutBuildList(RTNIL, 0);
    return RTNORM;
  }
};
