// The checks of a record, its table and its writing, in a database file and
// through ODBC (the SQLite ODBC driver).
#include "prompting/record_save.h"

#include <unistd.h>

#include "prompting/feature.h"
#include "prompting_fixture.h"

namespace {

// Runs CheckRecordToSave on rows held in memory, then WriteRecord against a database file and an
// ODBC source, and reads the tables back to see what was stored. Field and Image build the rows,
// and Record joins them into one standard record that tests alter before saving. Write uses a new
// database object for each save, so a second save knows only what the first left in the file. The
// ODBC tests take the same record with a connect string in place of the path. Row types are 0 for
// text, 1 for integers and 2 for reals.
SaveRow Field(const char* name, int type, const char* value, int required = 0) {
  return SaveRow{name, type, required, value, false};
}

// The last member marks an image row: the label is then the image column's name and the value its
// path, or a text such as "No image!".
SaveRow Image(const char* label, const char* path) { return SaveRow{label, 0, 0, path, true}; }

}  // namespace

// The cases fix the order of the checks: unset required rows, then number ranges, then the table
// name. In the first case row 0 is no integer, yet row 1 is reported because it is required and
// empty. In the second both rows are set, so row 0 is reported before the dot in "POLE.A".
// Hexadecimal integers pass, an empty optional number passes, and a row without a name is skipped
// even when it is required.
TEST(SaveChecks, TheFirstFaultInTheirOrderIsReported) {
  const char* intRange = " must be an integer value!\n(From -2 147 483 648 through 2 147 483 647)";
  const char* realRange = " must be a real value!\n(From -1.7E+308 through 1.7E+308)";
  struct Case {
    std::vector<SaveRow> rows;
    const char* table;
    std::string message;
    // -1 stands both for no fault and for a fault of the table name, which belongs to no row; only
    // the message tells the two apart.
    int row;
  } cases[] = {
      {{Field("A", 1, "12.5"), Field("B", 1, "", 1)}, "POLE.A", "Attribute B must be set!", 1},
      {{Field("A", 1, "12.5"), Field("B", 1, "3", 1)}, "POLE.A", std::string("Attribute A") + intRange, 0},
      {{Field("A", 1, "2147483647"), Field("B", 1, "-2147483648")}, "P", "", -1},
      {{Field("A", 1, "2147483648")}, "P", std::string("Attribute A") + intRange, 0},
      {{Field("A", 1, "0x1F"), Field("B", 2, "12345678901.5"), Field("C", 2, "7")}, "P", "", -1},
      {{Field("R", 2, "1e309")}, "P", std::string("Attribute R") + realRange, 0},
      {{Field("R", 2, "12abc")}, "P", std::string("Attribute R") + realRange, 0},
      {{Field("", 1, "x", 1), Field("T", 0, "anything")}, "P", "", -1},
      {{Field("A", 1, "")}, "POLE.A", "Invalid character \".\" in feature name!", -1},
      {{}, "POLE#1", "Invalid characters in feature name!\n\nValid characters:\nA-Z\n0-9\n_", -1},
      {{}, "   ", "Feature name cannot be an empty string!", -1},
      // Image rows are not checked.
      {{Field("A", 0, "x"), Image("IMAGE_KGIS/1", "")}, "P", "", -1},
  };
  for (const Case& c : cases) {
    SaveFault fault = CheckRecordToSave(c.rows, c.table);
    EXPECT_EQ(fault.message, c.message.c_str()) << c.table;
    EXPECT_EQ(fault.row, c.row) << c.message;
  }
}

namespace {

// The base fixture makes the template database only, so the output database is missing until a
// test writes to it.
class RecordWrite : public PromptingFixture {
 protected:
  // The feature TREE and its table TREES differ on purpose, so a mix-up of the two shows in the
  // results. The key field is given in lower case, while the column made from it is PT_ID.
  RecordToSave Record(const char* key = "17") {
    RecordToSave record;
    record.outputDatabase = outputPath_.c_str();
    record.keyField = "pt_id";
    record.keyValue = key;
    record.gisName = "TREE";
    record.tableName = "TREES";
    // The apostrophe would break a statement that pasted the value between quotes.
    record.rows = {Field("NAME", 0, "O'NEIL"), Field("COUNT", 1, "3"), Field("HEIGHT", 2, "12.5"),
                   Image("IMAGE_KGIS/1", "No image!")};
    // The label is tied to its image by the image column's name: the text for IMAGE_KGIS/1 is
    // stored in LABEL/1.
    record.imageLabels = {{"IMAGE_KGIS/1", "front"}};
    return record;
  }

