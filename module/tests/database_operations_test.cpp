// The operations that reach the database layer, run through the dispatcher
// with the module's own commands on real database files. Where the subsystem
// that an operation hands over to is not linked yet, a stand-in records what
// it was given.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "db_fixture.h"
#include "module_fixture.h"

namespace {

std::vector<std::string> g_handedOver;

std::string TextOf(const char* text) { return text ? text : "<null>"; }

// What the prompting or the text-label links saw of the databases.
void RecordDatabases() {
  g_handedOver.push_back(TextOf(SmartPromptArgs.templatePath) + " | " + TextOf(SmartPromptArgs.outputDatabase));
}

class DatabaseOperations : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    databases_ = std::make_unique<DbTestScope>(PathOf("registry.reg"));
    GisCommands() = LinkedGisCommands();
    GisCommands().runSmartPrompting = RecordDatabases;
    GisCommands().createLinksFromTextLabels = RecordDatabases;
    g_handedOver.clear();
    templatePath_ = PathOf("template.mdb");
    MakeDatabase(templatePath_,
                 {"KGIS_SMART_PROMPTING:GIS_NAME,FIELD_NAME,FIELD_PROMPT", "KGIS_CAT:CAT_GIS_NAME,GIS_NAME"});
  }
  void TearDown() override {
    databases_.reset();
    ModuleFixture::TearDown();
  }

  // Operation 1 with the five texts, the point and an entity, or operation
  // 20 with its three texts.
  resbuf* Operation(int operation, const std::string& templatePath, const std::string& outputDatabase) {
    ads_name entity = {5, 6};
    if (operation == OP_LINKS_FROM_TEXT)
      return acutBuildList(RTSHORT, operation, RTSTR, "/module/", RTSTR, templatePath.c_str(), RTSTR,
                           outputDatabase.c_str(), 0);
    return acutBuildList(RTSHORT, operation, RTSTR, "/module/", RTSTR, templatePath.c_str(), RTSTR,
                         outputDatabase.c_str(), RTSTR, "PT_ID", RTSTR, "1", RTREAL, 1.0, RTREAL, 2.0, RTREAL, 3.0,
                         RTENAME, entity, 0);
  }

  static std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::unique_ptr<DbTestScope> databases_;
  std::string templatePath_;
};

// Operation 1 returns 0 here (the stand-in saves nothing), operation 20 always 1.
const char* ResultOf(int operation) { return operation == OP_LINKS_FROM_TEXT ? "1" : "0"; }

}  // namespace

TEST_F(DatabaseOperations, AMissingOutputDatabaseIsCreatedInAccess97FormatAndThePathComesBackAlone) {
  for (int operation : {OP_SMART_PROMPTING, OP_LINKS_FROM_TEXT}) {
    g_handedOver.clear();
    std::string output = PathOf("out" + std::to_string(operation) + ".mdb");
    EXPECT_EQ(Call(Operation(operation, templatePath_, output)), ResultOf(operation));
    EXPECT_EQ(g_handedOver, std::vector<std::string>{templatePath_ + " | " + output}) << operation;
    EXPECT_EQ(DatabaseVersionOf(output), "3.0") << operation;
    EXPECT_EQ(SmartPromptArgs.outputDatabase, nullptr);
  }
  EXPECT_EQ(arx::Transcript(), "");
  EXPECT_TRUE(databases_->recorder.boxes.empty());
  EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_);
}

TEST_F(DatabaseOperations, AMissingTemplateIsReportedAndTheOutputDatabaseIsStillCreated) {
  for (int operation : {OP_SMART_PROMPTING, OP_LINKS_FROM_TEXT}) {
    arx::ClearTranscript();
    std::string missing = PathOf("missing.mdb");
    std::string output = PathOf("out" + std::to_string(operation) + ".mdb");
    std::string unwritable = PathOf("no-folder/out.mdb");
    EXPECT_EQ(Call(Operation(operation, missing, output)), ResultOf(operation));
    EXPECT_EQ(arx::Transcript(), "\nError: unable to read file " + missing) << operation;
    EXPECT_EQ(DatabaseVersionOf(output), "3.0") << operation;

    arx::ClearTranscript();
    EXPECT_EQ(Call(Operation(operation, templatePath_, unwritable)), ResultOf(operation));
    EXPECT_EQ(arx::Transcript(), "\nError: unable to write file " + unwritable) << operation;
  }
  EXPECT_TRUE(g_handedOver.empty()) << "failed checks hand nothing over";
}

