// The table side of the links from text labels: the table made ready, the
// point identifiers, the new records and the links on the polylines.
#include <gtest/gtest.h>

#include <cstdint>

#include "text_links_fixture.h"

namespace {

// Works on tables in the fixture's output database, with closed polylines as the entities to link.
// Expected records read PT_ID, GIS_KEY and NAME, joined by bars.
class LinkRecordsTest : public TextLinksFixture {
 protected:
  void AddRecord(const char* table, const char* pointId, const char* name) {
    // A null pointId is stored as a database Null and not as an empty text, so tests can tell the
    // two apart: Records shows them as <null> and as nothing.
    Execute(outputPath_, (std::string("INSERT INTO [") + table + "] ([PT_ID], [NAME]) VALUES (?, ?)").c_str(),
            {pointId ? COleVariant(pointId) : COleVariant::Null(), COleVariant(name)});
  }
  std::vector<std::string> Link(const std::string& pointId) const { return LinkOf("PARCELS", pointId); }

  // Opens the database anew for each question, so the answer is the stored definition after any
  // conversion. The table definition is closed before the database it belongs to.
  short FieldType(const char* table, const char* column) {
    CDaoDatabase database;
    database.Open(outputPath_.c_str());
    CDaoTableDef definition(&database);
    definition.Open(table);
    CDaoFieldInfo info;
    definition.GetFieldInfo(column, info);
    definition.Close();
    database.Close();
    return info.m_nType;
  }
};

// Leading blanks are skipped and reading stops at the first character that is no digit. Text
// without a leading number gives 0, and a number too large for 64 bits is held at the nearest
// limit instead of wrapping.
TEST(PointIdTest, ReadsTheLeadingNumberAndSaturates) {
  struct Case {
    const char* text;
    std::int64_t value;
  } cases[] = {{"", 0},
               {"  1700000005x", 1700000005},
               {"-12", -12},
               {"P17", 0},
               {"99999999999999999999", INT64_MAX},
               {"-99999999999999999999", INT64_MIN},
               {"9223372036854775807", INT64_MAX}};
  for (const Case& c : cases) EXPECT_EQ(ParsePointId(c.text), c.value) << c.text;
}

TEST_F(LinkRecordsTest, MatchedRecordsAreNumberedNewKeysGetRecordsAndEveryHandleIsLinked) {
  MakeTable(outputPath_, "PARCELS", {{"PT_ID", dbText}, {"GIS_KEY", dbText}, {"NAME", dbText}});
  AddRecord("PARCELS", nullptr, "a");       // matched, numbered after the largest
  AddRecord("PARCELS", "1700000123", "B");  // matched, keeps its number
  AddRecord("PARCELS", "", "C");            // not in the map: only GIS_KEY changes
  AddRecord("PARCELS", nullptr, "A");       // the same key again: not linked
  const CString first = Polyline(Square(0, 0, 1));
  const CString second = Polyline(Square(2, 0, 1));
  const CString third = Polyline(Square(4, 0, 1));
  const CString fourth = Polyline(Square(6, 0, 1));
  // A key's handles are joined by a bar, so A links two polylines. The keys are in upper case, yet
  // A must match the record named a.
  LabelMap labels = {{"A", (first + "|" + second).str()}, {"B", third.str()}, {"D", fourth.str()}, {"E", "FFFFF"}};
  // Two handles for A and one each for B and D make 4.
  EXPECT_EQ(UpdateLinkRecords("PARCELS", "NAME", labels), 4) << "the stale handle FFFFF is not counted";
  // The largest number present is 1700000123, so a gets 1700000124 and the new keys D and E follow
  // with 125 and 126. E gets its record although its handle leads to no entity.
  EXPECT_EQ(Records("PARCELS"),
            (std::vector<std::string>{"1700000124|PARCELS|a", "1700000123|PARCELS|B", "|PARCELS|C", "<null>|PARCELS|A",
                                      "1700000125|PARCELS|D", "1700000126|PARCELS|E"}));
  // Both polylines of label A point to the same record.
  EXPECT_EQ(LinkData(first), Link("1700000124"));
  EXPECT_EQ(LinkData(second), Link("1700000124"));
  EXPECT_EQ(LinkData(third), Link("1700000123"));
  EXPECT_EQ(LinkData(fourth), Link("1700000125"));
  const std::string& printed = arx::Transcript();
  for (const char* line : {"\rBuilding database table...", "\rUpdating database table > 4...",
                           "\rChecking selected entities > 2...", "\rCreating GIS Links > 4..."})
    EXPECT_NE(printed.find(line), std::string::npos) << line;
}

TEST_F(LinkRecordsTest, AMissingTableIsMadeAndNumberedFromTheFirstIdentifier) {
  // No table is made first: UpdateLinkRecords has to create PARCELS itself, and with no
  // identifiers to follow it starts at 1700000001.
  const CString polyline = Polyline(Square(0, 0, 1));
  LabelMap labels = {{"LOT 7", polyline.str()}};
  EXPECT_EQ(UpdateLinkRecords("PARCELS", "NAME", labels), 1);
  EXPECT_EQ(Records("PARCELS"), (std::vector<std::string>{"1700000001|PARCELS|LOT 7"}));
  EXPECT_EQ(LinkData(polyline), Link("1700000001"));
  LabelMap none;
  EXPECT_EQ(UpdateLinkRecords("PARCELS", "NAME", none), 0) << "an empty map links nothing";
  EXPECT_EQ(Records("PARCELS").size(), 1u);
}

TEST_F(LinkRecordsTest, NumericKeyColumnsBecomeTextWithTheirValues) {
  MakeTable(outputPath_, "PARCELS", {{"PT_ID", dbLong}, {"GIS_KEY", dbDouble}, {"NAME", dbText}});
  Execute(outputPath_, "INSERT INTO [PARCELS] ([PT_ID], [GIS_KEY], [NAME]) VALUES (1800000000, 2.5, 'A')");
  // The Null has to survive the change to text, as it marks the record that still needs a number:
  // 1800000001, one after the largest.
  Execute(outputPath_, "INSERT INTO [PARCELS] ([PT_ID], [NAME]) VALUES (NULL, 'B')");
  const CString polyline = Polyline(Square(0, 0, 1));
  LabelMap labels = {{"B", polyline.str()}};
  EXPECT_EQ(UpdateLinkRecords("PARCELS", "NAME", labels), 1);
  EXPECT_EQ(Records("PARCELS"), (std::vector<std::string>{"1800000000|PARCELS|A", "1800000001|PARCELS|B"}))
      << "the identifiers were kept, and new ones follow them";
  for (const char* column : {"PT_ID", "GIS_KEY", "NAME"}) EXPECT_EQ(FieldType("PARCELS", column), dbText) << column;
  // NAME was the last column and now comes first, because PT_ID and GIS_KEY were rebuilt as text
  // behind it. GIS_KEY no longer holds 2.5 but the table's name.
  EXPECT_EQ(Rows(outputPath_, "SELECT * FROM [PARCELS]")[0], "A|1800000000|PARCELS")
      << "the converted columns come last, and no copy is left over";
}

TEST_F(LinkRecordsTest, FailuresChangeNothingAndLinkNothing) {
  // NAME is numeric and cannot serve as the label field. PT_ID is numeric too, so a conversion
  // started before that check would show in its type at the end.
  MakeTable(outputPath_, "NUMBERED", {{"PT_ID", dbLong}, {"NAME", dbLong}});
  Execute(outputPath_, "INSERT INTO [NUMBERED] ([PT_ID], [NAME]) VALUES (5, 7)");
  MakeTable(outputPath_, "FULL", {{"PT_ID", dbText}, {"GIS_KEY", dbText}, {"NAME", dbText}});
  // This identifier is beyond 64 bits and is read as 9223372036854775807, which leaves no number
  // for the record to be given next.
  Execute(outputPath_, "INSERT INTO [FULL] ([PT_ID], [NAME]) VALUES ('99999999999999999999', 'A')");
  const CString polyline = Polyline(Square(0, 0, 1));
  struct Case {
    const char* table;
    const char* alert;
    std::vector<std::string> records;
  } cases[] = {
      {"NUMBERED", "Error: invalid selected field type.", {"5|7"}},
      {"FULL", "Error: no free point identifier after 9223372036854775807.", {"99999999999999999999|<null>|A"}},
  };
  for (const Case& c : cases) {
    // Alerts pile up across calls, so they are cleared for each case to see only its own.
    arx::ClearAlerts();
    // Holds a label for the record of either table, 7 and A, so neither case ends early for want
    // of a match.
    LabelMap labels = {{"7", polyline.str()}, {"A", polyline.str()}};
    EXPECT_EQ(UpdateLinkRecords(c.table, "NAME", labels), 0) << c.table;
    EXPECT_EQ(arx::Alerts(), (std::vector<std::string>{c.alert})) << c.table;
    // NUMBERED has no GIS_KEY column, and a query that names it would fail.
    const std::string columns = std::string(c.table) == "FULL" ? "[PT_ID], [GIS_KEY], [NAME]" : "[PT_ID], [NAME]";
    EXPECT_EQ(Records(c.table, columns), c.records) << c.table << ": the key field's type is checked first";
    EXPECT_TRUE(LinkData(polyline).empty()) << c.table;
  }
  EXPECT_EQ(FieldType("NUMBERED", "PT_ID"), dbLong) << "nothing was converted before the check failed";
}

TEST_F(LinkRecordsTest, AFileThatIsNoDatabaseIsReportedAndLeftAlone) {
  const std::string notes = PathOf("notes.mdb");
  WriteFile(notes, "not a database");
  // The path is a malloc copy owned by SmartPromptArgs: the old one is released before the pointer
  // is replaced, and the new one has to come from malloc too.
  ReleaseMallocText(SmartPromptArgs.outputDatabase);
  SmartPromptArgs.outputDatabase = MallocCopyOrNull(notes.c_str());
  const CString polyline = Polyline(Square(0, 0, 1));
  LabelMap labels = {{"A", polyline.str()}};
  EXPECT_EQ(UpdateLinkRecords("PARCELS", "NAME", labels), 0);
  // The failure to open shows as a message box, unlike the alerts of the failed checks above. The
  // count is asserted first because the next lines index the list.
  ASSERT_EQ(driver_.MessageBoxes().size(), 1u);
  EXPECT_EQ(driver_.MessageBoxes()[0].caption, "Error");
  EXPECT_FALSE(driver_.MessageBoxes()[0].text.IsEmpty());
  // The file must keep its content: it is neither overwritten nor replaced by a new database.
  EXPECT_EQ(ReadFile(notes), "not a database");
  EXPECT_TRUE(LinkData(polyline).empty());
}

}  // namespace
