// The template rows behind the category and feature commands.
#include "editor_fixture.h"
#include "template/template_store.h"

class TemplateCommandsStoreTest : public EditorFixture {
 protected:
  // Opens the template for one piece of work and closes it again, so the checks that follow read
  // the file with no connection of this helper left open. A DAO error in the work becomes a test
  // failure and the closing line is still reached.
  template <class Work>
  void OnTemplate(Work work) {
    CDaoDatabase db;
    // The two FALSE arguments ask for shared access and for writing.
    db.Open(templatePath_.c_str(), FALSE, FALSE, "");
    try {
      work(db);
    } catch (CDaoException* e) {
      ADD_FAILURE() << e->m_pErrorInfo->m_strDescription.str();
      // DAO exceptions are thrown as pointers, and whoever catches one frees it with Delete.
      e->Delete();
    }
    db.Close();
  }

  // A feature has one row for each of its fields, so DISTINCT reduces them to one name for each
  // feature.
  std::vector<std::string> PromptNames() {
    return Rows(templatePath_, "SELECT DISTINCT [GIS_NAME] FROM [KGIS_SMART_PROMPTING] ORDER BY [GIS_NAME]");
  }
};

// Templates made by the sqlite3 tool.
TEST_F(TemplateCommandsStoreTest, TheLayoutCheckComparesTheFirstFieldsByPosition) {
  // The closing bracket is left off so that a case can either end the table here or add a seventh
  // field first.
  const std::string prompts =
      "CREATE TABLE KGIS_SMART_PROMPTING (NO_GIS INTEGER PRIMARY KEY, GIS_NAME TEXT, FIELD_NAME TEXT, "
      "FIELD_PROMPT TEXT, DEFAULT_VALUE TEXT, LIST_VALUES TEXT";
  const std::string categories = "CREATE TABLE KGIS_CAT (INDEX_CAT_GIS INTEGER, CAT_GIS_NAME TEXT, GIS_NAME TEXT);";
  struct Case {
    const char* what;
    std::string sql;
    bool passes;
  };
  // Together the cases fix the rule: table names match in any case, field names must match in case
  // and position, fields after the expected ones are ignored, and both tables must exist.
  const std::vector<Case> cases = {
      {"the template layout", prompts + ");" + categories, true},
      {"a seventh field after LIST_VALUES", prompts + ", EXTRA TEXT);" + categories, true},
      {"the category table in lower case",
       prompts + "); CREATE TABLE kgis_cat (INDEX_CAT_GIS INTEGER, CAT_GIS_NAME TEXT, GIS_NAME TEXT);", true},
      {"the prompt fields in another order",
       "CREATE TABLE KGIS_SMART_PROMPTING (NO_GIS INTEGER, FIELD_NAME TEXT, GIS_NAME TEXT, FIELD_PROMPT TEXT, "
       "DEFAULT_VALUE TEXT, LIST_VALUES TEXT);" +
           categories,
       false},
      {"a field name in another case",
       prompts + "); CREATE TABLE KGIS_CAT (INDEX_CAT_GIS INTEGER, Cat_Gis_Name TEXT, GIS_NAME TEXT);", false},
      {"no category table", prompts + ");", false},
  };
  for (const Case& c : cases) {
    // Each case starts from no file, so its CREATE statements cannot collide with the tables of
    // the case before.
    std::filesystem::remove(templatePath_);
    ASSERT_EQ(Sqlite(c.sql), 0) << c.what;
    // Starts at the opposite of the expected value, so a check that fails before giving an answer
    // cannot pass by luck.
    bool passes = !c.passes;
    OnTemplate([&](CDaoDatabase& db) { passes = HasTemplateLayout(db); });
    EXPECT_EQ(passes, c.passes) << c.what;
  }
}

// A feature filed in two categories goes from both; each is numbered again
// and the one it leaves empty keeps a NO_GIS row.
TEST_F(TemplateCommandsStoreTest, DeletingAFeatureClearsEveryCategoryAndItsLinks) {
  MakeSampleTemplate();
  // Files TREE a second time, as the only feature of SHRUBS, so one deletion meets both a category
  // that keeps a feature and one that is left empty.
  AddCategoryRow("SHRUBS", "TREE", 1);
  ASSERT_EQ(Sqlite("CREATE TABLE KGIS_LINKS (GIS_NAME TEXT, TABLE_NAME TEXT);"
                   "INSERT INTO KGIS_LINKS VALUES ('TREE', 'T1'), ('OAK', 'T2')"),
            0);
  std::vector<CString> categories;
  OnTemplate([&](CDaoDatabase& db) { categories = DeleteFeatureRows(db, "TREE"); });
  EXPECT_EQ(categories, (std::vector<CString>{"TREES", "SHRUBS"}));
  // OAK moves from index 2 to 1 in TREES because TREE stood before it. SHRUBS has lost its only
  // feature and keeps its place through a NO_GIS row.
  EXPECT_EQ(CategoryRows(), (std::vector<std::string>{"1|WATER|NO_GIS", "1|TREES|OAK", "1|SHRUBS|NO_GIS"}));
  EXPECT_EQ(PromptNames(), (std::vector<std::string>{"OAK"}));
  EXPECT_EQ(Rows(templatePath_, "SELECT GIS_NAME FROM KGIS_LINKS"), (std::vector<std::string>{"OAK"}));
}

