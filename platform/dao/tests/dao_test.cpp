/*
 * Exercises the database classes on files in a temporary folder. DaoFile starts each test with a
 * new database made through the layer; CreatePoles adds a table with fields of several kinds, and
 * AddPole and Column write and read through recordsets of their own. ForeignFile starts from a
 * file made by the sqlite3 tool, so the facts about fields must come from its schema. Refusals run
 * as lambdas under DaoError, which gives back the message and the error code. Steps within a test
 * build on earlier ones, so their order matters.
 */
#include <sqlite3.h>

#include <vector>

#include "dao_test_support.h"
#include "sqlite_tool.h"

namespace {

// The user tables of a database, as its listing gives them.
std::vector<std::string> UserTables(CDaoDatabase& db) {
  std::vector<std::string> names;
  for (int i = 0; i < db.GetTableDefCount(); ++i) {
    CDaoTableDefInfo info;
    db.GetTableDefInfo(i, info);
    // Goes by the system attribute of the listing, not by the name prefixes that dao::IsUserTable
    // tests, and keeps the order of the listing.
    if (!(info.m_lAttributes & dbSystemObject)) names.push_back(info.m_strName.str());
  }
  return names;
}

// gtest builds a new fixture for each test, so a test starts with an empty database open in db_.
// The file stays reachable through path_, which lets a test close it and open it again to see what
// was really stored.
class DaoFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_.File("out.mdb");
    db_.Create(path_.c_str(), dbLangGeneral, dbVersion40);
  }

  // A table of one text key (no zero length), a counter, a text with the
  // rules the template tables use, and numbers.
  void CreatePoles() {
    CDaoTableDef def(&db_);
    def.Create("POLES");
    // The order of the CreateField calls fixes the numbers that tests use later: NO is 0, PT_ID 1,
    // IS_CURRENT 2, HEIGHT 3 and COUNT 4.
    def.CreateField("NO", dbLong, 4, dbAutoIncrField);
    def.CreateField("PT_ID", dbText, 255, dbVariableField | dbUpdatableField);
    CDaoFieldInfo current;
    current.m_strName = "IS_CURRENT";
    current.m_nType = dbText;
    current.m_lSize = 255;
    current.m_lAttributes = 0x22;
    current.m_strDefaultValue = "NO";
    // The default "NO" satisfies this rule itself, so a record that leaves the field out can still
    // be stored.
    current.m_strValidationRule = "\"YES\" Or \"NO\"";
    def.CreateField(current);
    def.CreateField("HEIGHT", dbDouble, 8, dbUpdatableField);
    def.CreateField("COUNT", dbInteger, 2, dbUpdatableField);
    // The table enters the database here; the calls above only describe it.
    def.Append();
  }

  std::vector<std::string> Column(const char* sql, const char* field) {
    // A fresh recordset reads what the database holds now, apart from recordsets the test has
    // open.
    CDaoRecordset rs(&db_);
    rs.Open(dbOpenDynaset, sql);
    std::vector<std::string> values;
    while (!rs.IsEOF()) {
      // ToText turns Null into "", so an expected "" in a column may stand for a field without a
      // value.
      values.push_back(rs.GetFieldValue(field).ToText());
      rs.MoveNext();
    }
    return values;
  }

  void AddPole(const char* id, const char* current = nullptr) {
    CDaoRecordset rs(&db_);
    rs.Open(dbOpenDynaset, "SELECT * FROM [POLES]");
    rs.AddNew();
    rs.SetFieldValue("PT_ID", id);
    // Without a value the field is not set at all, which leaves its default to apply; setting a
    // null pointer would mean Null instead.
    if (current) rs.SetFieldValue("IS_CURRENT", current);
    rs.Update();
  }

  // Members are destroyed in reverse order, so db_ goes before folder_, the folder its file lies
  // in.
  TempFolder folder_;
  std::string path_;
  CDaoDatabase db_;
};

TEST_F(DaoFile, CreateRecordsFormatAndLocaleAndRefusesAnExistingFile) {
  EXPECT_EQ(db_.GetVersion(), "4.0");
  db_.Close();
  std::string p97 = folder_.File("a97.mdb");
  CDaoDatabase old;
  old.Create(p97.c_str(), dbLangGeneral, dbVersion30);
  old.Close();
  // The version, locale and name are read after a new open, so they have to come from the file and
  // not from what Create remembered.
  old.Open(p97.c_str());
  EXPECT_EQ(old.GetVersion(), "3.0");
  EXPECT_EQ(old.GetLocale(), ";LANGID=0x0409;CP=1252;COUNTRY=0");
  EXPECT_EQ(old.GetName(), p97);
  EXPECT_EQ(old.GetConnect(), "");
  old.Close();

  // The bytes are kept to show that a refused Create leaves the existing database as it was, not
  // emptied or rewritten.
  std::string before = ReadBytes(p97);
  long code = 0;
  EXPECT_NE(DaoError([&] { old.Create(p97.c_str()); }, &code).find("already exists"), std::string::npos);
  EXPECT_EQ(code, dao::kErrorDatabaseExists);
  EXPECT_EQ(ReadBytes(p97), before);
}

TEST_F(DaoFile, TextDamagedAndMissingFilesGiveCleanErrorsAndStayUnchanged) {
  std::string text = folder_.File("notes.mdb");
  WriteBytes(text, "just some text\n");
  std::string empty = folder_.File("empty.mdb");
  WriteBytes(empty, "");
  std::string damaged = folder_.File("damaged.mdb");
  std::string bytes = ReadBytes(path_);
  db_.Close();
  // The first 100 bytes, the header of an SQLite file, stay intact. The file is therefore still
  // recognised and has to fail as corrupt, unlike the text and the empty file, which fail as a
  // foreign format.
  bytes.replace(100, 3000, std::string(3000, '\x5a'));
  WriteBytes(damaged, bytes);

  struct Case {
    std::string path;
    long code;
  } cases[] = {{text, dao::kErrorNotOurFormat},
               {empty, dao::kErrorNotOurFormat},
               {damaged, dao::kErrorCorrupt},
               {folder_.File("missing.mdb"), dao::kErrorFileNotFound}};
  for (const Case& c : cases) {
    std::string before = ReadBytes(c.path);
    CDaoDatabase db;
    long code = 0;
    std::string error = DaoError([&] { db.Open(c.path.c_str()); }, &code);
    EXPECT_EQ(code, c.code) << c.path << ": " << error;
    // The message must name the file; the path is cut behind its last '/', so the folder need not
    // appear in it.
    EXPECT_NE(error.find(c.path.substr(c.path.rfind('/') + 1)), std::string::npos) << error;
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(ReadBytes(c.path), before) << c.path;
  }
  // SQLite can create a file that it is asked to open, so a failed open must also leave no new
  // file behind.
  EXPECT_FALSE(std::filesystem::exists(folder_.File("missing.mdb")));
}

