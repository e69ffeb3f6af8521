// The polyline pass and the records pass: polylines per part with their
// links, the output table made or extended, rows upserted by PT_ID, the
// attribute texts normalised and the feature added to the template.
#include "core/link_data.h"
#include "core/lisp.h"
#include "import_fixture.h"
#include "shapefile/shp_export.h"

namespace {

// Reads back what ImportShapefile drew and stored, comparing polylines, attribute links, table
// rows and template entries with the shapefile each test wrote. DrawnPolylines turns the current
// drawing into DrawnPolyline values, and Rows reads the databases. The drawing and the output
// database outlast a single import, so repeated imports in a test add polylines but update rows.
// Two further tests cover the attribute text rules and a round trip through ExportShapefile.
struct DrawnPolyline {
  std::string layer;
  bool closed = false;
  bool threeD = false;
  std::vector<std::array<double, 3>> vertices;
  std::vector<std::string> link;  // the five texts
};

// Walks the drawing in database order. The vertices of a polyline follow it directly, so each
// VERTEX belongs to the last polyline collected; a VERTEX met before the first polyline is passed
// over.
std::vector<DrawnPolyline> DrawnPolylines() {
  std::vector<DrawnPolyline> drawn;
  resbuf* applications = acutBuildList(RTSTR, GIS_LINK_APPLICATION, 0);
  ads_name entity;
  for (int status = acdbEntNext(nullptr, entity); status == RTNORM; status = acdbEntNext(entity, entity)) {
    // Extended data comes back only for the applications named in the request, so a plain
    // acdbEntGet would leave every link empty.
    resbuf* definition = acdbEntGetX(entity, applications);
    const resbuf* type = FindResbuf(definition, 0);
    if (type && std::string(type->resval.rstring) == "POLYLINE") {
      DrawnPolyline polyline;
      polyline.layer = FindResbuf(definition, 8)->resval.rstring;
      // In group 70 of a POLYLINE, bit 1 means closed and bit 8 means a 3D polyline. A value of 9
      // is both.
      polyline.closed = FindResbuf(definition, 70)->resval.rint & 1;
      polyline.threeD = FindResbuf(definition, 70)->resval.rint & 8;
      // Group -3 opens the extended data. From there to the end of the chain the 1000 strings are
      // the link texts; the application name has code 1001 and is left out.
      for (const resbuf* item = FindResbuf(definition, -3); item; item = item->rbnext)
        if (item->restype == 1000) polyline.link.push_back(item->resval.rstring);
      drawn.push_back(polyline);
    } else if (type && std::string(type->resval.rstring) == "VERTEX" && !drawn.empty()) {
      const resbuf* at = FindResbuf(definition, 10);
      drawn.back().vertices.push_back({at->resval.rpoint[0], at->resval.rpoint[1], at->resval.rpoint[2]});
    }
    acutRelRb(definition);
  }
  acutRelRb(applications);
  return drawn;
}

// A 10 by 10 ring whose fifth vertex repeats the first. Vertex 2 is the corner (10, 10), opposite
// the start.
std::vector<std::array<double, 3>> Square(double z = 0.0) {
  return {{0, 0, z}, {10, 0, z}, {10, 10, z}, {0, 10, z}, {0, 0, z}};
}

class ImportPolylinesTest : public ImportFixture {
 protected:
  void SetUp() override {
    ImportFixture::SetUp();
    g_importTable = "PARCELS";
    g_importLayer = "PARCELS";
  }
};

TEST_F(ImportPolylinesTest, EachPartBecomesALinkedPolylineOfTheShapeTypesKind) {
  // Polygons are closed and arcs open. A polyline becomes 3D when the shape type has Z or an
  // elevation field is given: the plain arc with field 1 gets 101.25 from the record, whereas the
  // Z polygon with the same field keeps its own 4.0.
  struct Case {
    int shapeType;
    int elevationField;
    bool closed, threeD;
    double z;
  } cases[] = {
      {SHPT_ARC, -1, false, false, 0.0}, {SHPT_POLYGON, -1, true, false, 0.0}, {SHPT_ARC, 1, false, true, 101.25},
      {SHPT_ARCZ, -1, false, true, 4.0}, {SHPT_POLYGONZ, 1, true, true, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ShapeTypeName(c.shapeType) + std::to_string(c.elevationField));
    // A new drawing for every case keeps the count at the two parts of this import.
    arx::CloseAllDocuments();
    arx::NewDocument();
    WriteSet("parcels", c.shapeType, {{"PT_ID", 0, 10}, {"ELEV", 2, 10, 2}},
             {{{Square(4.0), Square(4.0)}, {"P7", "101.25"}}});
    ImportShapefile(c.elevationField, 1);
    auto drawn = DrawnPolylines();
    ASSERT_EQ(drawn.size(), 2u);
    for (const DrawnPolyline& polyline : drawn) {
      EXPECT_EQ(polyline.layer, "PARCELS");
      EXPECT_EQ(polyline.closed, c.closed);
      EXPECT_EQ(polyline.threeD, c.threeD);
      ASSERT_EQ(polyline.vertices.size(), 5u);
      EXPECT_DOUBLE_EQ(polyline.vertices[2][0], 10.0);
      if (c.threeD) {
        EXPECT_DOUBLE_EQ(polyline.vertices[2][2], c.z);
      }
      EXPECT_EQ(polyline.link, (std::vector<std::string>{templateDb_, outputDb_, "PARCELS", "PT_ID", "P7"}));
    }
    auto rows = Rows(outputDb_, "PARCELS");
    // Both parts carry the link to P7 and share its one row. The database is kept between the
    // cases, so a count still at 1 also shows that the later imports update that row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["PT_ID"], "P7");
    EXPECT_EQ(rows[0]["GIS_KEY"], "PARCELS");
    EXPECT_EQ(rows[0]["ELEV"], "101.25");
  }
}

TEST_F(ImportPolylinesTest, LongRingsAreClosedByAVertexWhenTheyAreOpen) {
  for (double gap : {0.0, 0.001}) {
    SCOPED_TRACE(gap);
    arx::CloseAllDocuments();
    arx::NewDocument();
    std::vector<std::array<double, 3>> ring;
    // The loop makes 39999 vertices starting at (0, 0), and the last one brings the ring to 40000.
    // With gap 0 it ends on its start and stays as it is; with gap 0.001 it is open and gets a
    // closing vertex, 40001 in all. Neither has the closed flag, unlike a short ring.
    for (int i = 0; i < 39999; ++i) ring.push_back({i * 0.01, (i % 2) * 0.01, 0});
    ring.push_back({gap, 0, 0});
    WriteSet("parcels", SHPT_POLYGON, {{"PT_ID", 0, 10}}, {{{ring}, {"L1"}}});
    ImportShapefile(-1, 1);
    auto drawn = DrawnPolylines();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FALSE(drawn[0].closed);
    EXPECT_EQ(drawn[0].vertices.size(), gap == 0.0 ? 40000u : 40001u);
  }
}

TEST_F(ImportPolylinesTest, ReimportUpdatesTheRowsByRunningNumberAndKeepsTheTemplate) {
  // The set has no PT_ID field, so the records are keyed 1 and 2 by their position. That is how
  // the second import finds the rows of the first.
  WriteSet("roads", SHPT_ARC, {{"NAME", 0, 20}, {"LANES", 1, 4}},
           {{{{{0, 0, 0}, {1, 1, 0}}}, {"MAIN", "0002"}}, {{{{0, 0, 0}, {2, 2, 0}}}, {"SIDE", "0"}}});
  ImportShapefile(-1, 1);
  WriteSet("roads", SHPT_ARC, {{"NAME", 0, 20}, {"LANES", 1, 4}},
           {{{{{0, 0, 0}, {1, 1, 0}}}, {"HIGH", "3"}}, {{{{0, 0, 0}, {2, 2, 0}}}, {"", ""}}});
  ImportShapefile(-1, 0);
  auto rows = Rows(outputDb_, "PARCELS");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["PT_ID"], "1");
  EXPECT_EQ(rows[0]["NAME"], "HIGH");
  EXPECT_EQ(rows[0]["LANES"], "3");
  EXPECT_EQ(rows[1]["NAME"], "SIDE") << "an empty text keeps the stored value";
  EXPECT_EQ(rows[1]["LANES"], "0");
  // Rows are updated but polylines are not: each import draws its two again.
  EXPECT_EQ(DrawnPolylines().size(), 4u);

