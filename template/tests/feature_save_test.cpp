/*
 * Runs the editor window on a sample template and checks what a save leaves in the database, the
 * tree and the window. Each test queues the answers to the coming questions first, because the
 * window is modal and RunEditor returns only when it has closed. The actions inside the lambda
 * then load TREE, change it and leave, and the tables are read afterwards. Covered are a replaced,
 * a declined and a moved feature, a save that fails in the database, and a grid that is refused.
 */
#include "editor_fixture.h"

namespace {

using Dlg = CTemplateDatabaseDlg;

constexpr const char* EXIT_MENU = "Template Database/Exit";
constexpr const char* SAVE_TREE = "Current Feature: TREE\nSave Changes?";

}  // namespace

class FeatureSaveTest : public EditorFixture {
 protected:
  // The base comes first: it sets up the template and the driver that the sample data and the
  // tests rely on.
  void SetUp() override {
    EditorFixture::SetUp();
    MakeSampleTemplate();
  }

  // Loads TREE, renames DEPTH's prompt and leaves by Exit, answering the
  // save question and the replace question.
  void EditTreeAndExit(int save, int replace) {
    // The answers must be queued in the order the questions appear: whether to save, then whether
    // to replace the existing feature.
    editor_.AnswerMessageBox(save, SAVE_TREE).Click(replace);
    RunEditor([](TestEditor& editor) {
      Load(editor, "TREES/TREE");
      EXPECT_EQ(gridinput::TypeCellText(editor, Dlg::IDC_GRID, Dlg::COL_PROMPT, 1, "Depth (m)"), "");
      EXPECT_TRUE(editor.m_modified);
      EXPECT_EQ(userinput::ChooseMenuItem(editor, EXIT_MENU), "");
    });
    EXPECT_EQ(editor_.ErrorText(), "");
    // Leaving by Exit ends the window with IDOK; the close box gives IDCANCEL.
    EXPECT_EQ(result_, IDOK);
  }
};

TEST_F(FeatureSaveTest, AReplacedFeatureKeepsItsFieldOrderAndComesLastInItsCategory) {
  EditTreeAndExit(IDYES, IDOK);
  // The saved DEPTH row has nulls for its default and list, where the sample row held empty texts
  // ("~..DEPTH|Depth||").
  EXPECT_EQ(FeatureRows("TREE"),
            (std::vector<std::string>{"~..DEPTH|Depth (m)|<null>|<null>", "KIND|Kind of tree|PINE|OAK,PINE,ELM"}));
  // TREE was first of TREES. Its old row goes and a new one is added at the end, so OAK moves from
  // 2 to 1 and TREE becomes 2.
  EXPECT_EQ(CategoryRows(), (std::vector<std::string>{"1|WATER|NO_GIS", "1|TREES|OAK", "2|TREES|TREE"}));
  EXPECT_EQ(FeatureRows("OAK"), (std::vector<std::string>{"NAME|Name||"}));
  std::vector<UINT> dialogs;
  for (const auto& dialog : editor_.Dialogs()) dialogs.push_back(dialog.templateId);
  EXPECT_EQ(dialogs, (std::vector<UINT>{IDD_ALERT, IDD_INFORMATION}));  // the replace question, then the notice
}

TEST_F(FeatureSaveTest, DecliningTheReplacementWritesNothingButNumbersTheCategory) {
  // Giving both TREES rows the index 7 makes the numbering visible: they end as 1 and 2, though
  // the replacement is declined.
  Execute(templatePath_, "UPDATE [KGIS_CAT] SET [INDEX_CAT_GIS] = 7 WHERE [CAT_GIS_NAME] = 'TREES'");
  // Declining the replacement does not count as a refused save, so the window still closes with
  // IDOK.
  EditTreeAndExit(IDYES, IDCANCEL);
  EXPECT_EQ(FeatureRows("TREE"), (std::vector<std::string>{"~..DEPTH|Depth||", "KIND|Kind of tree|PINE|OAK,PINE,ELM"}));
  EXPECT_EQ(CategoryRows(), (std::vector<std::string>{"1|TREES|TREE", "1|WATER|NO_GIS", "2|TREES|OAK"}));
}

