// kf:drbpoly on small drawings: the faces that lines and polylines close,
// the polylines appended around the given points, and bad arguments.
#include <cmath>

#include "drbpoly_fixture.h"

namespace {

using Corners = std::vector<Corner>;

// The bulge shapes the piece that leaves this vertex; on the last vertex it matters only when the
// polyline is closed.
struct Vertex {
  double x, y, bulge;
};

void LightweightPolyline(const std::vector<Vertex>& vertices, int flags, const ads_point extrusion = nullptr) {
  List list(acutBuildList(RTDXF0, "LWPOLYLINE", 8, "STREETS", 90, static_cast<long>(vertices.size()), 70, flags, 0));
  // The vertex groups are hooked on behind the fixed ones, so the end of the list has to be found
  // first.
  resbuf* tail = list.get();
  while (tail->rbnext) tail = tail->rbnext;
  for (const Vertex& v : vertices) {
    ads_point at{v.x, v.y, 0};
    // Each call adds two linked groups, 10 and 42. The tail must step on to the second, or the
    // next vertex would be hooked on in place of the bulge.
    tail = tail->rbnext = acutBuildList(10, at, 42, v.bulge, 0);
    tail = tail->rbnext;
  }
  if (extrusion) tail->rbnext = acutBuildList(210, extrusion, 0);
  ASSERT_EQ(acdbEntMake(list.get()), RTNORM);
}

// The old form is a run of separate entities, so the order of the calls matters: the head, its
// vertices, then the SEQEND.
void HeavyPolyline(const std::vector<Vertex>& vertices, int flags) {
  ads_point origin{0, 0, 0};
  DrbpolyTest::Make(acutBuildList(RTDXF0, "POLYLINE", 8, "STREETS", 66, 1, 10, origin, 70, flags, 0));
  for (const Vertex& v : vertices) {
    ads_point at{v.x, v.y, 0};
    DrbpolyTest::Make(acutBuildList(RTDXF0, "VERTEX", 8, "STREETS", 10, at, 42, v.bulge, 70, 0, 0));
  }
  DrbpolyTest::Make(acutBuildList(RTDXF0, "SEQEND", 8, "STREETS", 0));
}

class BuildPolylines : public DrbpolyTest {};

// Lines, label and current layer all differ, so PARCELS can only come from the current layer, not
// from the linework or the text.
TEST_F(BuildPolylines, RectangleOfFourLinesGivesOneClosedPolylineOnTheCurrentLayer) {
  Rectangle(0, 0, 10, 5);
  Label(4, 2, "17");
  MakeLayerCurrent("PARCELS");
  std::vector<Built> built = Build({{4, 2}});
  EXPECT_EQ(result_, "1");
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].type, "LWPOLYLINE");
  EXPECT_EQ(built[0].layer, "PARCELS");
  // Only the closed bit is tested, so other flags may be set.
  EXPECT_EQ(built[0].flags & 1, 1) << "closed";
  EXPECT_EQ(built[0].corners, (Corners{{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
}

// Street lines that overshoot the crossings: a 2 x 2 grid with ends
// sticking out, which close nothing.
void Grid() {
  // Three lines each way cross at nine nodes and bound four cells of 10 by 10.
  for (double at : {0.0, 10.0, 20.0}) {
    DrbpolyTest::Line(-2, at, 22, at);
    DrbpolyTest::Line(at, -2, at, 22);
  }
}

TEST_F(BuildPolylines, GridGivesOneCellPerPointInTheOrderOfThePoints) {
  Grid();
  // All four cells have the area 100, so sorting by size leaves them in the order of the points,
  // which is deliberately not the order of the cells.
  std::vector<Built> built = Build({{15, 15}, {5, 5}, {15, 5}, {5, 15}});
  EXPECT_EQ(result_, "4");
  ASSERT_EQ(built.size(), 4u);
  EXPECT_EQ(built[0].corners, (Corners{{10, 10}, {20, 10}, {20, 20}, {10, 20}}));
  EXPECT_EQ(built[1].corners, (Corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_EQ(built[2].corners, (Corners{{10, 0}, {20, 0}, {20, 10}, {10, 10}}));
  EXPECT_EQ(built[3].corners, (Corners{{0, 10}, {10, 10}, {10, 20}, {0, 20}}));
  for (const Built& b : built) EXPECT_EQ(b.layer, "0") << "the current layer of a new drawing";
}

TEST_F(BuildPolylines, FaceComesOnceAndPointsOutsideAddNothing) {
  Grid();
  // The points 2,2 and 8,8 and 2,8 share the lower left cell. The point 21,21 lies among the
  // overshooting ends, which bound nothing.
  std::vector<Built> built = Build({{2, 2}, {-5, 5}, {8, 8}, {21, 21}, {30, 30}, {2, 8}});
  EXPECT_EQ(result_, "1");
  ASSERT_EQ(built.size(), 1u) << "three points in one cell, three outside";
  EXPECT_EQ(built[0].corners, (Corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

// Finding no face is a success with the count 0, unlike bad arguments, which give nil. Both ways
// to get there are tried: no points at all, and a point inside an outline that is not closed.
TEST_F(BuildPolylines, NothingToBuildAddsNothing) {
  Grid();
  EXPECT_TRUE(Build({}).empty()) << "no points";
  EXPECT_EQ(result_, "0");
  Line(50, 50, 60, 50);
  Line(60, 50, 60, 60);
  Line(60, 60, 50, 60);  // open on one side
  EXPECT_TRUE(Build({{55, 55}}).empty());
  EXPECT_EQ(result_, "0");
}

TEST_F(BuildPolylines, PointOnASharedEdgeTakesTheSmallerFace) {
  Rectangle(0, 0, 10, 10);
  Rectangle(10, 0, 14, 10);
  // The point lies on the side x = 10 that both rectangles have; the right one wins with area 40
  // against 100.
  std::vector<Built> built = Build({{10, 5}});
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].corners, (Corners{{10, 0}, {14, 0}, {14, 10}, {10, 10}}));
}

TEST_F(BuildPolylines, OverlappingLinesCountOnce) {
  Line(0, 0, 6, 0);
  Line(4, 0, 10, 0);  // over the first from 4 to 6
  Line(10, 0, 10, 5);
  Line(10, 5, 0, 5);
  Line(0, 5, 10, 5);  // the same side again, the other way
  Line(0, 5, 0, 0);
  // The overlap is split at 4 and 6, and both ends stay as corners although the side runs straight
  // on. The top side drawn twice still gives a single edge.
  std::vector<Built> built = Build({{2, 2}});
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].corners, (Corners{{0, 0}, {4, 0}, {6, 0}, {10, 0}, {10, 5}, {0, 5}}));
}

TEST_F(BuildPolylines, DanglingLinesDropOutAndLeaveTheirNode) {
  Rectangle(0, 0, 10, 5);
  Line(5, 0, 5, 3);    // into the face
  Line(10, 5, 15, 9);  // away from it
  // The inner spur is gone from the outline, but its foot at 5,0 has split the bottom side and
  // stays as a corner. The outer one starts at an existing corner and adds nothing.
  std::vector<Built> built = Build({{2, 2}});
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].corners, (Corners{{0, 0}, {5, 0}, {10, 0}, {10, 5}, {0, 5}}));
}

// Survey coordinates off any round grid, with ends that miss a corner or a
// line by a fraction of a nanometre, as trimmed lines of other programs do.
TEST_F(BuildPolylines, EndsThatMissByAHairStillMeetAndCornersStayAsDrawn) {
  // Near 4,000,000 neighbouring doubles lie about 4.7e-10 apart, so adding the hair moves y by a
  // single step, far less than the noding grid of 1e-6.
  const double x0 = 500000.1234562, y0 = 4000000.7654322, x1 = x0 + 30.0000001, y1 = y0 + 40.0000002;
  const double xm = x0 + 10.0000003, hair = 4e-10;
  Line(x0, y0, x1, y0);
  Line(x1 + hair, y0 - hair, x1, y1);
  Line(x1, y1, x0, y1);
  Line(x0, y1, x0, y0 + hair);
  Line(xm, y0 + hair, xm, y1);  // stops short of the bottom line
  std::vector<Built> built = Build({{x0 + 5, y0 + 20}, {x0 + 20, y0 + 20}});
  ASSERT_EQ(built.size(), 2u);
  // Corners are compared exactly. Where several ends fall in one grid cell the first drawn counts,
  // hence x1,y0 without the hair. On the bottom side only the dividing line has a point at xm, so
  // its own end, hair included, becomes the corner. The left face is first with 400 against 800.
  EXPECT_EQ(built[0].corners, (Corners{{x0, y0}, {xm, y0 + hair}, {xm, y1}, {x0, y1}}));
  EXPECT_EQ(built[1].corners, (Corners{{xm, y0 + hair}, {x1, y0}, {x1, y1}, {xm, y1}}));
}

// The island's polyline comes first whatever the order of the points: the
// links give a label inside both polylines to the first.
TEST_F(BuildPolylines, IslandIsAHoleOfTheFaceAroundItAndAFaceOfItsOwnThatComesFirst) {
  Rectangle(0, 0, 30, 30);
  Rectangle(10, 10, 20, 20);
  // The points name the outer face first, yet the island leads because its outline measures 100
  // against 900. The hole does not show in the outer polyline, which has just its four outer
  // corners.
  std::vector<Built> built = Build({{5, 5}, {15, 15}});
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(built[0].corners, (Corners{{10, 10}, {20, 10}, {20, 20}, {10, 20}}));
  EXPECT_EQ(built[1].corners, (Corners{{0, 0}, {30, 0}, {30, 30}, {0, 30}}));
}

// A square whose right side is a half circle bulging out (centre 10,5, radius 5).
TEST_F(BuildPolylines, BulgeBecomesChordsOnItsArc) {
  LightweightPolyline({{0, 0, 0}, {10, 0, 1}, {10, 10, 0}, {0, 10, 0}}, 1);
  // From the centre 10,5 the second point is 4.5 away, inside the radius 5, and the first is 6
  // away.
  std::vector<Built> built = Build({{16, 5}, {14.5, 5}});
  ASSERT_EQ(built.size(), 1u) << "16,5 lies beyond the arc";
  const Corners& ring = built[0].corners;
  ASSERT_GT(ring.size(), 10u);
  EXPECT_EQ(ring.front(), (Corner{0, 0}));
  double area = 0, widest = 0;
  // Starting j at the last corner takes in the closing side. The sum is twice the area, positive
  // for a counter-clockwise ring.
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    area += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    widest = std::max(widest, ring[i].x);
    // Only corners made from the arc lie to the right of x = 10, and each must sit on the circle
    // itself.
    if (ring[i].x > 10) {
      EXPECT_NEAR(std::hypot(ring[i].x - 10, ring[i].y - 5), 5.0, 1e-9) << ring[i];
    }
  }
  // With 79 chords no corner falls exactly on 15,5; the nearest ones reach about 14.999.
  EXPECT_NEAR(widest, 15.0, 1e-3);
  // The square's 100 plus half a disc of radius 5, about 139.27. The slack below is the arc's
  // length times the chord tolerance, about 0.016.
  double exact = 100 + M_PI * 25 / 2;
  EXPECT_LT(area / 2, exact) << "chords lie inside the arc";
  EXPECT_GT(area / 2, exact - 5 * M_PI * 0.001) << "by at most a millimetre along the arc";
}

TEST_F(BuildPolylines, OldStylePolylinesAndMirroredLightweightPolyline) {
  HeavyPolyline({{0, 0, 0}, {8, 0, 0}, {4, 6, 0}}, 1);
  // Bulge 1 runs counter-clockwise from 30,0 to 40,0, hence through 35,-5; the closing piece is
  // the straight diameter.
  HeavyPolyline({{30, 0, 1}, {40, 0, 0}}, 1);  // a half disc below its diameter
  ads_point mirrored{0, 0, -1};                // its x runs to the left of the world's
  LightweightPolyline({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}, 1, mirrored);
  // The results come by size, not in the order of the points: the triangle with 24, the half disc
  // with about 39, the mirrored rectangle with 50.
  std::vector<Built> built = Build({{4, 2}, {-5, 2}, {35, -4}});
  ASSERT_EQ(built.size(), 3u);
  EXPECT_EQ(built[0].corners, (Corners{{0, 0}, {8, 0}, {4, 6}}));
  EXPECT_EQ(built[2].corners, (Corners{{-10, 0}, {0, 0}, {0, 5}, {-10, 5}}));
  const Corners& disc = built[1].corners;  // smaller than the rectangle
  ASSERT_GT(disc.size(), 10u);
  EXPECT_EQ(disc.front(), (Corner{30, 0}));
  for (const Corner& c : disc) {
    EXPECT_LE(c.y, 0.0) << c;
    EXPECT_NEAR(std::hypot(c.x - 35, c.y), 5.0, 1e-9) << c;
  }
}

TEST_F(BuildPolylines, OpenPolylinesCloseFacesWithLines) {
  // With flags 0 neither polyline closes itself. They give two sides and one side, and the line
  // adds the fourth, so the face exists only if all three kinds of entity meet.
  LightweightPolyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, 0);
  HeavyPolyline({{10, 10, 0}, {0, 10, 0}}, 0);
  Line(0, 10, 0, 0);
  std::vector<Built> built = Build({{5, 5}});
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].corners, (Corners{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
}

TEST_F(BuildPolylines, MeshesAndOtherEntitiesAreNotLinework) {
  // The outline is closed and holds the point 4,2, so only the mesh flag keeps it from giving a
  // face. The circle around the same point is left out for its type.
  HeavyPolyline({{0, 0, 0}, {8, 0, 0}, {4, 6, 0}}, 1 | 16);  // a polygon mesh
  ads_point centre{4, 2, 0};
  Make(acutBuildList(RTDXF0, "CIRCLE", 8, "STREETS", 10, centre, 40, 3.0, 0));
  EXPECT_TRUE(Build({{4, 2}}).empty());
}

TEST_F(BuildPolylines, BadArgumentsAreRefusedWithAMessageAndAddNothing) {
  Rectangle(0, 0, 10, 5);
  ads_name all, freed;
  ASSERT_EQ(acedSSGet("X", nullptr, nullptr, nullptr, all), RTNORM);
  // A second selection is freed at once, so that its stale name can be passed as an argument
  // below.
  ASSERT_EQ(acedSSGet("X", nullptr, nullptr, nullptr, freed), RTNORM);
  acedSSFree(freed);
  ads_point inside{4, 2, 0};
  ads_point notANumber{NAN, 2, 0};
  // Arguments count from the mode as 1, with the selection as 2 and the points from 3 on; a bad
  // second point is therefore argument 4. The entity case passes the same name as a good call and
  // differs only in its type code.
  struct Case {
    const char* what;
    resbuf* args;
    const char* message;
  } cases[] = {
      {"no arguments", acutBuildList(RTSTR, "kf:drbpoly", 0), "the first argument must be the mode 1"},
      {"a text mode", acutBuildList(RTSTR, "kf:drbpoly", RTSTR, "1", RTPICKS, all, 0),
       "the first argument must be the mode 1"},
      {"mode 2", acutBuildList(RTSTR, "kf:drbpoly", RTSHORT, 2, RTPICKS, all, 0),
       "mode 2 is not known; the only mode is 1"},
      {"no selection", acutBuildList(RTSTR, "kf:drbpoly", RTSHORT, 1, 0),
       "the second argument must be a selection set"},
      {"an entity", acutBuildList(RTSTR, "kf:drbpoly", RTSHORT, 1, RTENAME, all, 0),
       "the second argument must be a selection set"},
      {"a freed selection", acutBuildList(RTSTR, "kf:drbpoly", RTSHORT, 1, RTPICKS, freed, 0),
       "the second argument must be a selection set"},
      {"a text point", acutBuildList(RTSTR, "kf:drbpoly", RTSHORT, 1, RTPICKS, all, RT3DPOINT, inside, RTSTR, "4,2", 0),
       "argument 4 must be a point"},
      {"a point that is no number",
       acutBuildList(RTSTR, "kf:drbpoly", RTSHORT, 1, RTPICKS, all, RT3DPOINT, notANumber, 0),
       "argument 3 must be a point"},
  };
  ads_name last;
  // Taken before the calls, so that anything a refused call might append shows up in After.
  ASSERT_EQ(acdbEntLast(last), RTNORM);
  for (Case& c : cases) {
    // Several cases expect the same message, so an earlier one must not satisfy a later check.
    arx::ClearTranscript();
    EXPECT_EQ(Invoke(c.args), "nil") << c.what;
    EXPECT_NE(arx::Transcript().find(std::string("\nkf:drbpoly: ") + c.message), std::string::npos)
        << c.what << ": " << arx::Transcript();
    acutRelRb(c.args);
  }
  EXPECT_TRUE(After(last).empty());
  // The selection is freed only now, because the argument lists above name it.
  acedSSFree(all);
}

TEST_F(BuildPolylines, EntityWithCoordinatesThatAreNoNumbersOrTooLargeIsLeftOutWithAMessage) {
  Rectangle(0, 0, 10, 5);
  // One coordinate is infinite, the other a finite number beyond the limit of 1e12; both take the
  // same way out.
  ads_point from{0, 0, 0}, broken{INFINITY, 5, 0}, far{1e300, 5, 0};
  Make(acutBuildList(RTDXF0, "LINE", 8, "STREETS", 10, from, 11, broken, 0));
  Make(acutBuildList(RTDXF0, "LINE", 8, "STREETS", 10, from, 11, far, 0));
  std::vector<Built> built = Build({{4, 2}});
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].corners, (Corners{{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
  // Both lines are counted in one message, while the rectangle, whose corner 0,0 they start from,
  // is still built without an extra corner.
  EXPECT_NE(arx::Transcript().find(
                "kf:drbpoly: 2 entities with coordinates that are no numbers or beyond 1e12 were left out"),
            std::string::npos);
}

}  // namespace
