// Shapefile sets exchanged with GDAL's command-line programs, when installed.
#include <memory>

#include "shapefile/dbase_table.h"
#include "shapefile/shape_file.h"
#include "test_support.h"

namespace {

constexpr const char* kOgrInfo = "/usr/bin/ogrinfo";
constexpr const char* kOgr2Ogr = "/usr/bin/ogr2ogr";

class GdalInterop : public ScratchFolder {
 protected:
  void SetUp() override {
    // Both programs are needed, so the tests are skipped unless each one can be executed.
    if (access(kOgrInfo, X_OK) != 0 || access(kOgr2Ogr, X_OK) != 0) GTEST_SKIP() << "gdal-bin is not installed";
    ScratchFolder::SetUp();
  }

  std::string OgrInfo(const std::string& name) {
    std::string output;
    // Opens the set read-only and lists every feature of all layers, which gives the text that the
    // tests search.
    EXPECT_EQ(RunProgram({kOgrInfo, "-ro", "-al", Path(name)}, output), 0) << output;
    return output;
  }

  // Takes over the shapes: each is destroyed once it has been written, so callers must not use
  // them again. `names` needs an entry for every shape.
  void WriteSet(const std::string& name, int32_t type, const std::vector<ShpObject*>& shapes,
                const std::vector<std::string>& names) {
    ShpHandle* shp = ShpCreate(Path(name + ".shp").c_str(), type);
    DbfHandle* dbf = DbfCreate(Path(name + ".dbf").c_str());
    ASSERT_TRUE(shp && dbf);
    DbfAddField(dbf, "PT_ID", 0, 32, 0);
    DbfAddField(dbf, "HEIGHT", 2, 12, 4);
    DbfAddField(dbf, "COUNT", 1, 8, 0);
    for (size_t i = 0; i < shapes.size(); ++i) {
      // Passing -1 appends the shape, and the returned record number is used for the table row,
      // which keeps geometry and attributes in step.
      int32_t record = ShpWriteObject(shp, -1, shapes[i]);
      ShpDestroyObject(shapes[i]);
      EXPECT_EQ(DbfWriteStringAttribute(dbf, record, 0, names[i].c_str()), 1);
      // The values follow from the record number: record 0 gets 10.25 and 7, record 1 gets 20.5
      // and 14.
      EXPECT_EQ(DbfWriteDoubleAttribute(dbf, record, 1, 10.25 * (record + 1)), 1);
      EXPECT_EQ(DbfWriteIntegerAttribute(dbf, record, 2, 7 * (record + 1)), 1);
    }
    EXPECT_EQ(ShpClose(shp), 1);
    EXPECT_EQ(DbfClose(dbf), 1);
  }
};

ShpObject* Shape(int32_t type, std::vector<double> x, std::vector<double> y, std::vector<double> z = {},
                 std::vector<int32_t> starts = {}) {
  // The number of vertices comes from `x` alone, so `y`, and `z` if given, must be as long. The
  // vectors end with this function, so the object has to hold its own copies.
  return ShpCreateObject(type, -1, static_cast<int32_t>(starts.size()), starts.data(), nullptr,
                         static_cast<int32_t>(x.size()), x.data(), y.data(), z.empty() ? nullptr : z.data(), nullptr);
}

void ExpectHas(const std::string& output, const std::string& text) {
  EXPECT_NE(output.find(text), std::string::npos) << "missing: " << text << "\n" << output;
}

TEST_F(GdalInterop, GdalReadsWhatTheLibraryWrites) {
  WriteSet("points", SHPT_POINTZ, {Shape(SHPT_POINTZ, {1.5}, {2.5}, {3.5}), Shape(SHPT_POINTZ, {-4}, {5}, {6})},
           {"Müller €", "105"});
  std::string points = OgrInfo("points.shp");
  ExpectHas(points, "Geometry: 3D Measured Point");
  ExpectHas(points, "Feature Count: 2");
  // The smallest x and y are -4 and 2.5, the largest 1.5 and 5, so the box takes its corners from
  // both points.
  ExpectHas(points, "Extent: (-4.000000, 2.500000) - (1.500000, 5.000000)");
  ExpectHas(points, "PT_ID (String) = Müller €");
  ExpectHas(points, "PT_ID (String) = 105");
  ExpectHas(points, "HEIGHT (Real) = 10.25");
  ExpectHas(points, "HEIGHT (Real) = 20.5");
  ExpectHas(points, "COUNT (Integer) = 14");
  // Shape passes no measures, and GDAL then shows the fourth coordinate as 0.
  ExpectHas(points, "POINT ZM (1.5 2.5 3.5 0)");
  ExpectHas(points, "POINT ZM (-4 5 6 0)");

  // The part starts 0 and 2 divide the four vertices into two lines of two.
  WriteSet("arcs", SHPT_ARC, {Shape(SHPT_ARC, {0, 1, 2, 3}, {0, 1, 0, 1}, {}, {0, 2})}, {"a"});
  std::string arcs = OgrInfo("arcs.shp");
  ExpectHas(arcs, "MULTILINESTRING ((0 0,1 1),(2 0,3 1))");

  // No part starts are given, and the five vertices must still come out as one ring.
  WriteSet("rings", SHPT_POLYGONZ, {Shape(SHPT_POLYGONZ, {0, 0, 4, 4, 0}, {0, 4, 4, 0, 0}, {1, 2, 3, 4, 1})}, {"p"});
  std::string rings = OgrInfo("rings.shp");
  ExpectHas(rings, "Geometry: 3D Measured Polygon");
  ExpectHas(rings, "POLYGON ZM ((0 0 1 0,0 4 2 0,4 4 3 0,4 0 4 0,0 0 1 0))");
}

TEST_F(GdalInterop, GdalReadsTheDeclaredCodePage) {
  ShpHandle* shp = ShpCreate(Path("greek").c_str(), SHPT_POINT);
  DbfHandle* dbf = DbfCreateWithCodePage(Path("greek").c_str(), "UTF-8");
  ASSERT_TRUE(shp && dbf);
  ShpObject* point = Shape(SHPT_POINT, {1}, {2});
  ShpWriteObject(shp, -1, point);
  ShpDestroyObject(point);
  DbfAddField(dbf, "NAME", 0, 20, 0);
  // The Greek letter is not in Windows-1252, so this name can only survive through the declared
  // UTF-8; it takes 14 of the 20 bytes.
  EXPECT_EQ(DbfWriteStringAttribute(dbf, 0, 0, "Ωmega straße"), 1);
  ShpClose(shp);
  DbfClose(dbf);
  ExpectHas(OgrInfo("greek.shp"), "NAME (String) = Ωmega straße");
}

TEST_F(GdalInterop, LibraryReadsWhatGdalWrites) {
  // The lambda is called on the spot so that both iterators come from the same string.
  WriteBytes(Path("in.geojson"), [] {
    std::string json = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"name":"Ärger","h":2.25,"n":4,"d":"2024-01-31"},
 "geometry":{"type":"Point","coordinates":[1.5,2.5,3.5]}},
{"type":"Feature","properties":{"name":"Öl","h":-1.5,"n":12,"d":"1999-12-31"},
 "geometry":{"type":"Point","coordinates":[4,5,6]}}]})";
    return Bytes(json.begin(), json.end());
  }());
  for (std::string encoding : {"", "UTF-8"}) {
    SCOPED_TRACE(encoding);
    std::string output;
    std::vector<std::string> argv{kOgr2Ogr, "-f", "ESRI Shapefile"};
    // Without an encoding the option is left out, so the files are also read with whatever GDAL
    // chooses by itself.
    if (!encoding.empty()) argv.insert(argv.end(), {"-lco", "ENCODING=" + encoding});
    argv.insert(argv.end(), {Path("gdal.shp"), Path("in.geojson")});
    ASSERT_EQ(RunProgram(argv, output), 0) << output;

    ShpHandle* shp = ShpOpen(Path("gdal.shp").c_str(), "rb");
    ASSERT_NE(shp, nullptr);
    int32_t count = 0, type = 0;
    double low[4], high[4];
    ShpGetInfo(shp, &count, &type, low, high);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(type, SHPT_POINTZ);
    // Index 2 of the bounds is z, with 3.5 as the lower of 3.5 and 6; index 0 is x, with 4 as the
    // higher of 1.5 and 4.
    EXPECT_EQ(low[2], 3.5);
    EXPECT_EQ(high[0], 4.0);
    ShpObject* second = ShpReadObject(shp, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->x[0], 4.0);
    EXPECT_EQ(second->z[0], 6.0);
    ShpDestroyObject(second);
    ShpClose(shp);

    DbfHandle* dbf = DbfOpen(Path("gdal.dbf").c_str(), "rb");
    ASSERT_NE(dbf, nullptr);
    ASSERT_EQ(DbfGetFieldCount(dbf), 4);
    char name[12];
    const DbfFieldType kinds[] = {DBF_STRING, DBF_DOUBLE, DBF_INTEGER, DBF_DATE};
    const char* names[] = {"name", "h", "n", "d"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(DbfGetFieldInfo(dbf, i, name, nullptr, nullptr), kinds[i]);
      EXPECT_STREQ(name, names[i]);
    }
    EXPECT_STREQ(DbfReadStringAttribute(dbf, 0, 0), "Ärger");
    EXPECT_STREQ(DbfReadStringAttribute(dbf, 1, 0), "Öl");
    // Compared as a number, since the count of decimals in the cell is GDAL's choice.
    EXPECT_EQ(std::stod(DbfReadStringAttribute(dbf, 1, 1)), -1.5);
    EXPECT_STREQ(DbfReadStringAttribute(dbf, 1, 2), "12");
    // The date loses its dashes, because a D field holds eight digits.
    EXPECT_STREQ(DbfReadStringAttribute(dbf, 0, 3), "20240131");
    DbfClose(dbf);
  }
}

