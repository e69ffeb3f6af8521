/*
 * Tests the creation of databases and the checks on them with real files in the fixture's
 * temporary folder. Inputs are mostly set in SmartPromptArgs, as the functions without parameters
 * read them from there. The results are then looked for in three places: the files left in the
 * folder, the recorded error boxes and the command line transcript. Several tests run a table of
 * cases, each naming its input and the expected answer.
 */
#include "core/db/dbcheck.h"

#include <filesystem>

#include "db_fixture.h"

namespace {

class DbCheck : public DbFixture {};

// The file is made at the path given, so that the caller finds it there.
TEST_F(DbCheck, CreateMdbFileTakesTheFormatDigitAndKeepsThePathAsGiven) {
  // The dot in the folder's name must not be taken for a file extension. The folder also serves as
  // the path that is refused because it names a folder.
  std::filesystem::create_directories(PathOf("my.data"));
  struct Case {
    std::string outputDatabase;
    std::string created;  // "" when nothing may be created
    std::string version;
  } cases[] = {
      {"0" + PathOf("plain"), PathOf("plain"), "3.0"},
      {"1" + PathOf("UPPER.MDB"), PathOf("UPPER.MDB"), "4.0"},
      {"0" + PathOf("other.dat"), PathOf("other.dat"), "3.0"},
      {"0" + PathOf("my.data/inside"), PathOf("my.data/inside"), "3.0"},
      {"0" + PathOf("two.dots.mdb"), PathOf("two.dots.mdb"), "3.0"},
      {"2" + PathOf("wrong-digit"), "", ""},
      {"0noslash.mdb", "", ""},
      {"0" + PathOf("missing-folder/x.mdb"), "", ""},
      {"0" + PathOf("my.data"), "", ""},
      {"0" + PathOf("my.data/"), "", ""},
  };
  for (const Case& c : cases) {
    SetText(SmartPromptArgs.outputDatabase, c.outputDatabase);
    // Counting the entries shows that a refused path leaves nothing behind, not even the probe
    // file.
    auto before = std::distance(std::filesystem::directory_iterator(folder_), {});
    EXPECT_EQ(CreateMdbFile(), c.created.empty() ? FALSE : TRUE) << c.outputDatabase;
    if (c.created.empty()) {
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), before) << c.outputDatabase;
    } else {
      // Opening the file under the exact path given proves that no extension was added; the
      // version follows from the digit, "0" for 3.0 and "1" for 4.0.
      EXPECT_EQ(DatabaseVersionOf(c.created), c.version) << c.outputDatabase;
    }
  }
  // The refusals are decided before the engine is asked to create anything, so no database error
  // is shown.
  EXPECT_EQ(ErrorBoxCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(PathOf("wrong-digit")));
  EXPECT_FALSE(std::filesystem::exists(PathOf("my.data/.mdb")));
  // The whole transcript is compared: only the two folder paths print a message, the other
  // refusals are silent.
  EXPECT_EQ(arx::Transcript(), "\n" + PathOf("my.data") + " names a folder, not a database file.\n" +
                                   PathOf("my.data/") + " names a folder, not a database file.");
}

TEST_F(DbCheck, AnExistingFileIsReportedAndLeftAlone) {
  WriteFile(PathOf("taken.mdb"), "user data");
  for (auto create : {&CreateMdbFile, &CreateTemplateMdb}) {
    // Cleared on each turn, so that the second function has to show an error of its own.
    ClearBoxes();
    SetText(SmartPromptArgs.outputDatabase, "0" + PathOf("taken.mdb"));
    EXPECT_FALSE(create());
    EXPECT_TRUE(HasErrorBoxContaining("already exists"));
    // For the template this also checks the cleanup, which may remove only a file that the call
    // itself created.
    EXPECT_EQ(ReadFile(PathOf("taken.mdb")), "user data");
  }
}

TEST_F(DbCheck, WithoutTheEngineNothingIsCreated) {
  RemoveDaoEngine();
  EXPECT_FALSE(IsDaoEngineInstalled("3.6"));
  SetText(SmartPromptArgs.outputDatabase, "0" + PathOf("none"));
  EXPECT_FALSE(CreateMdbFile());
  EXPECT_FALSE(IsTemplateMdb(PathOf("none.mdb").c_str()));
  SetText(SmartPromptArgs.pointDescription, "POLE");
  SetText(SmartPromptArgs.templatePath, PathOf("none.mdb"));
  // The answer is 0 and not -2, because the engine is tested before the template is opened.
  EXPECT_EQ(FeatureExistsInTemplate(), 0);
  EXPECT_NE(arx::Transcript().find("\nPlease install DAO 3.6..."), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(PathOf("none.mdb")));
}

