// The connection over unixODBC: the SQLite ODBC driver on a database that
// Python's sqlite3 module made, and a throwaway PostgreSQL server.
#include "titleblock/odbc_connection.h"

#include "odbc_test_support.h"
#include "ui/scripted_driver.h"

namespace {

using namespace odbc_test;

// The driver manager reads its files once per process, so the suite shares
// one configuration folder.
class OdbcConnection : public ::testing::Test {
 protected:
  // Runs once before the suite's first test. The database path goes to the script as an argument,
  // so it needs no quoting inside the Python text. The first row carries trailing spaces for the
  // trimming check, and in the second everything but the id and the empty title is NULL.
  static void SetUpTestSuite() {
    config_ = ConfigureOdbc("titleblock_odbc_", "TITLES", "titles.db");
    const std::string database = (config_ / "titles.db").string();
    ASSERT_EQ(odbc_test::Run({"/usr/bin/python3", "-c",
                              "import sqlite3, sys\n"
                              "db = sqlite3.connect(sys.argv[1])\n"
                              "db.executescript(\"CREATE TABLE sheets (id INTEGER, small SMALLINT, ratio DOUBLE, "
                              "part REAL, title VARCHAR(40), notes TEXT, picture LONGVARBINARY);"
                              "INSERT INTO sheets VALUES (1, 2, 0.5, 1.5, 'Site plan   ', 'long notes', x'00ff');"
                              "INSERT INTO sheets VALUES (2, NULL, NULL, NULL, '', NULL, NULL);\")\n"
                              "db.commit()\n",
                              database}),
              0);
  }
  static void TearDownTestSuite() {
    ::unsetenv("ODBCSYSINI");
    ::unsetenv("ODBCINI");
    std::filesystem::remove_all(config_);
  }
  void SetUp() override {
    // A skip here keeps the test body from running, and it covers the PostgreSQL test as well.
    if (!std::filesystem::exists(std::string(kOdbcFolder) + "/libsqlite3odbc.so"))
      GTEST_SKIP() << "no SQLite ODBC driver";
  }

  // Gives each box shown since the test began as "caption: text"; the fixture object is new for
  // each test, so indexes and counts start at zero.
  std::vector<std::string> Errors() {
    std::vector<std::string> texts;
    for (const auto& box : driver_.MessageBoxes()) texts.push_back(box.caption.str() + ": " + box.text.str());
    return texts;
  }

  static std::filesystem::path config_;
  ui::ScriptedDriver driver_;
  // Declared after driver_, so it is destroyed first and does not outlive the driver it was given.
  CUiDriverScope scope_{driver_};
};

std::filesystem::path OdbcConnection::config_;

}  // namespace

TEST_F(OdbcConnection, ColumnsMapToTheirCTypesAndLongBinaryIsTheOneToSkip) {
  COdbcConnection connection("TITLES");
  ASSERT_EQ(connection.ExecDirect("SELECT * FROM [sheets]"), 0) << testing::PrintToString(Errors());
  ASSERT_EQ(connection.ColumnCount(), 7);
  std::vector<std::string> names;
  std::vector<int> types;
  for (int column = 1; column <= 7; ++column) {
    names.push_back(connection.ColumnName(column).str());
    types.push_back(connection.ColumnCType(column));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"id", "small", "ratio", "part", "title", "notes", "picture"}));
  // The driver describes REAL as a double.
  EXPECT_EQ(types, (std::vector<int>{ODBC_C_LONG, ODBC_C_SHORT, ODBC_C_DOUBLE, ODBC_C_DOUBLE, ODBC_C_CHAR, ODBC_C_CHAR,
                                     ODBC_C_DEFAULT}));
  EXPECT_EQ(connection.LastSql(), "SELECT * FROM [sheets]");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(OdbcConnection, CellsReadAsTrimmedTextOnceARowAndNullsAsEmpty) {
  COdbcConnection connection("TITLES");
  ASSERT_EQ(connection.ExecDirect("SELECT * FROM sheets ORDER BY id"), 0);
  ASSERT_EQ(connection.Fetch(), 0);
  // Stored as 'Site plan' with three trailing spaces; they are cut on reading.
  EXPECT_EQ(connection.GetData(5), "Site plan");
  EXPECT_EQ(connection.GetData(5), "Site plan") << "the second read comes from the row's cache";
  EXPECT_EQ(connection.ColumnCType(7), ODBC_C_DEFAULT);
  EXPECT_EQ(connection.ColumnCType(5), ODBC_C_CHAR) << "a column read in this row";
  // Column 1 is read after column 5. ODBC drivers may refuse such a step backwards in SQLGetData,
  // so GetData has to answer in whatever order the cells are asked for.
  EXPECT_EQ(connection.GetData(1), "1");
  EXPECT_EQ(connection.GetData(3), "0.5");
  EXPECT_EQ(connection.GetData(6), "long notes");
  ASSERT_EQ(connection.Fetch(), 0);
  EXPECT_EQ(connection.GetData(1), "2") << "the next row, not the cached one";
  // Column 5 is an empty string and the others are NULL; both read as "", so a caller cannot tell
  // them apart by GetData.
  for (int column : {2, 3, 5, 6, 7}) EXPECT_EQ(connection.GetData(column), "") << column;
  // 100 is SQL_NO_DATA, the normal end of a result.
  EXPECT_EQ(connection.Fetch(), 100);
  EXPECT_TRUE(Errors().empty()) << "the end of the rows is no error";
}