  auto fields = Rows(templateDb_, "KGIS_SMART_PROMPTING");
  size_t prompts = 0;
  for (auto& row : fields) prompts += row["GIS_NAME"] == "PARCELS";
  EXPECT_EQ(prompts, 2u) << "one field per attribute, added once";
  size_t categories = 0;
  for (auto& row : Rows(templateDb_, "KGIS_CAT")) categories += row["GIS_NAME"] == "PARCELS";
  EXPECT_EQ(categories, 1u);
}

TEST_F(ImportPolylinesTest, ColumnsOfAnotherTypeAreNeverWritten) {
  {
    CDaoDatabase db;
    // The database is closed before the import works on the same file.
    db.Open(outputDb_.c_str());
    db.Execute("CREATE TABLE [PARCELS] ([PT_ID] TEXT(255), [GIS_KEY] TEXT(255), [ELEV] DOUBLE)");
    db.Execute("INSERT INTO [PARCELS] ([PT_ID], [ELEV]) VALUES ('1', 5.5)");
    db.Close();
  }
  // ELEV is a text field here but a DOUBLE column in the table, so the 9 is not stored. The single
  // record has running number 1 and therefore meets the row with PT_ID 1 instead of adding
  // another.
  WriteSet("parcels", SHPT_ARC, {{"ELEV", 0, 10}, {"BAD NAME!", 0, 5}}, {{{{{0, 0, 0}, {1, 1, 0}}}, {"9", "x"}}});
  ImportShapefile(-1, 1);
  auto rows = Rows(outputDb_, "PARCELS");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0]["ELEV"], "5.5");
  // count looks the column up without creating it, which operator[] would do.
  EXPECT_EQ(rows[0].count("BAD NAME!"), 0u);
  EXPECT_NE(arx::Transcript().find("BAD NAME!"), std::string::npos);
}

