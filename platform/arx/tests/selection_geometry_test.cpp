/*
 * Tests selection and picking by geometry: fences, boxes, polygons, typed answers and points. The
 * main fixture draws labelled shapes; Fence, Polygon and Box build the arguments for acedSSGet,
 * and Take turns the outcome into a set of labels and frees the selection. The tests after it draw
 * their own entities to check text extents, bulged segments and block inserts. The last one reads
 * a small DXF file to see how layer state affects selection.
 */
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>

#include "db_fixture.h"

namespace {

using Labels = std::set<std::string>;

class Geometry : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    DefinePointBlock("TAVPNO1");
    ads_point a{0, 0, 0}, b{10, 0, 0}, c{10, 10, 0}, d{0, 10, 0};
    // a closed square, and an open polyline whose first segment bulges below y = 0
    Keep("square", acutBuildList(RTDXF0, "LWPOLYLINE", 70, 1, 10, a, 10, b, 10, c, 10, d, 0));
    ads_point e{20, 0, 0}, f{30, 0, 0};
    // A bulge is the tangent of a quarter of the arc's angle: 1.0 means 4 times 45 degrees, a half
    // circle. A positive bulge runs counterclockwise, so the way from (20, 0) to (30, 0) dips to
    // (25, -5).
    Keep("arc", acutBuildList(RTDXF0, "LWPOLYLINE", 70, 0, 10, e, 42, 1.0, 10, f, 0));
    ads_point g{40, 0, 0}, h{50, 0, 0};
    Keep("line", acutBuildList(RTDXF0, "LINE", 10, g, 11, h, 0));
    ads_point centre{70, 0, 0};
    Keep("circle", acutBuildList(RTDXF0, "CIRCLE", 10, centre, 40, 5.0, 0));
    ads_point at{100, 0, 0};
    Keep("text", acutBuildList(RTDXF0, "TEXT", 10, at, 40, 2.0, 1, "ABCDEFGHIJ", 0));  // about 12 wide
    ads_point insertion{120, 0, 0};
    Keep("insert", acutBuildList(RTDXF0, "INSERT", 2, "TAVPNO1", 10, insertion, 0));
    ads_point p3{-5, -5, 0}, q3{-5, 5, 3};
    Sub(acutBuildList(RTDXF0, "POLYLINE", 66, 1, 70, 8, 0));
    Sub(acutBuildList(RTDXF0, "VERTEX", 10, p3, 70, 32, 0));
    Sub(acutBuildList(RTDXF0, "VERTEX", 10, q3, 70, 32, 0));
    Sub(acutBuildList(RTDXF0, "SEQEND", 0));
    // The polyline has to stay the last entity made, because the typed answer "L" is expected to
    // find it. It does not pass through Keep, so handles_ has no entry for it.
    ads_name last;
    ASSERT_EQ(acdbEntLast(last), RTNORM);
    labels_[last[0]] = "poly3d";
  }

  void Keep(const char* label, resbuf* list) {
    ads_name e;
    Make(list, e);
    labels_[e[0]] = label;
    handles_[label] = TextGroup(Get(e).get(), 5);
  }
  void Sub(resbuf* list) {
    RbList owned(list);
    ASSERT_EQ(acdbEntMake(list), RTNORM);
  }

  // Callers pass acedSSGet(..., ss) and ss in the same call. The order of evaluation does not
  // matter: ss is an array, so a pointer arrives here, and it is read after the selection has
  // filled it. On success the set is freed, so the caller's ss must not be used again.
  Labels Take(int rc, ads_name ss) {
    if (rc != RTNORM) return {rc == RTCAN ? "cancel" : "none"};
    Labels out;
    long n = 0;
    acedSSLength(ss, &n);
    for (long i = 0; i < n; ++i) {
      ads_name e;
      acedSSName(ss, i, e);
      out.insert(labels_[e[0]]);
    }
    acedSSFree(ss);
    return out;
  }

  // Walks the points backwards and puts each node in front, which leaves the list in the given
  // order.
  Labels Fence(std::vector<std::array<double, 3>> points, const resbuf* filter = nullptr) {
    resbuf* list = nullptr;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
      resbuf* rb = acutNewRb(RT3DPOINT);
      for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = (*it)[i];
      rb->rbnext = list;
      list = rb;
    }
    RbList owned(list);
    ads_name ss;
    return Take(acedSSGet("F", list, nullptr, filter, ss), ss);
  }

  // Uses RTPOINT nodes where Fence uses RT3DPOINT, so both kinds of point list are tried.
  Labels Polygon(const char* mode, std::vector<std::array<double, 3>> points) {
    resbuf* list = nullptr;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
      resbuf* rb = acutNewRb(RTPOINT);
      for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = (*it)[i];
      rb->rbnext = list;
      list = rb;
    }
    RbList owned(list);
    ads_name ss;
    return Take(acedSSGet(mode, list, nullptr, nullptr, ss), ss);
  }

  Labels Box(const char* mode, double x1, double y1, double x2, double y2) {
    ads_point a{x1, y1, 0}, b{x2, y2, 0};
    ads_name ss;
    return Take(acedSSGet(mode, a, b, nullptr, ss), ss);
  }

  std::map<long, std::string> labels_;
  std::map<std::string, std::string> handles_;
};

