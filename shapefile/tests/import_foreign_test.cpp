// Sets written by other programs import with every record and coordinate:
// GDAL's ogr2ogr (upper-case names, dates, reals) and pyshp (a deleted
// record, measures).
#include <filesystem>

#include "core/lisp.h"
#include "import_fixture.h"

namespace {

// Builds shapefiles with outside tools, runs ImportShapefile over them and compares the points,
// rows and entities that come out. Each test first writes its set into the fixture's folder, then
// points the import globals at it and calls the import, so the globals must be set before the
// call. The point test is skipped without ogr2ogr, while the arc test fails if its Python script
// does not run.
class ImportForeignTest : public ImportFixture {
 protected:
  static std::string Run(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[4096];
      // fread may return fewer bytes than the buffer holds, so exactly n are appended; zero means
      // end of output or an error and ends the loop.
      for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
      pclose(pipe);
    }
    return output;
  }
};

TEST_F(ImportForeignTest, AnOgr2ogrPointSetWithUpperCaseNamesImportsWhole) {
  if (access("/usr/bin/ogr2ogr", X_OK) != 0) GTEST_SKIP() << "gdal-bin is not installed";
  WriteFile(PathOf("p.geojson"),
            R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"PT_ID":"101","NAME":"Québec","DEPTH":2.5,"BORN":"2005-03-15"},
 "geometry":{"type":"Point","coordinates":[500.25,600.5]}},
{"type":"Feature","properties":{"PT_ID":"102","NAME":"Mine","DEPTH":0.0,"BORN":null},
 "geometry":{"type":"Point","coordinates":[501,601]}}]})");
  Run("/usr/bin/ogr2ogr -f 'ESRI Shapefile' '" + PathOf("out") + "' '" + PathOf("p.geojson") + "' 2>&1");
  // The names become upper case here, which matters where file names are case-sensitive. The text
  // returned by Run is not looked at, so a failed conversion shows up here: rename throws when its
  // source does not exist.
  for (const auto& [from, to] : {std::pair{"p.shp", "P.SHP"}, {"p.shx", "P.SHX"}, {"p.dbf", "P.DBF"}})
    std::filesystem::rename(PathOf(std::string("out/") + from), PathOf(std::string("out/") + to));
  g_importShpPath = PathOf("out/P.SHP").c_str();
  g_importShapeType = "POINT";
  driver_.AnswerMessageBox(IDYES);
  ImportShapefile(-1, 0);
  auto points = Points();
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points["101"].x, 500.25);
  EXPECT_DOUBLE_EQ(points["101"].y, 600.5);
  auto rows = Rows(outputDb_, "ROADS");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["NAME"], "Québec");
  EXPECT_EQ(rows[0]["DEPTH"], "2.5");
  EXPECT_EQ(rows[0]["BORN"], "2005/03/15");
  EXPECT_EQ(rows[1]["DEPTH"], "0");
}

TEST_F(ImportForeignTest, APyshpArcSetSkipsItsDeletedRecordAndIgnoresMeasures) {
  // The script goes to the shell in double quotes, so it may hold single quotes only. Vertices are
  // x, y, z and an optional measure; the 9s of L1 are measures.
  const std::string script =
      "import shapefile\n"
      "w = shapefile.Writer('" +
      PathOf("lines") +
      "', shapeType=shapefile.POLYLINEZ)\n"
      "w.field('PT_ID', 'C', 10)\nw.field('KIND', 'C', 10)\n"
      "w.linez([[[0, 0, 1, 9], [3, 4, 2, 9]]]); w.record('L1', 'KERB')\n"
      "w.linez([[[5, 5, 1], [6, 6, 1]]]); w.record('L2', 'GONE')\n"
      "w.linez([[[7, 7, 3], [8, 8, 4]], [[9, 9, 5], [10, 10, 6]]]); w.record('L3', 'DITCH')\n"
      "w.close()\n";
  ASSERT_EQ(std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()), 0);
  std::string table = ReadFile(PathOf("lines.dbf"));
  // DBF keeps its header length in bytes 8 and 9 and its record length in bytes 10 and 11, low
  // byte first. The unsigned casts stop bytes above 127 from turning negative.
  const size_t header = static_cast<unsigned char>(table[8]) | static_cast<unsigned char>(table[9]) << 8;
  const size_t length = static_cast<unsigned char>(table[10]) | static_cast<unsigned char>(table[11]) << 8;
  // With two 10-character fields the header takes 32 + 2 * 32 + 1 = 97 bytes and a record 1 + 20 =
  // 21, so byte 118 is the deletion flag of L2.
  table[header + length] = '*';  // the second record is deleted
  WriteFile(PathOf("lines.dbf"), table);
  g_importShpPath = PathOf("lines.shp").c_str();
  g_importShapeType = "ARCZ";
  g_importTable = "KERBS";
  g_importLayer = "KERBS";
  ImportShapefile(-1, 1);
  auto rows = Rows(outputDb_, "KERBS");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["PT_ID"], "L1");
  EXPECT_EQ(rows[1]["KIND"], "DITCH");
  size_t polylines = 0;
  ads_name entity;
  // acdbEntNext also visits the vertices of old-style polylines, hence the test on group 0 before
  // counting.
  for (int status = acdbEntNext(nullptr, entity); status == RTNORM; status = acdbEntNext(entity, entity)) {
    resbuf* definition = acdbEntGet(entity);
    const resbuf* type = FindResbuf(definition, 0);
    polylines += type && std::string(type->resval.rstring) == "POLYLINE";
    acutRelRb(definition);
  }
  EXPECT_EQ(polylines, 3u) << "one for L1, two parts of L3";
}

}  // namespace