TEST_F(FeatureSaveTest, AFeatureSavedIntoAnotherCategoryMovesThere) {
  editor_.Click(IDOK);  // replace
  RunEditor([](TestEditor& editor) {
    Load(editor, "TREES/TREE");
    // The category is set directly and the save called without the save question, so the only
    // answer queued is the one for the replacement.
    editor.m_currentCategory = "WATER";
    editor.SaveFeatureToCategory();
    EXPECT_FALSE(editor.m_saveRejected);
    EXPECT_EQ(TreeLines(editor), (std::vector<std::string>{"TREES", "TREES/OAK", "WATER", "WATER/TREE"}));
    EXPECT_EQ(editor.m_tree.GetItemText(editor.m_tree.GetSelectedItem()), "TREE");
    EXPECT_EQ(userinput::ChooseMenuItem(editor, EXIT_MENU), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // TREE follows the NO_GIS row of WATER as number 2. OAK keeps its 2, so the category that lost a
  // feature is not renumbered.
  EXPECT_EQ(CategoryRows(), (std::vector<std::string>{"1|WATER|NO_GIS", "2|TREES|OAK", "2|WATER|TREE"}));
}

// A save that fails half-way is rolled back whole, shown, and counts as
// refused: the window stays open with the edits, whichever way it is left.
TEST_F(FeatureSaveTest, AFailedSaveLeavesTheOldDefinitionAndTheWindowOpen) {
  // The trigger aborts only the insert of the category row for TREE, so whatever the save wrote
  // before that point has to be undone with it.
  ASSERT_EQ(Sqlite("CREATE TRIGGER refuse_tree BEFORE INSERT ON KGIS_CAT WHEN NEW.GIS_NAME = 'TREE' "
                   "BEGIN SELECT RAISE(ABORT, 'forced failure'); END;"),
            0);
  const std::vector<std::string> before = FeatureRows("TREE");
  bool openAfterClose = false, openAfterExit = false;
  // Each failed attempt takes three answers: yes to saving, the replacement, and the error box.
  // The first is for the close box and the next for Exit; the final No leaves without saving.
  editor_.AnswerMessageBox(IDYES, SAVE_TREE).Click(IDOK).AnswerMessageBox(IDOK);
  editor_.AnswerMessageBox(IDYES, SAVE_TREE).Click(IDOK).AnswerMessageBox(IDOK);
  editor_.AnswerMessageBox(IDNO, SAVE_TREE);
  RunEditor([&](TestEditor& editor) {
    Load(editor, "TREES/TREE");
    EXPECT_EQ(gridinput::TypeCellText(editor, Dlg::IDC_GRID, Dlg::COL_PROMPT, 1, "Depth (m)"), "");
    EXPECT_EQ(userinput::Close(editor), "");
    // Noted inside the lambda, while the window still exists, and checked after it has gone.
    openAfterClose = !editor.IsModalEnded();
    EXPECT_TRUE(editor.m_saveRejected);
    EXPECT_TRUE(editor.m_modified);
    EXPECT_EQ(userinput::ChooseMenuItem(editor, EXIT_MENU), "");
    openAfterExit = !editor.IsModalEnded();
    EXPECT_EQ(GridGetText(editor.Grid(), Dlg::COL_PROMPT, 1), "Depth (m)");
    EXPECT_EQ(userinput::ChooseMenuItem(editor, EXIT_MENU), "");  // No: leave without saving
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_TRUE(openAfterClose);
  EXPECT_TRUE(openAfterExit);
  EXPECT_EQ(FeatureRows("TREE"), before);
  EXPECT_EQ(CategoryRows(), (std::vector<std::string>{"1|TREES|TREE", "1|WATER|NO_GIS", "2|TREES|OAK"}));
  std::vector<std::string> texts = MessageTexts();
  // The replace question is a dialog and not a message box, so two attempts give two boxes each
  // and the final question makes five. The count is asserted before index 1, the first error, is
  // read.
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_NE(texts[1].find("forced failure"), std::string::npos) << texts[1];
}

// A grid that the save refuses keeps the window open with its edits, from
// the close box as from Exit.
TEST_F(FeatureSaveTest, ARefusedGridKeepsTheWindowOpenWhicheverWayItIsLeft) {
  struct Case {
    int col;
    const char* text;
    const char* message;
  };
  // Two ways of leaving times two faults give four runs of the window on the same template.
  for (bool byCloseBox : {true, false}) {
    for (const Case& c : {Case{Dlg::COL_PROMPT, "", "There are empty strings in column <ATTRIBUTE (Full Name)>!"},
                          Case{Dlg::COL_VALUES, "1,5", "Invalid characters <<,(comma)>> in <LIST VALUES>!"}}) {
      editor_.AnswerMessageBox(IDYES, SAVE_TREE).AnswerMessageBox(IDOK, c.message).AnswerMessageBox(IDNO, SAVE_TREE);
      bool stayed = false;
      int activeCol = 0, activeRow = 0;
      RunEditor([&](TestEditor& editor) {
        Load(editor, "TREES/TREE");
        EXPECT_EQ(gridinput::TypeCellText(editor, Dlg::IDC_GRID, c.col, 1, c.text), "");
        EXPECT_EQ(byCloseBox ? userinput::Close(editor) : userinput::ChooseMenuItem(editor, EXIT_MENU), "");
        // Must be read before the second Close, whose No ends the window.
        stayed = !editor.IsModalEnded() && editor.m_modified && editor.m_saveRejected;
        // The refusal moves the active cell to the fault: row 1, in the column the case typed
        // into.
        GridGetActiveCell(editor.Grid(), &activeCol, &activeRow);
        EXPECT_EQ(userinput::Close(editor), "");
      });
      EXPECT_EQ(editor_.ErrorText(), "") << c.message;
      EXPECT_TRUE(stayed) << c.message;
      EXPECT_EQ(activeCol, c.col) << c.message;
      EXPECT_EQ(activeRow, 1) << c.message;
      EXPECT_EQ(result_, IDCANCEL);
    }
  }
  // Checked after all four runs, so none of them may have written anything.
  EXPECT_EQ(FeatureRows("TREE"), (std::vector<std::string>{"~..DEPTH|Depth||", "KIND|Kind of tree|PINE|OAK,PINE,ELM"}));
}