TEST_F(GdalInterop, LibraryReadsPartsThatGdalWrites) {
  std::string json = R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"k":1},"geometry":{"type":"Polygon","coordinates":[
 [[0,0],[0,10],[10,10],[10,0],[0,0]],[[2,2],[4,2],[4,4],[2,4],[2,2]]]}}]})";
  WriteBytes(Path("rings.geojson"), Bytes(json.begin(), json.end()));
  std::string output;
  ASSERT_EQ(RunProgram({kOgr2Ogr, "-f", "ESRI Shapefile", Path("rings.shp"), Path("rings.geojson")}, output), 0);
  ShpHandle* shp = ShpOpen(Path("rings").c_str(), "rb");
  ASSERT_NE(shp, nullptr);
  EXPECT_EQ(shp->shapeType, SHPT_POLYGON);
  ShpObject* polygon = ShpReadObject(shp, 0);
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->partCount, 2);
  // Both rings repeat their first vertex at the end, so each has five and the hole starts at index
  // 5.
  EXPECT_EQ(polygon->vertexCount, 10);
  EXPECT_EQ(polygon->partStarts[1], 5);
  EXPECT_EQ(polygon->xMax, 10.0);
  // Index 6 is the second vertex of the hole, (4,2) or (2,4) depending on the direction in which
  // GDAL writes the ring; the sum is 6 either way.
  EXPECT_EQ(polygon->x[6] + polygon->y[6], 6.0) << "a vertex of the hole";
  ShpDestroyObject(polygon);
  ShpClose(shp);
}

}  // namespace
