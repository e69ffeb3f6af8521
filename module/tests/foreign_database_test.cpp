// Every operation that opens a database, on files that the sqlite3 tool made:
// no signature table, plain SQLite types, texts compared with their case.
#include <sqlite3.h>

#include <filesystem>
#include <vector>

#include "core/db/dbcheck.h"
#include "dao/dao.h"
#include "db_fixture.h"
#include "grid/gridinput.h"
#include "module_fixture.h"
#include "mfc/userinput.h"
#include "prompting/smart_prompting.h"
#include "sqlite_tool.h"

namespace {

// The feature's rows name it in three cases, as a hand-made file may.
const char* const FOREIGN_TEMPLATE =
    "CREATE TABLE KGIS_SMART_PROMPTING (NO_GIS INTEGER PRIMARY KEY, GIS_NAME TEXT, FIELD_NAME TEXT,"
    " FIELD_PROMPT TEXT, DEFAULT_VALUE TEXT, LIST_VALUES TEXT);"
    "CREATE TABLE KGIS_CAT (INDEX_CAT_GIS INTEGER, CAT_GIS_NAME TEXT, GIS_NAME TEXT);"
    "INSERT INTO KGIS_SMART_PROMPTING (GIS_NAME, FIELD_NAME, FIELD_PROMPT) VALUES"
    " ('TREE', 'NAME', 'Name'), ('Tree', '.AGE', 'Age'), ('tree', '..HEIGHT', 'Height'), ('Shrub', 'NAME', 'Name');";

// The template's .AGE and ..HEIGHT stand for the columns AGE and HEIGHT here; the leading dots are
// not part of a column name. The height has ten digits, so any rounding on the way through the
// dialog would show.
const char* const FOREIGN_OUTPUT =
    "CREATE TABLE TREE (PT_ID TEXT, GIS_KEY TEXT, NAME TEXT, AGE INTEGER, HEIGHT REAL);"
    "INSERT INTO TREE VALUES ('17', 'TREE', 'PINE', 30, 1234567.891);";

// Runs the module's own commands, not replacements, on a template and an output that the sqlite3
// tool wrote. Each test gets new files and may point outputPath_ elsewhere before it calls Prompt.
class ForeignDatabases : public PromptingOperationFixture {
 protected:
  void SetUp() override {
    PromptingOperationFixture::SetUp();
    // Has to follow the base SetUp, which prepares the fixture that this builds on; it fills the
    // command table with the linked implementations.
    GisCommands() = LinkedGisCommands();
    templatePath_ = PathOf("template.sqlite");
    outputPath_ = PathOf("output.db");
    RunSqliteTool(templatePath_, FOREIGN_TEMPLATE);
    RunSqliteTool(outputPath_, FOREIGN_OUTPUT);
    allocationsBefore_ = arx::LiveAllocationCount();
  }

  std::string Prompt(const char* key) { return PromptingOperationFixture::Prompt(key, "TREE", 0); }

  // The rows of the output's TREE table as "PT_ID|GIS_KEY|NAME|AGE|HEIGHT",
  // read with the sqlite3 library itself.
  std::vector<std::string> Trees() {
    // Three fixed decimals make the REAL column comparable as text, and the rowid order puts an
    // appended record last.
    return Rows(outputPath_, "SELECT PT_ID, GIS_KEY, NAME, AGE, printf('%.3f', HEIGHT) FROM TREE ORDER BY rowid");
  }

  // The rows of a query, their columns joined by "|".
  static std::vector<std::string> Rows(const std::string& path, const char* sql) {
    // Errors are not reported: if the file cannot be opened or the query prepared, stmt stays null
    // and the result is an empty vector, which the comparison in the test then rejects. Finalizing
    // a null statement does nothing.
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
    std::vector<std::string> rows;
    while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        // SQLite owns this text and may discard it at the next step, so it is copied into the row
        // at once. A null column becomes the word NULL, which keeps it distinct from an empty
        // text.
        const unsigned char* text = sqlite3_column_text(stmt, i);
        row += std::string(i ? "|" : "") + (text ? reinterpret_cast<const char*>(text) : "NULL");
      }
      rows.push_back(row);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(raw);
    return rows;
  }
};

}  // namespace

// The record that the other program wrote is found by its text key and keeps
// every value that the user did not change.
TEST_F(ForeignDatabases, OperationOneEditsTheRecordThatAnotherProgramWrote) {
  // The input helpers return an empty text on success and a description otherwise. Only the name
  // in row 2, column 1 is typed, so AGE and HEIGHT must be written back unchanged.
  driver_.action = [](CDialog& dialog) {
    EXPECT_EQ(gridinput::TypeCellText(dialog, IDC_PROMPT_GRID, 2, 1, "OAK"), "");
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");
  };
  EXPECT_EQ(Prompt("17"), "1");
  EXPECT_EQ(driver_.ErrorText(), "");
  EXPECT_EQ(arx::Transcript(), "");
  EXPECT_EQ(Trees(), std::vector<std::string>{"17|TREE|OAK|30|1234567.891"});
  EXPECT_EQ(driver_.ErrorText(), "");

  // Number 18 does not exist yet, so this pass adds a record. Column 3 is HEIGHT; AGE is left
  // alone and must be stored as NULL, not as 0 or an empty text.
  driver_.action = [](CDialog& dialog) {
    EXPECT_EQ(gridinput::TypeCellText(dialog, IDC_PROMPT_GRID, 2, 1, "ASH"), "");
    EXPECT_EQ(gridinput::TypeCellText(dialog, IDC_PROMPT_GRID, 2, 3, "0.125"), "");
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");
  };
  EXPECT_EQ(Prompt("18"), "1");
  EXPECT_EQ(Trees(), (std::vector<std::string>{"17|TREE|OAK|30|1234567.891", "18|TREE|ASH|NULL|0.125"}));
  EXPECT_EQ(Rows(outputPath_, "SELECT name FROM sqlite_master"), std::vector<std::string>{"TREE"})
      << "no schema change, no metadata";
  EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_);
}