TEST_F(Geometry, FenceFollowsTheDrawnShape) {
  // At y = 5 the fence crosses the square's sides and merely touches the circle at its top, (70,
  // 5). The 3D polyline ends at (-5, 5, 3) and counts although the fence lies at z = 0. These
  // touches must hold even with fence ends almost a hundred million units away.
  EXPECT_EQ(Fence({{-98765432.1, 5, 0}, {5, 5, 0}, {98765432.1, 5, 0}}), (Labels{"square", "circle", "poly3d"}));
  EXPECT_EQ(Fence({{104, -1, 0}, {104, 0.5, 0}}), Labels{"text"}) << "into the text's box";
  // The arc has radius 5 about (25, 0), so y = -4 cuts it at x = 22 and x = 28.
  EXPECT_EQ(Fence({{15, -4, 0}, {35, -4, 0}}), Labels{"arc"}) << "the bulge swings below its chord";
  EXPECT_EQ(Fence({{15, 4, 0}, {35, 4, 0}}), Labels{"none"});
  EXPECT_EQ(Fence({{45, -1, 0}, {45, 1, 0}}), Labels{"line"});
  EXPECT_EQ(Fence({{45, 1, 0}, {45, 2, 0}}), Labels{"none"}) << "short of the line";
  EXPECT_EQ(Fence({{40, -1, 0}, {40, 0, 0}}), Labels{"line"}) << "touching an end counts";
  EXPECT_EQ(Fence({{69, -1, 0}, {71, 1, 0}}), Labels{"none"}) << "inside the circle, away from its curve";
  EXPECT_EQ(Fence({{119, -1, 0}, {121, 1, 0}}), Labels{"insert"}) << "an insert by its insertion point";
  EXPECT_EQ(Fence({{0, 0, 0}}), Labels{"none"}) << "a fence needs two points";
  RbList polylines(acutBuildList(-4, "<or", RTDXF0, "POLYLINE", RTDXF0, "LWPOLYLINE", -4, "or>", 0));
  EXPECT_EQ(Fence({{-98765432.1, 5, 0}, {98765432.1, 5, 0}}, polylines.get()), (Labels{"square", "poly3d"}));
}

