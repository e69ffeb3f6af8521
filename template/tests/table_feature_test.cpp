// A new feature from a table of the output database.
#include "editor_fixture.h"
#include "template/table_feature.h"

namespace {

using Dlg = CTemplateDatabaseDlg;
using Dialog = CNewFeatureFromTableDlg;

// Clears the modified flag first, so that leaving a grid with a freshly built feature does not
// bring up the save question.
void Exit(TestEditor& editor) {
  editor.m_modified = FALSE;
  EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
}

}  // namespace

// Gives each test the sample template and an output database whose tables differ in their keys and
// field types.
class TableFeatureTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    MakeSampleTemplate();
    // The six-field table, and tables that are or are not candidates; the
    // names the engine refuses come from the sqlite3 tool.
    ASSERT_EQ(std::system(("/usr/bin/sqlite3 '" + outputPath_ +
                           "' 'CREATE TABLE BARE (DEPTH REAL, \"LABEL/1\" TEXT, IMAGE_KGIS9 TEXT);"
                           "CREATE TABLE ODD (\"LABEL/1\" TEXT, \"IMAGE_KGIS/2\" TEXT, \"WIDTH%\" TEXT)'")
                              .c_str()),
              0);
    // The mixed-case name is deliberate test data: the candidate list and the dialog show this
    // table as PARCELS.
    MakeTable(outputPath_, "Parcels",
              {{"PT_ID", dbText},
               {"GIS_KEY", dbText},
               {"NORTHING", dbDouble},
               {"OWNER", dbText},
               {"ROOMS", dbLong},
               {"BUILT", dbDate}});
    // Two tables that must not be offered: this one has a numeric PT_ID, and the next one has
    // nothing but a date field.
    MakeTable(outputPath_, "NUMBERED", {{"PT_ID", dbLong}, {"NAME", dbText}});
    MakeTable(outputPath_, "DATES", {{"WHEN", dbDate}});
    WriteModuleSetting(outputPath_.c_str(), SETTING_OUTPUT_DB);
  }

  // Builds a feature from `table` through Feature/Import.
  void Build(const char* table, std::vector<std::string>& rows, CString& feature) {
    // The dialog's answers are queued before the editor runs, since the menu command opens the
    // dialog and returns only when it is closed.
    editor_.In(IDD_NEW_FEATURE_FROM_TABLE).Select(Dialog::IDC_TABLE_LIST, table).Click(IDOK);
    RunEditor([&](TestEditor& editor) {
      EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/Import"), "");
      // Grid rows and columns count from 1. Each cell is followed by a bar, so an empty cell still
      // shows, as in "OWNER|OWNER||No|Char|". Rows are appended, so a caller that uses the vector
      // again must clear it.
      for (int row = 1; row <= GridGetMaxRows(editor.Grid()); ++row) {
        std::string text;
        for (int col = 1; col <= Dlg::COLUMN_COUNT; ++col) text += GridGetText(editor.Grid(), col, row).str() + "|";
        rows.push_back(text);
      }
      // Read while the editor is still open, since its controls go away with it.
      feature = editor.Text(Dlg::IDC_FEATURE_LABEL);
      Exit(editor);
    });
    EXPECT_EQ(editor_.ErrorText(), "");
  }
};

TEST_F(TableFeatureTest, CandidatesNeedAUsableFieldAndTextKeys) {
  CDaoDatabase db;
  db.Open(outputPath_.c_str());
  // Names come back sorted and in capitals. ODD is among them although building from it gives no
  // attribute, so being listed does not promise a usable feature.
  EXPECT_EQ(CandidateTables(db), (std::vector<CString>{"BARE", "ODD", "PARCELS"}));
  db.Close();
}

TEST_F(TableFeatureTest, TheSixFieldTableGivesItsStandardAndUsableFields) {
  std::vector<std::string> rows;
  CString feature;
  Build("PARCELS", rows, feature);
  // Of the six fields PT_ID, GIS_KEY and the date BUILT are left out, which gives the 3 in the
  // message. NORTHING is a number in the table but becomes a Char attribute with its own prompt
  // and default. The last row is the grid's empty one.
  EXPECT_EQ(rows, (std::vector<std::string>{"NORTHING|Northing|$EQN=$NOR|No|Char|", "OWNER|OWNER||No|Char|",
                                            "ROOMS|ROOMS||No|Int|", "|||No|Char|"}));
  EXPECT_EQ(feature, "PARCELS");
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{
                "Process done!\nNumber fields from    TABLE : 6\nNumber fields  used in the new Feature : 3"}));
  ASSERT_EQ(editor_.Dialogs().size(), 1u);
  EXPECT_EQ(editor_.Dialogs()[0].caption, "Create New Feature Using Output Database Table");
}

TEST_F(TableFeatureTest, ATableWithoutKeysGetsThemAndAnUnusableOneLeavesTheGrid) {
  std::vector<std::string> rows;
  CString feature;
  Build("BARE", rows, feature);
  // Only DEPTH is taken from the three fields; "LABEL/1" and IMAGE_KGIS9 are left out.
  EXPECT_EQ(rows, (std::vector<std::string>{"DEPTH|DEPTH||No|Real|", "|||No|Char|"}));
  // BARE was created without these two columns, so the query can only work if the import added
  // them. It has no rows, hence the size 0.
  EXPECT_EQ(Rows(outputPath_, "SELECT PT_ID, GIS_KEY FROM BARE").size(), 0u);  // the columns are there
  // The second build needs a new answer queue and an empty message record, because the last check
  // expects no message at all.
  editor_ = PromptingDriver();
  rows.clear();
  Build("ODD", rows, feature);
  // Without a usable field the grid keeps just its empty row, the feature label stays at None and
  // no summary is shown.
  EXPECT_EQ(rows, (std::vector<std::string>{"|||No|Char|"}));
  EXPECT_EQ(feature, "None");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
}

TEST_F(TableFeatureTest, CancelOrEnterInTheListBuildNothing) {
  editor_.In(IDD_NEW_FEATURE_FROM_TABLE).Select(Dialog::IDC_TABLE_LIST, "PARCELS").Focus(Dialog::IDC_TABLE_LIST);
  // Cancel is queued after Enter, so it finds the dialog only if Enter in the list has left it
  // open.
  editor_.Key(VK_RETURN).Click(IDCANCEL);
  int rows = 0;
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/Import"), "");
    rows = GridGetMaxRows(editor.Grid());
    int col = 0, row = 0;
    GridGetActiveCell(editor.Grid(), &col, &row);
    // Packs both numbers into one check: column 1 and row 1 give 11.
    EXPECT_EQ(col * 10 + row, 11);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // The one row is the empty one, so neither Enter nor Cancel has built anything from the selected
  // table.
  EXPECT_EQ(rows, 1);
}

TEST_F(TableFeatureTest, AnotherDatabaseIsRememberedEvenWhenCancelled) {
  const std::string other = PathOf("other.mdb");
  MakeTable(other, "WELLS", {{"DEPTH", dbDouble}});
  std::vector<std::string> listed;
  // The button opens a file prompt, which is answered with the other database; control then
  // returns to the same dialog, where the next line cancels it.
  editor_.In(IDD_NEW_FEATURE_FROM_TABLE).Click(Dialog::IDC_OPEN_DATABASE).AnswerFile(other.c_str());
  editor_.In(IDD_NEW_FEATURE_FROM_TABLE).Click(IDCANCEL);
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/Import"), "");
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // The setting held the fixture's output database before, so finding the other path shows that it
  // was stored despite the cancel.
  EXPECT_EQ(ReadModuleSetting(SETTING_OUTPUT_DB), other.c_str());
}
