// Tests of the links from text labels: the link fixture with the paths of
// operation 20 stored, a stand-in for the host's polyline builder
// kf:drbpoly (it appends the rings a test gives it, closed, on the current
// layer, and keeps what it was called with) and a LAYER command that makes
// and sets layers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lisp.h"
#include "links/text_links.h"
#include "links_fixture.h"

// Control ids of the two dialogs, in the order the tiles are added.
namespace text_link_ids {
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

inline Ring Square(double x, double y, double size) {
  return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

class TextLinksFixture : public LinksFixture {
 protected:
  void SetUp() override {
    LinksFixture::SetUp();
    SmartPromptArgs.templatePath = MallocCopyOrNull(templatePath_.c_str());
    SmartPromptArgs.outputDatabase = MallocCopyOrNull(outputPath_.c_str());
    g_linkTableFields.clear();
    arx::SetLispEvaluatorHook([this](const std::string& name, const resbuf* args, resbuf** result) {
      return name == "kf:drbpoly" ? BuildPolylines(args, result) : RTERROR;
    });
    arx::RegisterHostCommand("LAYER", [this](const resbuf* args) { return LayerCommand(args); });
    arx::ClearAlerts();
  }

  void TearDown() override {
    arx::SetLispEvaluatorHook(nullptr);
    arx::RegisterHostCommand("LAYER", [](const resbuf*) { return RTERROR; });
    g_linkTableFields.clear();
    LinksFixture::TearDown();
  }

  // A closed lightweight polyline, added to `set` unless that is null.
  static CString Polyline(const Ring& ring, ads_name set = nullptr, const char* layer = "0") {
    GroupList polyline("LWPOLYLINE");
    polyline.Text(8, layer).Short(90, static_cast<int>(ring.size())).Short(70, POLYLINE_CLOSED);
    for (const Vertex& v : ring) polyline.Point(10, v.x, v.y);
    EXPECT_EQ(polyline.Make(), RTNORM);
    ads_name entity;
    acdbEntLast(entity);
    if (set) AddToSet(entity, set);
    return HandleOf(entity);
  }

  // A closed old-style polyline with its vertex entities.
  static CString HeavyPolyline(const Ring& ring) {
    GroupList head("POLYLINE");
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
    acdbEntLast(entity);
    return HandleOf(entity);
  }

  static CString Text(double x, double y, const std::string& text, ads_name set) {
    GroupList label("TEXT");
    label.Text(8, "0").Point(10, x, y, 5.0).Real(40, 1.0).Text(1, text);
    EXPECT_EQ(label.Make(), RTNORM);
    ads_name entity;
    acdbEntLast(entity);
    AddToSet(entity, set);
    return HandleOf(entity);
  }

  static std::string LayerOf(const CString& handle) {
    ads_name entity;
    if (acdbHandEnt(handle, entity) != RTNORM) return "<gone>";
    resbuf* definition = acdbEntGet(entity);
    const resbuf* layer = definition ? FindResbuf(definition, 8) : nullptr;
    std::string name = layer ? layer->resval.rstring : "<gone>";
    acutRelRb(definition);
    return name;
  }

  static bool Exists(const CString& handle) {
    ads_name entity;
    if (acdbHandEnt(handle, entity) != RTNORM) return false;
    resbuf* definition = acdbEntGet(entity);
    acutRelRb(definition);
    return definition != nullptr;
  }

  std::vector<std::string> LinkData(const CString& handle) {
    ads_name entity;
    if (acdbHandEnt(handle, entity) != RTNORM) return {"<gone>"};
    return DataOf(entity);
  }

  std::vector<std::string> Records(const std::string& table,
                                   const std::string& columns = "[PT_ID], [GIS_KEY], [NAME]") {
    return Rows(outputPath_, ("SELECT " + columns + " FROM [" + table + "]").c_str());
  }

  // What the builder adds on its next call, and the handles it gave.
  std::vector<Ring> ringsToBuild_;
  std::vector<CString> built_;
  // The builder's arguments: "short 1", "picks <length>", "point x,y,z".
  std::vector<std::string> builderCalls_;
  // Each LAYER command as its words, "|" between them.
  std::vector<std::string> layerCommands_;

 private:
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
    acedGetVar("CLAYER", &layer);
    for (const Ring& ring : ringsToBuild_) built_.push_back(Polyline(ring, nullptr, layer.resval.rstring));
    acad_free(layer.resval.rstring);
    ringsToBuild_.clear();
    *result = acutBuildList(RTNIL, 0);
    return RTNORM;
  }

  int LayerCommand(const resbuf* args) {
    std::string words;
    std::vector<std::string> list;
    for (const resbuf* arg = args; arg; arg = arg->rbnext) {
      list.push_back(arg->restype == RTSTR ? arg->resval.rstring : std::to_string(arg->resval.rint));
      words += (words.empty() ? "" : "|") + list.back();
    }
    layerCommands_.push_back(words);
    for (size_t i = 0; i + 1 < list.size(); ++i) {
      if (list[i] == "_M") MakeLayer(list[i + 1].c_str(), false, false);
      if (list[i] == "_M" || list[i] == "_S") {
        resbuf* current = acutBuildList(RTSTR, list[i + 1].c_str(), 0);
        acedSetVar("CLAYER", current);
        acutRelRb(current);
      }
    }
    return RTNORM;
  }
};