TEST_F(DbCheck, EngineVersionsAnswerFromTheKeyStore) {
  EXPECT_TRUE(IsDaoEngineInstalled("3.6"));
  // No program id is known for "3.5", whereas "3.2" has one that is not in the key store.
  EXPECT_FALSE(IsDaoEngineInstalled("3.5"));
  EXPECT_FALSE(IsDaoEngineInstalled("3.2")) << "only the 3.6 engine is part of the system";
}

TEST_F(DbCheck, ANewTemplateHasBothTablesWithTheirRules) {
  SetText(SmartPromptArgs.outputDatabase, "1" + PathOf("template.mdb"));
  ASSERT_TRUE(CreateTemplateMdb());
  std::string path = PathOf("template.mdb");
  EXPECT_TRUE(IsTemplateMdb(path.c_str()));
  CDaoDatabase db;
  db.Open(path.c_str());
  CDaoTableDef prompts(&db);
  prompts.Open("KGIS_SMART_PROMPTING");
  // Collects one letter per column in order, Y where an empty text is accepted.
  std::string zeroLength;
  for (int i = 0; i < prompts.GetFieldCount(); ++i) {
    CDaoFieldInfo info;
    prompts.GetFieldInfo(i, info, AFX_DAO_ALL_INFO);
    zeroLength += info.m_bAllowZeroLength ? 'Y' : 'n';
    EXPECT_FALSE(info.m_bRequired);
    // The first column is the number that the engine assigns; the other five are texts of 255
    // characters.
    if (i == 0) {
      EXPECT_TRUE(info.m_lAttributes & dbAutoIncrField);
    } else {
      EXPECT_EQ(info.m_lSize, 255);
    }
  }
  // Only DEFAULT_VALUE and LIST_VALUES, the last two, accept an empty text.
  EXPECT_EQ(zeroLength, "nnnnYY");
  CDaoTableDef categories(&db);
  categories.Open("KGIS_CAT");
  CDaoFieldInfo index;
  categories.GetFieldInfo(0, index, AFX_DAO_ALL_INFO);
  EXPECT_EQ(index.m_nType, dbLong);
  // Unlike NO_GIS, the category index is not numbered by the engine.
  EXPECT_FALSE(index.m_lAttributes & dbAutoIncrField);
}

TEST_F(DbCheck, TemplateCheckComparesColumnNamesByPosition) {
  const std::string cat = "KGIS_CAT:INDEX_CAT_GIS,CAT_GIS_NAME,GIS_NAME";
  // Missing columns at the end and extra ones pass, while another order or lower case fails. In
  // "badcat" GIS_NAME stands second, where CAT_GIS_NAME is expected.
  struct Case {
    std::string name;
    std::vector<std::string> tables;
    BOOL expected;
  } cases[] = {
      {"short", {"KGIS_SMART_PROMPTING:NO_GIS,GIS_NAME", cat}, TRUE},
      {"seventh",
       {"KGIS_SMART_PROMPTING:NO_GIS,GIS_NAME,FIELD_NAME,FIELD_PROMPT,DEFAULT_VALUE,LIST_VALUES,EXTRA", cat},
       TRUE},
      {"lower", {"KGIS_SMART_PROMPTING:no_gis,GIS_NAME", cat}, FALSE},
      {"order", {"KGIS_SMART_PROMPTING:GIS_NAME,NO_GIS", cat}, FALSE},
      {"nocat", {"KGIS_SMART_PROMPTING:NO_GIS"}, FALSE},
      {"badcat", {"KGIS_SMART_PROMPTING:NO_GIS", "kgis_cat:INDEX_CAT_GIS,GIS_NAME"}, FALSE},
  };
  for (const Case& c : cases) {
    std::string path = PathOf(c.name + ".mdb");
    CDaoDatabase db;
    db.Create(path.c_str());
    for (const std::string& table : c.tables) {
      size_t colon = table.find(':');
      CDaoTableDef def(&db);
      def.Create(table.substr(0, colon).c_str());
      // The added comma gives the last column an end too, so the loop can cut every name at a
      // comma.
      std::string columns = table.substr(colon + 1) + ",";
      for (size_t start = 0, comma; (comma = columns.find(',', start)) != std::string::npos; start = comma + 1)
        def.CreateField(columns.substr(start, comma - start).c_str(), dbText, 50, 0x22);
      def.Append();
    }
    // Closed first, because IsTemplateMdb opens the same file through a database object of its
    // own.
    db.Close();
    EXPECT_EQ(IsTemplateMdb(path.c_str()), c.expected) << c.name;
  }
  WriteFile(PathOf("text.mdb"), "not a database");
  EXPECT_FALSE(IsTemplateMdb(PathOf("text.mdb").c_str()));
  // A file that is no database is reported in a box, unlike the wrong layouts above, which are a
  // plain FALSE.
  EXPECT_TRUE(HasErrorBoxContaining("text.mdb"));
}

