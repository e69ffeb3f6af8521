/*
 * Tests the helpers that pick out a database's user tables and those that recognise an ODBC
 * connect text and find its remembered form. The table tests use hand-filled records first, then a
 * real database file. The ODBC test needs an open document, because remembered texts are read from
 * symbols set there through SetLispText.
 */
#include <gtest/gtest.h>

#include "arx/ads.h"
#include "arx/host.h"
#include "dao/tables.h"
#include "dao_test_support.h"

namespace {

// The zeroed resbuf has no successor, so the symbol gets a single string.
void SetLispText(const char* name, const char* value) {
  resbuf text{};
  text.restype = RTSTR;
  text.resval.rstring = const_cast<char*>(value);
  ASSERT_EQ(acedPutSym(name, &text), RTNORM);
}

}  // namespace

// System prefixes match in any case, but only whole: "MSY" is too short to be one. A connect text
// alone marks a table as attached.
TEST(UserTables, AreNeitherTheEnginesNorAttached) {
  struct Case {
    const char* name;
    const char* connect;
    BOOL expected;
  } cases[] = {{"POLES", "", TRUE},
               {"MSysObjects", "", FALSE},
               {"msysx", "", FALSE},
               {"~TMP1", "", FALSE},
               {"~tmpA", "", FALSE},
               {"MSY", "", TRUE},
               {"LINKED", ";DATABASE=x.mdb", FALSE}};
  for (const Case& c : cases) {
    CDaoTableDefInfo info;
    info.m_strName = c.name;
    info.m_strConnect = c.connect;
    EXPECT_EQ(dao::IsUserTable(info), c.expected) << c.name;
  }
}

TEST(UserTables, AreListedUpperCased) {
  TempFolder folder;
  CDaoDatabase db;
  db.Create(folder.File("out.mdb").c_str(), dbLangGeneral, dbVersion40);
  for (const char* name : {"Poles", "MSysExtra"}) {
    CDaoTableDef def(&db);
    def.Create(name);
    def.CreateField("NO", dbLong, 4, dbUpdatableField);
    def.Append();
  }
  // Comparing the whole list also proves that MSysExtra was left out.
  EXPECT_EQ(dao::UserTableNames(db), std::vector<CString>{"POLES"});
  db.Close();
}

TEST(OdbcConnect, OnlyAConnectTextLooksUpItsRememberedText) {
  arx::NewDocument();
  struct Case {
    const char* text;
    BOOL odbc;
  } cases[] = {{"ODBC;DSN=SURVEY", TRUE}, {"odbc;DSN=SURVEY", FALSE}, {"C:\\DATA\\OUT.MDB", FALSE}, {"", FALSE}};
  for (const Case& c : cases) EXPECT_EQ(dao::IsOdbcConnectText(c.text), c.odbc) << c.text;
  EXPECT_FALSE(dao::IsOdbcConnectText(nullptr));

  // The preset text shows that a refused lookup leaves the output untouched.
  CString connect = "unchanged";
  EXPECT_FALSE(dao::LookUpOdbcConnect("C:\\DATA\\OUT.MDB", &connect));
  EXPECT_EQ(connect, "unchanged");
  ASSERT_TRUE(dao::LookUpOdbcConnect("ODBC;DSN=FIELD", &connect));
  EXPECT_EQ(connect, "ODBC;DSN=FIELD") << "nothing remembered: the text itself";

  // A source is remembered under its name without the password.
  SetLispText("@FIELD;UID=jane", "ODBC;DSN=FIELD;UID=jane;DATABASE=field.db");
  // The lookup drops PWD and reads the symbol @FIELD;UID=jane, whose text, with its DATABASE part,
  // replaces the one passed in.
  ASSERT_TRUE(dao::LookUpOdbcConnect("ODBC;DSN=FIELD;UID=jane;PWD=secret;", &connect));
  EXPECT_EQ(connect, "ODBC;DSN=FIELD;UID=jane;DATABASE=field.db");
  arx::CloseAllDocuments();
}
