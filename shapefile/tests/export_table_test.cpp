// The attribute table of an export: link keys, the linked records and their
// cache, the columns with their kinds, widths and names.
#include <gtest/gtest.h>

#include "export_fixture.h"
#include "export_internal.h"

namespace {

using Lines = std::vector<std::string>;
using Fields = std::vector<std::pair<const char*, short>>;

// Links drawn entities to records in test databases, exports them and checks the columns and cells
// of the resulting table. LinkLast ties the entity drawn last to a database, table and key, so it
// has to follow that entity directly. PT_ID and GIS_KEY open the table; the fields of the linked
// records come next, or standard columns for the shape type when no linked table supplies any. A
// column reads back as name, kind, width and decimals, a cell as text, and an empty cell as an
// empty string.
class ExportTableTest : public ExportFixture {
 protected:
  std::string Db(const char* name = "out.mdb") const { return PathOf(name); }
  Lines Columns(const char* set) { return GdalLines(PathOf(set), "field "); }
  Lines Value(const char* set, int fid, const char* column) {
    return GdalLines(PathOf(set), "value " + std::to_string(fid) + " " + column + "=");
  }
};

TEST_F(ExportTableTest, LinkedPointsTakeTheirRecordsAndTheColumnsFollowTheTable) {
  // Seven fields give only four columns: the two names with a slash and the date field are left
  // out. The 70 letters in the second record push SPECIES past its usual width of 50.
  MakeTable(Db(), "TREE",
            {{"PT_ID", dbText},
             {"GIS_KEY", dbText},
             {"HEIGHT", dbDouble},
             {"SPECIES", dbText},
             {"IMAGE_KGIS/1", dbText},
             {"LABEL/NAME", dbText},
             {"PLANTED", dbDate}},
            {{"7", "TREE", 12.5, "OAK", "a.jpg", "x", COleVariant::Date(40000)},
             {"8", "TREE", 0.0, std::string(70, 'L'), COleVariant::Null(), COleVariant::Null(), COleVariant::Null()}});
  Point(1, 2, 0, "P1");
  // The link says "tree" and the table is "TREE": table names match whatever their case. The key
  // of the link also wins over the block's own number, so PT_ID reads 7 and not P1.
  LinkLast(Db(), "tree", "7");
  Point(3, 4, 0, "P2");
  LinkLast(Db(), "TREE", "8");
  Point(5, 6, 0, "105", "OAK");  // unlinked
  ASSERT_EQ(Export(1, "trees"), 1);
  EXPECT_EQ(Columns("trees.shp"),
            (Lines{"PT_ID String 32 0", "GIS_KEY String 50 0", "HEIGHT Real 12 4", "SPECIES String 70 0"}));
  EXPECT_EQ(Value("trees.shp", 0, "PT_ID"), Lines{"7"});
  EXPECT_EQ(Value("trees.shp", 0, "GIS_KEY"), Lines{"TREE"});
  EXPECT_EQ(Value("trees.shp", 0, "HEIGHT"), Lines{"12.5"});
  EXPECT_EQ(Value("trees.shp", 0, "SPECIES"), Lines{"OAK"});
  EXPECT_EQ(Value("trees.shp", 1, "HEIGHT"), Lines{"0.0"});  // a zero stays a zero
  EXPECT_EQ(Value("trees.shp", 1, "SPECIES"), Lines{std::string(70, 'L')});
  EXPECT_EQ(Value("trees.shp", 2, "PT_ID"), Lines{"105"});
  EXPECT_EQ(Value("trees.shp", 2, "GIS_KEY"), Lines{"UNKNOWN"});
  EXPECT_EQ(ValidationComplaints(PathOf("trees.shp")), "");
}

TEST_F(ExportTableTest, WithoutLinkedTablesTheStandardColumnsStandEmptyUnlessTheDrawingFillsThem) {
  Point(500000.25, 4100000.5, 12, "1", "OAK");
  ASSERT_EQ(Export(11, "plain"), 1);
  EXPECT_EQ(Columns("plain.shp"), (Lines{"PT_ID String 32 0", "GIS_KEY String 50 0", "NORTHING Real 12 4",
                                         "EASTING Real 12 4", "ELEVATION Real 12 4", "DESCRIPTIO String 50 0"}));
  // The columns exist but stay empty while g_shpGeometryFields is off; the same point exported
  // with it on fills them below. NORTHING takes Y and EASTING takes X.
  EXPECT_EQ(Value("plain.shp", 0, "NORTHING"), Lines{""});
  g_shpGeometryFields = 1;
  ASSERT_EQ(Export(11, "filled"), 1);
  EXPECT_EQ(Value("filled.shp", 0, "NORTHING"), Lines{"4100000.5"});
  EXPECT_EQ(Value("filled.shp", 0, "EASTING"), Lines{"500000.25"});
  EXPECT_EQ(Value("filled.shp", 0, "ELEVATION"), Lines{"12.0"});
  EXPECT_EQ(Value("filled.shp", 0, "DESCRIPTIO"), Lines{"OAK"});
}

TEST_F(ExportTableTest, DrawingNumbersTooWideForTheirColumnWidenIt) {
  g_shpGeometryFields = 1;
  // With four decimals, X needs 13 digits, a point and 4 more, 18 in all. Y needs a sign, 8
  // digits, a point and 4 more, 14 in all. Both exceed the usual 12, and a fixed width would cut
  // off digits.
  Point(1234567890123.5, -98765432.25, 0, "1");
  ASSERT_EQ(Export(1, "far"), 1);
  EXPECT_EQ(Columns("far.shp")[2], "NORTHING Real 14 4");
  EXPECT_EQ(Columns("far.shp")[3], "EASTING Real 18 4");
  EXPECT_EQ(Value("far.shp", 0, "EASTING"), Lines{"1234567890123.5"});
  EXPECT_EQ(Value("far.shp", 0, "NORTHING"), Lines{"-98765432.25"});
}

TEST_F(ExportTableTest, ColumnKindsAndWidthsComeFromTheValues) {
  // The values decide a column's kind, not the declared field type. MIXED is a text field, but "7"
  // and "2.5" make it real, while a single "ABC" turns WORDS into text. HUGE holds 27 digits, more
  // than a number could keep exactly, so it stays text. BEYOND holds whole numbers, but
  // -3000000000 does not fit 32 bits, so it becomes real.
  MakeTable(
      Db(), "POLE",
      {{"PT_ID", dbText},
       {"COUNT", dbLong},
       {"MIXED", dbText},
       {"WORDS", dbText},
       {"ZEROS", dbLong},
       {"WIDE", dbLong},
       {"BIG", dbDouble},
       {"HUGE", dbText},
       {"FINE", dbDouble},
       {"SHORT", dbInteger},
       {"BEYOND", dbText}},
      {{"1", 7L, "7", "12", 0L, 123456789L, 12345678901.5, "123456789012345678901234567", 0.123456, short(3), "7"},
       {"2", 2L, "2.5", "ABC", 0L, -5L, -1.0, "1", 0.0, short(-2), "-3000000000"}});
  for (const char* key : {"1", "2"}) {
    Lightweight({{0, 0}, {1, 1}});
    LinkLast(Db(), "POLE", key);
  }
  ASSERT_EQ(Export(3, "poles"), 1);
  // Integers get at least 8 places and WIDE grows to 9 for its nine digits. BIG needs 11 digits, a
  // point and 4 decimals, 16 in all; BEYOND reaches 16 with its sign and 10 digits. FINE keeps six
  // decimals because 0.123456 would lose digits with four.
  EXPECT_EQ(Columns("poles.shp"),
            (Lines{"PT_ID String 32 0", "GIS_KEY String 50 0", "COUNT Integer 8 0", "MIXED Real 12 4",
                   "WORDS String 50 0", "ZEROS Integer 8 0", "WIDE Integer 9 0", "BIG Real 16 4", "HUGE String 50 0",
                   "FINE Real 12 6", "SHORT Integer 8 0", "BEYOND Real 16 4"}));
  EXPECT_EQ(Value("poles.shp", 1, "BEYOND"), Lines{"-3000000000.0"});
  EXPECT_EQ(Value("poles.shp", 0, "WIDE"), Lines{"123456789"});
  EXPECT_EQ(Value("poles.shp", 0, "ZEROS"), Lines{"0"});
  EXPECT_EQ(Value("poles.shp", 0, "BIG"), Lines{"12345678901.5"});
  EXPECT_EQ(Value("poles.shp", 0, "HUGE"), Lines{"123456789012345678901234567"});
  EXPECT_EQ(Value("poles.shp", 0, "FINE"), Lines{"0.123456"});
  EXPECT_EQ(Value("poles.shp", 1, "MIXED"), Lines{"2.5"});
  EXPECT_EQ(Value("poles.shp", 1, "WORDS"), Lines{"ABC"});
  EXPECT_EQ(Value("poles.shp", 1, "SHORT"), Lines{"-2"});
  // The record was found, but its table has no GIS_KEY field. The cell then stays empty and does
  // not fall back to UNKNOWN, which marks unlinked entities.
  EXPECT_EQ(Value("poles.shp", 0, "GIS_KEY"), Lines{""});
}

TEST_F(ExportTableTest, LongFieldNamesGetUniqueShortColumnNames) {
  Fields fields{{"PT_ID", dbText}, {"SURFACE_MATERIAL", dbText}, {"SURFACE_MATCH", dbText}};
  std::vector<std::string> names;
  // LONG_NAME_ is already ten characters, the longest a column name may be, so these eleven names
  // differ only in the letter that gets cut off.
  for (int i = 0; i < 11; ++i) names.push_back("LONG_NAME_" + std::string(1, static_cast<char>('A' + i)));
  // The fields keep bare pointers into names, so names must be complete before this loop: a later
  // push_back could move the strings and leave the pointers dangling.
  for (const std::string& name : names) fields.emplace_back(name.c_str(), dbText);
  Row row{"1", "ASPHALT", "YES"};
  // The values 0 to 10 are text that reads as whole numbers, which is why the columns come out as
  // Integer. Each value also identifies its column after the renaming.
  for (int i = 0; i < 11; ++i) row.emplace_back(std::to_string(i));
  MakeTable(Db(), "ROAD", fields, {row});
  Lightweight({{0, 0}, {1, 1}});
  LinkLast(Db(), "ROAD", "1");
  ASSERT_EQ(Export(3, "roads"), 1);
  Lines columns = Columns("roads.shp");
  // PT_ID, the added GIS_KEY, the two SURFACE fields and the eleven long names make 15.
  ASSERT_EQ(columns.size(), 15u);
  EXPECT_EQ(columns[2], "SURFACE_MA String 50 0");
  EXPECT_EQ(columns[3], "SURFACE_M1 String 50 0");
  EXPECT_EQ(columns[4], "LONG_NAME_ Integer 8 0");
  EXPECT_EQ(columns[5], "LONG_NAME1 Integer 8 0");
  EXPECT_EQ(columns[13], "LONG_NAME9 Integer 8 0");
  EXPECT_EQ(columns[14], "LONG_NAM10 Integer 8 0");  // the stem gives way to a longer suffix
  EXPECT_EQ(Value("roads.shp", 0, "SURFACE_M1"), Lines{"YES"});
  EXPECT_EQ(Value("roads.shp", 0, "LONG_NAM10"), Lines{"10"});
  // Names that differ only in case count as equal, but each keeps its own spelling: "name" becomes
  // name1, and the third one gets 2 because 1 is taken. Each umlaut takes two bytes in UTF-8, so
  // five of them fill the ten bytes and the sixth is dropped whole.
  EXPECT_EQ(shp_export::UniqueColumnNames({"NAME", "name", "NAME", "ÄÖÜÄÖÜ"}),
            (std::vector<std::string>{"NAME", "name1", "NAME2", "ÄÖÜÄÖ"}));
}

TEST_F(ExportTableTest, TheFirstRecordOfAKeyDecidesAcrossRecordsAndDatabases) {
  const Fields fields{{"PT_ID", dbText}, {"SPECIES", dbText}, {"AGE", dbLong}, {"OWNER", dbText}};
  // Two records share key 7. The first decides for every field it has, even an empty one, so OWNER
  // stays empty although the second record says CITY.
  MakeTable(Db("a.mdb"), "TREES", fields, {{"7", "OAK", 40L, COleVariant::Null()}, {"7", "ELM", 50L, "CITY"}});
  // The same feature and key in another database share the cached values. SPECIES and AGE are
  // settled by a.mdb, but HEIGHT exists only here, so 9.5 reaches both points, including the one
  // linked to a.mdb.
  MakeTable(Db("b.mdb"), "Trees", {{"PT_ID", dbText}, {"SPECIES", dbText}, {"HEIGHT", dbDouble}},
            {{"7", "ASH", 9.5}, {"07", "YEW", 1.0}});
  Point(1, 1, 0);
  LinkLast(Db("a.mdb"), "TREES", "7");
  Point(2, 2, 0);
  LinkLast(Db("b.mdb"), "trees", "7");
  Point(3, 3, 0, "9");
  // Only links through PT_ID count. This point falls back to its block number 9 and UNKNOWN, and
  // the YEW record under 07 must not show up.
  LinkLast(Db("b.mdb"), "TREES", "07", "GIS_ID");  // another key field: unlinked
  ASSERT_EQ(Export(1, "cache"), 1);
  EXPECT_EQ(Columns("cache.shp"), (Lines{"PT_ID String 32 0", "GIS_KEY String 50 0", "SPECIES String 50 0",
                                         "AGE Integer 8 0", "OWNER String 50 0", "HEIGHT Real 12 4"}));
  for (int fid : {0, 1}) {
    SCOPED_TRACE(fid);
    EXPECT_EQ(Value("cache.shp", fid, "SPECIES"), Lines{"OAK"});
    EXPECT_EQ(Value("cache.shp", fid, "AGE"), Lines{"40"});
    EXPECT_EQ(Value("cache.shp", fid, "OWNER"), Lines{""});  // the first record has none
    EXPECT_EQ(Value("cache.shp", fid, "HEIGHT"), Lines{"9.5"});
  }
  EXPECT_EQ(Value("cache.shp", 2, "PT_ID"), Lines{"9"});
  EXPECT_EQ(Value("cache.shp", 2, "GIS_KEY"), Lines{"UNKNOWN"});
  EXPECT_EQ(Value("cache.shp", 2, "SPECIES"), Lines{""});
}

TEST_F(ExportTableTest, KeysMatchExactlyAndMissingDatabasesOrTablesLeaveCellsEmpty) {
  MakeTable(Db(), "WELL", {{"PT_ID", dbText}, {"DEPTH", dbDouble}}, {{"07", 12.0}});
  Point(1, 1, 0);
  LinkLast(Db(), "WELL", "7");  // 7 is not 07
  Point(2, 2, 0);
  // A link into a database that does not exist is treated like no link at all, so GIS_KEY becomes
  // UNKNOWN.
  LinkLast(Db("gone.mdb"), "WELL", "07");
  Point(3, 3, 0);
  // Here the database exists and only the table is missing. The link still stands, so PT_ID keeps
  // its key 07 while DEPTH stays empty.
  LinkLast(Db(), "NO_SUCH_TABLE", "07");
  ASSERT_EQ(Export(1, "wells"), 1);
  EXPECT_EQ(Value("wells.shp", 0, "PT_ID"), Lines{"7"});
  EXPECT_EQ(Value("wells.shp", 0, "DEPTH"), Lines{""});
  EXPECT_EQ(Value("wells.shp", 1, "GIS_KEY"), Lines{"UNKNOWN"});  // its database is not there
  EXPECT_EQ(Value("wells.shp", 2, "PT_ID"), Lines{"07"});
  EXPECT_EQ(Value("wells.shp", 2, "DEPTH"), Lines{""});
  EXPECT_TRUE(driver_.MessageBoxes().empty());
}

TEST_F(ExportTableTest, UnlinkedPolylinesAreNumberedInWalkOrder) {
  MakeTable(Db(), "PIPE", {{"PT_ID", dbText}, {"DIAMETER", dbLong}}, {{"P-9", 300L}});
  Lightweight({{0, 0}, {1, 0}});
  Lightweight({{0, 1}, {1, 1}});
  // The linked pipe takes its key and uses up no number, so its unlinked neighbours are 1 and 2,
  // not 1 and 3.
  LinkLast(Db(), "PIPE", "P-9");
  Line({0, 2, 0}, {1, 2, 0});
  ASSERT_EQ(Export(3, "pipes"), 1);
  EXPECT_EQ(Value("pipes.shp", 0, "PT_ID"), Lines{"1"});
  EXPECT_EQ(Value("pipes.shp", 1, "PT_ID"), Lines{"P-9"});
  EXPECT_EQ(Value("pipes.shp", 1, "DIAMETER"), Lines{"300"});
  EXPECT_EQ(Value("pipes.shp", 2, "PT_ID"), Lines{"2"});
  EXPECT_EQ(Value("pipes.shp", 2, "GIS_KEY"), Lines{"UNKNOWN"});
}

TEST_F(ExportTableTest, WithoutTheDatabaseEngineTheGeometryIsWrittenWithKeysOnly) {
  MakeTable(Db(), "TREE", {{"PT_ID", dbText}, {"HEIGHT", dbDouble}}, {{"7", 3.0}});
  Point(1, 1, 0);
  LinkLast(Db(), "TREE", "7");
  // The engine goes only after the table and the link are in place, so the export meets a proper
  // link it cannot follow. PT_ID comes from the link itself, but HEIGHT is unknown without the
  // table, and the standard columns stand in.
  RemoveDaoEngine();
  ASSERT_EQ(Export(1, "nodao"), 1);
  EXPECT_EQ(arx::Transcript(), "\nPlease install DAO 3.6...");
  EXPECT_EQ(Columns("nodao.shp"), (Lines{"PT_ID String 32 0", "GIS_KEY String 50 0", "NORTHING Real 12 4",
                                         "EASTING Real 12 4", "DESCRIPTIO String 50 0"}));
  EXPECT_EQ(Value("nodao.shp", 0, "PT_ID"), Lines{"7"});
}

TEST_F(ExportTableTest, ADatabaseErrorIsShownAndTheExportGoesOnWithWhatWasRead) {
  MakeTable(Db(), "TREE", {{"PT_ID", dbText}, {"HEIGHT", dbDouble}}, {{"7", 3.0}});
  // The file exists but cannot be opened as a database. Unlike a missing one, it raises a message
  // box, exactly one, and the record already read from the other database is kept.
  WriteFile(Db("broken.mdb"), "this is no database");
  Point(1, 1, 0);
  LinkLast(Db(), "TREE", "7");
  Point(2, 2, 0);
  LinkLast(Db("broken.mdb"), "TREE", "8");
  ASSERT_EQ(Export(1, "partial"), 1);
  ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
  EXPECT_EQ(driver_.MessageBoxes()[0].caption, "Error");
  // The only value is the whole number 3.0, so the column is an integer and reads back as 3, not
  // 3.0.
  EXPECT_EQ(Value("partial.shp", 0, "HEIGHT"), Lines{"3"});
  EXPECT_EQ(Value("partial.shp", 1, "PT_ID"), Lines{"8"});
}

}  // namespace

