// The editor's commands on template databases, categories and features.
#include "core/dialogs/mdb_chooser.h"
#include "editor_fixture.h"

namespace {

using Dlg = CTemplateDatabaseDlg;

constexpr const char* EXIT_MENU = "Template Database/Exit";

// Clears the edited mark first, so a test can leave with changes still in the grid and needs no
// scripted answer to a save question.
void Exit(TestEditor& editor) {
  editor.m_modified = FALSE;
  EXPECT_EQ(userinput::ChooseMenuItem(editor, EXIT_MENU), "");
}

}  // namespace

// The helpers queue answers in editor_ before RunEditor opens the window, and the dialogs that a
// command raises take them in the order queued. A test therefore scripts its answers in the order
// of its menu commands, and an empty ErrorText() afterwards shows that the script and the dialogs
// agreed.
class TemplateCommandsTest : public EditorFixture {
 protected:
  // Answers one name dialog. The tests type names in lower case and expect them in upper case, as
  // "roads" becomes ROADS.
  void TypeName(const char* name) { editor_.Type(CNameInputDlg::IDC_NAME_EDIT, name).Click(IDOK); }
  // Answers one list dialog, which the category commands and Save As use to ask for a category.
  void Pick(const char* item) { editor_.Select(CSpecialCodesDlg::IDC_LIST, item).Click(IDOK); }
  // Puts a new driver in place of the used one. A loop needs this between its cases, because each
  // case compares the whole list of messages and must not meet those of the case before.
  void Reset() { editor_ = PromptingDriver(); }
};

// ---- template databases ---------------------------------------------------------------------------

TEST_F(TemplateCommandsTest, NewMakesATemplateInTheChosenFormatAndNamesIt) {
  MakeSampleTemplate();
  const std::string path = PathOf("new.mdb");
  // Two dialogs answer to one command: the chooser, where the button clicked decides the format,
  // and then the file dialog that takes the path.
  editor_.Click(IDC_MDB_CHOOSER_NEW_ACCESS_2000).AnswerFile(path.c_str());
  std::vector<std::string> tree;
  CString shown;
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/New"), "");
    tree = TreeLines(editor);
    shown = editor.Text(Dlg::IDC_TEMPLATE_LABEL);
    EXPECT_EQ(editor.m_radio2000.GetCheck(), BST_CHECKED);
    EXPECT_EQ(editor.m_radio97.GetCheck(), BST_UNCHECKED);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // The sample's four nodes were in the tree when the window opened, so an empty tree shows that
  // the window has moved on to the new template, which has no categories yet.
  EXPECT_TRUE(tree.empty());
  EXPECT_EQ(shown, path.c_str());
  // Both the path and the format have to reach the settings, since the next New or the next
  // opening of the window starts from them.
  EXPECT_EQ(ReadModuleSetting(SETTING_TEMPLATE_MDB), path.c_str());
  EXPECT_EQ(ReadModuleSetting(SETTING_NEW_MDB_FORMAT), "2000");
  EXPECT_TRUE(IsTemplateMdb(path.c_str()));
}

TEST_F(TemplateCommandsTest, ACancelledOrFailedNewChangesNothing) {
  MakeSampleTemplate();
  // Answers the chooser of the first New; the second one below is started without a chooser and
  // needs no answer.
  editor_.Click(IDCANCEL);
  std::vector<std::string> cancelledTree, failedTree;
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/New"), "");
    cancelledTree = TreeLines(editor);
    // Sets the name and calls the handler directly. The folder "missing" is not made by this test,
    // so the database cannot be created there, and the tree, the label and the setting must all
    // stay with the sample.
    editor.m_pendingName = PathOf("missing/new.mdb").c_str();
    editor.OnNewMdb();
    failedTree = TreeLines(editor);
    EXPECT_EQ(editor.Text(Dlg::IDC_TEMPLATE_LABEL), templatePath_.c_str());
    Exit(editor);
  });
  const std::vector<std::string> sample = {"TREES", "TREES/OAK", "TREES/TREE", "WATER"};
  EXPECT_EQ(cancelledTree, sample);
  EXPECT_EQ(failedTree, sample);
  EXPECT_EQ(ReadModuleSetting(SETTING_TEMPLATE_MDB), templatePath_.c_str());
}

