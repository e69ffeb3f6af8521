// The same records written and read through ODBC: the SQLite ODBC driver and
// a throwaway PostgreSQL server on loopback (psqlODBC).
#include "odbc_test_support.h"

namespace {

using namespace odbc_test;

// unixODBC reads its driver list and data sources from the files named by
// ODBCSYSINI and ODBCINI, never from the real home folder.
// The driver manager reads the files once per process, so every test of the
// process shares one configuration folder.
class OdbcTest : public ::testing::Test {
 protected:
  // Keeps the folder that ConfigureOdbc returns, since SetUp and TearDownTestSuite both work on
  // paths under it.
  static void SetUpTestSuite() { config_ = ConfigureOdbc("odbc_config_", "SURVEY", "survey.db"); }
  // The variables are unset along with the folder, so that nothing run later in the process is
  // pointed at files that are gone.
  static void TearDownTestSuite() {
    ::unsetenv("ODBCSYSINI");
    ::unsetenv("ODBCINI");
    std::filesystem::remove_all(config_);
  }
  // Each test starts without the SQLite file, so creating POLES cannot meet a table left by an
  // earlier test. Removing a file that does not exist is no error here.
  void SetUp() override { std::filesystem::remove(config_ / "survey.db"); }

  static std::filesystem::path config_;

  // One feature record written, found by its key and GIS_KEY, edited, a
  // rolled-back change, and the table's fields as the source reports them.
  static void WriteAndReadRecords(CDaoDatabase& db) {
    // Needs an open database without a POLES table. The steps build on each other: the edit below
    // changes COUNT from 3 to 4, and the check after the rollback expects that 4.
    CDaoTableDef def(&db);
    def.Create("POLES");
    def.CreateField("PT_ID", dbText, 255, 0x22);
    def.CreateField("GIS_KEY", dbText, 255, 0x22);
    def.CreateField("HEIGHT", dbDouble, 8, dbUpdatableField);
    def.CreateField("COUNT", dbLong, 4, dbUpdatableField);
    def.Append();

    bool listed = false;
    for (int i = 0; i < db.GetTableDefCount(); ++i) {
      CDaoTableDefInfo info;
      db.GetTableDefInfo(i, info, AFX_DAO_ALL_INFO);
      std::string upper = info.m_strName.str();
      // Sources may fold case or put a schema before the name, so "public.poles" becomes
      // "PUBLIC.POLES" and matches by its ending. The cast to unsigned char matters because
      // toupper is undefined for negative char values.
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      listed = listed || upper == "POLES" || upper.ends_with(".POLES");
      EXPECT_EQ(info.m_strConnect, "");
    }
    EXPECT_TRUE(listed);

    // Holds a single quote, brackets and double quotes, each of which has a meaning in SQL text,
    // to show that a value passes through unchanged.
    const char* tricky = "O'Brien [x] \"q\"";
    CDaoRecordset rs(&db);
    rs.Open(dbOpenDynaset, "SELECT * FROM [POLES]");
    // Both records get the same GIS_KEY, so only PT_ID tells them apart in the queries below.
    for (const char* id : {"101", tricky}) {
      rs.AddNew();
      rs.SetFieldValue("PT_ID", id);
      rs.SetFieldValue("GIS_KEY", "POLE");
      rs.SetFieldValue("HEIGHT", COleVariant(12.5));
      // Given as text on purpose: the column is dbLong, and the value is read back as the number
      // 3.
      rs.SetFieldValue("COUNT", "3");
      rs.Update();
    }
    rs.Close();

    CDaoRecordset found(&db);
    found.Open(dbOpenDynaset, "SELECT * FROM [POLES] WHERE [PT_ID] = '101' AND GIS_KEY = 'POLE'");
    // A failed ASSERT returns from this helper only; the calling test carries on after it.
    ASSERT_EQ(found.GetRecordCount(), 1);
    // The lower-case name must find the PT_ID field.
    EXPECT_EQ(found.GetFieldValue("pt_id").Text(), "101");
    EXPECT_DOUBLE_EQ(found.GetFieldValue("HEIGHT").ToDouble(), 12.5);
    EXPECT_EQ(found.GetFieldValue("COUNT").ToLong(), 3);
    found.Edit();
    found.SetFieldValue("COUNT", COleVariant(4L));
    found.Update();
    found.Close();

    CDaoRecordset byParameter(&db);
    // The value is bound to the question mark, so its quote needs no doubling as it would inside a
    // literal.
    byParameter.Open(dbOpenSnapshot, "SELECT PT_ID, COUNT FROM [POLES] WHERE [PT_ID] = ? ORDER BY PT_ID",
                     {COleVariant(tricky)});
    ASSERT_EQ(byParameter.GetRecordCount(), 1);
    EXPECT_EQ(byParameter.GetFieldValue(0).Text(), tricky);
    byParameter.Close();

    // The delete covers both records; finding 101 again with COUNT 4 shows that the rollback
    // restored it and kept the edit made before the transaction.
    db.BeginTrans();
    db.Execute("DELETE FROM [POLES]");
    db.Rollback();
    CDaoRecordset all(&db);
    all.Open(dbOpenSnapshot, "SELECT * FROM POLES WHERE PT_ID = '101'");
    ASSERT_EQ(all.GetRecordCount(), 1);
    EXPECT_EQ(all.GetFieldValue("COUNT").ToLong(), 4);
    all.Close();

    db.Execute("DELETE FROM POLES WHERE GIS_KEY = 'POLE' AND PT_ID = '101'", dbSQLPassThrough);
    // One record, not two: the other shares the GIS_KEY but has a different PT_ID.
    EXPECT_EQ(db.GetRecordsAffected(), 1);

    // A fresh definition is opened, so the types and sizes do not come from the object that
    // created the table.
    CDaoTableDef open(&db);
    open.Open("POLES");
    CDaoFieldInfo info;
    open.GetFieldInfo("GIS_KEY", info, AFX_DAO_ALL_INFO);
    EXPECT_EQ(info.m_nType, dbText);
    EXPECT_EQ(info.m_lSize, 255);
    open.GetFieldInfo("HEIGHT", info);
    EXPECT_EQ(info.m_nType, dbDouble);
  }