TEST_F(Geometry, CrossingAndWindow) {
  EXPECT_EQ(Box("C", 44, -1, 46, 1), Labels{"line"});
  EXPECT_EQ(Box("W", 44, -1, 46, 1), Labels{"none"}) << "a window wants the whole line";
  EXPECT_EQ(Box("W", 39, -1, 51, 1), Labels{"line"});
  EXPECT_EQ(Box("W", 51, 1, 39, -1), Labels{"line"}) << "corners in any order";
  EXPECT_EQ(Box("C", 2, 2, 8, 8), Labels{"none"}) << "a box inside the square does not touch it";
  EXPECT_EQ(Box("C", 8, 8, 12, 12), Labels{"square"});
  EXPECT_EQ(Box("C", 24, -6, 26, -4), Labels{"arc"});
  EXPECT_EQ(Box("C", 69, -1, 71, 1), Labels{"none"}) << "inside the circle";
  EXPECT_EQ(Box("C", 74, -1, 76, 1), Labels{"circle"});
  EXPECT_EQ(Box("W", 64, -6, 76, 6), Labels{"circle"});
  // The box lies wholly within the text's extent, about 100 to 112 by 0 to 2, and still selects
  // it. The square and the circle count by their outline, so a box inside them finds nothing.
  EXPECT_EQ(Box("C", 108, 0.5, 109, 1), Labels{"text"}) << "a text by its extent";
  EXPECT_EQ(Box("W", 99, -1, 103, 3), Labels{"none"});
  EXPECT_EQ(Box("W", 99, -1, 125, 3), (Labels{"text", "insert"}));
  ads_name ss;
  EXPECT_NE(acedSSGet("C", nullptr, nullptr, nullptr, ss), RTNORM);
}

TEST_F(Geometry, WindowAndCrossingPolygons) {
  // At y = 0 this triangle spans x = 38 to 52, which holds the whole line; the next one spans 44.5
  // to 45.5 and holds a part.
  EXPECT_EQ(Polygon("WP", {{36, -2, 0}, {54, -2, 0}, {45, 7, 0}}), Labels{"line"});
  EXPECT_EQ(Polygon("WP", {{44, -1, 0}, {46, -1, 0}, {45, 1, 0}}), Labels{"none"});
  EXPECT_EQ(Polygon("CP", {{44, -1, 0}, {46, -1, 0}, {45, 1, 0}}), Labels{"line"});
  EXPECT_EQ(Polygon("CP", {{69, -1, 0}, {71, -1, 0}, {70, 1, 0}}), Labels{"none"}) << "inside the circle";
  EXPECT_EQ(Polygon("WP", {{60, -10, 0}, {80, -10, 0}, {80, 10, 0}, {60, 10, 0}}), Labels{"circle"});
  EXPECT_EQ(Polygon("CP", {{108, 0.5, 0}, {109, 0.5, 0}, {108.5, 1, 0}}), Labels{"text"});
  EXPECT_EQ(Polygon("CP", {{0, 0, 0}, {1, 1, 0}}), Labels{"none"}) << "a polygon needs three points";
}

TEST_F(Geometry, InteractiveAnswers) {
  arx::QueuedInput input;
  // The host keeps a pointer to this local queue, so the source is reset at the end of the test,
  // before the queue goes out of scope.
  arx::SetInputSource(&input);
  std::vector<std::string> handles = {handles_["line"], handles_["circle"]};
  struct Case {
    std::string answer;
    // Tells a cancelled prompt from an empty answer, as both have empty text. Of the other failing
    // answers, "ZZZZ9" is no handle, since handles are hexadecimal, and "W 1,1" lacks its second
    // corner.
    bool cancel;
    Labels kept;
  } cases[] = {
      {"ALL", false, {"square", "arc", "line", "circle", "text", "insert", "poly3d"}},
      {"all", false, {"square", "arc", "line", "circle", "text", "insert", "poly3d"}},
      {"L", false, {"poly3d"}},
      {handles[0] + " " + handles[1], false, {"line", "circle"}},
      {"W 39,-1 51,1", false, {"line"}},
      {"C 44,-1 46,1", false, {"line"}},
      {"F 15,-4 35,-4", false, {"arc"}},
      {"CP 44,-1 46,-1 45,1", false, {"line"}},
      {"", false, {"none"}},
      {"", true, {"cancel"}},
      {"ZZZZ9", false, {"none"}},
      {"W 1,1", false, {"none"}},
  };
  for (const auto& c : cases) {
    if (c.cancel) input.PushCancel();
    else input.Push(c.answer);
    ads_name ss;
    EXPECT_EQ(Take(acedSSGet(nullptr, nullptr, nullptr, nullptr, ss), ss), c.kept) << "answer \"" << c.answer << '"';
  }
  input.Push("ALL");
  RbList lines(acutBuildList(RTDXF0, "LINE", 0));
  ads_name ss;
  EXPECT_EQ(Take(acedSSGet(nullptr, nullptr, nullptr, lines.get(), ss), ss), Labels{"line"}) << "the filter applies";
  arx::SetInputSource(nullptr);
}