// What a file that the sqlite3 tool made holds, as the database classes see it.
class ForeignFile : public ::testing::Test {
 protected:
  // The file never passes through CDaoDatabase::Create, so it holds no metadata of the layer. The
  // columns cover differing declarations: a length in VARCHAR(30), a quoted default, NOT NULL, and
  // LOOSE with no type. The second table has a blank in its name.
  void SetUp() override {
    path_ = folder_.File("trees.sqlite");
    RunSqliteTool(
        path_,
        "CREATE TABLE TREE (ID INTEGER PRIMARY KEY, PT_ID TEXT NOT NULL, GIS_KEY TEXT,"
        " SPECIES VARCHAR(30) DEFAULT 'PINE', HEIGHT REAL, AGE INTEGER, NOTES CLOB, LOOSE, SHAPE BLOB);"
        "INSERT INTO TREE (PT_ID, GIS_KEY, SPECIES, HEIGHT, AGE) VALUES ('7', 'TREE', 'OAK', 1234567.891, 30);"
        "CREATE TABLE \"Wells 2\" (NAME TEXT);");
  }

  // The names of the tables in the file, the engine's own included.
  std::vector<std::string> SchemaTables() {
    // Reads the schema through a connection of its own and past the database classes, so tables
    // that the layer hides show up here as well.
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &stmt, nullptr);
    std::vector<std::string> names;
    while (sqlite3_step(stmt) == SQLITE_ROW)
      names.push_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    // The statement is finalized first, since sqlite3_close refuses to close a connection that
    // still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return names;
  }

  TempFolder folder_;
  std::string path_;
};

TEST_F(ForeignFile, FieldsTakeTheirDaoFactsFromTheSchema) {
  CDaoDatabase db;
  EXPECT_NO_DAO_ERROR(db.Open(path_.c_str()));
  ASSERT_TRUE(db.IsOpen());
  EXPECT_EQ(db.GetVersion(), "4.0");
  EXPECT_EQ(db.GetLocale(), dbLangGeneral);
  EXPECT_EQ(UserTables(db), (std::vector<std::string>{"TREE", "Wells 2"}));
  EXPECT_EQ(db.GetQueryDefCount(), 0);

  // The rows stand in column order, because the loop below pairs expected[i] with field number i.
  // A text column without a length is expected as 255 characters, and a CLOB as a memo of size 0.
  struct Expected {
    const char* name;
    short type;
    long size;
    bool required;
    bool zeroLength;
    const char* defaultValue;
  } expected[] = {{"ID", dbLong, 4, false, false, ""},         {"PT_ID", dbText, 255, true, true, ""},
                  {"GIS_KEY", dbText, 255, false, true, ""},   {"SPECIES", dbText, 30, false, true, "PINE"},
                  {"HEIGHT", dbDouble, 8, false, false, ""},   {"AGE", dbLong, 4, false, false, ""},
                  {"NOTES", dbMemo, 0, false, true, ""},       {"LOOSE", dbText, 255, false, true, ""},
                  {"SHAPE", dbLongBinary, 0, false, false, ""}};
  CDaoTableDef def(&db);
  // The table is called TREE in the file; names are found without regard to case.
  def.Open("tree");
  ASSERT_EQ(def.GetFieldCount(), 9);
  for (short i = 0; i < 9; ++i) {
    CDaoFieldInfo info;
    def.GetFieldInfo(i, info, AFX_DAO_ALL_INFO);
    const Expected& e = expected[i];
    EXPECT_EQ(info.m_strName, e.name);
    EXPECT_EQ(info.m_nType, e.type) << e.name;
    EXPECT_EQ(info.m_lSize, e.size) << e.name;
    EXPECT_EQ(static_cast<bool>(info.m_bRequired), e.required) << e.name;
    EXPECT_EQ(static_cast<bool>(info.m_bAllowZeroLength), e.zeroLength) << e.name;
    EXPECT_EQ(info.m_strDefaultValue, e.defaultValue) << e.name;
    // ID and AGE are both INTEGER and both dbLong, but only the primary key numbers its rows, so
    // the attribute is expected at index 0 alone.
    EXPECT_EQ((info.m_lAttributes & dbAutoIncrField) != 0, i == 0) << e.name << ": the row counter";
  }

  CDaoRecordset rs(&db);
  rs.Open(dbOpenDynaset, "SELECT * FROM TREE WHERE PT_ID = '7' AND GIS_KEY = 'TREE'");
  ASSERT_FALSE(rs.IsEOF()) << "a key of a TEXT column is found as text";
  EXPECT_EQ(rs.GetFieldValue("PT_ID").vt, VT_BSTR);
  EXPECT_EQ(rs.GetFieldValue("HEIGHT").ToDouble(), 1234567.891);
  EXPECT_EQ(rs.GetFieldValue("AGE").ToLong(), 30);
  rs.Close();

  // Texts compare without regard to case here too, whatever the schema says.
  rs.Open(dbOpenDynaset, "SELECT * FROM TREE WHERE GIS_KEY = 'tree' AND SPECIES LIKE 'o%'");
  EXPECT_FALSE(rs.IsEOF());
  rs.Close();
  // A bound value has to follow the same comparison as a literal: "oak" finds the stored "OAK".
  rs.Open(dbOpenDynaset, "SELECT * FROM TREE WHERE SPECIES = ?", {COleVariant("oak")});
  EXPECT_FALSE(rs.IsEOF());
  rs.Close();
  rs.Open(dbOpenDynaset, "SELECT * FROM TREE WHERE SPECIES = 'oak' COLLATE BINARY");
  EXPECT_TRUE(rs.IsEOF()) << "a collation the statement gives wins";
}