TEST_F(ForeignDatabases, OperationOneCreatesAMissingOutputAtThePathGiven) {
  // Cancelling gives "0", but the output is created before the dialog ends, so the file must exist
  // all the same.
  driver_.action = [](CDialog& dialog) { userinput::Click(dialog, IDCANCEL); };
  for (const char* name : {"OUT.MDB", "x.dat", "noext"}) {
    outputPath_ = PathOf(name);
    EXPECT_EQ(Prompt("1"), "0") << name;
    EXPECT_EQ(DatabaseVersionOf(outputPath_), "3.0") << name;
    EXPECT_EQ(Prompt("1"), "0") << name << ": the second call finds the file";
  }
  EXPECT_EQ(arx::Transcript(), "");
  // The name is used as given: no extension is added or replaced, and OUT.MDB keeps its capitals.
  EXPECT_FALSE(std::filesystem::exists(PathOf("OUT.mdb")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("x.mdb")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("noext.mdb")));

  std::filesystem::create_directories(PathOf("folder"));
  // The trailing separator makes the path name a folder. Nothing may be created inside it, and the
  // transcript carries both the reason and the general write error.
  outputPath_ = PathOf("folder") + "/";
  EXPECT_EQ(Prompt("1"), "0");
  EXPECT_EQ(arx::Transcript(),
            "\n" + outputPath_ + " names a folder, not a database file.\nError: unable to write file " + outputPath_);
  EXPECT_TRUE(std::filesystem::is_empty(PathOf("folder")));
}

// A connect text that is not ODBC by its case is taken as a path; the
// message that it cannot be written still keeps its password out.
TEST_F(ForeignDatabases, AFailedCreationNeverShowsAPassword) {
  outputPath_ = "odbc;DSN=SURVEY;UID=jane;PWD=secret";
  Prompt("1");
  EXPECT_EQ(arx::Transcript().find("secret"), std::string::npos) << arx::Transcript();
  EXPECT_NE(arx::Transcript().find("unable to write file"), std::string::npos);
}

TEST_F(ForeignDatabases, OperationTwentyOneAndTheTemplateCheckReadTheForeignTemplate) {
  // A valid database without the prompting table. Operation 21 answers -2 for it, which differs
  // from the 0 for a feature that the template does not list.
  std::string plain = PathOf("plain.db");
  RunSqliteTool(plain, "CREATE TABLE OTHER (X TEXT);");
  struct Case {
    resbuf* arguments;
    const char* result;
  } cases[] = {
      {acutBuildList(RTSHORT, 21, RTSTR, templatePath_.c_str(), RTSTR, "tree", 0), "1"},
      {acutBuildList(RTSHORT, 21, RTSTR, templatePath_.c_str(), RTSTR, "SHRUB", 0), "1"},
      {acutBuildList(RTSHORT, 21, RTSTR, templatePath_.c_str(), RTSTR, "POLE", 0), "0"},
      {acutBuildList(RTSHORT, 21, RTSTR, plain.c_str(), RTSTR, "TREE", 0), "-2"},
  };
  // Feature names match whatever their case: "tree" finds TREE, and "SHRUB" finds the row spelled
  // Shrub.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Call(cases[i].arguments), cases[i].result) << "case " << i;
  EXPECT_TRUE(IsTemplateMdb(templatePath_.c_str()));
  EXPECT_FALSE(IsTemplateMdb(plain.c_str()));
  EXPECT_TRUE(driver_.MessageBoxes().empty());
}

TEST_F(ForeignDatabases, OperationNineteenAppendsToAForeignTable) {
  // After the table name come pairs of column and value, all passed as text; "tree" and "pt_id"
  // match in spite of their case. Columns not named, here GIS_KEY and NAME, stay NULL.
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 19, RTSTR, outputPath_.c_str(), RTSHORT, 1, RTSTR, "tree", RTSTR, "pt_id",
                               RTSTR, "20", RTSTR, "HEIGHT", RTSTR, "7654321.123", RTSTR, "AGE", RTSTR, "4", 0)),
            "1");
  EXPECT_EQ(Trees(), (std::vector<std::string>{"17|TREE|PINE|30|1234567.891", "20|NULL|NULL|4|7654321.123"}));
  EXPECT_TRUE(driver_.MessageBoxes().empty());
}
