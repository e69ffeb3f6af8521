// Operation 10 for every shape type, read back by GDAL and checked by shpdump.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "arx/host.h"
#include "export_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Draws entities with the fixture's helpers, which gather them in selection_, exports that
// selection under a shape type and a base name, and reads the files back as text lines picked by a
// prefix such as "feature " or "value 0 PT_ID=". Types 1, 3 and 5 give flat points, lines and
// polygons; 11, 13 and 15 give the same with Z. Feature numbers start at 0 and count written
// records, not selected entities. The selection outlives an export, so one drawing can be exported
// under several types within a test, and a test that wants a fresh one must replace selection_
// itself.
class ExportGeometryTest : public ExportFixture {};

TEST_F(ExportGeometryTest, PointsSkipTheGuardAndOtherEntitiesAndCarryTheirNumbers) {
  Point(10, 20, 5, "105", "OAK");
  // A coordinate of 1e30 hits the guard, so this block is left out, as is the polyline after it.
  // The block numbered 107 is the fourth entity drawn but becomes feature 1, and its PT_ID has to
  // move down with it.
  Point(1e30, 20, 0, "106");
  Lightweight({{0, 0}, {1, 1}});
  Point(30.5, 40.25, 7, "107");
  // The .dwg ending gives way to .shp, .dbf and the rest, while a bare name such as ptz below just
  // gains them.
  ASSERT_EQ(Export(1, "pts.dwg"), 1);
  const std::string shp = PathOf("pts.shp");
  EXPECT_EQ(GdalLines(shp, "type "), Lines{"Point"});
  EXPECT_EQ(GdalLines(shp, "feature "), (Lines{"0 POINT (10 20)", "1 POINT (30.5 40.25)"}));
  EXPECT_EQ(GdalLines(shp, "value 0 PT_ID="), Lines{"105"});
  EXPECT_EQ(GdalLines(shp, "value 1 PT_ID="), Lines{"107"});
  EXPECT_EQ(GdalLines(shp, "value 0 GIS_KEY="), Lines{"UNKNOWN"});
  EXPECT_EQ(ValidationComplaints(shp), "");
  EXPECT_EQ(ReadFile(PathOf("pts.cpg")), "1252");

  ASSERT_EQ(Export(11, "ptz"), 1);
  EXPECT_EQ(GdalLines(PathOf("ptz.shp"), "feature "), (Lines{"0 POINT Z (10 20 5)", "1 POINT Z (30.5 40.25 7)"}));
  EXPECT_EQ(ValidationComplaints(PathOf("ptz.shp")), "");
}

TEST_F(ExportGeometryTest, ABlockAtTheGuardInZIsSkippedOnlyWithElevations) {
  // Only Z sits at the guard. Type 1 stores no Z and writes the point; type 11 would have to store
  // it and drops the block, yet still returns 1 with an empty set.
  Point(1, 2, 1e30, "1");
  ASSERT_EQ(Export(1, "flat"), 1);
  EXPECT_EQ(GdalLines(PathOf("flat.shp"), "feature ").size(), 1u);
  ASSERT_EQ(Export(11, "high"), 1);
  EXPECT_EQ(GdalLines(PathOf("high.shp"), "feature ").size(), 0u);
}

