/*
 * Runs note records through the import functions against a database file on disk, then reads the
 * tables back as text and compares whole rows and field definitions. Most tests pass a list of
 * records for one feature, run the import in a transaction and check the stored result, so a
 * value, a type and a column order are checked together. A second group covers the repair of the
 * two key columns PT_ID and GIS_KEY, which imports into existing tables and renames depend on. The
 * last tests cover the log written beside a note file and the creation of new database files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "core/db/dbcheck.h"
#include "db_fixture.h"
#include "dbutil/maintenance.h"
#include "dbutil/note_import.h"

namespace {

using NoteImportTest = OutputDatabaseTest;

NoteRecord Record(const char* feature, const char* pointId, std::vector<NotePair> pairs) {
  return NoteRecord{feature, pointId, std::move(pairs)};
}

// Runs one import in its own transaction. The report lives outside the lambda because
// RunInTransaction is used here for its effect only; if the import throws, the exception passes
// through and no report is returned. With the default empty field list, the columns come from the
// pairs of the records alone.
FeatureImportReport Import(CDaoDatabase& database, const char* feature, const std::vector<NoteRecord>& records,
                           bool tableExists, std::vector<CString> fields = {}) {
  FeatureImportReport report;
  RunInTransaction(database,
                   [&] { report = ImportFeatureRecords(database, feature, fields, records, tableExists, nullptr); });
  return report;
}

TEST_F(NoteImportTest, AMissingTableIsCreatedWithKeysAndOneFieldPerFieldOfTheFile) {
  const std::vector<NoteRecord> records = {
      Record("ROAD", "1", {{"HRMS_CEP", "0.012"}, {"SATELLITE", "9"}, {"NOTES", "gravel"}, {"DEPTH", ""}}),
      Record("ROAD", "2", {{"HRMS_CEP", "0.02"}, {"SATELLITE", ""}, {"NOTES", "paved"}}),
      Record("MH", "3", {{"INVERT", "98.1"}}),
  };
  // Counts the progress callbacks. The MH record is in the list but belongs to another feature, so
  // it must neither be stored nor counted: 2, not 3.
  int recordsDone = 0;
  FeatureImportReport report;
  RunInTransaction(database_, [&] {
    report = ImportFeatureRecords(database_, "ROAD", {"DEPTH", "HRMS_CEP", "NOTES", "SATELLITE"}, records, false,
                                  [&] { ++recordsDone; });
  });
  EXPECT_TRUE(report.tableCreated);
  EXPECT_EQ(report.recordsStored, 2);
  EXPECT_EQ(recordsDone, 2);
  // Each entry reads name, DAO type, size and a mark; type 4 is dbLong, 7 dbDouble and 10 dbText.
  // The columns follow the order of the field list, not that of the pairs. DEPTH has only an empty
  // value and still gets a column, of the narrowest type.
  EXPECT_EQ(Fields("ROAD"), (std::vector<std::string>{"PT_ID:10:255:-", "GIS_KEY:10:255:-", "DEPTH:4:4:-",
                                                      "HRMS_CEP:7:8:-", "NOTES:10:255:z", "SATELLITE:4:4:-"}));
  // A new row leaves the fields of empty values unset.
  EXPECT_EQ(Rows("SELECT * FROM [ROAD]"),
            (std::vector<std::string>{"1|ROAD|<null>|0.012|gravel|9", "2|ROAD|<null>|0.02|paved|<null>"}));
}

TEST_F(NoteImportTest, StoringTheSameRecordsTwiceUpdatesTheRowsOfTheFirstRun) {
  std::vector<NoteRecord> records = {Record("ROAD", "a1", {{"WIDTH", "5"}}), Record("ROAD", "a2", {{"WIDTH", "6"}})};
  Import(database_, "ROAD", records, false);
  // The second run changes one value and the case of one key. The row must be found as a1 and take
  // the new spelling A1 too, so the table still has two rows and not three.
  records[0].pairs[0].second = "7";
  records[0].pointId = "A1";  // keys compare as the engine compares text
  const FeatureImportReport report = Import(database_, "ROAD", records, true);
  EXPECT_FALSE(report.tableCreated);
  EXPECT_EQ(Rows("SELECT PT_ID, GIS_KEY, WIDTH FROM [ROAD]"), (std::vector<std::string>{"A1|ROAD|7", "a2|ROAD|6"}));
  // A record repeated within one file updates the row its first copy added.
  Import(database_, "ROAD", {Record("ROAD", "a3", {{"WIDTH", "1"}}), Record("ROAD", "a3", {{"WIDTH", "2"}})}, true);
  EXPECT_EQ(Rows("SELECT WIDTH FROM [ROAD] WHERE PT_ID = 'a3'"), (std::vector<std::string>{"2"}));
}

// Types only widen over the values, so no value is cut to a type an earlier
// value suggested.
TEST_F(NoteImportTest, FieldTypesWidenOverTheValues) {
  // One case is a run of values for a single field and the type code expected after the last of
  // them. 3000000000 is a whole number but exceeds 2147483647, the largest value of a Long, so it
  // needs a Double.
  struct Case {
    std::vector<const char*> values;
    const char* code;
  } cases[] = {
      {{"2.5", "3"}, FIELD_TYPE_DOUBLE},   {{"3", "2.5"}, FIELD_TYPE_DOUBLE},    {{"3", ""}, FIELD_TYPE_LONG},
      {{"", ""}, FIELD_TYPE_LONG},         {{"3", "abc", "4"}, FIELD_TYPE_TEXT}, {{"1.5", "x"}, FIELD_TYPE_TEXT},
      {{"3000000000"}, FIELD_TYPE_DOUBLE},
  };
  for (const auto& c : cases) {
    std::vector<NoteRecord> records;
    for (const char* value : c.values) records.push_back(Record("F", "1", {{"V", value}}));
    // A record of another feature with the same field name. If the type map did not filter by
    // feature, this text would turn every case into FIELD_TYPE_TEXT.
    records.push_back(Record("OTHER", "1", {{"V", "text elsewhere"}}));
    EXPECT_EQ(BuildFieldTypeMap("F", {"V"}, records).CodeOf("V"), c.code) << c.values.front();
  }
  // The same rule seen through a stored table: a type taken from the last value, 3, would be a
  // Long and would cut 2.5.
  Import(database_, "F", {Record("F", "1", {{"V", "2.5"}}), Record("F", "2", {{"V", "3"}})}, false);
  EXPECT_EQ(Rows("SELECT V FROM [F]"), (std::vector<std::string>{"2.5", "3"}));
}

// An empty value in an update is an instruction to clear, unlike in a new row, where the field is
// just left unset. What clearing means depends on the column's type.
TEST_F(NoteImportTest, AnUpdateClearsFieldsOfEmptyValuesByTheirType) {
  MakeTable("POLE", {{"PT_ID", dbText},
                     {"GIS_KEY", dbText},
                     {"I", dbInteger},
                     {"L", dbLong},
                     {"S", dbSingle},
                     {"D", dbDouble},
                     {"T", dbDate},
                     {"X", dbText},
                     {"B", dbBoolean},
                     {"C", dbCurrency}});
  // Every column starts with a value, so a Null in the result can only come from the update.
  Sql("INSERT INTO [POLE] VALUES ('1', 'POLE', 1, 2, 3, 4, ?, 'x', ?, 5)",
      {COleVariant::Date(43832.0), COleVariant::Bool(true)});
  Import(
      database_, "POLE",
      {Record("POLE", "1", {{"I", ""}, {"L", ""}, {"S", ""}, {"D", ""}, {"T", ""}, {"X", ""}, {"B", ""}, {"C", ""}})},
      true);
  // The three whole and floating number kinds and the date column become Null, the text becomes an
  // empty string and the Boolean becomes False. The Currency column keeps its 5, because the
  // import does not write that type.
  EXPECT_EQ(Rows("SELECT * FROM [POLE]"),
            (std::vector<std::string>{"1|POLE|<null>|<null>|<null>|<null>|<null>||False|5"}));
}

// The column's type decides how a text is converted, not the look of the text. A text that does
// not fit is converted as far as it goes, and the import does not fail.
TEST_F(NoteImportTest, ValuesAreWrittenByTheTypeOfTheTableField) {
  MakeTable("POLE", {{"PT_ID", dbText},
                     {"GIS_KEY", dbText},
                     {"I", dbInteger},
                     {"L", dbLong},
                     {"D", dbDouble},
                     {"T", dbDate},
                     {"B", dbBoolean},
                     {"C", dbCurrency}});
  Import(database_, "POLE",
         {Record("POLE", "1", {{"I", "12abc"}, {"L", "7.9"}, {"D", "x"}, {"T", "3/4/2021"}, {"B", "Yes"}, {"C", "9"}}),
          Record("POLE", "2", {{"B", "yes"}, {"T", "not a date"}})},
         true);
  // 12abc gives its leading number 12, 7.9 is cut to 7 and not rounded to 8, and x gives 0. Only
  // the spelling Yes is True, so yes in the second record gives False. A text that is no date
  // leaves the field Null, as does any value for a Currency column.
  EXPECT_EQ(Rows("SELECT * FROM [POLE]"),
            (std::vector<std::string>{"1|POLE|12|7|0|3/4/2021|True|<null>",
                                      "2|POLE|<null>|<null>|<null>|<null>|False|<null>"}));
}

TEST_F(NoteImportTest, FieldNamesThatCannotNameAColumnAreSkippedAndTheRestStored) {
  const FeatureImportReport report =
      Import(database_, "ROAD", {Record("ROAD", "1", {{"GOOD", "1"}, {"BAD.NAME", "2"}, {"[X]", "3"}})}, false);
  // The skipped names are reported in the order they came, and the row keeps its good value, so
  // one bad name does not cost the record.
  EXPECT_EQ(report.skippedFields, (std::vector<CString>{"BAD.NAME", "[X]"}));
  EXPECT_EQ(Rows("SELECT * FROM [ROAD]"), (std::vector<std::string>{"1|ROAD|1"}));
}

// The transaction covers a whole feature: a failure at any record must undo the rows already
// updated and the columns already added.
TEST_F(NoteImportTest, AFailingFeatureLeavesItsTableAsItWas) {
  Import(database_, "ROAD", {Record("ROAD", "1", {{"NOTES", "kept"}})}, false);
  const std::string error = DaoErrorOf([&] {
    // The 300 characters do not fit a text column of 255, so the second record fails after the
    // first one has a new value to write. The temporary strings behind c_str() live until the end
    // of the full expression, which includes the whole Import call.
    Import(database_, "ROAD",
           {Record("ROAD", "1", {{"NOTES", "changed"}}),
            Record("ROAD", "2", {{"NOTES", std::string(300, 'n').c_str()}}), Record("ROAD", "3", {{"EXTRA", "1"}})},
           true);
  });
  EXPECT_NE(error, "");
  // Three values in the row show that no EXTRA column stayed behind, and kept shows that the first
  // record's update was undone.
  EXPECT_EQ(Rows("SELECT * FROM [ROAD]"), (std::vector<std::string>{"1|ROAD|kept"}));
  // A created table goes with the failure too.
  EXPECT_NE(DaoErrorOf([&] {
              Import(database_, "MH", {Record("MH", "1", {{"N", std::string(300, 'n').c_str()}})}, false);
            }),
            "");
  EXPECT_EQ(UserTableNames(database_), std::vector<CString>{"ROAD"});
}

TEST_F(NoteImportTest, KeyColumnsOfAnotherTypeKeepTheirValuesInTheirRows) {
  // Long key columns cannot hold the text keys of the import, so they must be replaced by text
  // columns while each value stays with its own row. The rows go in unsorted, 30 before 10, so
  // that a copy made in key order would show up as swapped values.
  MakeTable("WELL", {{"PT_ID", dbLong}, {"GIS_KEY", dbLong}, {"NAME", dbText}});
  Sql("INSERT INTO [WELL] VALUES (30, 1, 'c')");
  Sql("INSERT INTO [WELL] VALUES (10, NULL, 'a')");
  Sql("INSERT INTO [WELL] VALUES (NULL, 2, 'b')");
  Sql("INSERT INTO [WELL] VALUES (NULL, 3, 'd')");
  RunInTransaction(database_, [&] { EnsureKeyColumns(database_, "WELL"); });
  // The replaced columns are added anew, which puts them behind NAME.
  EXPECT_EQ(Fields("WELL"), (std::vector<std::string>{"NAME:10:255:z", "PT_ID:10:255:-", "GIS_KEY:10:255:-"}));
  const std::vector<std::string> rows = Rows("SELECT NAME, PT_ID, GIS_KEY FROM [WELL]");
  // An assertion that stops the test, since the lines below index the rows.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], "c|30|1");
  // A row with a point number but no GIS_KEY gets the table's name as its GIS_KEY.
  EXPECT_EQ(rows[1], "a|10|WELL");
  // Rows without a key get time keys that differ from each other.
  const std::string b = rows[2].substr(2, rows[2].rfind('|') - 2);
  // Cuts out the middle value: the row starts with a one-letter name and a bar, so the key begins
  // at 2 and ends at the last bar. For d|K|3 the last bar is at 3, which gives a length of 1.
  const std::string d = rows[3].substr(2, rows[3].rfind('|') - 2);
  EXPECT_NE(b, d);
  EXPECT_NE(b.find('-'), std::string::npos);
  EXPECT_EQ(rows[2].substr(rows[2].rfind('|')), "|2");
}

TEST_F(NoteImportTest, MissingKeyColumnsAreAddedAndTheRowsNumbered) {
  MakeTable("WELL", {{"NAME", dbText}});
  for (const char* name : {"x", "y", "z"}) Sql("INSERT INTO [WELL] VALUES (?)", {COleVariant(name)});
  RunInTransaction(database_, [&] { EnsureKeyColumns(database_, "WELL"); });
  // A missing key column is filled with the row number, counted from 1, in both columns alike.
  EXPECT_EQ(Rows("SELECT * FROM [WELL]"), (std::vector<std::string>{"x|1|1", "y|2|2", "z|3|3"}));
  MakeTable("PIPE", {{"PT_ID", dbText}, {"NAME", dbText}});
  Sql("INSERT INTO [PIPE] VALUES ('p9', 'x')");
  RunInTransaction(database_, [&] { EnsureKeyColumns(database_, "PIPE"); });
  // Only the missing column is numbered; the PT_ID that was already text keeps p9.
  EXPECT_EQ(Rows("SELECT * FROM [PIPE]"), (std::vector<std::string>{"p9|x|1"}));
  // Text keys are left alone.
  RunInTransaction(database_, [&] { EnsureKeyColumns(database_, "PIPE"); });
  EXPECT_EQ(Fields("PIPE").size(), 3u);
}

TEST_F(NoteImportTest, AnExistingTableGetsItsKeysAndTheMissingFields) {
  MakeTable("ROAD", {{"PT_ID", dbLong}, {"WIDTH", dbText}});
  Sql("INSERT INTO [ROAD] VALUES (1, 'wide')");
  Import(database_, "ROAD",
         {Record("ROAD", "1", {{"WIDTH", "5"}, {"LANES", "2"}}), Record("ROAD", "2", {{"LANES", "4"}})}, true);
  // PT_ID was a Long and is rebuilt, so it moves behind WIDTH. WIDTH stays text although the new
  // value 5 looks like a number: the type of an existing column wins over the values. LANES is new
  // and gets its type from the records.
  EXPECT_EQ(Fields("ROAD"),
            (std::vector<std::string>{"WIDTH:10:255:z", "PT_ID:10:255:-", "GIS_KEY:10:255:-", "LANES:4:4:-"}));
  // The numbered GIS_KEY of the old row is no key of the feature: the record adds a row.
  EXPECT_EQ(Rows("SELECT PT_ID, GIS_KEY, WIDTH, LANES FROM [ROAD]"),
            (std::vector<std::string>{"1|1|wide|<null>", "1|ROAD|5|2", "2|ROAD|<null>|4"}));
}

// The three tables cover the states GIS_KEY can be in before a rename: of another type, absent,
// and text already filled with the old name.
TEST_F(NoteImportTest, RenamingATableWritesItsNameIntoGisKey) {
  MakeTable("A", {{"PT_ID", dbText}, {"GIS_KEY", dbLong}});
  MakeTable("B", {{"PT_ID", dbText}});
  MakeTable("C", {{"PT_ID", dbText}, {"GIS_KEY", dbText}});
  for (const char* table : {"A", "B", "C"}) {
    Sql(std::string("INSERT INTO [") + table + "] (PT_ID) VALUES ('1')");
    Sql(std::string("INSERT INTO [") + table + "] (PT_ID) VALUES ('2')");
  }
  Sql("UPDATE [C] SET GIS_KEY = 'C'");
  for (const char* table : {"A", "B", "C"}) {
    const std::string renamed = std::string("NEW_") + table;
    RunInTransaction(database_, [&] { RenameFeatureTable(database_, table, renamed.c_str()); });
    EXPECT_EQ(Rows("SELECT PT_ID, GIS_KEY FROM [" + renamed + "]"),
              (std::vector<std::string>{"1|" + renamed, "2|" + renamed}));
    // Only A and B needed a new GIS_KEY column; C had a text one from the start, so its definition
    // is not compared.
    if (table[0] != 'C') {
      EXPECT_EQ(Fields(renamed.c_str()).back(), "GIS_KEY:10:255:-");
    }
  }
  // The target name is taken. No transaction surrounds this call, so the check below that GIS_KEY
  // still says NEW_A shows that the function itself leaves the keys alone when it fails.
  EXPECT_NE(DaoErrorOf([&] { RenameFeatureTable(database_, "NEW_A", "NEW_B"); }), "");
  EXPECT_EQ(Rows("SELECT GIS_KEY FROM [NEW_A]").front(), "NEW_A");
}

// A table that another program made: the keys are mended and the records
// land beside its rows.
TEST_F(NoteImportTest, ATableMadeBySqliteElsewhereTakesTheRecords) {
  const std::string path = folder_ + "/other.mdb";
  const std::string script = folder_ + "/make.py";
  // The stream is a temporary that closes at the end of this statement, so the script is complete
  // on disk before Python runs it.
  std::ofstream(script) << "import sqlite3, sys\n"
                           "db = sqlite3.connect(sys.argv[1])\n"
                           "db.execute('CREATE TABLE well (pt_id INTEGER, name TEXT, depth REAL)')\n"
                           "db.execute(\"INSERT INTO well VALUES (7, 'old', 1.5)\")\n"
                           "db.execute(\"INSERT INTO well VALUES (NULL, 'unkeyed', NULL)\")\n"
                           "db.commit()\n";
  ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + path).c_str()), 0);
  // The fixture's own file is closed because Rows reads through database_, which must now point to
  // the other file.
  database_.Close();
  ASSERT_EQ(DaoErrorOf([&] { database_.Open(path.c_str()); }), "");
  ASSERT_EQ(DaoErrorOf([&] {
              RunInTransaction(database_, [&] {
                // NAME is not in the field list but is in the record's pairs, and it is stored as
                // well. The table was created as well in lower case and is found as WELL.
                ImportFeatureRecords(database_, "WELL", {"DEPTH"},
                                     {Record("WELL", "8", {{"DEPTH", "2.25"}, {"NAME", "new"}})}, true, nullptr);
              });
            }),
            "");
  const std::vector<std::string> rows = Rows("SELECT PT_ID, GIS_KEY, NAME, DEPTH FROM [WELL]");
  ASSERT_EQ(rows.size(), 3u);
  // GIS_KEY did not exist, so the old rows are numbered; PT_ID was an integer and keeps 7 as text.
  EXPECT_EQ(rows[0], "7|1|old|1.5");
  EXPECT_NE(rows[1].find("-"), std::string::npos) << rows[1];  // a time key
  EXPECT_EQ(rows[1].substr(rows[1].find('|')), "|2|unkeyed|<null>");
  EXPECT_EQ(rows[2], "8|WELL|new|2.25");
}

class ImportLogTest : public OutputDatabaseTest {
 protected:
  // Reads the log as bytes, so line endings are compared exactly as written. A missing file gives
  // an empty string.
  std::string Log() {
    std::ifstream file(folder_ + "/job.log", std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
  }
};

TEST_F(ImportLogTest, EntriesAreSeparatedByEmptyLinesAndTheLogIsReplacedWhole) {
  const CString notePath = (folder_ + "/Job.VTT").c_str();
  EXPECT_EQ(ImportLogPath(notePath), (folder_ + "/job.log").c_str());
  // The log goes into the folder of the note file, with either kind of slash and with either case
  // of the extension.
  EXPECT_EQ(ImportLogPath("C:\\Data\\Job.vtt"), "C:\\Data\\job.log");
  for (const char* line : {"ROAD=/data/out.mdb,ROAD;", "The last process:", "DATE TIME - 01/02/2026 10:00:00.", "..."})
    ASSERT_TRUE(AppendImportLog(notePath, line));
  // An empty line stands between two entries, and the file ends with a single line break.
  EXPECT_EQ(Log(), "ROAD=/data/out.mdb,ROAD;\n\nThe last process:\n\nDATE TIME - 01/02/2026 10:00:00.\n\n...\n");
  // Short entries go at the next rewrite; nothing else changes.
  ASSERT_TRUE(AppendImportLog(notePath, "ab"));
  ASSERT_TRUE(AppendImportLog(notePath, "MH=,MH;"));
  EXPECT_EQ(
      Log(),
      "ROAD=/data/out.mdb,ROAD;\n\nThe last process:\n\nDATE TIME - 01/02/2026 10:00:00.\n\n...\n\nab\n\nMH=,MH;\n");
  ASSERT_TRUE(AppendImportLog(notePath, "x"));
  EXPECT_EQ(Log().find("\n\nx\n") != std::string::npos, true);
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) files.insert(entry.path().filename().string());
  // The folder holds nothing else, so a rewrite of the log must not leave a temporary file behind.
  EXPECT_EQ(files, (std::set<std::string>{"job.log", "out.mdb"}));
  // A log that cannot be written leaves the import alone: false, no file.
  EXPECT_FALSE(AppendImportLog((folder_ + "/missing/job.vtt").c_str(), "ROAD=,ROAD;"));
}

class NewDatabaseTest : public OutputDatabaseTest {};

TEST_F(NewDatabaseTest, ANewDatabaseReplacesAFileOnlyOnceItExists) {
  const CString path = (folder_ + "/new.mdb").c_str();
  // The old content is no database, so opening the path below can only work if the file was really
  // replaced.
  std::ofstream(path.str()) << "old";
  ASSERT_TRUE(CreateOutputDatabase(path, true));
  {
    // The block ends the life of this connection before the same path is replaced a second time.
    CDaoDatabase created;
    created.Open(path);
    EXPECT_EQ(created.GetVersion(), "3.0");
    EXPECT_TRUE(UserTableNames(created).empty());
  }
  // The second argument chooses the file version: true gave 3.0 above, false gives 4.0. This call
  // also replaces a real database and not just a text file.
  ASSERT_TRUE(CreateOutputDatabase(path, false));
  CDaoDatabase created;
  created.Open(path);
  EXPECT_EQ(created.GetVersion(), "4.0");
  created.Close();
  // A folder that does not exist ends in an exception, not in a false result, and the listing
  // below shows that the attempt left no file.
  EXPECT_NE(DaoErrorOf([&] { CreateOutputDatabase((folder_ + "/no/such/folder/x.mdb").c_str(), true); }), "");
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder_)) files.insert(entry.path().filename().string());
  EXPECT_EQ(files, (std::set<std::string>{"new.mdb", "out.mdb"}));
}

}  // namespace