TEST_F(OdbcConnection, FailuresShowTheDriversMessageInTheErrorBox) {
  {
    // The constructor has no result to return a failure in; it shows up at the first statement, as
    // a negative result and one box.
    COdbcConnection missing("NOWHERE");
    EXPECT_TRUE(Errors().empty()) << "a failed connection is silent";
    EXPECT_LT(missing.ExecDirect("SELECT * FROM [sheets]"), 0);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].rfind("Error: ", 0), 0u);
    EXPECT_NE(Errors()[0].find("Data source name not found"), std::string::npos) << Errors()[0];
    EXPECT_EQ(driver_.MessageBoxes()[0].flags, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST);
  }
  COdbcConnection connection("TITLES");
  EXPECT_LT(connection.ExecDirect("SELECT * FROM [no_such_table]"), 0);
  ASSERT_EQ(Errors().size(), 2u);
  EXPECT_NE(Errors()[1].find("no_such_table"), std::string::npos) << Errors()[1];
  EXPECT_EQ(connection.ColumnCount(), 0);
}

TEST_F(OdbcConnection, APostgresServerServesTheSameCalls) {
  TempFolder folder;
  // Declared after folder, so the server goes away before the folder passed to it.
  PostgresServer server(folder);
  std::string why;
  if (!server.Start(why)) GTEST_SKIP() << why;
  // Drops the first five characters, the length of "ODBC;", so the text from Connect has to start
  // with that prefix.
  std::string connect = server.Connect("pg-pass-42").substr(std::string("ODBC;").size());
  COdbcConnection connection(connect);
  ASSERT_EQ(connection.ExecDirect("CREATE TABLE sheets (id integer, small smallint, ratio float8, part float4, "
                                  "title varchar(40), picture bytea)"),
            0)
      << testing::PrintToString(Errors());
  ASSERT_EQ(connection.ExecDirect("INSERT INTO sheets VALUES (7, 1, 2.25, 0.5, 'North  ', NULL), "
                                  "(8, NULL, NULL, NULL, NULL, NULL)"),
            0);
  // The same connection has already run CREATE and INSERT, which return no rows, so each
  // ExecDirect has to leave it ready for another statement.
  ASSERT_EQ(connection.ExecDirect("SELECT * FROM sheets ORDER BY id"), 0);
  ASSERT_EQ(connection.ColumnCount(), 6);
  std::vector<int> types;
  for (int column = 1; column <= 6; ++column) types.push_back(connection.ColumnCType(column));
  EXPECT_EQ(types[0], ODBC_C_LONG);
  EXPECT_EQ(types[1], ODBC_C_SHORT);
  EXPECT_EQ(types[2], ODBC_C_DOUBLE);
  // float4 is described as a float here, whereas the SQLite driver reports its REAL column as a
  // double.
  EXPECT_EQ(types[3], ODBC_C_FLOAT);
  EXPECT_EQ(types[4], ODBC_C_CHAR);
  EXPECT_EQ(connection.ColumnName(5), "title");
  ASSERT_EQ(connection.Fetch(), 0);
  EXPECT_EQ(connection.GetData(5), "North");
  EXPECT_EQ(connection.GetData(3), "2.25");
  ASSERT_EQ(connection.Fetch(), 0);
  EXPECT_EQ(connection.GetData(1), "8");
  EXPECT_EQ(connection.GetData(5), "");
  EXPECT_EQ(connection.Fetch(), 100);
  EXPECT_LT(connection.ExecDirect("SELECT * FROM missing_table"), 0);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("missing_table"), std::string::npos) << Errors()[0];
  // The password went in with the connect text; it must not come out in a message the user sees.
  EXPECT_EQ(Errors()[0].find("pg-pass-42"), std::string::npos);
}