TEST_F(ExportGeometryTest, LinesAreFlatOrKeepTheirZAndMeasureInThePlaneOrInSpace) {
  g_shpGeometryFields = 1;  // the drawing's values, as the dialog's box asks
  Line({0, 0, 5}, {3, 4, 5});
  // Both lines span 3 by 4 in plan, which gives 5. This one also climbs 12, so in space it
  // measures sqrt(9 + 16 + 144) = 13, a length that only the type 13 export reports.
  Line({0, 0, 0}, {3, 4, 12});
  ASSERT_EQ(Export(3, "lines"), 1);
  EXPECT_EQ(GdalLines(PathOf("lines.shp"), "type "), Lines{"Line String"});
  EXPECT_EQ(GdalLines(PathOf("lines.shp"), "feature "), (Lines{"0 LINESTRING (0 0,3 4)", "1 LINESTRING (0 0,3 4)"}));
  EXPECT_EQ(GdalLines(PathOf("lines.shp"), "value 0 LENGTH_DWG="), Lines{"5.0"});
  EXPECT_EQ(GdalLines(PathOf("lines.shp"), "value 1 LENGTH_DWG="), Lines{"5.0"});
  // Lines without a link are numbered from 1, so feature 1 carries PT_ID 2.
  EXPECT_EQ(GdalLines(PathOf("lines.shp"), "value 1 PT_ID="), Lines{"2"});
  ASSERT_EQ(Export(13, "linez"), 1);
  EXPECT_EQ(GdalLines(PathOf("linez.shp"), "feature "),
            (Lines{"0 LINESTRING Z (0 0 5,3 4 5)", "1 LINESTRING Z (0 0 0,3 4 12)"}));
  EXPECT_EQ(GdalLines(PathOf("linez.shp"), "value 1 LENGTH_DWG="), Lines{"13.0"});
  EXPECT_EQ(ValidationComplaints(PathOf("lines.shp")), "");
  EXPECT_EQ(ValidationComplaints(PathOf("linez.shp")), "");
}

TEST_F(ExportGeometryTest, PolygonsAreClosedAndClockwiseWhicheverWayTheyWereDrawn) {
  g_shpGeometryFields = 1;
  // This ring has to be reversed, and the reversal keeps the start vertex: (0,0), (0,2), (2,2),
  // (2,0) and back to (0,0). It ends up equal to the clockwise square below.
  Lightweight({{0, 0}, {2, 0}, {2, 2}, {0, 2}});          // counter-clockwise, open
  Lightweight({{0, 0}, {0, 2}, {2, 2}, {2, 0}});          // clockwise, open
  // The repeated first vertex already closes the ring, so no second closing vertex may be added:
  // five vertices in, five out.
  Lightweight({{0, 0}, {0, 3}, {3, 3}, {3, 0}, {0, 0}});  // ends on its first vertex
  Line({0, 0, 0}, {1, 1, 0});                             // no polygon
  ASSERT_EQ(Export(5, "parcels"), 1);
  const std::string shp = PathOf("parcels.shp");
  EXPECT_EQ(GdalLines(shp, "type "), Lines{"Polygon"});
  EXPECT_EQ(GdalLines(shp, "feature "), (Lines{"0 POLYGON ((0 0,0 2,2 2,2 0,0 0))", "1 POLYGON ((0 0,0 2,2 2,2 0,0 0))",
                                               "2 POLYGON ((0 0,0 3,3 3,3 0,0 0))"}));
  EXPECT_EQ(GdalLines(shp, "value 0 AREA_DWG="), Lines{"4.0"});
  EXPECT_EQ(GdalLines(shp, "value 2 AREA_DWG="), Lines{"9.0"});
  EXPECT_EQ(ValidationComplaints(shp), "");
}

TEST_F(ExportGeometryTest, PolygonsWithElevationsKeepTheVertexZ) {
  // Drawn counter-clockwise with a different Z at each vertex, so the reversal shows whether Z
  // travels with its own vertex: (4 4 3) must come before (4 0 2), and the closing vertex repeats
  // the start's Z of 1.
  Heavy({{0, 0, 1}, {4, 0, 2}, {4, 4, 3}});
  ASSERT_EQ(Export(15, "pz"), 1);
  EXPECT_EQ(GdalLines(PathOf("pz.shp"), "feature "), Lines{"0 POLYGON Z ((0 0 1,4 4 3,4 0 2,0 0 1))"});
  EXPECT_EQ(ValidationComplaints(PathOf("pz.shp")), "");
}