// Records change without a trace of the engine; its metadata comes only with
// the first change to the schema, and the tables already there keep their
// order and their inferred fields.
TEST_F(ForeignFile, RecordsChangeInPlaceAndMetadataComesOnlyWithASchemaChange) {
  const std::vector<std::string> before = SchemaTables();
  {
    // The inner block closes this database before the schema is read again, so the comparison sees
    // the finished file.
    CDaoDatabase db;
    db.Open(path_.c_str());
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM TREE WHERE PT_ID = '7'");
    rs.Edit();
    rs.SetFieldValue("AGE", COleVariant(31L));
    rs.Update();
    rs.AddNew();
    // SPECIES and AGE are left out here; the checks below expect the default of the schema for
    // SPECIES.
    rs.SetFieldValue("PT_ID", "8");
    rs.SetFieldValue("HEIGHT", COleVariant(0.125));
    rs.Update();
  }
  EXPECT_EQ(SchemaTables(), before);

  CDaoDatabase db;
  db.Open(path_.c_str());
  CDaoRecordset rs(&db);
  rs.Open(dbOpenDynaset, "SELECT * FROM TREE ORDER BY ID");
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.GetFieldValue("SPECIES").ToText(), "OAK");
  EXPECT_EQ(rs.GetFieldValue("HEIGHT").ToDouble(), 1234567.891);
  EXPECT_EQ(rs.GetFieldValue("AGE").ToLong(), 31);
  rs.MoveNext();
  ASSERT_FALSE(rs.IsEOF());
  // The row from SetUp took number 1, so the appended one gets 2.
  EXPECT_EQ(rs.GetFieldValue("ID").ToLong(), 2) << "the row counter numbers new rows";
  EXPECT_EQ(rs.GetFieldValue("SPECIES").ToText(), "PINE") << "the schema's default";
  rs.Close();

  CDaoTableDef added(&db);
  added.Create("KGIS_LINKS");
  added.CreateField("GIS_NAME", dbText, 255, dbVariableField | dbUpdatableField);
  // This append is the first change to the schema and so the point where the layer's own metadata
  // may appear. UserTables must still list the old tables first and in their old order.
  added.Append();
  EXPECT_EQ(UserTables(db), (std::vector<std::string>{"TREE", "Wells 2", "KGIS_LINKS"}));
  EXPECT_EQ(db.GetVersion(), "4.0");
  CDaoTableDef tree(&db);
  tree.Open("TREE");
  CDaoFieldInfo info;
  // TREE must keep its inferred rule after the metadata exists: its text still allows zero length,
  // while the new table created through the layer does not.
  tree.GetFieldInfo("PT_ID", info, AFX_DAO_ALL_INFO);
  EXPECT_EQ(info.m_nType, dbText);
  EXPECT_TRUE(info.m_bAllowZeroLength);
  CDaoTableDef links(&db);
  links.Open("KGIS_LINKS");
  links.GetFieldInfo("GIS_NAME", info, AFX_DAO_ALL_INFO);
  EXPECT_FALSE(info.m_bAllowZeroLength) << "a table of this layer keeps its own rules";
  EXPECT_EQ(links.GetFieldCount(), 1);
}

TEST_F(ForeignFile, AReadOnlyOpenChangesNothing) {
  std::string bytes = ReadBytes(path_);
  CDaoDatabase db;
  // The third argument asks for read-only access; the second, for exclusive use, stays off.
  db.Open(path_.c_str(), FALSE, TRUE);
  CDaoTableDef def(&db);
  def.Create("MORE");
  def.CreateField("X", dbLong, 4);
  long code = 0;
  // Create and CreateField pass on a read-only database because they only describe the table; the
  // refusal is expected when Append has to write.
  DaoError([&] { def.Append(); }, &code);
  EXPECT_NE(code, 0);
  // The database is closed before the bytes are compared, so a late write on closing would be
  // noticed too.
  db.Close();
  EXPECT_EQ(ReadBytes(path_), bytes);
}

TEST_F(DaoFile, TablesKeepFieldsInOrderWithTheirPropertiesAndHideTheEnginesOwn) {
  CreatePoles();
  CDaoTableDef second(&db_);
  // The name sorts before POLES, so the expected list shows that tables come in order of creation
  // and not by alphabet.
  second.Create("A_LATER");
  second.CreateField("X", dbMemo, 0);
  second.Append();

  std::vector<std::string> user, system;
  for (int i = 0; i < db_.GetTableDefCount(); ++i) {
    CDaoTableDefInfo info;
    db_.GetTableDefInfo(i, info, AFX_DAO_SECONDARY_INFO);
    EXPECT_EQ(info.m_strConnect, "");
    ((info.m_lAttributes & dbSystemObject) ? system : user).push_back(info.m_strName.str());
  }
  EXPECT_EQ(user, (std::vector<std::string>{"POLES", "A_LATER"}));
  // Tables marked as system objects must carry the prefix that dao::IsUserTable filters on; its
  // test ignores case, so "MSys" matches "MSYS".
  for (const std::string& name : system) EXPECT_EQ(name.substr(0, 4), "MSys");

  CDaoTableDef def(&db_);
  def.Open("poles");
  ASSERT_EQ(def.GetFieldCount(), 5);
  std::vector<std::string> names;
  for (int i = 0; i < 5; ++i) {
    CDaoFieldInfo info;
    def.GetFieldInfo(i, info, AFX_DAO_ALL_INFO);
    names.push_back(info.m_strName.str());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"NO", "PT_ID", "IS_CURRENT", "HEIGHT", "COUNT"}));
  CDaoFieldInfo info;
  // Fields are found by name without regard to case, and the properties set in CreatePoles must
  // come back unchanged.
  def.GetFieldInfo("is_current", info, AFX_DAO_ALL_INFO);
  EXPECT_EQ(info.m_nType, dbText);
  EXPECT_EQ(info.m_lSize, 255);
  EXPECT_EQ(info.m_lAttributes, 0x22);
  EXPECT_EQ(info.m_strDefaultValue, "NO");
  EXPECT_EQ(info.m_strValidationRule, "\"YES\" Or \"NO\"");
  EXPECT_FALSE(info.m_bAllowZeroLength);
  def.GetFieldInfo(0, info, AFX_DAO_ALL_INFO);
  EXPECT_TRUE(info.m_lAttributes & dbAutoIncrField);
  EXPECT_EQ(info.m_nType, dbLong);
  def.GetFieldInfo(3, info, AFX_DAO_PRIMARY_INFO);
  EXPECT_EQ(info.m_nType, dbDouble);
  EXPECT_EQ(info.m_lSize, 8);

  long code = 0;
  // A lookup of an unknown field has to throw and not leave info with the facts of the field read
  // before.
  DaoError([&] { def.GetFieldInfo("NOPE", info); }, &code);
  EXPECT_EQ(code, dao::kErrorNoSuchField);
  // The name differs from PT_ID in case alone, which still makes it a duplicate.
  DaoError([&] { def.CreateField("pt_id", dbText, 10); }, &code);
  EXPECT_EQ(code, dao::kErrorFieldExists);
  // These are a closing bracket, which would end a [name] early, a dot, which separates table and
  // field, an empty name, and the name of a table that exists. Create accepts them; Append is
  // where they are refused.
  for (const char* bad : {"A]B", "A.B", "", "POLES"}) {
    CDaoTableDef other(&db_);
    other.Create(bad);
    other.CreateField("X", dbLong, 4);
    DaoError([&] { other.Append(); }, &code);
    EXPECT_NE(code, 0) << "table name '" << bad << "'";
  }
}