  // WriteRecord gets a database that is not open, opens it from the record's outputDatabase and
  // leaves the closing to the caller. The check of the saved name holds for a feature already in
  // upper case; through ODBC "tree" comes back as "TREE", so those tests call WriteRecord
  // themselves.
  void Write(const RecordToSave& record) {
    CDaoDatabase db;
    CString saved;
    WriteRecord(db, record, saved);
    EXPECT_EQ(saved, record.gisName);
    db.Close();
  }
};

}  // namespace

TEST_F(RecordWrite, ANewTableHasTheKeyGisKeyTheFieldsTheImagesAndTheLabels) {
  ASSERT_FALSE(std::filesystem::exists(outputPath_));
  Write(Record());
  EXPECT_EQ(Columns(outputPath_, "TREES"),
            (std::vector<std::string>{"PT_ID", "GIS_KEY", "NAME", "COUNT", "HEIGHT", "IMAGE_KGIS/1", "LABEL/1"}));
  EXPECT_EQ(Rows(outputPath_, "SELECT * FROM [TREES]"),
            std::vector<std::string>{"17|TREE|O'NEIL|3|12.5|No image!|front"});
  CDaoDatabase db;
  db.Open(outputPath_.c_str());
  EXPECT_EQ(db.GetVersion(), "3.0") << "a missing database is made in the Access 97 format";
  CDaoTableDef table(&db);
  table.Open("TREES");
  CDaoFieldInfo count, height, name;
  table.GetFieldInfo("COUNT", count, AFX_DAO_ALL_INFO);
  table.GetFieldInfo("HEIGHT", height, AFX_DAO_ALL_INFO);
  // The zero-length flag is not among the primary information that DAO field calls return by
  // default, so the wider option is needed here.
  table.GetFieldInfo("NAME", name, AFX_DAO_ALL_INFO);
  EXPECT_EQ(count.m_nType, dbLong);
  EXPECT_EQ(height.m_nType, dbDouble);
  EXPECT_EQ(name.m_nType, dbText);
  EXPECT_TRUE(name.m_bAllowZeroLength);
  table.Close();
  db.Close();
}

// The record is found by key and feature together. The second save of 17 and TREE leaves one row,
// with the empty text stored as an empty string and the empty numbers as Null; the same key under
// POLE adds a second row.
TEST_F(RecordWrite, SavingAgainEditsTheRecordInPlaceAndEmptyNumbersAreNull) {
  Write(Record());
  RecordToSave again = Record();
  again.rows = {Field("NAME", 0, ""), Field("COUNT", 1, ""), Field("HEIGHT", 2, ""), Image("IMAGE_KGIS/1", "/a.jpg")};
  again.imageLabels = {{"IMAGE_KGIS/1", ""}};
  Write(again);
  EXPECT_EQ(Rows(outputPath_, "SELECT * FROM [TREES]"), std::vector<std::string>{"17|TREE||<null>|<null>|/a.jpg|front"})
      << "an empty label text keeps the label";
  // Another feature linked to the same table keeps its own record of the key.
  RecordToSave pole = Record();
  pole.gisName = "POLE";
  Write(pole);
  EXPECT_EQ(Rows(outputPath_, "SELECT [GIS_KEY] FROM [TREES]"), (std::vector<std::string>{"TREE", "POLE"}));
}

// Each case has a key of its own and so starts a new record. A number must not change its form on
// the way through the table: "1e-3" reads back as "0.001", and saving "0.001" must give "0.001"
// again.
TEST_F(RecordWrite, ReopenedNumbersReadBackAsTheyWereSaved) {
  struct Case {
    const char* typed;
    int type;
    const char* shown;  // the text the reopened record gives its cell
  } cases[] = {
      {"0", 2, "0"},
      {"20", 2, "20"},
      {"1500", 2, "1500"},
      {"1e-3", 2, "0.001"},
      {"3000000000", 2, "3000000000"},
      {"-2.5e9", 2, "-2500000000"},
      {"1234567.891", 2, "1234567.891"},
      {"0", 1, "0"},
      {"20", 1, "20"},
      {"1500", 1, "1500"},
      {"-2147483648", 1, "-2147483648"},
  };
  int key = 0;
  for (const Case& c : cases) {
    CString keyText;
    keyText.Format("%d", ++key);
    CString column = c.type == 1 ? "COUNT" : "HEIGHT";
    RecordToSave record = Record(keyText.GetString());
    record.rows = {Field(column, c.type, c.typed)};
    record.imageLabels.clear();
    // The second pass saves the text that the first one read back, as a user does who reopens the
    // record and presses OK.
    for (int save = 0; save < 2; ++save) {
      Write(record);
      CDaoDatabase db;
      db.Open(outputPath_.c_str());
      StoredRecord stored = FindStoredRecord(db, false, "TREES", "PT_ID", keyText, "TREE");
      db.Close();
      ASSERT_TRUE(stored.found);
      EXPECT_EQ(stored.Text(column), c.shown) << c.typed << " after save " << save + 1;
      record.rows[0].value = stored.Text(column);  // OK again with nothing typed
    }
  }
}