TEST_F(ExportGeometryTest, ArcsAreDensifiedAndALargerCutoffKeepsFewerChords) {
  // The fourth number is the bulge, the tangent of a quarter of the arc's angle. A bulge of 1.0
  // means 180 degrees, and the chord of 100 is then the diameter.
  Lightweight({{0, 0, 0, 1.0}, {100, 0}});  // a half circle of radius 50
  ASSERT_EQ(Export(3, "fine"), 1);
  g_offsetCutoff = 4.0;
  ASSERT_EQ(Export(3, "coarse"), 1);
  // Vertices are separated by commas, so a line of n vertices holds n - 1 of them. A missing
  // feature counts as 0 and fails the lower bounds below instead of passing as "fewer chords".
  auto vertexCount = [&](const std::string& name) {
    Lines features = GdalLines(PathOf(name), "feature 0 ");
    return features.empty() ? 0 : static_cast<int>(std::count(features[0].begin(), features[0].end(), ',')) + 1;
  };
  int fine = vertexCount("fine.shp"), coarse = vertexCount("coarse.shp");
  EXPECT_GT(fine, 10);
  EXPECT_GT(coarse, 2);
  EXPECT_LT(coarse, fine);
  EXPECT_EQ(ValidationComplaints(PathOf("fine.shp")), "");
}

TEST_F(ExportGeometryTest, APolylineOfOneVertexGivesNoRecord) {
  // One vertex spans nothing and is dropped under both types. The two-vertex polyline after it
  // still gives a record, even as a polygon, so the count of 1 in both exports is that one.
  Lightweight({{1, 1}});
  Lightweight({{0, 0}, {1, 0}});
  ASSERT_EQ(Export(3, "one"), 1);
  EXPECT_EQ(GdalLines(PathOf("one.shp"), "feature ").size(), 1u);
  ASSERT_EQ(Export(5, "poly"), 1);
  EXPECT_EQ(GdalLines(PathOf("poly.shp"), "feature ").size(), 1u);
}

TEST_F(ExportGeometryTest, AnotherShapeTypeOrNoNameWritesNothingAndKeepsTheOldSet) {
  Point(1, 2, 0, "1");
  ASSERT_EQ(Export(1, "keep"), 1);
  const std::string before = ReadFile(PathOf("keep.shp"));
  // A rejected type has to return 0 before any file is touched, so the set written above must keep
  // its .shp byte for byte and still have its .dbf.
  for (int type : {0, 2, 7, 8, 21}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(Export(type, "keep"), 0);
    EXPECT_EQ(ReadFile(PathOf("keep.shp")), before);
    EXPECT_TRUE(FileExists(PathOf("keep.dbf").c_str()));
  }
  EXPECT_EQ(ExportShapefile(1, "", selection_), 0);
  EXPECT_EQ(ExportShapefile(1, nullptr, selection_), 0);
}

TEST_F(ExportGeometryTest, AnOldSetIsReplacedWhole) {
  Point(1, 2, 0, "1");
  Point(3, 4, 0, "2");
  ASSERT_EQ(Export(1, "set"), 1);
  acedSSFree(selection_);
  // Starts a new, empty selection; with the old one the first two points would be exported again.
  // The new set is also smaller than the old, so any record left over from it would show up as an
  // extra feature.
  acedSSAdd(nullptr, nullptr, selection_);
  Point(5, 6, 0, "3");
  ASSERT_EQ(Export(1, "set"), 1);
  EXPECT_EQ(GdalLines(PathOf("set.shp"), "feature "), Lines{"0 POINT (5 6)"});
  EXPECT_EQ(GdalLines(PathOf("set.shp"), "value 0 PT_ID="), Lines{"3"});
}

}  // namespace