TEST_F(Geometry, PickByPoint) {
  ads_name found;
  // Lies 0.05 off the line, within the distance of 0.1. The circle's point is 0.05 outside its
  // curve, and the last point is 3 away from the line.
  double onLine[3] = {45, 0.05, 0};
  ASSERT_TRUE(arx::FindEntityNear(db_.get(), onLine, 0.1, found));
  EXPECT_EQ(labels_[found[0]], "line");
  double onCircle[3] = {75.05, 0, 0};
  ASSERT_TRUE(arx::FindEntityNear(db_.get(), onCircle, 0.1, found));
  EXPECT_EQ(labels_[found[0]], "circle");
  double nowhere[3] = {45, 3, 0};
  EXPECT_FALSE(arx::FindEntityNear(db_.get(), nowhere, 0.1, found));
}

using Shapes = DrawingTest;

// A multiline text hangs from its insertion point by its attachment (1: top
// left); a text rotated a quarter stands up from its insertion point.
TEST_F(Shapes, FollowAttachmentAndRotation) {
  ads_point at{200, 0, 0}, upright{300, 0, 0};
  ads_name mtext, text;
  // Attachment 1 puts the insertion point at the top left, so the text fills y = 0 down to -2. The
  // rotated text runs upwards from (300, 0) with its height towards smaller x, so it fills x = 298
  // to 300.
  Make(acutBuildList(RTDXF0, "MTEXT", 10, at, 40, 2.0, 71, 1, 1, "ABCDE", 0), mtext);
  Make(acutBuildList(RTDXF0, "TEXT", 10, upright, 40, 2.0, 1, "ABCDE", 50, 90.0, 0), text);
  auto crossing = [](double x1, double y1, double x2, double y2) {
    ads_point a{x1, y1, 0}, b{x2, y2, 0};
    ads_name ss;
    if (acedSSGet("C", a, b, nullptr, ss) != RTNORM) return 0L;
    long n = 0;
    acedSSLength(ss, &n);
    acedSSFree(ss);
    return n;
  };
  EXPECT_EQ(crossing(201, -1, 202, -0.5), 1);
  EXPECT_EQ(crossing(201, 0.5, 202, 1), 0);
  EXPECT_EQ(crossing(299, 3, 299.5, 4), 1) << "along the rotated text";
  EXPECT_EQ(crossing(303, 0.1, 304, 0.5), 0) << "where the unrotated text would be";
}

// A closed polyline of two vertices bulged into a full circle.
TEST_F(Shapes, ClosingSegmentBulgesToo) {
  ads_point a{0, 0, 0}, b{10, 0, 0};
  ads_name ring;
  // Each bulge of 1.0 gives a half circle of radius 5 about (5, 0): the first segment the lower
  // half, the closing one the upper. The fence from (5, 3) to (5, 6) can meet only the top at (5,
  // 5), so it misses if the closing segment is drawn straight.
  Make(acutBuildList(RTDXF0, "LWPOLYLINE", 70, 1, 10, a, 42, 1.0, 10, b, 42, 1.0, 0), ring);
  RbList fence(acutBuildList(RT3DPOINT, std::array<double, 3>{5, 3, 0}.data(), RT3DPOINT,
                             std::array<double, 3>{5, 6, 0}.data(), 0));
  ads_name ss;
  ASSERT_EQ(acedSSGet("F", fence.get(), nullptr, nullptr, ss), RTNORM);
  acedSSFree(ss);
}