namespace {

TEST_F(ExportTableTest, TextsBeyondWindows1252MakeAUtf8TableSoNothingIsLost) {
  // Greek and Chinese letters have no place in Windows-1252, whereas the é of the second record
  // has. The .cpg names the encoding in use, so readers decode the table correctly.
  MakeTable(Db(), "SIGN", {{"PT_ID", dbText}, {"TEXT", dbText}}, {{"1", "Ωμέγα 北京"}, {"2", "Café"}});
  Point(1, 1, 0);
  LinkLast(Db(), "SIGN", "1");
  ASSERT_EQ(Export(1, "wide"), 1);
  EXPECT_EQ(ReadFile(PathOf("wide.cpg")), "UTF-8");
  EXPECT_EQ(Value("wide.shp", 0, "TEXT"), Lines{"Ωμέγα 北京"});

  // A new selection leaves the first sign out. The encoding follows the texts actually exported,
  // not everything in the linked table, so this set goes back to 1252.
  acedSSFree(selection_);
  acedSSAdd(nullptr, nullptr, selection_);
  Point(2, 2, 0);
  LinkLast(Db(), "SIGN", "2");
  ASSERT_EQ(Export(1, "latin"), 1);
  EXPECT_EQ(ReadFile(PathOf("latin.cpg")), "1252");
  EXPECT_EQ(Value("latin.shp", 0, "TEXT"), Lines{"Café"});
}

TEST_F(ExportTableTest, ASelectionWithoutEntitiesOfTheTypeGivesAnEmptySetThatReadsClean) {
  // The selection holds a point but type 5 wants polygons. That is no failure: the export returns
  // 1 and writes a complete set with its three standard columns and no records.
  Point(1, 1, 0, "1");
  ASSERT_EQ(Export(5, "empty"), 1);
  EXPECT_EQ(GdalLines(PathOf("empty.shp"), "type "), Lines{"Polygon"});
  EXPECT_EQ(GdalLines(PathOf("empty.shp"), "feature ").size(), 0u);
  EXPECT_EQ(Columns("empty.shp").size(), 3u);
  EXPECT_EQ(ValidationComplaints(PathOf("empty.shp")), "");
}

}  // namespace