TEST_F(ImportPolylinesTest, ARefusedLayerIsNamedAndDrawsNothing) {
  // A layer name cannot contain < or >, so the layer cannot be made. The import then writes no
  // rows either.
  g_importLayer = "BAD<LAYER>";
  WriteSet("parcels", SHPT_ARC, {{"PT_ID", 0, 10}}, {{{{{0, 0, 0}, {1, 1, 0}}}, {"A"}}});
  ImportShapefile(-1, 1);
  EXPECT_TRUE(DrawnPolylines().empty());
  EXPECT_NE(arx::Transcript().find("BAD<LAYER>"), std::string::npos);
  EXPECT_TRUE(Rows(outputDb_, "PARCELS").empty());
}

TEST(NormaliseAttributeText, NumbersAndDates) {
  // 20050315 is read year first. 03152005 read that way would have month 20, and comes out month
  // first. A year below 100 in eight digits gains 1900, so 0087 gives 1987. Dates of zeros become
  // empty, while impossible ones such as month 13 or 30 February keep their text.
  struct Case {
    const char* text;
    int kind;
    const char* expected;
  } cases[] = {
      {"0045", DBF_INTEGER, "45"},
      {"0", DBF_INTEGER, "0"},
      {"-007", DBF_INTEGER, "-7"},
      {"0.500", DBF_DOUBLE, "0.5"},
      {"0.000", DBF_DOUBLE, "0"},
      {"12.500", DBF_DOUBLE, "12.5"},
      {"3.000", DBF_DOUBLE, "3"},
      {"120", DBF_DOUBLE, "120"},
      {"20050315", DBF_DATE, "2005/03/15"},
      {"03152005", DBF_DATE, "03/15/2005"},
      {"031505", DBF_DATE, "03/15/05"},
      {"00000000", DBF_DATE, ""},
      {"000000", DBF_DATE, ""},
      {"20051399", DBF_DATE, "20051399"},
      {"20050230", DBF_DATE, "20050230"},
      {"00870412", DBF_DATE, "1987/04/12"},
      {"AB", DBF_STRING, "AB"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormaliseAttributeText(c.text, c.kind), c.expected) << c.text;
}

}  // namespace

namespace {

// Imported polylines export again with their coordinates and records.
TEST_F(ImportPolylinesTest, ImportedPolygonsExportBackWithTheirRecords) {
  WriteSet("parcels", SHPT_POLYGON, {{"PT_ID", 0, 10}, {"OWNER", 0, 20}},
           {{{Square()}, {"P7", "SMITH"}}, {{Square(), Square()}, {"P8", "JONES"}}});
  ImportShapefile(-1, 1);
  ads_name all;
  ASSERT_EQ(acedSSGet("X", nullptr, nullptr, nullptr, all), RTNORM);
  ASSERT_EQ(ExportShapefile(SHPT_POLYGON, PathOf("back.shp").c_str(), all), 1);
  acedSSFree(all);
  ShpHandle* shp = ShpOpen(PathOf("back.shp").c_str(), "rb");
  DbfHandle* dbf = DbfOpen(PathOf("back.dbf").c_str(), "rb");
  ASSERT_TRUE(shp && dbf);
  int32_t count = 0;
  ShpGetInfo(shp, &count, nullptr, nullptr, nullptr);
  // One part of P7 and two of P8 make three polylines, and each is exported as a shape with its
  // own record. The map below is keyed by identifier, so the two P8 records fall together.
  EXPECT_EQ(count, 3);
  std::map<std::string, std::string> owners;
  // The fields are found by name because their order in the exported table is not taken for
  // granted; -1 marks one not found and stops the test before it is used as an index.
  int key = -1, owner = -1;
  for (int f = 0; f < DbfGetFieldCount(dbf); ++f) {
    char name[12] = {};
    DbfGetFieldInfo(dbf, f, name, nullptr, nullptr);
    if (std::string(name) == "PT_ID") key = f;
    if (std::string(name) == "OWNER") owner = f;
  }
  ASSERT_GE(key, 0);
  ASSERT_GE(owner, 0);
  for (int32_t r = 0; r < count; ++r) {
    const std::string id = DbfReadStringAttribute(dbf, r, key);  // the text is valid until the next read
    owners[id] = DbfReadStringAttribute(dbf, r, owner);
    ShpObject* shape = ShpReadObject(shp, r);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->vertexCount, 5);
    // Vertex 2 lies opposite the start of the square, so its x is 10 whichever way round the ring
    // is written.
    EXPECT_DOUBLE_EQ(shape->x[2], 10.0);
    ShpDestroyObject(shape);
  }
  EXPECT_EQ(owners, (std::map<std::string, std::string>{{"P7", "SMITH"}, {"P8", "JONES"}}));
  DbfClose(dbf);
  ShpClose(shp);
}

}  // namespace
