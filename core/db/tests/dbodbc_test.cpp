/*
 * Checks the ODBC look-up, owner and table-name helpers and the feature-name check against small
 * sets of expected answers. Tests that need a live source use a fixture that describes an SQLite
 * file to the ODBC driver manager as data source SURVEY. They open a CDaoDatabase on it, call
 * RememberOdbcConnection and then look at the Lisp variables through which that call and the name
 * helpers work together: "@" plus the source holds the connect text, "~" plus the source the
 * owner. The other tests pass plain strings and need no database.
 */
#include "core/db/dbodbc.h"

#include "core/db/dbfeature_name.h"
#include "core/lisp.h"
#include "db_fixture.h"

namespace {

class OdbcNames : public DbFixture {
 protected:
  // PathOf and folder_ come from the base fixture, so its SetUp has to run before the ini files
  // are written.
  void SetUp() override {
    DbFixture::SetUp();
    path_ = PathOf("survey.db");
    WriteFile(PathOf("odbcinst.ini"), "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n");
    WriteFile(PathOf("odbc.ini"), "[SURVEY]\nDriver=SQLite3\nDatabase=" + path_ + "\n");
    ::setenv("ODBCSYSINI", folder_.c_str(), 1);
    ::setenv("ODBCINI", PathOf("odbc.ini").c_str(), 1);
  }
  // The environment belongs to the whole process; without this, later tests would look for their
  // data sources in this test's folder.
  void TearDown() override {
    ::unsetenv("ODBCSYSINI");
    ::unsetenv("ODBCINI");
    DbFixture::TearDown();
  }
  static std::string Lisp(const char* name) {
    CString value;
    GetLispVariable(value, name);
    return value.str();
  }
  std::string path_;
};

TEST_F(OdbcNames, TheCompleteConnectStringAndOwnerAreRememberedWithoutThePassword) {
  CString connect = "unchanged";
  // A path to a database file is no ODBC text: the look-up fails and leaves the caller's string
  // untouched.
  EXPECT_FALSE(LookUpOdbcConnect("C:\\DATA\\OUT.MDB", &connect));
  EXPECT_EQ(connect, "unchanged");
  ASSERT_TRUE(LookUpOdbcConnect("ODBC;DSN=SURVEY", &connect));
  EXPECT_EQ(connect, "ODBC;DSN=SURVEY");

  // The source is remembered under the text it was opened with, which the
  // next look-up of that text finds; no variable name carries the password.
  const char* given = "ODBC;DSN=SURVEY;UID=jane;PWD=pa55word";
  CDaoDatabase db;
  db.Open("", FALSE, FALSE, given);
  RememberOdbcConnection(&db);
  EXPECT_EQ(Lisp("~SURVEY;UID=jane"), "") << "this source lists its tables without an owner";
  std::string remembered = Lisp("@SURVEY;UID=jane");
  EXPECT_NE(remembered.find("UID=jane"), std::string::npos) << remembered;
  EXPECT_EQ(remembered.find("pa55word"), std::string::npos) << remembered;
  // The text given here still holds PWD, yet it finds the variable whose name lacks it, and the
  // answer is the remembered text, not the given one.
  ASSERT_TRUE(LookUpOdbcConnect(given, &connect));
  EXPECT_EQ(connect.str(), remembered);

  EXPECT_EQ(QualifyOdbcTableName("POLES", &db), "POLES");
  // With an owner remembered, names are qualified and filtered by it.
  SetLispString("~SURVEY;UID=jane", "JANE");
  EXPECT_EQ(QualifyOdbcTableName("POLES", &db), "JANE.POLES");
  CDaoTableDefInfo info;
  // Owner JANE keeps only "JANE.POLES"; another owner's table and a name without an owner are both
  // refused.
  for (auto [name, expected] :
       {std::pair{"JANE.POLES", TRUE}, std::pair{"dbo.poles", FALSE}, std::pair{"POLES", FALSE}}) {
    CString table = name;
    EXPECT_EQ(IsUserTableOfOwner(table, info, &db), expected) << name;
  }
  db.Close();
}

// This reads the connect text alone. A remembered source can still have an empty owner for the
// same user, as the first test shows.
TEST(OdbcOwner, TheOwnerIsTheUpperCasedUserId) {
  struct Case {
    const char* connect;
    const char* owner;
  } cases[] = {{"ODBC;DSN=SURVEY;UID=jane;", "JANE"}, {"ODBC;DSN=SURVEY;UID=jane", "JANE"}, {"ODBC;DSN=SURVEY", ""}};
  for (const Case& c : cases) EXPECT_EQ(OwnerOfConnect(c.connect), c.owner) << c.connect;
}

TEST_F(OdbcNames, WithoutAnOwnerNoTableIsFilteredOrQualified) {
  CDaoDatabase db;
  db.Open("", FALSE, FALSE, "ODBC;DSN=SURVEY");
  RememberOdbcConnection(&db);
  EXPECT_EQ(Lisp("~SURVEY"), "");
  EXPECT_EQ(QualifyOdbcTableName("POLES", &db), "POLES");
  CDaoTableDefInfo info;
  // A leading "~" or "MSys" rules a table out, and so does a connect text of its own, as for
  // LINKED. The prefix counts at the start of the whole name only, so "sys.msysdata" passes.
  struct Case {
    const char* name;
    const char* connect;
    BOOL expected;
  } cases[] = {{"JANE.POLES", "", TRUE}, {"DBO.POLES", "", TRUE},    {"MSysObjects", "", FALSE},
               {"~TMP1", "", FALSE},     {"sys.msysdata", "", TRUE}, {"LINKED", ";DATABASE=a.mdb", FALSE}};
  for (const Case& c : cases) {
    CString name = c.name;
    info.m_strConnect = c.connect;
    EXPECT_EQ(IsUserTableOfOwner(name, info, &db), c.expected) << c.name;
    CString upper = c.name;
    upper.MakeUpper();
    EXPECT_EQ(name, upper) << "the caller's name is upper-cased";
  }
  db.Close();
  CDaoDatabase closed;
  EXPECT_EQ(QualifyOdbcTableName("POLES", &closed), "POLES") << "a database that cannot tell its name has no owner";
}

TEST(TableNames, SameTableNameIgnoresTheOwnerOfTheDefinition) {
  // The comparison is case-sensitive and one-sided: an owner is ignored in the definition, but a
  // table given as "JANE.POLES" does not match the definition "POLES".
  struct Case {
    const char* definition;
    const char* table;
    BOOL expected;
  } cases[] = {{"JANE.POLES", "POLES", TRUE}, {"POLES", "POLES", TRUE},     {"JANE.POLES", "JANE.POLES", TRUE},
               {"POLES", "poles", FALSE},     {"A.B.POLES", "POLES", TRUE}, {"POLES", "JANE.POLES", FALSE}};
  for (const Case& c : cases) EXPECT_EQ(IsSameTableName(c.definition, c.table), c.expected) << c.definition;
}

TEST(FeatureName, ClassifiesAndNamesTheFault) {
  // The check yields 0 for an empty or blank text, 1 for a usable name and -1 for a bad character.
  // A dot has its own message, and a tab does not count as a blank.
  struct Case {
    const char* text;
    int check;
    const char* message;
  } cases[] = {
      {"", 0, "Feature name cannot be an empty string!"},
      {"   ", 0, "Feature name cannot be an empty string!"},
      {" POLE_1 ", 1, ""},
      {"pole", 1, ""},
      {"POLE (A):1-$", 1, ""},
      {"POLE.1", -1, "Invalid character \".\" in feature name!"},
      {".POLE", -1, "Invalid character \".\" in feature name!"},
      {"POLE#1", -1, "Invalid characters in feature name!\n\nValid characters:\nA-Z\n0-9\n_"},
      {"POLE/1", -1, "Invalid characters in feature name!\n\nValid characters:\nA-Z\n0-9\n_"},
      {"PO\tLE", -1, "Invalid characters in feature name!\n\nValid characters:\nA-Z\n0-9\n_"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckFeatureName(c.text), c.check) << c.text;
    EXPECT_EQ(FeatureNameErrorMessage(c.text), c.message) << c.text;
  }
  EXPECT_EQ(CheckFeatureName(CString(std::string(5000, 'A'))), 1);
}

}  // namespace