TEST_F(RecordWrite, AnExistingTableGetsTheColumnsItLacksAndGisKeyIsBackFilled) {
  MakeTable(outputPath_, "TREES", {{"PT_ID", dbText}, {"name", dbText}, {"OLD", dbText}});
  Execute(outputPath_, "INSERT INTO [TREES] ([PT_ID], [NAME], [OLD]) VALUES ('17', 'A', 'x')");
  Execute(outputPath_, "INSERT INTO [TREES] ([PT_ID], [NAME], [OLD]) VALUES ('18', 'B', 'y')");
  RecordToSave record = Record();
  // "Name", "NAME" and the table's own "name" are one column. No second column is added, and the
  // later row's value, O'NEIL, is the one stored.
  record.rows.insert(record.rows.begin(), Field("Name", 0, "lower case name"));
  Write(record);
  EXPECT_EQ(Columns(outputPath_, "TREES"), (std::vector<std::string>{"PT_ID", "name", "OLD", "GIS_KEY", "COUNT",
                                                                     "HEIGHT", "IMAGE_KGIS/1", "LABEL/1"}));
  // The record was looked up by its key alone, so the old row 17 was edited.
  EXPECT_EQ(
      Rows(outputPath_, "SELECT * FROM [TREES]"),
      (std::vector<std::string>{"17|O'NEIL|x|TREE|3|12.5|No image!|front", "18|B|y|TREE|<null>|<null>|<null>|<null>"}));
}

// At most one row of the whole table is current, not one per feature. The first call moves the
// mark from POLE and T to TREES; the second finds no row for ELM, adds one as current and clears
// the mark of TREE.
TEST_F(RecordWrite, OneLinkIsCurrent) {
  CDaoDatabase db;
  db.Open(templatePath_.c_str());
  CreateLinksTableIfMissing(db);
  db.Execute("INSERT INTO [KGIS_LINKS] ([GIS_NAME], [TABLE_NAME], [IS_CURRENT]) VALUES ('POLE', 'P', 'YES')");
  db.Execute("INSERT INTO [KGIS_LINKS] ([GIS_NAME], [TABLE_NAME], [IS_CURRENT]) VALUES ('TREE', 'T', 'YES')");
  db.Execute("INSERT INTO [KGIS_LINKS] ([GIS_NAME], [TABLE_NAME], [IS_CURRENT]) VALUES ('TREE', 'TREES', 'NO')");
  MarkCurrentLink(db, templatePath_.c_str(), "TREE", "TREES");
  MarkCurrentLink(db, templatePath_.c_str(), "ELM", "TREES");
  db.Close();
  EXPECT_EQ(Rows(templatePath_, "SELECT [GIS_NAME], [TABLE_NAME], [IS_CURRENT] FROM [KGIS_LINKS]"),
            (std::vector<std::string>{"POLE|P|NO", "TREE|T|NO", "TREE|TREES|NO", "ELM|TREES|YES"}));
}

TEST_F(RecordWrite, ABadNameFailsBeforeAnythingIsWritten) {
  Write(Record());
  RecordToSave record = Record();
  // A closing bracket inside the name would end a bracketed SQL name early. The bad row comes
  // last, after rows that could be written.
  record.rows.push_back(Field("BAD]NAME", 0, "x"));
  CDaoDatabase db;
  CString saved;
  EXPECT_TRUE(FailsWithDaoError([&] { WriteRecord(db, record, saved); }));
  db.Close();
  EXPECT_EQ(Rows(outputPath_, "SELECT [NAME] FROM [TREES]"), std::vector<std::string>{"O'NEIL"});
}

// ---- through ODBC --------------------------------------------------------------------------------

namespace {

// Only the helpers are inherited: the tests declared on RecordWrite do not run again through ODBC.
class OdbcRecordWrite : public RecordWrite {
 protected:
  void SetUp() override {
    RecordWrite::SetUp();
    // The source's file is shared by the whole process, so it is removed to start each test
    // without tables. The call also sets up the ODBC configuration before the first connection; a
    // file that is not there is no error.
    std::filesystem::remove(SurveyDataSource());
  }

  // Key and feature are in lower case so that the tests can see them stored as A17 and TREE.
  RecordToSave OdbcRecord(const char* key = "a17") {
    RecordToSave record = Record(key);
    record.outputDatabase = "ODBC;DSN=SURVEY";
    record.gisName = "tree";
    return record;
  }

  static std::vector<std::string> OdbcRows(const char* sql) { return Rows("ODBC;DSN=SURVEY", sql); }
};

}  // namespace

