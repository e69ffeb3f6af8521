// Operation 1 end to end: the dispatcher, the prompting dialog over real
// databases, the record and the entity's link.
#include <cstdlib>
#include <functional>

#include "action_driver.h"
#include "core/db/dbcheck.h"
#include "dao/dao.h"
#include "grid/gridinput.h"
#include "mfc/userinput.h"
#include "module_fixture.h"
#include "prompting/smart_prompting.h"

namespace {

class PromptingOperation : public ModuleFixture {
 protected:
  void SetUp() override {
    ModuleFixture::SetUp();
    ::setenv("GEOATT_REGISTRY_FILE", PathOf("registry.reg").c_str(), 1);
    GisCommands().runSmartPrompting = RunSmartPrompting;
    GisCommands().createMdb = CreateMdb;
    templatePath_ = PathOf("template.mdb");
    outputPath_ = PathOf("output.mdb");
    ASSERT_TRUE(CreateTemplateMdb(templatePath_.c_str(), '1'));
    CDaoDatabase db;
    db.Open(templatePath_.c_str());
    db.Execute(
        "INSERT INTO [KGIS_SMART_PROMPTING] ([GIS_NAME], [FIELD_NAME], [FIELD_PROMPT]) VALUES "
        "('TREE', '~NAME', 'Name')");
    db.Close();
    ads_point start = {0, 0, 0};
    ads_point end = {1, 1, 0};
    ASSERT_EQ(MakeEntity("LINE", acutBuildList(8, "0", 10, start, 11, end, 0), line_), RTNORM);
    allocationsBefore_ = arx::LiveAllocationCount();
  }

  void TearDown() override {
    ::unsetenv("GEOATT_REGISTRY_FILE");
    ModuleFixture::TearDown();
  }

  std::string Prompt() {
    return Call(acutBuildList(RTSHORT, 1, RTSTR, "/module/", RTSTR, templatePath_.c_str(), RTSTR, outputPath_.c_str(),
                              RTSTR, "PT_ID", RTSTR, "17", RTREAL, 1.0, RTREAL, 2.0, RTREAL, 3.0, RTENAME, line_, RTSTR,
                              "TREE12", RTSHORT, 1, 0));
  }

  std::string LinkTexts() {
    resbuf* applications = acutBuildList(RTSTR, "KGIS_GIS_2000", 0);
    resbuf* definition = acdbEntGetX(line_, applications);
    std::string texts;
    for (const resbuf* item = definition; item; item = item->rbnext)
      if (item->restype == 1000) texts += std::string(texts.empty() ? "" : "|") + item->resval.rstring;
    acutRelRb(definition);
    acutRelRb(applications);
    return texts;
  }

  std::vector<std::string> Records() {
    std::vector<std::string> rows;
    if (!std::filesystem::exists(outputPath_)) return rows;
    CDaoDatabase db;
    db.Open(outputPath_.c_str());
    for (const CString& table : UserTableNames(db)) {
      CDaoRecordset records(&db);
      records.Open(dbOpenDynaset, "SELECT * FROM [" + table + "]");
      for (; !records.IsEOF(); records.MoveNext())
        rows.push_back(table.str() + ":" + records.GetFieldValue(0).ToText() + "|" + records.GetFieldValue(1).ToText() +
                       "|" + records.GetFieldValue(2).ToText());
      records.Close();
    }
    db.Close();
    return rows;
  }

  ActionDriver driver_;
  CUiDriverScope driverScope_{driver_};
  std::string templatePath_, outputPath_;
  ads_name line_ = {0, 0};
};

}  // namespace

TEST_F(PromptingOperation, ASavedRecordLinksTheEntity) {
  driver_.action = [](CDialog& dialog) {
    EXPECT_EQ(gridinput::TypeCellText(dialog, IDC_PROMPT_GRID, 2, 1, "OAK 7"), "");
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");
  };
  EXPECT_EQ(Prompt(), "1");
  EXPECT_EQ(driver_.ErrorText(), "");
  EXPECT_EQ(Records(), std::vector<std::string>{"TREE:17|TREE|OAK 7"});
  EXPECT_EQ(LinkTexts(), templatePath_ + "|" + outputPath_ + "|TREE|PT_ID|17") << "the digit-less feature";
  EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_);
}

TEST_F(PromptingOperation, ACancelledDialogWritesNothing) {
  driver_.action = [](CDialog& dialog) {
    gridinput::TypeCellText(dialog, IDC_PROMPT_GRID, 2, 1, "OAK 7");
    userinput::Click(dialog, IDCANCEL);
  };
  EXPECT_EQ(Prompt(), "0");
  EXPECT_EQ(Records(), std::vector<std::string>{});
  EXPECT_EQ(LinkTexts(), "");
  EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_);
}
