// The records of linked tables as the update reads them: Access fields by
// their kind, null values, and tables that cannot be read.
#include "titleblock/link_records.h"

#include "dao/dao.h"
#include "titleblock_fixture.h"

namespace {

class LinkRecordsTest : public TitleBlockFixture {};

TEST_F(LinkRecordsTest, AccessFieldsGiveTheirTextsByKindAndOtherKindsAreLeftOut) {
  const std::string mdb = PathOf("kinds.mdb");
  ASSERT_TRUE(dialog_test::MakeDatabase(mdb, false));
  CDaoDatabase db;
  db.Open(mdb.c_str());
  CDaoTableDef table(&db);
  table.Create("Kinds");
  // Eight fields of different kinds, of which the Boolean DONE and the date ISSUED are expected to
  // be left out.
  for (auto [name, type, size] : std::vector<std::tuple<const char*, short, long>>{{"SHORT_NO", dbInteger, 2},
                                                                                   {"LONG_NO", dbLong, 4},
                                                                                   {"RATIO", dbSingle, 4},
                                                                                   {"LENGTH", dbDouble, 8},
                                                                                   {"Name", dbText, 50},
                                                                                   {"NOTES", dbMemo, 0},
                                                                                   {"DONE", dbBoolean, 1},
                                                                                   {"ISSUED", dbDate, 8}})
    table.CreateField(name, type, size);
  table.Append();
  db.Execute("INSERT INTO Kinds VALUES (7, 70000, 1.5, 2.25, 'A || B $$ C', 'long notes', 1, '2024-05-01')");
  // The fields not named here stay null in the second record.
  db.Execute("INSERT INTO Kinds (SHORT_NO) VALUES (8)");
  // Closed first, because ReadLinkRecords is given the path and opens the database itself.
  db.Close();

  // The table was created as "Kinds" and is asked for in upper case, the way the dialog's links
  // name it.
  const std::optional<LinkRecords> read = ReadLinkRecords(mdb.c_str(), "KINDS", true);
  ASSERT_TRUE(read);
  // Field names come back in upper case, "Name" as "NAME", which the dialog's exact comparison
  // with its upper-case links relies on.
  EXPECT_EQ(read->fields, (std::vector<CString>{"SHORT_NO", "LONG_NO", "RATIO", "LENGTH", "NAME", "NOTES"}));
  ASSERT_EQ(read->records.size(), 2u);
  // Single and double values are written with six decimals, so 1.5 reads "1.500000", while whole
  // numbers have none.
  EXPECT_EQ(read->records[0], (RecordText{{"SHORT_NO", "7"},
                                          {"LONG_NO", "70000"},
                                          {"RATIO", "1.500000"},
                                          {"LENGTH", "2.250000"},
                                          {"NAME", "A || B $$ C"},
                                          {"NOTES", "long notes"}}));
  // Each record keeps the same fields, so an empty value tells a null apart from a field the table
  // does not have.
  EXPECT_EQ(
      read->records[1],
      (RecordText{{"SHORT_NO", "8"}, {"LONG_NO", ""}, {"RATIO", ""}, {"LENGTH", ""}, {"NAME", ""}, {"NOTES", ""}}))
      << "nulls are empty values, kept";
}

TEST_F(LinkRecordsTest, TablesThatCannotBeReadGiveNothing) {
  const std::string mdb = PathOf("empty.mdb");
  ASSERT_TRUE(dialog_test::MakeDatabase(mdb, false));
  const std::string dbf = PathOf("sheets.dbf");
  ASSERT_TRUE(MakeGdalDbf(dbf));
  // A table that cannot be read gives no value at all, not an empty set of records;
  // ExtractKeyValues skips such a table.
  EXPECT_FALSE(ReadLinkRecords(mdb.c_str(), "MISSING", true));
  EXPECT_FALSE(ReadLinkRecords(mdb.c_str(), "MISSING", false)) << "without the engine";
  EXPECT_FALSE(ReadLinkRecords(dbf.c_str(), "OTHER", true)) << "a dBASE file offers its own title only";
  EXPECT_FALSE(ReadLinkRecords(PathOf("notes.txt").c_str(), "NOTES", true));
  const std::optional<LinkRecords> sheets = ReadLinkRecords(dbf.c_str(), "SHEETS", true);
  ASSERT_TRUE(sheets);
  ASSERT_EQ(sheets->records.size(), 2u) << "the deleted record is left out";
  // Numbers from a dBASE file come without padding, "0.5" and not "0.500000" as an Access field
  // would give.
  EXPECT_EQ(RecordFieldValue(sheets->records[0], "SCALE"), CString("0.5"));
  EXPECT_EQ(RecordFieldValue(sheets->records[1], "SCALE"), CString("250.25"));
  // The failed reads above must stay silent and show the user no error.
  EXPECT_EQ(ui_.ErrorText(), "");
}

}  // namespace