TEST_F(DaoFile, TextComparesWithoutRegardToCaseInEveryDialectForm) {
  CreatePoles();
  AddPole("Pole-1");
  AddPole("pole-2");
  AddPole("OTHER");
  // The stored "Pole-1" keeps its own case in the result; the case is ignored only in the
  // comparison.
  EXPECT_EQ(Column("SELECT * FROM [POLES] WHERE [PT_ID] = 'POLE-1'", "PT_ID"), std::vector<std::string>{"Pole-1"});
  // A text in double quotes is a literal in this dialect, not a column name, and the result is
  // read under a lower-case field name.
  EXPECT_EQ(Column("SELECT PT_ID FROM POLES WHERE PT_ID = \"pole-2\"", "pt_id"), std::vector<std::string>{"pole-2"});
  EXPECT_EQ(Column("SELECT * FROM [poles] WHERE PT_ID LIKE 'POLE%'", "PT_ID"),
            (std::vector<std::string>{"Pole-1", "pole-2"}));
  // UCASE comes from the Access dialect and has to work in a WHERE clause.
  EXPECT_EQ(Column("SELECT * FROM POLES WHERE UCASE(PT_ID) = 'OTHER'", "PT_ID"), std::vector<std::string>{"OTHER"});
}

TEST_F(DaoFile, FieldRulesHoldForRecordsetsAndForSqlStatements) {
  CreatePoles();
  AddPole("1");
  EXPECT_EQ(Column("SELECT * FROM POLES", "IS_CURRENT"), std::vector<std::string>{"NO"}) << "default value";

  struct Case {
    const char* field;
    const char* value;
    long code;
  } refused[] = {
      {"PT_ID", "", dao::kErrorZeroLength}, {"IS_CURRENT", "MAYBE", dao::kErrorValidationRule}, {"PT_ID", nullptr, 0}};
  // One character more than the 255 that PT_ID allows. The text lives outside the array because
  // the case stores only a pointer, so the third case is filled in after it exists.
  std::string longText(256, 'x');
  refused[2] = {"PT_ID", longText.c_str(), dao::kErrorTooLong};
  for (const Case& c : refused) {
    long code = 0;
    std::string error = DaoError(
        [&] {
          CDaoRecordset rs(&db_);
          rs.Open(dbOpenDynaset, "SELECT * FROM [POLES]");
          rs.AddNew();
          // A good key comes first, so that the one value set next is the sole reason for the
          // refusal; in the PT_ID cases it replaces this key.
          rs.SetFieldValue("PT_ID", "2");
          rs.SetFieldValue(c.field, c.value);
          rs.Update();
        },
        &code);
    EXPECT_EQ(code, c.code) << c.field << ": " << error;
    // The message must name the field, so that a user can tell which value was refused.
    EXPECT_NE(error.find(c.field), std::string::npos) << error;
    DaoError(
        [&] { db_.Execute(("UPDATE POLES SET [" + std::string(c.field) + "] = ?").c_str(), {COleVariant(c.value)}); },
        &code);
    EXPECT_EQ(code, c.code) << "SQL " << c.field;
  }
  EXPECT_EQ(Column("SELECT * FROM POLES", "PT_ID"), std::vector<std::string>{"1"}) << "nothing refused was stored";

  AddPole("3", "yes");  // the rule compares without regard to case, as text does
  db_.Execute("UPDATE POLES SET IS_CURRENT = 'YES' WHERE PT_ID = '1'");

  // A required field refuses Null; a field that allows zero length takes "".
  // Rows already there would break the rule, so it is not added to them.
  CDaoFieldInfo info;
  info.m_strName = "OWNER";
  info.m_nType = dbText;
  info.m_lSize = 40;
  info.m_bRequired = TRUE;
  info.m_bAllowZeroLength = TRUE;
  CDaoTableDef poles(&db_);
  poles.Open("POLES");
  long code = 0;
  // The record already in POLES would hold Null in a required field, so the new field is refused
  // and the table must still have five.
  DaoError([&] { poles.CreateField(info); }, &code);
  EXPECT_EQ(code, dao::kErrorRequired);
  EXPECT_EQ(poles.GetFieldCount(), 5);
  CDaoTableDef owners(&db_);
  owners.Create("OWNERS");
  owners.CreateField("PT_ID", dbText, 10, 0x22);
  owners.CreateField(info);
  // The same field description is accepted in a table that has no rows yet.
  owners.Append();
  // OWNER is left out and has no default, so it would be Null.
  DaoError([&] { db_.Execute("INSERT INTO OWNERS (PT_ID) VALUES ('4')"); }, &code);
  EXPECT_EQ(code, dao::kErrorRequired);
  // DaoError returns an empty text when nothing is thrown, so this line expects success: "" is a
  // value and not Null.
  EXPECT_EQ(DaoError([&] { db_.Execute("INSERT INTO OWNERS (PT_ID, OWNER) VALUES ('4', '')"); }), "");
}