TEST_F(TemplateCommandsTest, TheFormatBoxesArePairedAndStoreTheirChoice) {
  RunEditor([&](TestEditor& editor) {
    // SetCheck changes the box but sends no click notice, so the test sets the state that a click
    // would leave and then calls the handler itself.
    editor.m_radio2000.SetCheck(BST_CHECKED);
    editor.OnFormat2000();
    EXPECT_EQ(editor.m_radio97.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(ReadModuleSetting(SETTING_NEW_MDB_FORMAT), "2000");
    editor.m_radio2000.SetCheck(BST_UNCHECKED);  // a click on the checked box
    editor.OnFormat2000();
    // Clearing one box checks its partner in the window, but the stored choice stays "2000".
    EXPECT_EQ(editor.m_radio97.GetCheck(), BST_CHECKED);
    EXPECT_EQ(ReadModuleSetting(SETTING_NEW_MDB_FORMAT), "2000");
    editor.m_radio2000.SetCheck(BST_UNCHECKED);
    editor.OnFormat97();
    // The 97 box is still checked from the step before, so its handler finds it chosen and stores
    // "97".
    EXPECT_EQ(ReadModuleSetting(SETTING_NEW_MDB_FORMAT), "97");
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
}

TEST_F(TemplateCommandsTest, OpenTakesATemplateMadeByTheSqliteToolAndRefusesOthers) {
  MakeSampleTemplate();
  const std::string other = PathOf("other.mdb");
  const std::string notTemplate = PathOf("plain.mdb");
  // The second table is named in lower case and the prompting table is empty; neither may keep the
  // template from opening. Of the two category rows, one names a feature and the other holds
  // NO_GIS, the mark of a category without features.
  ASSERT_EQ(std::system(("/usr/bin/sqlite3 '" + other +
                         "' \"CREATE TABLE KGIS_SMART_PROMPTING (NO_GIS INTEGER PRIMARY KEY, GIS_NAME TEXT, FIELD_NAME "
                         "TEXT, FIELD_PROMPT TEXT, DEFAULT_VALUE TEXT, LIST_VALUES TEXT); CREATE TABLE kgis_cat "
                         "(INDEX_CAT_GIS INTEGER, CAT_GIS_NAME TEXT, GIS_NAME TEXT); INSERT INTO kgis_cat VALUES "
                         "(1, 'ROADS', 'KERB'), (1, 'EMPTY', 'NO_GIS')\"")
                            .c_str()),
            0);
  // This table has the right name but one foreign column, and the prompting table is absent, so
  // the file must be refused.
  ASSERT_EQ(std::system(("/usr/bin/sqlite3 '" + notTemplate + "' \"CREATE TABLE KGIS_CAT (A TEXT)\"").c_str()), 0);
  // The refused file comes first, so that the test can see the sample still loaded before the
  // second Open replaces it.
  editor_.AnswerFile(notTemplate.c_str()).AnswerFile(other.c_str());
  std::vector<std::string> refusedTree, openedTree;
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Open..."), "");
    refusedTree = TreeLines(editor);
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Open..."), "");
    openedTree = TreeLines(editor);
    EXPECT_EQ(editor.Text(Dlg::IDC_TEMPLATE_LABEL), other.c_str());
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(refusedTree, (std::vector<std::string>{"TREES", "TREES/OAK", "TREES/TREE", "WATER"}));
  // Categories are shown sorted, EMPTY before ROADS, although ROADS was inserted first. The NO_GIS
  // row yields the category node alone and no child.
  EXPECT_EQ(openedTree, (std::vector<std::string>{"EMPTY", "ROADS", "ROADS/KERB"}));
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{notTemplate + " is not a template database!"}));
  EXPECT_EQ(ReadModuleSetting(SETTING_TEMPLATE_MDB), other.c_str());
}

// Escape offers the edits for saving before it asks to leave.
TEST_F(TemplateCommandsTest, EscapeRunsTheSavePromptFirst) {
  MakeSampleTemplate();
  // Save, replace, then (after the notice) leave.
  editor_.AnswerMessageBox(IDYES, "Current Feature: TREE\nSave Changes?").Click(IDOK);
  // The notice is not clicked: it closes by itself after CLOSE_DELAY_MS, and the extra 100 ms let
  // that happen before the script turns to the Alert. Without the wait the script would look for
  // the Alert too early.
  editor_.In(IDD_INFORMATION).Wait(CInformationDlg::CLOSE_DELAY_MS + 100).In(IDD_ALERT).Click(IDOK);
  RunEditor([&](TestEditor& editor) {
    Load(editor, "TREES/TREE");
    // Text typed through the cell counts as an edit, which is what makes Escape ask about saving.
    EXPECT_EQ(gridinput::TypeCellText(editor, Dlg::IDC_GRID, Dlg::COL_PROMPT, 1, "Depth (m)"), "");
    EXPECT_EQ(userinput::PressKey(editor, VK_ESCAPE), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // Saving on the way out does not alter how the window ends: Escape still gives IDCANCEL.
  EXPECT_EQ(result_, IDCANCEL);
  // The grid shows this field as DEPTH, so the save has to put the "~.." markers back in front of
  // the name; only the prompt differs from the sample.
  EXPECT_EQ(FeatureRows("TREE")[0], "~..DEPTH|Depth (m)|<null>|<null>");
}

// ---- categories -----------------------------------------------------------------------------------------

TEST_F(TemplateCommandsTest, CategoryNewAddsOneEmptyCategoryOnce) {
  MakeSampleTemplate();
  TypeName("roads");
  // WATER exists already, so the second New must select it and add neither a node nor a row.
  TypeName("water");
  std::vector<std::string> tree;
  CString selected;
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Category/New"), "");
    EXPECT_EQ(Selected(editor), "ROADS");
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Category/New"), "");
    selected = Selected(editor);
    tree = TreeLines(editor);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(selected, "WATER");
  EXPECT_EQ(tree, (std::vector<std::string>{"ROADS", "TREES", "TREES/OAK", "TREES/TREE", "WATER"}));
  // An empty category is stored as one row with NO_GIS in place of a feature name and index 1. The
  // new row goes to the end of the table, while the tree shows ROADS first.
  EXPECT_EQ(CategoryRows(),
            (std::vector<std::string>{"1|TREES|TREE", "1|WATER|NO_GIS", "2|TREES|OAK", "1|ROADS|NO_GIS"}));
}

TEST_F(TemplateCommandsTest, CategoryDeleteAsksForAFullCategoryAndKeepsSharedFeatures) {
  MakeSampleTemplate();
  // OAK now belongs to TREES and WATER, whereas TREE belongs to TREES alone; the deletion must
  // treat the two differently.
  AddCategoryRow("WATER", "OAK", 2);
  // The category is picked before the question comes, so a declined deletion uses up a pick as
  // well, and each attempt needs its own pair of answers.
  Pick("TREES");
  editor_.AnswerMessageBox(IDNO);
  Pick("TREES");
  editor_.AnswerMessageBox(IDYES);
  std::vector<std::string> declined, deleted;
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Category/Delete"), "");
    declined = TreeLines(editor);
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Category/Delete"), "");
    deleted = TreeLines(editor);
    EXPECT_EQ(Selected(editor), "WATER");
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // The five nodes are TREES with its two features and WATER with the shared OAK.
  EXPECT_EQ(declined.size(), 5u);
  EXPECT_EQ(deleted, (std::vector<std::string>{"WATER", "WATER/OAK"}));
  // The rows of TREES are gone, and those of WATER keep their indexes 1 and 2.
  EXPECT_EQ(CategoryRows(), (std::vector<std::string>{"1|WATER|NO_GIS", "2|WATER|OAK"}));
  // TREE had no other category, so its fields are deleted with it. OAK is still listed under WATER
  // and keeps its one field row.
  EXPECT_TRUE(FeatureRows("TREE").empty());
  EXPECT_EQ(FeatureRows("OAK").size(), 1u);
}

TEST_F(TemplateCommandsTest, RenamingToAnotherCategoryMergesThem) {
  MakeSampleTemplate();
  // GORSE gets a category row but no fields, which is enough for a node in the tree.
  AddCategoryRow("SHRUBS", "GORSE", 1);
  Pick("SHRUBS");
  TypeName("trees");
  std::vector<std::string> tree;
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Category/Rename"), "");
    tree = TreeLines(editor);
    EXPECT_EQ(Selected(editor), "TREES");
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(tree, (std::vector<std::string>{"TREES", "TREES/GORSE", "TREES/OAK", "TREES/TREE", "WATER"}));
  // The merge renames the category in the row where it stands. GORSE keeps its index 1, so TREES
  // now has two rows with index 1, and the tree's order does not depend on that number.
  EXPECT_EQ(CategoryRows(),
            (std::vector<std::string>{"1|TREES|TREE", "1|WATER|NO_GIS", "2|TREES|OAK", "1|TREES|GORSE"}));
}

TEST_F(TemplateCommandsTest, SearchesWrapAroundOnRequest) {
  MakeSampleTemplate();
  // One search per case: select the start node, choose the menu command, then compare the selected
  // name and the full list of messages.
  struct Case {
    const char* what;
    const char* menu;
    const char* start;  // the node selected first
    // Queues the pattern and, where the search reaches the end of the list, the answer to the
    // question about starting again.
    std::function<void(PromptingDriver&)> answers;
    // The name of the selected node without its category, so a hit on TREES/TREE reads "TREE".
    const char* found;
    std::vector<std::string> messages;
  };
  const char* categoryEnd = "The routine has finished searching the Category List.\nStart from the beginning?";
  const char* featureEnd = "The routine has finished searching the Feature List.\nStart from the beginning?";
  // A search begins after the selected node. From TREES, "*E*" passes OAK, which has no E, and
  // stops at TREE. From WATER, the last category, "W?TER" finds nothing further; after Yes it runs
  // from the top and reaches WATER again. "X*" fails on both passes, so a second message follows
  // and OAK stays selected. Case is ignored: "tr*" finds TREES.
  const std::vector<Case> cases = {
      {"a feature's own category matches",
       "Category/Search",
       "TREES/OAK",
       [](PromptingDriver& d) { d.Type(CNameInputDlg::IDC_NAME_EDIT, "tr*").Click(IDOK); },
       "TREES",
       {}},
      {"the last category wraps to itself",
       "Category/Search",
       "WATER",
       [](PromptingDriver& d) { d.Type(CNameInputDlg::IDC_NAME_EDIT, "W?TER").Click(IDOK).AnswerMessageBox(IDYES); },
       "WATER",
       {categoryEnd}},
      {"No keeps the selection",
       "Category/Search",
       "WATER",
       [](PromptingDriver& d) { d.Type(CNameInputDlg::IDC_NAME_EDIT, "TREES").Click(IDOK).AnswerMessageBox(IDNO); },
       "WATER",
       {categoryEnd}},
      {"the next feature",
       "Feature/Search",
       "TREES",
       [](PromptingDriver& d) { d.Type(CNameInputDlg::IDC_NAME_EDIT, "*E*").Click(IDOK); },
       "TREE",
       {}},
      {"the last feature wraps to itself",
       "Feature/Search",
       "TREES/TREE",
       [](PromptingDriver& d) { d.Type(CNameInputDlg::IDC_NAME_EDIT, "T*").Click(IDOK).AnswerMessageBox(IDYES); },
       "TREE",
       {featureEnd}},
      {"nothing matches",
       "Feature/Search",
       "TREES/OAK",
       [](PromptingDriver& d) { d.Type(CNameInputDlg::IDC_NAME_EDIT, "X*").Click(IDOK).AnswerMessageBox(IDYES); },
       "OAK",
       {featureEnd, "No Feature found!"}},
  };
  for (const Case& c : cases) {
    c.answers(editor_);
    CString found;
    RunEditor([&](TestEditor& editor) {
      // The start node must be selected before the command, as the search takes its starting point
      // from the selection.
      EXPECT_EQ(userinput::SelectTreeItem(editor, Dlg::IDC_TREE, c.start), "");
      EXPECT_EQ(userinput::ChooseMenuItem(editor, c.menu), "");
      found = Selected(editor);
      Exit(editor);
    });
    EXPECT_EQ(editor_.ErrorText(), "") << c.what;
    EXPECT_EQ(found, c.found) << c.what;
    EXPECT_EQ(MessageTexts(), c.messages) << c.what;
    Reset();
  }
}

// ---- features ---------------------------------------------------------------------------------------------

TEST_F(TemplateCommandsTest, NewFeaturesAreTentativeUntilSaved) {
  MakeSampleTemplate();
  // Two names for two New commands in a row, with no save between them.
  TypeName("palm");
  TypeName("pine");
  std::vector<std::string> tree;
  int rows = 0;
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::SelectTreeItem(editor, Dlg::IDC_TREE, "TREES/OAK"), "");
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/New"), "");
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/New"), "");
    tree = TreeLines(editor);
    rows = GridGetMaxRows(editor.Grid());
    EXPECT_EQ(editor.Text(Dlg::IDC_FEATURE_LABEL), "PINE");
    EXPECT_TRUE(CWnd::FromHandle(editor.Grid())->IsWindowEnabled());
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // PALM is gone: the second New dropped the first unsaved feature. PINE stands under TREES, the
  // category of the OAK node that was selected.
  EXPECT_EQ(tree, (std::vector<std::string>{"TREES", "TREES/OAK", "TREES/PINE", "TREES/TREE", "WATER"}));
  // A new feature starts with the empty entry row alone.
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(CategoryRows().size(), 3u);  // nothing stored
}

TEST_F(TemplateCommandsTest, NewWithAnExistingNameOpensThatFeature) {
  MakeSampleTemplate();
  TypeName("oak");
  // The second argument is the text the question must have; the typed "oak" is already in upper
  // case there.
  editor_.AnswerMessageBox(IDYES, "Feature OAK already exist.\nOpen existing Feature?");
  std::vector<std::string> names;
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/New"), "");
    names = GridColumn(editor, Dlg::COL_NAME);
    EXPECT_EQ(TreeLines(editor).size(), 4u);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // OAK's single field NAME, then the empty row that ends the grid, show that the stored feature
  // was loaded and not a blank one.
  EXPECT_EQ(names, (std::vector<std::string>{"NAME", ""}));
}

TEST_F(TemplateCommandsTest, DeleteRemovesTheFeatureFromEveryCategory) {
  MakeSampleTemplate();
  AddCategoryRow("WATER", "TREE", 2);
  // The Alert is answered No and then Yes, one answer for each Delete below.
  editor_.Click(IDCANCEL).Click(IDOK);
  std::vector<std::string> declined, deleted;
  CString selected;
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::SelectTreeItem(editor, Dlg::IDC_TREE, "TREES/TREE"), "");
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/Delete"), "");
    declined = TreeLines(editor);
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/Delete"), "");
    deleted = TreeLines(editor);
    selected = Selected(editor);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(declined.size(), 5u);
  EXPECT_EQ(deleted, (std::vector<std::string>{"TREES", "TREES/OAK", "WATER"}));
  // With TREE gone, the selection moves to the feature left in the same category.
  EXPECT_EQ(selected, "OAK");
  // Both TREE rows are deleted, the one under WATER too. OAK's index falls from 2 to 1, so the
  // numbering in TREES stays without a gap, and the NO_GIS row keeps WATER in the tree.
  EXPECT_EQ(CategoryRows(), (std::vector<std::string>{"1|WATER|NO_GIS", "1|TREES|OAK"}));
  EXPECT_TRUE(FeatureRows("TREE").empty());
}

TEST_F(TemplateCommandsTest, RenameAndSaveAsRefuseTakenNames) {
  MakeSampleTemplate();
  TypeName("oak");    // rename refused
  TypeName("elm");    // rename
  TypeName("elm");    // save as refused
  TypeName("birch");  // save as into WATER
  Pick("WATER");
  std::vector<std::string> tree;
  RunEditor([&](TestEditor& editor) {
    // Without a selected feature the command stops at a message and opens no name dialog, so "oak"
    // is still queued for the next Rename.
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/Rename"), "");  // nothing selected
    EXPECT_EQ(userinput::SelectTreeItem(editor, Dlg::IDC_TREE, "TREES/TREE"), "");
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/Rename"), "");
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/Rename"), "");
    EXPECT_EQ(Selected(editor), "ELM");
    // A taken name is refused before the category list opens; the one Pick in the script is thus
    // left for the second Save As.
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/Save As"), "");
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Feature/Save As"), "");
    tree = TreeLines(editor);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"No Selected Feature found!\nPlease select a feature from the list!",
                                      "Cannot rename Feature.\nFeature already exist!",
                                      "Cannot save Feature.\nFeature name already exist!"}));
  EXPECT_EQ(tree, (std::vector<std::string>{"TREES", "TREES/ELM", "TREES/OAK", "WATER", "WATER/BIRCH"}));
  // A rename changes the row in place and keeps its index. The copy is added at the end with index
  // 2, the next one after WATER's NO_GIS row.
  EXPECT_EQ(CategoryRows(),
            (std::vector<std::string>{"1|TREES|ELM", "1|WATER|NO_GIS", "2|TREES|OAK", "2|WATER|BIRCH"}));
  // The copy takes every field with its markers, default value and list.
  EXPECT_EQ(FeatureRows("BIRCH"),
            (std::vector<std::string>{"~..DEPTH|Depth|<null>|<null>", "KIND|Kind of tree|PINE|OAK,PINE,ELM"}));
  // The source keeps its own two rows, so Save As copies and does not move.
  EXPECT_EQ(FeatureRows("ELM").size(), 2u);
}

TEST_F(TemplateCommandsTest, AnEmptyCategoryGoesWithoutAQuestionAndTheLastLeavesNoSelection) {
  AddCategoryRow("WATER", "NO_GIS", 1);
  Pick("WATER");
  std::vector<std::string> tree;
  // Starts as a value no node has, so the empty string checked below can only come from the
  // window.
  CString selected = "?";
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Category/Delete"), "");
    tree = TreeLines(editor);
    selected = Selected(editor);
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_TRUE(tree.empty());
  EXPECT_EQ(selected, "");
  // A category without features is deleted without a question, in contrast to the full one above.
  EXPECT_TRUE(MessageTexts().empty());
  EXPECT_TRUE(CategoryRows().empty());
}

// The tree's focus offers the buttons that fit the selected node.
TEST_F(TemplateCommandsTest, TheTreesFocusEnablesTheButtonsOfItsNode) {
  MakeSampleTemplate();
  // Each vector holds the states of Save Feature, Delete Feature and Remove Row, in that order.
  std::vector<bool> category, feature;
  RunEditor([&](TestEditor& editor) {
    for (auto [path, states] : {std::pair{"WATER", &category}, std::pair{"TREES/OAK", &feature}}) {
      EXPECT_EQ(userinput::SelectTreeItem(editor, Dlg::IDC_TREE, path), "");
      // The focus goes to a button first, because focusing the tree does nothing if it has the
      // focus already, and the states are set when the tree receives it.
      EXPECT_EQ(userinput::Focus(editor, Dlg::IDC_NEW_FEATURE), "");
      EXPECT_EQ(userinput::Focus(editor, Dlg::IDC_TREE), "");
      *states = {editor.Enabled(Dlg::IDC_SAVE_FEATURE), editor.Enabled(Dlg::IDC_DELETE_FEATURE),
                 editor.Enabled(Dlg::IDC_REMOVE_ROW)};
    }
    Exit(editor);
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(category, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(feature, (std::vector<bool>{false, true, false}));
}
