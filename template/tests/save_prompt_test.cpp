/*
 * Runs the template editor with queued answers and checks what becomes of unsaved edits and how a
 * feature's category is found. The first test sends a table of cases through one loop, which makes
 * the editor modified, calls PromptSaveChanges and compares the result, the modified flag, the
 * messages and the stored rows. Answers are held in the fixture's editor_ and must be queued
 * before the call that opens a prompt. The loop also clears the driver and the template tables,
 * which the next case would otherwise inherit.
 */
#include "editor_fixture.h"

namespace {

using Dlg = CTemplateDatabaseDlg;

// Types a new attribute row NAME / "Name" into the enabled grid of a window
// without a current feature.
void TypeNewRow(TestEditor& editor, const char* name, const char* prompt) {
  CWnd::FromHandle(editor.Grid())->EnableWindow(TRUE);
  // The last row is the empty one. Its number is read once, so name and prompt go into the same
  // row even if typing adds a new empty row below.
  const int row = GridGetMaxRows(editor.Grid());
  EXPECT_EQ(gridinput::TypeCellText(editor, Dlg::IDC_GRID, Dlg::COL_NAME, row, name), "");
  EXPECT_EQ(gridinput::TypeCellText(editor, Dlg::IDC_GRID, Dlg::COL_PROMPT, row, prompt), "");
}

}  // namespace

class SavePromptTest : public EditorFixture {};

TEST_F(SavePromptTest, TheOutcomesOfTheSavePrompt) {
  struct Case {
    const char* what;
    bool categories;  // the sample template's tree, else none
    const char* row;  // the typed attribute; "" types only a blank type cell
    std::function<void(PromptingDriver&)> answers;
    BOOL result;
    BOOL modifiedAfter;
    std::vector<std::string> messages;
    std::vector<std::string> newFeature;  // NEW's rows afterwards
  };
  const char* noCategory =
      "No Categories found in the Template Database.\nPlease add at least one category in order to be able to store "
      "Features!";
  const std::vector<Case> cases = {
      {"nothing named asks nothing", true, "", [](PromptingDriver&) {}, TRUE, FALSE, {}, {}},
      {"No keeps nothing",
       true,
       "NAME",
       [](PromptingDriver& d) { d.AnswerMessageBox(IDNO); },
       TRUE,
       FALSE,
       {"Save Changes?"},
       {}},
      {"no category stops the caller",
       false,
       "NAME",
       [](PromptingDriver& d) { d.AnswerMessageBox(IDYES).Type(CNameInputDlg::IDC_NAME_EDIT, "new").Click(IDOK); },
       FALSE,
       TRUE,
       {"Save Changes?", noCategory},
       {}},
      {"a cancelled picker saves nothing",
       true,
       "NAME",
       [](PromptingDriver& d) {
         // The answers are used in order: Yes to the question, a name and OK in the name dialog,
         // then Cancel in the category picker. The caller may still go on, and the edit counts as
         // dropped.
         d.AnswerMessageBox(IDYES).Type(CNameInputDlg::IDC_NAME_EDIT, "new").Click(IDOK).Click(IDCANCEL);
       },
       TRUE,
       FALSE,
       {"Save Changes?"},
       {}},
      {"the picked category takes the feature",
       true,
       "NAME",
       [](PromptingDriver& d) {
         // The same path as the cancelled case up to the picker, where WATER is chosen; only now
         // does NEW get a row in the template.
         d.AnswerMessageBox(IDYES).Type(CNameInputDlg::IDC_NAME_EDIT, "new").Click(IDOK);
         d.Select(CSpecialCodesDlg::IDC_LIST, "WATER").Click(IDOK);
       },
       TRUE,
       FALSE,
       {"Save Changes?"},
       {"NAME|Name|<null>|<null>"}},
  };
  for (const Case& c : cases) {
    if (c.categories) MakeSampleTemplate();
    // -1 is neither TRUE nor FALSE, so both comparisons fail if the work inside the editor never
    // runs.
    BOOL result = -1, modified = -1;
    RunEditor([&](TestEditor& editor) {
      // An empty row text types nothing and sets only the modified flag, so the editor counts as
      // changed without having a named attribute to save.
      if (*c.row) TypeNewRow(editor, c.row, "Name");
      else editor.m_modified = TRUE;
      c.answers(editor_);
      result = editor.PromptSaveChanges();
      // The flag is copied for the comparison before it is cleared. It has to be cleared because
      // Exit on a modified editor would ask about saving again.
      modified = editor.m_modified;
      editor.m_modified = FALSE;
      EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
    });
    EXPECT_EQ(editor_.ErrorText(), "") << c.what;
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(modified, c.modifiedAfter) << c.what;
    EXPECT_EQ(MessageTexts(), c.messages) << c.what;
    EXPECT_EQ(FeatureRows("NEW"), c.newFeature) << c.what;
    // A fresh driver drops the messages and dialogs recorded so far, so each case is compared with
    // its own only.
    editor_ = PromptingDriver();
    // The case without categories relies on this: it builds no template and must not find the rows
    // of the case before it.
    Execute(templatePath_, "DELETE FROM [KGIS_CAT]");
    Execute(templatePath_, "DELETE FROM [KGIS_SMART_PROMPTING]");
  }
}

TEST_F(SavePromptTest, TheCategoryPickerFindsTheFeaturesCategoryOrAsks) {
  int none = -1, known = -1, asked = -1;
  CString knownCategory, askedCategory, preselected;
  // A single click is queued for three lookups, because only the one that is told to ask opens the
  // picker.
  editor_.Click(IDOK);  // the picker, on the category it starts with
  RunEditor([&](TestEditor& editor) {
    // With no categories in the template the result is 0 and no dialog appears, so the queued
    // click is still there for later.
    none = editor.SelectCategory("TREE", FALSE);
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
  });
  MakeSampleTemplate();
  RunEditor([&](TestEditor& editor) {
    // Finds OAK although it is given in lower case, and sets the current category without asking:
    // the result is 2.
    known = editor.SelectCategory("oak", FALSE);
    knownCategory = editor.m_currentCategory;
    // The same feature with TRUE brings up the picker even though the category is known. OK on the
    // preselected TREES gives 1.
    asked = editor.SelectCategory("OAK", TRUE);
    askedCategory = editor.m_currentCategory;
    EXPECT_TRUE(g_pickList.IsEmpty());
    EXPECT_EQ(userinput::ChooseMenuItem(editor, "Template Database/Exit"), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(none, 0);
  EXPECT_EQ(known, 2);
  EXPECT_EQ(knownCategory, "TREES");
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(askedCategory, "TREES");
  // Fatal because the next line reads element 0; the count also proves that the first two lookups
  // asked nothing.
  ASSERT_EQ(editor_.Dialogs().size(), 1u);
  EXPECT_EQ(editor_.Dialogs()[0].caption, "Select Category");
}