TEST_F(DaoFile, ValuesConvertToTheirFieldTypesOrAreRefused) {
  CreatePoles();
  CDaoRecordset rs(&db_);
  // A bare table name opens the whole table, as a SELECT would.
  rs.Open(dbOpenDynaset, "POLES");
  rs.AddNew();
  // Each value has another type than its field: a long for a text, a text for a double, and a
  // double for a short.
  rs.SetFieldValue("PT_ID", COleVariant(12L));
  rs.SetFieldValue("HEIGHT", "2.5");
  rs.SetFieldValue("COUNT", COleVariant(7.0));
  long code = 0;
  // A refused value must not spoil the record being added: the Update further down still stores
  // the 2.5 set before.
  DaoError([&] { rs.SetFieldValue("HEIGHT", "tall"); }, &code);
  EXPECT_EQ(code, dao::kErrorConversion);
  // The largest value of a dbInteger field is 32767, so this is an overflow and not a failed
  // conversion.
  DaoError([&] { rs.SetFieldValue("COUNT", COleVariant(40000L)); }, &code);
  EXPECT_EQ(code, dao::kErrorOverflow);
  DaoError([&] { rs.SetFieldValue("NO", COleVariant(5L)); }, &code);
  EXPECT_EQ(code, dao::kErrorNotUpdatable) << "a counter is the engine's";
  rs.Update();
  // Reads the record back from the table, so the types checked below are those of stored values
  // and not of the values passed in.
  rs.Requery();
  ASSERT_FALSE(rs.IsEOF());
  COleVariant id = rs.GetFieldValue("PT_ID"), height = rs.GetFieldValue("HEIGHT"), count = rs.GetFieldValue(4);
  EXPECT_EQ(id.vt, VT_BSTR);
  EXPECT_EQ(id.Text(), "12");
  EXPECT_EQ(height.vt, VT_R8);
  EXPECT_DOUBLE_EQ(height.dblVal, 2.5);
  EXPECT_EQ(count.vt, VT_I2);
  EXPECT_EQ(count.iVal, 7);
  EXPECT_EQ(rs.GetFieldValue("NO").vt, VT_I4);
  EXPECT_TRUE(rs.GetFieldValue("IS_CURRENT").Text() == "NO");
}

TEST_F(DaoFile, CountersAndRowsFollowTheOrderOfAdding) {
  CreatePoles();
  // The keys are not in alphabetical order, so a listing sorted by key would not match the
  // expected one.
  for (const char* id : {"C", "A", "B", "D"}) AddPole(id);
  EXPECT_EQ(Column("SELECT * FROM POLES", "PT_ID"), (std::vector<std::string>{"C", "A", "B", "D"}));
  EXPECT_EQ(Column("SELECT * FROM POLES WHERE PT_ID <> 'B'", "NO"), (std::vector<std::string>{"1", "2", "4"}));
  // D held the highest number, 4. A counter that took the highest number present plus one would
  // give 4 to E again; 5 is expected.
  db_.Execute("DELETE FROM POLES WHERE PT_ID = 'D'");
  AddPole("E");
  EXPECT_EQ(Column("SELECT * FROM POLES WHERE PT_ID = 'E'", "NO"), std::vector<std::string>{"5"})
      << "a counter is never given twice";
}

TEST_F(DaoFile, ValuesWithQuotesAndBracketsRoundTrip) {
  CreatePoles();
  // Holds the characters that mean something in SQL: both quotes, brackets, a semicolon and a
  // comment mark. Taken as anything but data, the text would break the statement or drop the
  // table.
  const char* tricky = "O'Brien [x] \"q\" ; -- DROP TABLE POLES";
  AddPole(tricky);
  std::string literal;
  // Doubles each single quote, which is how a literal holds one; the double quotes stay single
  // because the literal is not enclosed in them.
  for (const char* p = tricky; *p; ++p) literal += *p == '\'' ? std::string("''") : std::string(1, *p);
  EXPECT_EQ(Column(("SELECT * FROM POLES WHERE PT_ID = '" + literal + "'").c_str(), "PT_ID"),
            std::vector<std::string>{tricky});
  CDaoRecordset rs(&db_);
  // A bound value needs no doubling, and the same text has to be found by it.
  rs.Open(dbOpenDynaset, "SELECT * FROM [POLES] WHERE [PT_ID] = ?", {COleVariant(tricky)});
  ASSERT_EQ(rs.GetRecordCount(), 1);
  EXPECT_EQ(rs.GetFieldValue("PT_ID").Text(), tricky);
  CDaoQueryDef query(&db_);
  query.Create(nullptr, "SELECT * FROM POLES WHERE PT_ID = ? AND IS_CURRENT = ?");
  // The count comes from the question marks, and the parameters are numbered from 0 in the order
  // they stand.
  ASSERT_EQ(query.GetParameterCount(), 2);
  query.SetParamValue(0, COleVariant(tricky));
  // The record holds the default "NO", so a match shows that bound texts in a query ignore case as
  // well.
  query.SetParamValue(1, COleVariant("no"));
  CDaoRecordset byQuery(&db_);
  byQuery.Open(&query);
  EXPECT_EQ(byQuery.GetRecordCount(), 1);
  EXPECT_EQ(db_.QuoteIdentifier("IMAGE_KGIS/1"), "[IMAGE_KGIS/1]");
}