namespace {

TEST_F(ExportTableTest, AFeatureStoredInTheTableItsTemplateNamesFindsItsRecords) {
  MakeTable(Db(), "TREES", {{"PT_ID", dbText}, {"SPECIES", dbText}}, {{"3", "MAPLE"}});
  // This row maps the feature TREE to the table TREES. The output database has no table called
  // TREE, so MAPLE can be found only through the mapping.
  MakeTable(Db("template.mdb"), "KGIS_LINKS",
            {{"GIS_NAME", dbText}, {"TABLE_NAME", dbText}, {"LPN_NAME", dbText}, {"IS_CURRENT", dbText}},
            {{"TREE", "TREES", COleVariant::Null(), "YES"}});
  Point(1, 1, 0);
  LinkLast(Db(), "TREE", "3", "PT_ID", Db("template.mdb"));
  Point(2, 2, 0);
  LinkLast(Db(), "TREE", "3", "PT_ID", Db("no-template.mdb"));  // the first link's template serves the feature
  ASSERT_EQ(Export(1, "named"), 1);
  EXPECT_EQ(Value("named.shp", 0, "SPECIES"), Lines{"MAPLE"});
  EXPECT_EQ(Value("named.shp", 1, "SPECIES"), Lines{"MAPLE"});

  // Without a template that names it, the feature's own name is the table.
  acedSSFree(selection_);
  // The new selection drops the link whose template resolved the name. TREE is then looked up as a
  // table, which does not exist, and the missing table raises no message.
  acedSSAdd(nullptr, nullptr, selection_);
  Point(3, 3, 0);
  LinkLast(Db(), "TREE", "3", "PT_ID", Db("no-template.mdb"));
  ASSERT_EQ(Export(1, "unnamed"), 1);
  EXPECT_EQ(Columns("unnamed.shp").size(), 5u);  // the standard columns alone
  EXPECT_TRUE(driver_.MessageBoxes().empty());
}

}  // namespace

namespace {

TEST_F(ExportTableTest, APointBlockWithoutAttributesHasNoNumberWhateverFollowsIt) {
  // This block has no attributes and is followed directly by one that has. Reading must stop at
  // the block's own end, or the 7 and ASH of its neighbour would land in feature 0.
  Point(1, 1, 0);
  Point(2, 2, 0, "7", "ASH");
  g_shpGeometryFields = 1;
  ASSERT_EQ(Export(1, "bare"), 1);
  EXPECT_EQ(Value("bare.shp", 0, "PT_ID"), Lines{""});
  EXPECT_EQ(Value("bare.shp", 0, "DESCRIPTIO"), Lines{""});
  EXPECT_EQ(Value("bare.shp", 1, "PT_ID"), Lines{"7"});
  EXPECT_EQ(Value("bare.shp", 1, "DESCRIPTIO"), Lines{"ASH"});
}

}  // namespace
