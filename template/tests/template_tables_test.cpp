/*
 * Opens templates whose tables were built or altered outside the editor and checks which of them
 * it accepts. Each test makes a database, points the template setting at it, and lets
 * OpenAndReadTree open the window, read the tree and leave. An additional column does no harm, a
 * missing prompting column leaves the tree empty without a message, and a missing category table
 * is created. The setting must be written before the window opens, because that is where it finds
 * its template.
 */
#include <cstdlib>

#include "editor_fixture.h"

// Templates whose tables another program made: the sqlite3 tool.
class TemplateTablesTest : public EditorFixture {
 protected:
  // A template at its own path, made by the sqlite3 tool from `sql`, named by setting 1.
  void MakeWithTool(const std::string& sql) {
    path_ = PathOf("tool.mdb");
    // The shell gets the SQL in double quotes, so the statements may use single quotes only. A
    // failed ASSERT returns from this helper but does not stop the test that called it.
    ASSERT_EQ(std::system(("/usr/bin/sqlite3 '" + path_ + "' \"" + sql + "\"").c_str()), 0);
    WriteModuleSetting(path_.c_str(), SETTING_TEMPLATE_MDB);
  }

  std::vector<std::string> OpenAndReadTree() {
    std::vector<std::string> tree;
    RunEditor([&](TestEditor& editor) {
      tree = TreeLines(editor);
      // The first node is a category and the second its first feature, so loading needs at least
      // two. The fields must then reach the grid under the bare name DEPTH, also when stored as
      // "..DEPTH".
      if (!tree.empty() && tree.size() > 1) {
        Load(editor, tree[1].c_str());
        EXPECT_EQ(GridGetText(editor.Grid(), CTemplateDatabaseDlg::COL_NAME, 1), "DEPTH");
      }
      EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
    });
    EXPECT_EQ(editor_.ErrorText(), "");
    return tree;
  }

  std::string path_;
};

namespace {

const std::string PROMPTS_WITH_EXTRA =
    "CREATE TABLE KGIS_SMART_PROMPTING (NO_GIS INTEGER PRIMARY KEY AUTOINCREMENT, GIS_NAME TEXT(255), "
    "FIELD_NAME TEXT(255), FIELD_PROMPT TEXT(255), DEFAULT_VALUE TEXT(255), LIST_VALUES TEXT(255), NOTE TEXT);"
    "INSERT INTO KGIS_SMART_PROMPTING (GIS_NAME, FIELD_NAME, FIELD_PROMPT) VALUES ('TREE', '..DEPTH', 'Depth');";
const std::string CATEGORIES =
    "CREATE TABLE KGIS_CAT (INDEX_CAT_GIS INTEGER, CAT_GIS_NAME TEXT(255), GIS_NAME TEXT(255));"
    "INSERT INTO KGIS_CAT VALUES (1, 'TREES', 'TREE');";

}  // namespace

TEST_F(TemplateTablesTest, AnExtraColumnStillPasses) {
  MakeWithTool(PROMPTS_WITH_EXTRA + CATEGORIES);
  EXPECT_EQ(OpenAndReadTree(), (std::vector<std::string>{"TREES", "TREES/TREE"}));
  EXPECT_TRUE(MessageTexts().empty());
}

// LIST_VALUES is the column left out; the category rows are complete, so the empty tree comes from
// the prompting table alone.
TEST_F(TemplateTablesTest, AMissingColumnLeavesTheTreeEmptyWithoutAMessage) {
  MakeWithTool(
      "CREATE TABLE KGIS_SMART_PROMPTING (NO_GIS INTEGER PRIMARY KEY AUTOINCREMENT, GIS_NAME TEXT(255), "
      "FIELD_NAME TEXT(255), FIELD_PROMPT TEXT(255), DEFAULT_VALUE TEXT(255));" +
      CATEGORIES);
  EXPECT_EQ(OpenAndReadTree(), std::vector<std::string>{});
  EXPECT_TRUE(MessageTexts().empty());
}

// A feature shows in the tree only through a category row.
TEST_F(TemplateTablesTest, AMissingCategoryTableIsCreatedAndTheTreeStaysEmpty) {
  MakeWithTool(PROMPTS_WITH_EXTRA);
  EXPECT_EQ(OpenAndReadTree(), std::vector<std::string>{});
  // The table was created on opening, with its three columns in this order.
  EXPECT_EQ(Columns(path_, "KGIS_CAT"), (std::vector<std::string>{"INDEX_CAT_GIS", "CAT_GIS_NAME", "GIS_NAME"}));
  // Opened again, both tables pass.
  Execute(path_, "INSERT INTO [KGIS_CAT] ([INDEX_CAT_GIS], [CAT_GIS_NAME], [GIS_NAME]) VALUES (1, 'TREES', 'TREE')");
  // The window opens a second time and needs a driver without the first run's record.
  editor_ = PromptingDriver();
  EXPECT_EQ(OpenAndReadTree(), (std::vector<std::string>{"TREES", "TREES/TREE"}));
}

// The module's own template, its tables then changed by the sqlite3 tool.
TEST_F(TemplateTablesTest, TheCheckOfATemplateWhoseTablesAnotherProgramChanged) {
  struct Case {
    const char* sql;
    std::vector<std::string> tree;
  };
  const std::vector<Case> cases = {
      {"ALTER TABLE KGIS_SMART_PROMPTING ADD COLUMN NOTE TEXT;", {"TREES", "TREES/TREE"}},
      {"ALTER TABLE KGIS_SMART_PROMPTING DROP COLUMN LIST_VALUES;", {}},
  };
  for (const Case& c : cases) {
    // The file is built anew for each case, since an altered table would otherwise carry over into
    // the next.
    std::filesystem::remove(templatePath_);
    ASSERT_TRUE(dialog_test::MakeDatabase(templatePath_, true));
    AddField("TREE", "DEPTH", "Depth");
    AddCategoryRow("TREES", "TREE", 1);
    ASSERT_EQ(Sqlite(c.sql), 0) << c.sql;
    editor_ = PromptingDriver();
    EXPECT_EQ(OpenAndReadTree(), c.tree) << c.sql;
    EXPECT_TRUE(MessageTexts().empty()) << c.sql;
  }
}

TEST_F(TemplateTablesTest, AMissingCategoryTableIsMadeAndAFeatureWithoutOneStaysOutOfTheTree) {
  path_ = PathOf("prompts_only.mdb");
  // Has the required columns but a plain number for NO_GIS, with no key or automatic numbering,
  // and must pass all the same.
  MakeTable(path_, "KGIS_SMART_PROMPTING",
            {{"NO_GIS", dbLong},
             {"GIS_NAME", dbText},
             {"FIELD_NAME", dbText},
             {"FIELD_PROMPT", dbText},
             {"DEFAULT_VALUE", dbText},
             {"LIST_VALUES", dbText}});
  Execute(path_,
          "INSERT INTO [KGIS_SMART_PROMPTING] ([NO_GIS], [GIS_NAME], [FIELD_NAME], [FIELD_PROMPT]) "
          "VALUES (1, 'TREE', 'DEPTH', 'Depth')");
  WriteModuleSetting(path_.c_str(), SETTING_TEMPLATE_MDB);
  EXPECT_EQ(OpenAndReadTree(), std::vector<std::string>{});
  EXPECT_EQ(Columns(path_, "KGIS_CAT"), (std::vector<std::string>{"INDEX_CAT_GIS", "CAT_GIS_NAME", "GIS_NAME"}));
  EXPECT_TRUE(MessageTexts().empty());
}