TEST_F(DaoFile, ARolledBackTransactionLeavesNoTrace) {
  CreatePoles();
  AddPole("kept");
  CDaoWorkspace* workspace = db_.m_pWorkspace;
  // Collects a new record, an update, a new table and a nested transaction, so that one Rollback
  // has to undo data and schema together.
  workspace->BeginTrans();
  AddPole("gone-1");
  db_.Execute("UPDATE POLES SET IS_CURRENT = 'YES'");
  CDaoTableDef def(&db_);
  def.Create("TEMP");
  def.CreateField("X", dbLong, 4);
  def.Append();
  workspace->BeginTrans();  // a nested level commits into the outer one
  AddPole("gone-2");
  workspace->CommitTrans();
  // CommitTrans took the level from 2 to 1, and this takes it to 0. The record "gone-2" goes too,
  // although its own level was committed.
  workspace->Rollback();
  EXPECT_EQ(workspace->GetTransactionLevel(), 0);
  EXPECT_EQ(Column("SELECT * FROM POLES", "PT_ID"), std::vector<std::string>{"kept"});
  EXPECT_EQ(Column("SELECT * FROM POLES", "IS_CURRENT"), std::vector<std::string>{"NO"});
  CDaoTableDef temp(&db_);
  long code = 0;
  // The layer must forget the table as well; a remembered definition would let Open succeed on a
  // table that is no longer there.
  DaoError([&] { temp.Open("TEMP"); }, &code);
  EXPECT_EQ(code, dao::kErrorNoSuchTable);

  // The counterpart: what is committed must survive closing the file, so it is read after a new
  // open.
  db_.BeginTrans();
  AddPole("committed");
  db_.CommitTrans();
  db_.Close();
  db_.Open(path_.c_str());
  EXPECT_EQ(Column("SELECT * FROM POLES", "PT_ID"), (std::vector<std::string>{"kept", "committed"}));
}

TEST_F(DaoFile, AFieldDeletedAndCreatedAgainTakesItsNewRulesAndKeepsTheRest) {
  CreatePoles();
  AddPole("1", "YES");
  AddPole("2");
  CDaoTableDef def(&db_);
  def.Open("POLES");
  CDaoFieldInfo info;
  // Reads the full description before the field is deleted, so that the new field differs from the
  // old one only in the property changed below.
  def.GetFieldInfo("PT_ID", info, AFX_DAO_ALL_INFO);
  def.DeleteField("PT_ID");
  info.m_bAllowZeroLength = TRUE;
  def.CreateField(info);
  ASSERT_EQ(def.GetFieldCount(), 5);
  CDaoFieldInfo last;
  // In a table that exists, a field created again goes to the end, so PT_ID moves from index 1 to
  // 4.
  def.GetFieldInfo(4, last, AFX_DAO_ALL_INFO);
  EXPECT_EQ(last.m_strName, "PT_ID");
  EXPECT_TRUE(last.m_bAllowZeroLength);
  // The fields that were not touched must keep their values row by row, including the counters.
  EXPECT_EQ(Column("SELECT * FROM POLES", "IS_CURRENT"), (std::vector<std::string>{"YES", "NO"}));
  EXPECT_EQ(Column("SELECT * FROM POLES", "NO"), (std::vector<std::string>{"1", "2"}));
  // The zero-length text that the old field refused is now stored in both records.
  EXPECT_EQ(DaoError([&] { db_.Execute("UPDATE POLES SET PT_ID = ''"); }), "");
  long code = 0;
  DaoError([&] { db_.Execute("UPDATE POLES SET IS_CURRENT = 'BAD'"); }, &code);
  EXPECT_EQ(code, dao::kErrorValidationRule) << "the other rules stay";

  // Renames the table in place; its rows and its rules have to come along.
  def.SetName("MASTS");
  EXPECT_EQ(Column("SELECT * FROM MASTS", "NO"), (std::vector<std::string>{"1", "2"}));
  DaoError([&] { db_.Execute("UPDATE MASTS SET IS_CURRENT = 'BAD'"); }, &code);
  EXPECT_EQ(code, dao::kErrorValidationRule) << "the rules follow the table's new name";
}

TEST_F(DaoFile, RecordsetsMoveEditAndDelete) {
  CreatePoles();
  for (const char* id : {"1", "2", "3"}) AddPole(id);
  CDaoRecordset rs(&db_);
  // A list of columns and a WHERE clause still leave the dynaset updatable.
  rs.Open(dbOpenDynaset, "SELECT PT_ID, IS_CURRENT FROM POLES WHERE PT_ID <> '9'");
  EXPECT_TRUE(rs.CanUpdate());
  EXPECT_EQ(rs.GetRecordCount(), 3);
  EXPECT_FALSE(rs.IsBOF());
  rs.MoveNext();
  rs.Edit();
  rs.SetFieldValue("IS_CURRENT", "YES");
  rs.Update();
  // Update leaves the edited record current and shows the new value without a Requery.
  EXPECT_EQ(rs.GetFieldValue("IS_CURRENT").Text(), "YES");
  rs.MoveNext();
  // Deletes "3". The position stays on the deleted record, which can no longer be read, until a
  // move leaves it.
  rs.Delete();
  long code = 0;
  DaoError([&] { rs.GetFieldValue(0); }, &code);
  EXPECT_EQ(code, dao::kErrorNoCurrentRecord);
  // "3" was the last record, so this move arrives at the end of the set; another move from there
  // is an error.
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(rs.GetRecordCount(), 2);
  DaoError([&] { rs.MoveNext(); }, &code);
  EXPECT_EQ(code, dao::kErrorNoCurrentRecord);
  // A value can be set only between Edit or AddNew and Update.
  DaoError([&] { rs.SetFieldValue("PT_ID", "x"); }, &code);
  EXPECT_EQ(code, dao::kErrorUpdateWithoutEdit);
  EXPECT_EQ(Column("SELECT * FROM POLES", "IS_CURRENT"), (std::vector<std::string>{"NO", "YES"}));

  CDaoRecordset snapshot(&db_);
  snapshot.Open(dbOpenSnapshot, "SELECT * FROM POLES");
  EXPECT_FALSE(snapshot.CanUpdate());
  DaoError([&] { snapshot.Edit(); }, &code);
  EXPECT_EQ(code, dao::kErrorNotUpdatable);
  CDaoRecordset empty(&db_);
  empty.Open(dbOpenDynaset, "SELECT * FROM POLES WHERE PT_ID = 'none'");
  // A set without records is at its beginning and its end at once.
  EXPECT_TRUE(empty.IsBOF());
  EXPECT_TRUE(empty.IsEOF());
  DaoError([&] { empty.Open(dbOpenDynaset, "SELECT * FROM MISSING"); }, &code);
  EXPECT_EQ(code, dao::kErrorNoSuchTable);
}

}  // namespace