TEST_F(OdbcRecordWrite, TheRecordIsReplacedUnderItsUpperCasedKeyAndFeature) {
  CDaoDatabase db;
  CString saved;
  WriteRecord(db, OdbcRecord(), saved);
  EXPECT_EQ(saved, "TREE");
  RecordToSave again = OdbcRecord("A17");
  again.rows[0].value = "second";
  again.rows[1].value = "";
  // The database is still open from the first save, so WriteRecord must also work with an open
  // one. "A17" meets the row saved as "a17", and one row remains.
  WriteRecord(db, again, saved);
  db.Close();
  EXPECT_EQ(OdbcRows("SELECT * FROM [TREES]"), std::vector<std::string>{"A17|TREE|second|<null>|12.5|No image!|front"});
}

TEST_F(OdbcRecordWrite, AFailedInsertKeepsTheEarlierRecord) {
  CDaoDatabase db;
  CString saved;
  WriteRecord(db, OdbcRecord(), saved);
  db.Close();
  // A rule of the data source refuses the next insert.
  db.Open("", FALSE, FALSE, "ODBC;DSN=SURVEY");
  // Pass-through sends the text to the source as it is, since the trigger is written in SQLite's
  // own SQL. A save of a stored key inserts here too, so the trigger stops it, and the earlier row
  // must survive.
  db.Execute("CREATE TRIGGER refuse BEFORE INSERT ON TREES BEGIN SELECT RAISE(ABORT, 'refused'); END",
             dbSQLPassThrough);
  RecordToSave again = OdbcRecord();
  again.rows[0].value = "lost?";
  EXPECT_TRUE(FailsWithDaoError([&] { WriteRecord(db, again, saved); }));
  db.Close();
  EXPECT_EQ(OdbcRows("SELECT [NAME] FROM [TREES]"), std::vector<std::string>{"O'NEIL"});
}

TEST_F(RecordWrite, AnAutomaticKeyAlreadySavedTakesTheNextFreeSuffix) {
  // Two processes that save in the same second make the same key.
  RecordToSave first = Record("1700000000");
  first.automaticKey = true;
  Write(first);
  // With -2 taken as well, the search has to go on to -3.
  Execute(outputPath_, "INSERT INTO [TREES] ([PT_ID], [GIS_KEY], [NAME]) VALUES ('1700000000-2', 'TREE', 'other')");
  RecordToSave second = first;
  second.rows[0].value = "SECOND";
  CDaoDatabase db;
  CString saved, key;
  // The last argument receives the key really used, which may differ from the one in the record.
  WriteRecord(db, second, saved, &key);
  db.Close();
  EXPECT_EQ(key, "1700000000-3");
  EXPECT_EQ(Rows(outputPath_, "SELECT [PT_ID], [NAME] FROM [TREES] ORDER BY [PT_ID]"),
            (std::vector<std::string>{"1700000000|O'NEIL", "1700000000-2|other", "1700000000-3|SECOND"}));
  // A key that was given, not made, still edits its record.
  RecordToSave given = Record("1700000000");
  given.rows[0].value = "EDITED";
  Write(given);
  EXPECT_EQ(Rows(outputPath_, "SELECT [NAME] FROM [TREES] WHERE [PT_ID] = '1700000000'"),
            std::vector<std::string>{"EDITED"});
}

// A free key comes back unchanged. Without the automatic flag the second save would replace the
// first row, as it does for A17.
TEST_F(OdbcRecordWrite, AnAutomaticKeyAlreadySavedTakesTheNextFreeSuffix) {
  RecordToSave first = OdbcRecord("1700000000");
  first.automaticKey = true;
  CDaoDatabase db;
  CString saved, key;
  WriteRecord(db, first, saved, &key);
  EXPECT_EQ(key, "1700000000");
  RecordToSave second = first;
  second.rows[0].value = "SECOND";
  WriteRecord(db, second, saved, &key);
  db.Close();
  EXPECT_EQ(key, "1700000000-2");
  EXPECT_EQ(OdbcRows("SELECT [PT_ID], [NAME] FROM [TREES] ORDER BY [PT_ID]"),
            (std::vector<std::string>{"1700000000|O'NEIL", "1700000000-2|SECOND"}));
}

// The second pass matters most: it must find the table made by the first, although the source
// knows no owner of the UID's name, and replace the row in it.
TEST_F(OdbcRecordWrite, AUserIdOfASourceWithoutOwnersSavesAgainAndAgain) {
  for (const char* name : {"first", "second"}) {
    RecordToSave record = OdbcRecord();
    record.outputDatabase = "ODBC;DSN=SURVEY;UID=jane";
    record.rows[0].value = name;
    CDaoDatabase db;
    CString saved;
    EXPECT_FALSE(FailsWithDaoError([&] { WriteRecord(db, record, saved); })) << name;
    db.Close();
  }
  EXPECT_EQ(OdbcRows("SELECT [PT_ID], [NAME] FROM [TREES]"), std::vector<std::string>{"A17|second"});
}