namespace {

TEST_F(ExportGeometryTest, TheProgressMeterRunsOverReadingAndWritingAndIsRestored) {
  // The meter counts reading and writing as one run: 1500 entities read plus 1500 records written
  // end at 3000.
  for (int i = 0; i < 1500; ++i) Point(i, i, 0, "1");
  std::vector<std::pair<std::string, int>> seen;
  // Only positions of a running meter are recorded, so the last entry is the final position of the
  // export and not the state the meter is restored to afterwards.
  arx::SetProgressMeterHook([&](const arx::ProgressMeter& meter) {
    if (meter.active) seen.emplace_back(meter.label, meter.position);
  });
  ASSERT_EQ(Export(1, "many.dwg"), 1);
  // The hook refers to the local vector seen, so it is taken off before that vector goes out of
  // scope.
  arx::SetProgressMeterHook(nullptr);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front().first, "Exporting many.shp");
  EXPECT_EQ(seen.back().second, 3000);  // both passes done
  EXPECT_FALSE(arx::ProgressMeterState().active);
  EXPECT_EQ(GdalLines(PathOf("many.shp"), "feature ").size(), 1500u);
}

}  // namespace

namespace {

TEST_F(ExportGeometryTest, ASetThatCannotReplaceTheOldOneLeavesEverythingAsItWas) {
  Point(1, 2, 0, "1");
  // A file cannot be renamed over a directory, so the .shp is sure to fail. The old .dbf must then
  // survive unchanged, and the .shx, which did not exist before, must not stay behind.
  std::filesystem::create_directories(PathOf("blocked.shp"));  // nothing can be renamed over it
  WriteFile(PathOf("blocked.dbf"), "old table");
  EXPECT_EQ(Export(1, "blocked"), 0);
  EXPECT_EQ(arx::Transcript(), "Cannot create shp file!");
  EXPECT_EQ(ReadFile(PathOf("blocked.dbf")), "old table");
  EXPECT_FALSE(FileExists(PathOf("blocked.shx").c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(PathOf("blocked.shp")));
}

}  // namespace

namespace {

// A closed polyline whose closing segment is an arc: the ring runs along the
// arc back to its start, clockwise, and its area counts the half disc.
TEST_F(ExportGeometryTest, AClosingArcIsDensifiedIntoTheRing) {
  g_shpGeometryFields = 1;
  // A tiny cutoff makes many short chords, which keeps the area of the ring close to that of the
  // true arc.
  g_offsetCutoff = 0.0001;
  // (0,0) -> (10,0) -> (10,10) -> (0,10), then a half circle back to (0,0) bulging to -x.
  Lightweight({{0, 0}, {10, 0}, {10, 10}, {0, 10, 0, 1.0}}, 1);
  ASSERT_EQ(Export(5, "arc"), 1);
  const std::string shp = PathOf("arc.shp");
  Lines areas = GdalLines(shp, "value 0 AREA_DWG=");
  ASSERT_EQ(areas.size(), 1u);
  // The square counts 100 and the half disc of radius 5 adds about 39.27, together 139.27. Chords
  // lie inside the arc and lose a little, hence the tolerance.
  EXPECT_NEAR(std::stod(areas[0]), 100 + M_PI * 25 / 2, 0.2);  // chords cut the arc a little
  // Checks the ring itself: the area rounds to 139, more than 20 vertices show that the arc was
  // divided, the first vertex equals the last, and some vertex passes x = -4.9, close to the arc's
  // far point at -5.
  const std::string ring = Run("/usr/bin/python3 -c \"from osgeo import ogr; d = ogr.Open('" + shp +
                               "'); l = d.GetLayer(0); f = l.GetNextFeature(); g = f.GetGeometryRef(); "
                               "r = g.GetGeometryRef(0); n = r.GetPointCount(); "
                               "print(round(g.GetArea()), n > 20, r.GetPoint(0) == r.GetPoint(n - 1), "
                               "min(r.GetX(i) for i in range(n)) < -4.9)\"");
  EXPECT_EQ(ring, "139 True True True\n");
  EXPECT_EQ(ValidationComplaints(shp), "");
}

}  // namespace