namespace {

// The links table as the prompting dialog makes it: each text field created,
// read back, deleted and created again with its rules, before the append.
TEST_F(DaoFile, FieldsMadeAgainBeforeTheAppendKeepTheirPlaceAndRules) {
  CDaoTableDef links(&db_);
  links.Create("KGIS_LINKS");
  for (const char* name : {"GIS_NAME", "TABLE_NAME", "LPN_NAME"}) links.CreateField(name, dbText, 255, 0x22);
  CDaoFieldInfo info;
  // The description can be read back from the definition before the table exists in the database.
  links.GetFieldInfo("LPN_NAME", info, AFX_DAO_ALL_INFO);
  links.DeleteField("LPN_NAME");
  info.m_bAllowZeroLength = TRUE;
  links.CreateField(info);
  links.CreateField("IS_CURRENT", dbText, 255, 0x22);
  // LPN_NAME was made again at index 2, so IS_CURRENT stands at 3.
  links.GetFieldInfo(3, info, AFX_DAO_ALL_INFO);
  links.DeleteField("IS_CURRENT");
  info.m_strValidationRule = "\"YES\" Or \"NO\"";
  info.m_strDefaultValue = "NO";
  links.CreateField(info);
  links.Append();
  links.Close();

  links.Open("KGIS_LINKS");
  std::vector<std::string> names;
  for (int i = 0; i < links.GetFieldCount(); ++i) {
    links.GetFieldInfo(i, info, AFX_DAO_ALL_INFO);
    names.push_back(info.m_strName.str());
  }
  // Each field was the last one when it was deleted, so making it again put it back in the same
  // place.
  EXPECT_EQ(names, (std::vector<std::string>{"GIS_NAME", "TABLE_NAME", "LPN_NAME", "IS_CURRENT"}));
  // Shows both changed rules: LPN_NAME takes "", and IS_CURRENT, which is left out, gets its new
  // default.
  db_.Execute("INSERT INTO KGIS_LINKS (GIS_NAME, TABLE_NAME, LPN_NAME) VALUES ('POLE', 'POLES', '')");
  EXPECT_EQ(Column("SELECT * FROM KGIS_LINKS WHERE IS_CURRENT = 'NO'", "GIS_NAME"), std::vector<std::string>{"POLE"});
  long code = 0;
  DaoError([&] { db_.Execute("INSERT INTO KGIS_LINKS (GIS_NAME, TABLE_NAME, LPN_NAME) VALUES ('A', '', 'x')"); },
           &code);
  EXPECT_EQ(code, dao::kErrorZeroLength) << "TABLE_NAME allows no zero-length text";
}

}  // namespace

namespace {

// Adds a table with one text field to the given connection, so that a test can change the schema
// through either of two connections.
void CreateTableOf(CDaoDatabase& db, const char* name) {
  CDaoTableDef def(&db);
  def.Create(name);
  def.CreateField("NAME", dbText, 50, dbVariableField | dbUpdatableField);
  def.Append();
}

using Names = std::vector<std::string>;

// The listing follows each change of the schema: by the table definitions,
// by SQL, by a rollback, and by another connection or program.
TEST_F(DaoFile, TableListingFollowsEveryChangeOfTheSchema) {
  CreatePoles();
  EXPECT_EQ(UserTables(db_), Names({"POLES"}));
  CreateTableOf(db_, "WELLS");
  EXPECT_EQ(UserTables(db_), Names({"POLES", "WELLS"}));
  {
    CDaoTableDef wells(&db_);
    wells.Open("WELLS");
    wells.SetName("SPRINGS");
  }
  EXPECT_EQ(UserTables(db_), Names({"POLES", "SPRINGS"}));
  CDaoTableDefInfo info;
  // The new name is found in any case, and the old one must fail: a list kept from before the
  // rename would still know it.
  db_.GetTableDefInfo("springs", info);
  EXPECT_EQ(info.m_strName.str(), "SPRINGS");
  EXPECT_NE(DaoError([&] { db_.GetTableDefInfo("WELLS", info); }), "");

  // This table is made by SQL and not by a table definition, so the listing has to notice the
  // statement itself.
  db_.Execute("CREATE TABLE ROADS (NAME TEXT)");
  EXPECT_EQ(UserTables(db_), Names({"POLES", "SPRINGS", "ROADS"}));
  db_.Execute("DROP TABLE ROADS");
  db_.DeleteTableDef("SPRINGS");
  EXPECT_EQ(UserTables(db_), Names({"POLES"}));

  // A table made and listed inside a transaction that is undone, then
  // another one made: the listing shows the second only.
  db_.BeginTrans();
  CreateTableOf(db_, "UNDONE");
  // Listing the table inside the transaction matters: a list built here must not outlive the
  // Rollback.
  EXPECT_EQ(UserTables(db_), Names({"POLES", "UNDONE"}));
  db_.Rollback();
  CreateTableOf(db_, "KEPT");
  EXPECT_EQ(UserTables(db_), Names({"POLES", "KEPT"}));

  CDaoDatabase other;
  other.Open(path_.c_str());
  EXPECT_EQ(UserTables(other), Names({"POLES", "KEPT"}));
  CreateTableOf(other, "FROM_OTHER");
  other.Close();
  // db_ stayed open while the other connection added the table, and has to see it without being
  // opened again.
  EXPECT_EQ(UserTables(db_), Names({"POLES", "KEPT", "FROM_OTHER"}));
  // Another program's table is found by name at once, and listed from the
  // next open on.
  RunSqliteTool(path_, "CREATE TABLE TOOL (A TEXT); DROP TABLE KEPT;");
  {
    CDaoTableDef tool(&db_);
    // Found by name in a connection that was open before the tool made the table.
    tool.Open("tool");
    EXPECT_EQ(tool.GetFieldCount(), 1);
  }
  db_.Close();
  db_.Open(path_.c_str());
  Names seen = UserTables(db_);
  // Counts the names and leaves open where in the list a table made by another program appears.
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "TOOL"), 1);
  EXPECT_EQ(std::count(seen.begin(), seen.end(), "KEPT"), 0);
}

}  // namespace