TEST_F(TemplateCommandsStoreTest, AFailingDeleteIsRolledBackWhole) {
  MakeSampleTemplate();
  // The last delete fails.
  ASSERT_EQ(Sqlite("CREATE TABLE KGIS_LINKS (GIS_NAME TEXT); INSERT INTO KGIS_LINKS VALUES ('TREE');"
                   "CREATE TRIGGER KEEP BEFORE DELETE ON KGIS_LINKS BEGIN SELECT RAISE(ABORT, 'kept'); END"),
            0);
  // The trigger lets the deletion get as far as the links and then aborts it, so the category and
  // prompt rows must come back from changes already made. This copy is what they are compared
  // with.
  const std::vector<std::string> before = CategoryRows();
  bool failed = false;
  // The inner helper catches the expected error and reports it as a value; OnTemplate would record
  // it as a failure.
  OnTemplate([&](CDaoDatabase& db) { failed = FailsWithDaoError([&] { DeleteFeatureRows(db, "TREE"); }); });
  EXPECT_TRUE(failed);
  EXPECT_EQ(CategoryRows(), before);
  EXPECT_EQ(PromptNames(), (std::vector<std::string>{"OAK", "TREE"}));
}

TEST_F(TemplateCommandsStoreTest, DeletingACategoryKeepsTheFeaturesAnotherCategoryFiles) {
  MakeSampleTemplate();
  // OAK now stands in TREES and SHRUBS, while TREE stands in TREES alone. Deleting TREES must
  // therefore remove the prompts of TREE and leave those of OAK.
  AddCategoryRow("SHRUBS", "OAK", 1);
  OnTemplate([&](CDaoDatabase& db) { DeleteCategoryRows(db, "TREES"); });
  EXPECT_EQ(CategoryRows(), (std::vector<std::string>{"1|WATER|NO_GIS", "1|SHRUBS|OAK"}));
  EXPECT_EQ(PromptNames(), (std::vector<std::string>{"OAK"}));
}

// Names are values: quotes and brackets neither break nor widen a query.
TEST_F(TemplateCommandsStoreTest, RenamesAndCopiesTakeNamesAsData) {
  MakeSampleTemplate();
  ASSERT_EQ(Sqlite("CREATE TABLE KGIS_LINKS (GIS_NAME TEXT); INSERT INTO KGIS_LINKS VALUES ('TREE')"), 0);
  // Holds a single quote, square brackets and double quotes, each of which has a meaning in SQL if
  // it is pasted into the text of a query.
  const CString odd = "O'NEIL [X] \"Q\"";
  // The order matters: the copy reads the feature under its new name, so the rename has to come
  // first.
  OnTemplate([&](CDaoDatabase& db) {
    RenameFeatureRows(db, "TREE", odd);
    RenameCategoryRows(db, "TREES", odd);
    CopyFeatureRows(db, odd, "COPY", "WATER");
  });
  // WATER's NO_GIS row keeps index 1, so the copy is filed there as 2.
  EXPECT_EQ(CategoryRows(), (std::vector<std::string>{"1|" + odd.str() + "|" + odd.str(), "1|WATER|NO_GIS",
                                                      "2|" + odd.str() + "|OAK", "2|WATER|COPY"}));
  // The link follows the rename, and copying the feature adds no link of its own.
  EXPECT_EQ(Rows(templatePath_, "SELECT GIS_NAME FROM KGIS_LINKS"), (std::vector<std::string>{odd.str()}));
  EXPECT_EQ(FeatureRows("COPY"),
            (std::vector<std::string>{"~..DEPTH|Depth|<null>|<null>", "KIND|Kind of tree|PINE|OAK,PINE,ELM"}));
}

TEST_F(TemplateCommandsStoreTest, ACopyComesAfterTheLargestIndexAndKeepsNulls) {
  struct Case {
    const char* category;
    long expectedIndex;
  };
  // TREES has the indexes 1 and 4, so the copy gets 5; counting its two rows would give 3. EMPTY
  // has no rows at all and starts at 1.
  for (const Case& c : {Case{"TREES", 5}, Case{"EMPTY", 1}}) {
    // Both rounds build the same starting rows, so PALM from the first round is not there in the
    // second.
    Execute(templatePath_, "DELETE FROM [KGIS_CAT]");
    Execute(templatePath_, "DELETE FROM [KGIS_SMART_PROMPTING]");
    AddCategoryRow("TREES", "TREE", 1);
    AddCategoryRow("TREES", "OAK", 4);
    // Names only three columns, so the default and the list of values are null. AddField then adds
    // a second field that has both.
    Execute(templatePath_,
            "INSERT INTO [KGIS_SMART_PROMPTING] ([GIS_NAME], [FIELD_NAME], [FIELD_PROMPT]) VALUES ('TREE', 'A', 'a')");
    AddField("TREE", "KIND", "Kind", "PINE", "OAK,PINE");
    OnTemplate([&](CDaoDatabase& db) { CopyFeatureRows(db, "TREE", "PALM", c.category); });
    EXPECT_EQ(Rows(templatePath_, ("SELECT [INDEX_CAT_GIS] FROM [KGIS_CAT] WHERE [GIS_NAME] = 'PALM' AND "
                                   "[CAT_GIS_NAME] = '" +
                                   std::string(c.category) + "'")
                                      .c_str()),
              (std::vector<std::string>{std::to_string(c.expectedIndex)}))
        << c.category;
    // The copy must keep null as null, shown as <null>, and not turn it into an empty text; the
    // second field shows that real values are carried over too.
    EXPECT_EQ(FeatureRows("PALM"), (std::vector<std::string>{"A|a|<null>|<null>", "KIND|Kind|PINE|OAK,PINE"}));
  }
}
