// The polyline builder loaded into a drawing of its own and called through
// acedInvoke the way the text-label links call it: the short 1, the
// selection, one 3D point per label.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "arx/host.h"
#include "arx_test/host_test.h"

struct Corner {
  double x, y;
  bool operator==(const Corner&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Corner& c) { return out << "(" << c.x << "," << c.y << ")"; }

// A polyline the builder appended, as the drawing holds it.
struct Built {
  std::string type, layer;
  int flags = 0;
  std::vector<Corner> corners;
};

struct ListRelease {
  void operator()(resbuf* list) const { acutRelRb(list); }
};
using List = std::unique_ptr<resbuf, ListRelease>;

class DrbpolyTest : public arx_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    arx::NewDocument();
    ASSERT_EQ(acedArxLoad((std::string(COMPANION_DIR) + "/drbpoly.arx").c_str()), RTNORM);
  }

 public:  // drawing helpers, for the tests' own helpers too
  static void Make(resbuf* list) {
    List owned(list);
    ASSERT_EQ(acdbEntMake(owned.get()), RTNORM);
  }
  static void Line(double x1, double y1, double x2, double y2) {
    ads_point from{x1, y1, 0}, to{x2, y2, 0};
    Make(acutBuildList(RTDXF0, "LINE", 8, "STREETS", 10, from, 11, to, 0));
  }
  static void Rectangle(double x0, double y0, double x1, double y1) {
    Line(x0, y0, x1, y0);
    Line(x1, y0, x1, y1);
    Line(x1, y1, x0, y1);
    Line(x0, y1, x0, y0);
  }
  static void Label(double x, double y, const char* text) {
    ads_point at{x, y, 0};
    Make(acutBuildList(RTDXF0, "TEXT", 8, "LABELS", 10, at, 40, 1.0, 1, text, 0));
  }
  // Makes the layer (an entity on it makes it) and makes it current.
  static void MakeLayerCurrent(const char* layer) {
    ads_point origin{-1000, -1000, 0};
    Make(acutBuildList(RTDXF0, "POINT", 8, layer, 10, origin, 0));
    List value(acutBuildList(RTSTR, layer, 0));
    ASSERT_EQ(acedSetVar("CLAYER", value.get()), RTNORM);
  }

 protected:
  // (kf:drbpoly 1 <every entity> points...) as the links call it; what it
  // appended after the entity that was last before the call, which with
  // everything before it stays as it was.
  std::vector<Built> Build(const std::vector<Corner>& points) {
    std::vector<std::string> before = Drawing();
    ads_name all, last;
    EXPECT_EQ(acedSSGet("X", nullptr, nullptr, nullptr, all), RTNORM);
    EXPECT_EQ(acdbEntLast(last), RTNORM);
    List args(acutBuildList(RTSTR, "kf:drbpoly", RTSHORT, 1, RTPICKS, all, 0));
    resbuf* tail = args.get();
    while (tail->rbnext) tail = tail->rbnext;
    for (const Corner& p : points) {
      ads_point at{p.x, p.y, 0};
      tail = tail->rbnext = acutBuildList(RT3DPOINT, at, 0);
    }
    result_ = Invoke(args.get());
    acedSSFree(all);
    std::vector<std::string> after = Drawing();
    EXPECT_GE(after.size(), before.size());
    after.resize(std::min(after.size(), before.size()));
    EXPECT_EQ(after, before) << "the drawing before the call changed";
    return After(last);
  }

  // The value of an acedInvoke call, as text: a count, or "nil".
  static std::string Invoke(const resbuf* args) {
    resbuf* value = nullptr;
    EXPECT_EQ(acedInvoke(args, &value), RTNORM);
    std::string text = !value                      ? "<none>"
                       : value->restype == RTSHORT ? std::to_string(value->resval.rint)
                       : value->restype == RTLONG  ? std::to_string(value->resval.rlong)
                       : value->restype == RTNIL   ? "nil"
                                                   : "<" + std::to_string(value->restype) + ">";
    acutRelRb(value);
    return text;
  }

  // Visits every entity after `from` in drawing order; from the first when `from` is {0, 0}.
  static void ForEachAfter(const ads_name from, const std::function<void(const ads_name)>& visit) {
    ads_name current = {from[0], from[1]}, next;
    while (acdbEntNext(current, next) == RTNORM) {
      visit(next);
      acdbNameSet(next, current);
    }
  }
  static constexpr ads_name START = {0, 0};

  static std::vector<Built> After(const ads_name last) {
    std::vector<Built> built;
    ForEachAfter(last, [&](const ads_name entity) { built.push_back(Read(entity)); });
    return built;
  }

  static Built Read(const ads_name entity) {
    List list(acdbEntGet(entity));
    Built built;
    for (const resbuf* g = list.get(); g; g = g->rbnext) {
      if (g->restype == 0) built.type = g->resval.rstring;
      else if (g->restype == 8) built.layer = g->resval.rstring;
      else if (g->restype == 70) built.flags = g->resval.rint;
      else if (g->restype == 10) built.corners.push_back({g->resval.rpoint[0], g->resval.rpoint[1]});
    }
    return built;
  }

  // Every entity of the drawing with all its groups, one line each.
  static std::vector<std::string> Drawing() {
    std::vector<std::string> lines;
    ForEachAfter(START, [&](const ads_name entity) {
      List list(acdbEntGet(entity));
      lines.push_back(Describe(list.get()));
    });
    return lines;
  }

  static std::string Describe(const resbuf* list) {
    std::string text;
    char buffer[128];
    for (const resbuf* g = list; g; g = g->rbnext) {
      switch (acutValueKind(g->restype)) {
        case ResbufValueKind::Real: std::snprintf(buffer, sizeof buffer, "%.17g", g->resval.rreal); break;
        case ResbufValueKind::Point:
          std::snprintf(buffer, sizeof buffer, "%.17g,%.17g,%.17g", g->resval.rpoint[0], g->resval.rpoint[1],
                        g->resval.rpoint[2]);
          break;
        case ResbufValueKind::Short: std::snprintf(buffer, sizeof buffer, "%d", g->resval.rint); break;
        case ResbufValueKind::Long: std::snprintf(buffer, sizeof buffer, "%ld", g->resval.rlong); break;
        case ResbufValueKind::String: std::snprintf(buffer, sizeof buffer, "%s", g->resval.rstring); break;
        default: buffer[0] = 0; break;
      }
      text += std::to_string(g->restype) + "=" + buffer + " ";
    }
    return text;
  }

  std::string result_;  // the value of the last Build
};