TEST_F(DbCheck, TheWritabilityProbeTouchesNoFileOfTheUser) {
  WriteFile(PathOf("$.txt"), "keep me");
  EXPECT_TRUE(IsFolderWritable(PathOf("out.mdb")));
  EXPECT_EQ(ReadFile(PathOf("$.txt")), "keep me");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 1) << "the probe is gone";
  EXPECT_FALSE(IsFolderWritable(PathOf("missing/out.mdb")));
  // A name without a folder part is refused even if the current folder could be written.
  EXPECT_FALSE(IsFolderWritable("out.mdb"));
  EXPECT_FALSE(IsFolderWritable("C:\\DATA\\OUT.MDB")) << "a Windows folder is no folder here";
  EXPECT_FALSE(IsFolderWritable(""));
}

TEST_F(DbCheck, FeaturesAreFoundWithoutRegardToCase) {
  std::string path = PathOf("t.mdb");
  {
    // The inner scope ends this connection before FeatureExistsInTemplate opens the file.
    SetText(SmartPromptArgs.outputDatabase, "1" + path);
    ASSERT_TRUE(CreateTemplateMdb());
    CDaoDatabase db;
    db.Open(path.c_str());
    // Stored in mixed case while the function looks for the upper-cased name, so the query itself
    // has to disregard case.
    db.Execute("INSERT INTO KGIS_SMART_PROMPTING (GIS_NAME, FIELD_NAME, FIELD_PROMPT) VALUES (?, 'A', 'A')",
               {COleVariant("Pole")});
    db.Execute("INSERT INTO KGIS_SMART_PROMPTING (GIS_NAME, FIELD_NAME, FIELD_PROMPT) VALUES (?, 'A', 'A')",
               {COleVariant("O'NEIL")});
  }
  // A valid database without the prompting table, for the answer -2.
  MakeDatabase(PathOf("plain.mdb"), {"OTHER:X"});
  struct Case {
    std::string templatePath;
    const char* feature;
    int expected;
  } cases[] = {{path, "pole", 1}, {path, "POLE", 1},  {path, "o'neil", 1},
               {path, "TREE", 0}, {path, "POLE'", 0}, {PathOf("plain.mdb"), "POLE", -2}};
  for (const Case& c : cases) {
    SetText(SmartPromptArgs.templatePath, c.templatePath);
    SetText(SmartPromptArgs.pointDescription, c.feature);
    EXPECT_EQ(FeatureExistsInTemplate(), c.expected) << c.feature;
  }
  // The names with a quote, "o'neil" and "POLE'", must not upset the query, so no error may have
  // been shown.
  EXPECT_EQ(ErrorBoxCount(), 0u);
}

TEST_F(DbCheck, AConnectTextIsKeptWithoutItsPassword) {
  // The password entry goes and the rest stays as written, with the semicolon before it; a plain
  // path comes back unchanged.
  EXPECT_EQ(OutputDatabaseToKeep("ODBC;DSN=SURVEY;UID=jane;PWD=secret"), "ODBC;DSN=SURVEY;UID=jane;");
  EXPECT_EQ(OutputDatabaseToKeep("/data/out.mdb"), "/data/out.mdb");
}

}  // namespace