namespace {

// Appends that set different fields in turn each go through their own
// statement, also after the database was closed and opened again.
TEST_F(DaoFile, AppendsOfDifferentFieldsInTurnKeepEachRecordsValues) {
  CreatePoles();
  // The second round runs after the file was closed and opened again, so it cannot lean on
  // statements prepared in the first.
  for (int round = 0; round < 2; ++round) {
    CDaoRecordset rs(&db_);
    rs.Open(dbOpenDynaset, "SELECT * FROM [POLES]");
    for (const char* id : {"A", "B", "C", "D"}) {
      rs.AddNew();
      rs.SetFieldValue("PT_ID", id);
      // B and D set HEIGHT and A and C do not, so the set of fields changes with each record. A
      // statement reused from the record before would store a height too many or lose one.
      if (id[0] == 'B' || id[0] == 'D') rs.SetFieldValue("HEIGHT", COleVariant(2.5));
      rs.Update();
    }
    // The recordset is closed before the database it reads from.
    rs.Close();
    db_.Close();
    db_.Open(path_.c_str());
  }
  EXPECT_EQ(Column("SELECT * FROM [POLES] ORDER BY [NO]", "PT_ID"), Names({"A", "B", "C", "D", "A", "B", "C", "D"}));
  // HEIGHT has no default, so A and C hold Null, which reads as "".
  EXPECT_EQ(Column("SELECT * FROM [POLES] ORDER BY [NO]", "HEIGHT"),
            Names({"", "2.5", "", "2.5", "", "2.5", "", "2.5"}));
}

// Records appended through a dynaset follow the rows it read, in the order
// added, with what the table made of them: the counter, the default of a
// field left out, a text with a quote; they can be edited and deleted there.
TEST_F(DaoFile, ADynasetShowsTheRecordsAppendedToIt) {
  CreatePoles();
  AddPole("OLD");
  CDaoRecordset rs(&db_);
  rs.Open(dbOpenDynaset, "SELECT * FROM [POLES]");
  for (const char* id : {"A", "O'B", "C"}) {
    rs.AddNew();
    rs.SetFieldValue("PT_ID", id);
    // C gets no height, which makes the last append set fewer fields than the two before it.
    if (id[0] != 'C') rs.SetFieldValue("HEIGHT", COleVariant(1.5));
    rs.Update();
  }
  EXPECT_EQ(rs.GetRecordCount(), 4);
  EXPECT_EQ(rs.GetFieldValue("PT_ID").Text(), "OLD") << "an append leaves the current record where it was";
  std::vector<std::string> seen;
  // Walks the same recordset without a Requery, so the new records have to be in it already.
  for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
    seen.push_back(rs.GetFieldValue("NO").ToText() + " " + rs.GetFieldValue("PT_ID").ToText() + " " +
                   rs.GetFieldValue("IS_CURRENT").ToText() + " " + rs.GetFieldValue("HEIGHT").ToText());
  // The counters 2 to 4 and the default "NO" were set by the table and not by the caller. Lines
  // without a height end in a blank.
  EXPECT_EQ(seen, Names({"1 OLD NO ", "2 A NO 1.5", "3 O'B NO 1.5", "4 C NO "}));

  // Lands on C, one of the appended records, which must be open to editing like one that was read.
  rs.MoveLast();
  rs.Edit();
  rs.SetFieldValue("IS_CURRENT", "YES");
  rs.Update();
  EXPECT_EQ(rs.GetFieldValue("IS_CURRENT").Text(), "YES");
  // Goes back to O'B and deletes it; finding the right row must not depend on its quote.
  rs.MovePrev();
  rs.Delete();
  rs.MoveFirst();
  rs.MoveNext();
  EXPECT_EQ(rs.GetFieldValue("PT_ID").Text(), "A");
  rs.MoveNext();
  EXPECT_EQ(rs.GetFieldValue("PT_ID").Text(), "C") << "the deleted record is skipped";
  EXPECT_EQ(rs.GetRecordCount(), 3);
  // A new query confirms that the edit and the deletion reached the table and not only the open
  // dynaset.
  EXPECT_EQ(Column("SELECT * FROM POLES", "PT_ID"), Names({"OLD", "A", "C"}));
  EXPECT_EQ(Column("SELECT * FROM POLES", "IS_CURRENT"), Names({"NO", "NO", "YES"}));
}

}  // namespace

namespace {

// Fields are looked up by name record after record in the order the caller
// names them; a name that the statement gives twice still finds its first field.
TEST_F(DaoFile, FieldsAreFoundByNameInAnyOrder) {
  CreatePoles();
  AddPole("A", "YES");
  CDaoRecordset rs(&db_);
  // The alias gives IS_CURRENT the name PT_ID, so that name occurs twice. Both spellings must find
  // the first field with "A" and not the third with "YES".
  rs.Open(dbOpenSnapshot, "SELECT PT_ID, HEIGHT, IS_CURRENT AS PT_ID, COUNT FROM POLES");
  // The second round starts again at HEIGHT after ending at COUNT, so a lookup cannot rely on
  // moving forward from the last field found.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(rs.GetFieldValue("HEIGHT").IsNull());
    EXPECT_EQ(rs.GetFieldValue("PT_ID").Text(), "A");
    EXPECT_EQ(rs.GetFieldValue("pt_id").Text(), "A");
    EXPECT_TRUE(rs.GetFieldValue("COUNT").IsNull());
  }
  CDaoRecordset poles(&db_);
  poles.Open(dbOpenDynaset, "POLES");
  // Jumps back and forth, asks for NO repeatedly, and gives names in brackets and with the table
  // in front; each form must lead to the same field.
  const std::pair<const char*, const char*> lookups[] = {{"HEIGHT", ""},    {"NO", "1"},  {"IS_CURRENT", "YES"},
                                                         {"PT_ID", "A"},    {"NO", "1"},  {"[PT_ID]", "A"},
                                                         {"POLES.NO", "1"}, {"COUNT", ""}};
  for (auto [name, value] : lookups) EXPECT_EQ(poles.GetFieldValue(name).ToText(), value) << name;
}

}  // namespace