// An insert shows its block's entities, placed by its point, scale and rotation.
TEST_F(Shapes, InsertsByTheirBlocksGeometry) {
  DefinePointBlock();  // a circle of radius 0.5 about the base point
  ads_point at{500, 0, 0};
  ads_name insert;
  // Scale 4 turns the radius of 0.5 into 2 about (500, 0). The fence at x = 501.5 cuts that circle
  // at y = 1.32 and -1.32, but would miss an unscaled one. The pick at y = 2.02 is 0.02 off the
  // curve and must report the insert.
  Make(acutBuildList(RTDXF0, "INSERT", 2, "PT", 10, at, 41, 4.0, 42, 4.0, 50, 90.0, 0), insert);
  auto fence = [](double x1, double y1, double x2, double y2) {
    RbList points(acutBuildList(RT3DPOINT, std::array<double, 3>{x1, y1, 0}.data(), RT3DPOINT,
                                std::array<double, 3>{x2, y2, 0}.data(), 0));
    ads_name ss;
    int rc = acedSSGet("F", points.get(), nullptr, nullptr, ss);
    if (rc == RTNORM) acedSSFree(ss);
    return rc == RTNORM;
  };
  EXPECT_TRUE(fence(501.5, -3, 501.5, 3)) << "through the scaled circle";
  EXPECT_FALSE(fence(500.4, -0.1, 500.4, 0.1)) << "inside it";
  ads_name found;
  double onCircle[3] = {500, 2.02, 0};
  ASSERT_TRUE(arx::FindEntityNear(db_.get(), onCircle, 0.05, found));
  EXPECT_EQ(found[0], insert[0]);
}

// Layers that are off or frozen hide their entities from graphical
// selection and picking, not from "X".
TEST(HiddenLayers, HideFromGraphicalSelection) {
  std::string path = ::testing::TempDir() + "/hidden_" + std::to_string(getpid()) + ".dxf";
  // The unnamed stream closes at the end of this statement, so the text is on disk before readDxf
  // opens it. A negative colour (62) marks a layer as off; in group 70, 1 means frozen and 4
  // locked.
  std::ofstream(path) << "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n"
                         "0\nLAYER\n2\nOFF\n70\n0\n62\n-1\n"
                         "0\nLAYER\n2\nFROZEN\n70\n1\n62\n3\n"
                         "0\nLAYER\n2\nLOCKED\n70\n4\n62\n3\n"
                         "0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                         "0\nPOINT\n8\nOFF\n10\n1\n20\n1\n30\n0\n"
                         "0\nPOINT\n8\nFROZEN\n10\n2\n20\n2\n30\n0\n"
                         "0\nPOINT\n8\nLOCKED\n10\n3\n20\n3\n30\n0\n"
                         "0\nENDSEC\n0\nEOF\n";
  AcDbDatabase db(false);
  std::string error;
  ASSERT_TRUE(db.readDxf(path, &error)) << error;
  std::remove(path.c_str());
  arx::SetCurrentDatabase(&db);
  ads_point a{0, 0, 0}, b{5, 5, 0};
  ads_name ss;
  // The window covers all three points, (1, 1), (2, 2) and (3, 3), so layer state alone decides
  // the count.
  ASSERT_EQ(acedSSGet("W", a, b, nullptr, ss), RTNORM);
  long n = 0;
  acedSSLength(ss, &n);
  EXPECT_EQ(n, 1) << "only the point on the locked layer";
  acedSSFree(ss);
  ASSERT_EQ(acedSSGet("X", nullptr, nullptr, nullptr, ss), RTNORM);
  acedSSLength(ss, &n);
  EXPECT_EQ(n, 3);
  acedSSFree(ss);
  ads_name found;
  double onOff[3] = {1, 1, 0};
  EXPECT_FALSE(arx::FindEntityNear(&db, onOff, 0.1, found));
  RbList off(acdbTblSearch("LAYER", "OFF", 0));
  EXPECT_EQ(FindGroup(off.get(), 62)->resval.rint, -1);
  // The database is a local of this test, so the host must let go of it before it is destroyed.
  arx::SetCurrentDatabase(nullptr);
}

}  // namespace