  TempFolder folder_;
};

std::filesystem::path OdbcTest::config_;

TEST_F(OdbcTest, SqliteDriverWritesAndReadsRecordsAndForgetsThePassword) {
  if (!std::filesystem::exists(std::string(kOdbcFolder) + "/libsqlite3odbc.so"))
    GTEST_SKIP() << "no SQLite ODBC driver";
  CDaoDatabase db;
  db.Open("", FALSE, FALSE, "ODBC;DSN=SURVEY;UID=jane;PWD=s3cret-Value");
  EXPECT_EQ(db.GetName(), "SURVEY;UID=jane") << "the text given after its DSN=, without the password";
  std::string connect = db.GetConnect().str();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(connect.rfind("ODBC;", 0), 0u) << connect;
  EXPECT_NE(connect.find("UID=jane"), std::string::npos) << connect;
  EXPECT_EQ(connect.find("s3cret"), std::string::npos) << connect;
  EXPECT_EQ(connect.find("PWD"), std::string::npos) << connect;
  EXPECT_EQ(db.QuoteIdentifier("GIS_KEY"), "\"GIS_KEY\"");
  CDaoDatabase byName;
  byName.Open("ODBC;DSN=SURVEY");
  EXPECT_EQ(byName.GetName(), "SURVEY") << "a connect text in place of the name";
  EXPECT_NO_DAO_ERROR(WriteAndReadRecords(db));
}

TEST_F(OdbcTest, AMissingDataSourceGivesAnErrorWithoutThePassword) {
  CDaoDatabase db;
  long code = 0;
  // DaoError is called directly because the test needs the error code as well as the text.
  std::string error = DaoError([&] { db.Open("", FALSE, FALSE, "ODBC;DSN=NOWHERE;PWD=hidden-word"); }, &code);
  EXPECT_EQ(code, dao::kErrorOdbc);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find("hidden-word"), std::string::npos) << error;
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(OdbcTest, PostgresWritesAndReadsTheSameRecords) {
  // Declared before the databases, so it is destroyed after them if an assertion ends the test
  // early.
  PostgresServer server(folder_);
  std::string why;
  if (!server.Start(why)) GTEST_SKIP() << why;

  CDaoDatabase refused;
  // The server is already running, so this attempt differs from the next one only in its password.
  std::string error = DaoError([&] { refused.Open("", FALSE, FALSE, server.Connect("not-the-pass").c_str()); });
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find("not-the-pass"), std::string::npos) << error;

  CDaoDatabase db;
  EXPECT_NO_DAO_ERROR(db.Open("", FALSE, FALSE, server.Connect("pg-pass-42").c_str()));
  ASSERT_TRUE(db.IsOpen());
  std::string connect = db.GetConnect().str();
  EXPECT_EQ(connect.find("pg-pass-42"), std::string::npos) << connect;
  EXPECT_NE(connect.find("geoatt"), std::string::npos) << connect;
  EXPECT_NO_DAO_ERROR(WriteAndReadRecords(db));
  db.Close();

  // What the module keeps of the source is the connect text without its
  // password; it opens the source again in the same session.
  CDaoDatabase again;
  // The text was checked above to lack the password, so this open must succeed without being given
  // it again.
  EXPECT_NO_DAO_ERROR(again.Open("", FALSE, FALSE, connect.c_str()));
  EXPECT_TRUE(again.IsOpen());
  again.Close();
  server.Stop();
}

}  // namespace