// Neither operation may make a file after a connect string, nor report one
// (the report would show the password).
TEST_F(DatabaseOperations, AConnectStringNamesNoFileInEitherOperation) {
  const std::string connect = "ODBC;DSN=SURVEY;UID=jane;PWD=secret";
  Call(acutBuildList(RTSHORT, 99, 0));  // makes gps.ini
  std::vector<std::string> filesBefore = FilesIn(folder_);
  for (int operation : {OP_SMART_PROMPTING, OP_LINKS_FROM_TEXT}) {
    g_handedOver.clear();
    EXPECT_EQ(Call(Operation(operation, templatePath_, connect)), ResultOf(operation));
    EXPECT_EQ(g_handedOver, std::vector<std::string>{templatePath_ + " | " + connect}) << operation;
  }
  EXPECT_EQ(arx::Transcript(), "");
  EXPECT_EQ(FilesIn(folder_), filesBefore);
}

TEST_F(DatabaseOperations, OperationTwentyOneAnswersFromTheTemplate) {
  {
    CDaoDatabase db;
    db.Open(templatePath_.c_str());
    db.Execute("INSERT INTO KGIS_SMART_PROMPTING (GIS_NAME, FIELD_NAME, FIELD_PROMPT) VALUES ('Pole', 'A', 'A')");
  }
  MakeDatabase(PathOf("plain.mdb"), {"OTHER:X"});
  std::string templatePath = templatePath_;
  struct Case {
    resbuf* arguments;
    const char* result;
  } cases[] = {
      {acutBuildList(RTSHORT, 21, RTSTR, templatePath.c_str(), RTSTR, "pole", 0), "1"},
      {acutBuildList(RTSHORT, 21, RTSTR, templatePath.c_str(), RTSTR, "TREE", 0), "0"},
      {acutBuildList(RTSHORT, 21, RTSTR, templatePath.c_str(), 0), "0"},
      {acutBuildList(RTSHORT, 21, RTSTR, PathOf("plain.mdb").c_str(), RTSTR, "POLE", 0), "-2"},
      {acutBuildList(RTSHORT, 21, RTSTR, PathOf("missing.mdb").c_str(), RTSTR, "POLE", 0), "-1"},
      {acutBuildList(RTSHORT, 21, RTSTR, "", RTSTR, "POLE", 0), "0"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Call(cases[i].arguments), cases[i].result) << "case " << i;
  EXPECT_EQ(arx::Transcript(), "");
  EXPECT_TRUE(databases_->recorder.boxes.empty());
  EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_);
}

TEST_F(DatabaseOperations, OperationNineteenAppendsToTheFileNamed) {
  std::string path = PathOf("out.mdb");
  MakeDatabase(path, {"POLES:PT_ID,NOTE"});
  EXPECT_EQ(
      Call(acutBuildList(RTSHORT, 19, RTSTR, path.c_str(), RTSHORT, 1, RTSTR, "poles", RTSTR, "pt_id", RTSTR, "17", 0)),
      "1");
  EXPECT_EQ(Call(acutBuildList(RTSHORT, 19, RTSTR, PathOf("missing.mdb").c_str(), RTSHORT, 1, RTSTR, "POLES", 0)),
            "-2");
  CDaoDatabase db;
  db.Open(path.c_str());
  CDaoRecordset poles(&db);
  poles.Open(dbOpenSnapshot, "POLES");
  ASSERT_FALSE(poles.IsEOF());
  EXPECT_EQ(poles.GetFieldValue(0).ToText(), "17");
  poles.MoveNext();
  EXPECT_TRUE(poles.IsEOF());
}
