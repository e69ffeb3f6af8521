// Operation 1 end to end: the dispatcher, the prompting dialog over real
// databases, the record and the entity's link.
#include <functional>

#include "core/db/dbcheck.h"
#include "core_test/template_database.h"
#include "dao/dao.h"
#include "grid/gridinput.h"
#include "mfc/userinput.h"
#include "module_fixture.h"
#include "prompting/smart_prompting.h"

namespace {

class PromptingOperation : public PromptingOperationFixture {
 protected:
  void SetUp() override {
    PromptingOperationFixture::SetUp();
    // The test never makes the output database itself, so the real creation command is needed for
    // the path that has no file yet.
    GisCommands().createMdb = CreateMdb;
    templatePath_ = PathOf("template.mdb");
    outputPath_ = PathOf("output.mdb");
    ASSERT_TRUE(core_test::MakeTreeTemplate(templatePath_));
    // The count is taken again because building the template comes after the base fixture's own
    // count.
    allocationsBefore_ = arx::LiveAllocationCount();
  }

  // The feature carries digits on purpose: "TREE12" has to end up as the table and feature "TREE".
  std::string Prompt() { return PromptingOperationFixture::Prompt("17", "TREE12", 1); }

  // Reads the extended data that the application left on the line and joins its strings (group
  // 1000) with "|". An entity without a link gives an empty text.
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
    // A missing output file counts as no records, so a test can ask without knowing whether the
    // database was made.
    if (!std::filesystem::exists(outputPath_)) return rows;
    CDaoDatabase db;
    db.Open(outputPath_.c_str());
    for (const CString& table : UserTableNames(db)) {
      CDaoRecordset records(&db);
      records.Open(dbOpenDynaset, "SELECT * FROM [" + table + "]");
      // Each row becomes the table name and its first three fields, as in "TREE:17|TREE|OAK 7".
      for (; !records.IsEOF(); records.MoveNext())
        rows.push_back(table.str() + ":" + records.GetFieldValue(0).ToText() + "|" + records.GetFieldValue(1).ToText() +
                       "|" + records.GetFieldValue(2).ToText());
      records.Close();
    }
    db.Close();
    return rows;
  }
};

}  // namespace

TEST_F(PromptingOperation, ASavedRecordLinksTheEntity) {
  driver_.action = [](CDialog& dialog) {
    // The input helpers return an empty text on success, so a problem in the dialog shows up here.
    EXPECT_EQ(gridinput::TypeCellText(dialog, IDC_PROMPT_GRID, 2, 1, "OAK 7"), "");
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");
  };
  EXPECT_EQ(Prompt(), "1");
  EXPECT_EQ(driver_.ErrorText(), "");
  EXPECT_EQ(Records(), std::vector<std::string>{"TREE:17|TREE|OAK 7"});
  // The link holds five texts in this order: template, output database, feature, key field and key
  // value.
  EXPECT_EQ(LinkTexts(), templatePath_ + "|" + outputPath_ + "|TREE|PT_ID|17") << "the digit-less feature";
  EXPECT_EQ(arx::LiveAllocationCount(), allocationsBefore_);
}

// The value is typed before the cancel, so the test shows that an edited grid is dropped too: no
// row, no link and nothing left allocated.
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
