/*
 * Opens the template editor's window on a sample database and checks what it shows and allows
 * before anything is saved: the tree, the grid, the menu, the row buttons and the ways to leave.
 * Each test queues its dialog answers in editor_, drives the open window from the function given
 * to RunEditor, and compares the collected values once the window has closed. Some steps go
 * through simulated clicks and keys, others call the window's own methods or set its members
 * directly. The edited flag m_modified links the tests, since it decides whether leaving raises a
 * question.
 */
#include "editor_fixture.h"

namespace {

using Dlg = CTemplateDatabaseDlg;

constexpr const char* EXIT_MENU = "Template Database/Exit";

}  // namespace

class TemplateEditorTest : public EditorFixture {};

TEST_F(TemplateEditorTest, TheWindowOpensOnTheTreeWithAnEmptyDisabledGrid) {
  MakeSampleTemplate();
  std::vector<std::string> tree;
  CString feature, path;
  // These start as the opposite of what is expected, so the checks fail if the window never fills
  // them in.
  bool gridEnabled = true, editEnabled = true;
  int rows = 0;
  std::vector<std::string> headers;
  RunEditor([&](TestEditor& editor) {
    tree = TreeLines(editor);
    feature = editor.Text(Dlg::IDC_FEATURE_LABEL);
    path = editor.Text(Dlg::IDC_TEMPLATE_LABEL);
    gridEnabled = CWnd::FromHandle(editor.Grid())->IsWindowEnabled() != FALSE;
    editEnabled = editor.Enabled(Dlg::IDC_EDIT_FEATURE);
    rows = GridGetMaxRows(editor.Grid());
    // Row 0 of the grid is its header, and columns count from 1.
    for (int col = 1; col <= 5; ++col) headers.push_back(GridGetText(editor.Grid(), col, 0).str());
    EXPECT_FALSE(editor.GetDlgItem(Dlg::IDC_SAVE_FEATURE)->IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), Dlg::IDC_NEW_FEATURE);
    // A feature node enables Edit Feature, a category node disables it.
    EXPECT_EQ(userinput::SelectTreeItem(editor, Dlg::IDC_TREE, "TREES/OAK"), "");
    EXPECT_TRUE(editor.Enabled(Dlg::IDC_EDIT_FEATURE));
    EXPECT_EQ(userinput::SelectTreeItem(editor, Dlg::IDC_TREE, "WATER"), "");
    EXPECT_FALSE(editor.Enabled(Dlg::IDC_EDIT_FEATURE));
    EXPECT_EQ(userinput::ChooseMenuItem(editor, EXIT_MENU), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  // Exit ends the window with IDOK; leaving by Escape gives IDCANCEL.
  EXPECT_EQ(result_, IDOK);
  EXPECT_EQ(tree, (std::vector<std::string>{"TREES", "TREES/OAK", "TREES/TREE", "WATER"}));
  EXPECT_EQ(feature, "None");
  EXPECT_EQ(path, templatePath_.c_str());
  EXPECT_FALSE(gridEnabled);
  EXPECT_FALSE(editEnabled);
  EXPECT_EQ(rows, 1);
  EXPECT_EQ(headers,
            (std::vector<std::string>{"ATTRIBUTE (Abbr.)", "ATTRIBUTE (Full name)", "LIST VALUES", "REQ.", "TYPE"}));
  EXPECT_TRUE(MessageTexts().empty());
}

TEST_F(TemplateEditorTest, TheMenuEnablesItsCommandsAndFindsItsMnemonics) {
  std::vector<ui::ScriptStep> steps;
  std::string error;
  // The step is read from script text so that the parser and the menu keys are tested together.
  ASSERT_TRUE(ui::ParseScript("menukeys \"tx\"\n", steps, error)) << error;
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].Describe(), "menukeys \"tx\" (line 1)");
  editor_.Add(steps[0]);  // Alt+T, then X: Exit
  std::vector<UINT> states;
  LRESULT exitKey = 0, unknownKey = 0;
  RunEditor([&](TestEditor& editor) {
    CMenu* bar = editor.GetMenu();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuItemCount(), 4);
    CMenu* templateMenu = bar->GetSubMenu(0);
    // Windows sends this message as a menu opens, and the command states are updated in answer to
    // it. The menu is not really opened here, so the message has to come before the states are
    // read.
    editor.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(templateMenu), 0);
    for (UINT id : {32784u, 32785u, 32786u, Dlg::ID_TEMPLATE_EXIT})
      states.push_back(bar->GetMenuState(id, MF_BYCOMMAND));
    // Sent as Windows does for a key that matches no plain mnemonic. The answer carries the action
    // in its high word and the item's position, counted from 0, in its low word.
    exitKey = editor.SendMessage(WM_MENUCHAR, 'x', reinterpret_cast<LPARAM>(templateMenu->m_hMenu));
    unknownKey = editor.SendMessage(WM_MENUCHAR, 'q', reinterpret_cast<LPARAM>(templateMenu->m_hMenu));
    UINT toolbar = 0;
    int button = -1;
    EXPECT_TRUE(editor.m_menu.ImageOf(32780, toolbar, button));
    EXPECT_EQ(toolbar, Dlg::TOOLBAR_FIRST);
    EXPECT_EQ(button, 7);  // after the separator
    EXPECT_FALSE(editor.m_menu.ImageOf(Dlg::ID_TEMPLATE_EXIT, toolbar, button));
    // T opens the first menu, but no item there has the key Q; the error quotes the whole key
    // string.
    EXPECT_EQ(userinput::ChooseMenuByKeys(editor, "TQ"), "the menu has no item \"TQ\"");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(states, (std::vector<UINT>{MF_ENABLED, MF_ENABLED, MF_ENABLED, MF_ENABLED}));
  // "E&xit" is the fifth item, after the separator.
  EXPECT_EQ(exitKey, static_cast<LRESULT>(MAKEWPARAM(4, MNC_EXECUTE)));
  EXPECT_EQ(unknownKey, static_cast<LRESULT>(MNC_IGNORE));
}

TEST_F(TemplateEditorTest, AFeatureLoadsIntoTheGridWithItsMarkersAndList) {
  MakeSampleTemplate();
  // The third field adds the one type the sample's TREE lacks.
  AddField("TREE", "...COUNT", "Count");
  std::vector<std::string> names, prompts, values, required, types;
  std::vector<CString> kindItems;
  int valueKind = 0, typeKind = 0;
  // Starts as TRUE to prove that loading a feature leaves the edited flag cleared.
  BOOL modified = TRUE;
  RunEditor([&](TestEditor& editor) {
    Load(editor, "TREES/TREE");
    names = GridColumn(editor, Dlg::COL_NAME);
    prompts = GridColumn(editor, Dlg::COL_PROMPT);
    values = GridColumn(editor, Dlg::COL_VALUES);
    required = GridColumn(editor, Dlg::COL_REQUIRED);
    types = GridColumn(editor, Dlg::COL_TYPE);
    GridCellType type;
    // Row 2 is KIND, the one field with a list.
    GridGetCellType(editor.Grid(), Dlg::COL_VALUES, 2, &type);
    valueKind = type.kind;
    kindItems = type.items;
    GridGetCellType(editor.Grid(), Dlg::COL_TYPE, 2, &type);
    typeKind = type.kind;
    modified = editor.m_modified;
    EXPECT_EQ(editor.Text(Dlg::IDC_FEATURE_LABEL), "TREE");
    EXPECT_TRUE(CWnd::FromHandle(editor.Grid())->IsWindowEnabled());
    EXPECT_EQ(userinput::ChooseMenuItem(editor, EXIT_MENU), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(names, (std::vector<std::string>{"DEPTH", "KIND", "COUNT", ""}));
  EXPECT_EQ(prompts, (std::vector<std::string>{"Depth", "Kind of tree", "Count", ""}));
  // The cell shows the default value PINE, while the list itself is held in the cell type's items.
  EXPECT_EQ(values, (std::vector<std::string>{"", "PINE", "", ""}));
  // The markers in the stored names give these two columns. "~..DEPTH" is required and Real,
  // "...COUNT" is not required and Int, and KIND, without markers, is not required and Char. The
  // grid's names come without them.
  EXPECT_EQ(required, (std::vector<std::string>{"Yes", "No", "No", "No"}));
  EXPECT_EQ(types, (std::vector<std::string>{"Real", "Char", "Int", "Char"}));
  EXPECT_EQ(valueKind, GRID_KIND_COMBO);
  EXPECT_EQ(kindItems, (std::vector<CString>{"OAK", "PINE", "ELM"}));
  // A field with a list has a fixed type, so its type cell cannot be edited.
  EXPECT_EQ(typeKind, GRID_KIND_STATIC);
  EXPECT_FALSE(modified);
  EXPECT_TRUE(MessageTexts().empty());  // nothing was changed, nothing asked
}

TEST_F(TemplateEditorTest, TheRowButtonsFollowTheCell) {
  struct Case {
    // The cell made current, followed by the expected state of each button. Up is off in the first
    // data row and Down in the last, because nothing may trade places with the empty row; List
    // needs column 3 of a data row.
    int col, row;
    bool up, down, remove, insert, list;
  };
  // Three data rows and the empty row 4.
  const std::vector<Case> cases = {{1, 1, false, true, true, true, false},
                                   {3, 2, true, true, true, true, true},
                                   {2, 3, true, false, true, true, false},
                                   {3, 4, false, false, false, false, false}};
  MakeSampleTemplate();
  AddField("TREE", "NOTE", "Note");
  RunEditor([&](TestEditor& editor) {
    Load(editor, "TREES/TREE");
    for (const Case& c : cases) {
      // Called directly, so the states depend on the cell given and not on an earlier click.
      editor.UpdateRowButtons(c.col, c.row);
      EXPECT_EQ(editor.Enabled(Dlg::IDC_ROW_UP), c.up) << c.col << "," << c.row;
      EXPECT_EQ(editor.Enabled(Dlg::IDC_ROW_DOWN), c.down) << c.col << "," << c.row;
      EXPECT_EQ(editor.Enabled(Dlg::IDC_REMOVE_ROW), c.remove) << c.col << "," << c.row;
      EXPECT_EQ(editor.Enabled(Dlg::IDC_INSERT_ROW), c.insert) << c.col << "," << c.row;
      EXPECT_EQ(editor.Enabled(Dlg::IDC_EDIT_LIST_VALUES), c.list) << c.col << "," << c.row;
    }
    // Down on row 1, then Up back; moving alone changes nothing to save.
    EXPECT_EQ(gridinput::ClickCell(editor, Dlg::IDC_GRID, 1, 1), "");
    EXPECT_EQ(userinput::Click(editor, Dlg::IDC_ROW_DOWN), "");
    EXPECT_EQ(GridColumn(editor, 1), (std::vector<std::string>{"KIND", "DEPTH", "NOTE", ""}));
    // The current row follows the moved field from row 1 to row 2.
    EXPECT_EQ(editor.m_curRow, 2);
    EXPECT_FALSE(editor.m_modified);
    // Remove on the last data row moves the cell off the empty row.
    EXPECT_EQ(gridinput::ClickCell(editor, Dlg::IDC_GRID, 2, 3), "");
    EXPECT_EQ(userinput::Click(editor, Dlg::IDC_REMOVE_ROW), "");
    EXPECT_EQ(GridColumn(editor, 1), (std::vector<std::string>{"KIND", "DEPTH", ""}));
    // Row 3 is now the empty row, so the current row drops back to 2, the last with data.
    EXPECT_EQ(editor.m_curRow, 2);
    EXPECT_TRUE(editor.m_modified);
    // Removing the last rows leaves no current feature; the edit stays to ask about.
    for (int i = 0; i < 2; ++i) {
      // Row 1 is clicked both times, as the remaining row moves up after a removal.
      EXPECT_EQ(gridinput::ClickCell(editor, Dlg::IDC_GRID, 1, 1), "");
      EXPECT_EQ(userinput::Click(editor, Dlg::IDC_REMOVE_ROW), "");
    }
    EXPECT_EQ(GridGetMaxRows(editor.Grid()), 1);
    EXPECT_EQ(editor.Text(Dlg::IDC_FEATURE_LABEL), "None");
    EXPECT_FALSE(CWnd::FromHandle(editor.Grid())->IsWindowEnabled());
    EXPECT_TRUE(editor.m_modified);
    EXPECT_EQ(userinput::ChooseMenuItem(editor, EXIT_MENU), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_TRUE(MessageTexts().empty());  // no data rows: nothing to ask
}

TEST_F(TemplateEditorTest, OperationFifteenOpensTheWindowOnlyOverATemplate) {
  struct Case {
    const char* what;
    bool templateSet;
    bool daoInstalled;
    std::vector<UINT> dialogs;
    const char* printed;
  };
  // The engine is removed in the last case and this loop does not bring it back, so a case that
  // needs it must stand before that one.
  for (const Case& c : {Case{"a template", true, true, {IDD_TEMPLATE_DATABASE}, ""},
                        Case{"none, the settings cancelled", false, true, {IDD_GIS_SETTINGS}, ""},
                        Case{"no engine", true, false, {}, "\nPlease install DAO 3.6..."}}) {
    editor_ = PromptingDriver();
    // With a template the window opens and has to be closed; otherwise the settings dialog comes
    // first and is cancelled. Without the engine no dialog opens and the queued answer goes
    // unused, which is why ErrorText() is not checked here.
    if (c.templateSet) editor_.ChooseMenu(EXIT_MENU);
    else editor_.Click(IDCANCEL);
    WriteFile(GpsIni(), "");
    WriteModuleSetting(c.templateSet ? templatePath_.c_str() : PathOf("missing.mdb").c_str(), SETTING_TEMPLATE_MDB);
    if (!c.daoInstalled) RemoveDaoEngine();
    // Drops earlier output, so the comparison sees only what this call prints.
    arx::ClearTranscript();
    RunTemplateDatabaseEditor();
    std::vector<UINT> dialogs;
    for (const auto& dialog : editor_.Dialogs()) dialogs.push_back(dialog.templateId);
    EXPECT_EQ(dialogs, c.dialogs) << c.what;
    EXPECT_EQ(arx::Transcript(), c.printed) << c.what;
  }
}

TEST_F(TemplateEditorTest, EscapeAsksBeforeTheWindowEnds) {
  editor_.Click(IDCANCEL).Click(IDOK);  // the Alert: No, then Yes
  RunEditor([&](TestEditor& editor) {
    EXPECT_EQ(userinput::PressKey(editor, VK_ESCAPE), "");
    // After No the window must still be running, or the second Escape would have nothing to act
    // on.
    EXPECT_FALSE(editor.IsModalEnded());
    EXPECT_EQ(userinput::PressKey(editor, VK_ESCAPE), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
  EXPECT_EQ(result_, IDCANCEL);
  // One Alert for each Escape and no save question, since nothing was edited.
  ASSERT_EQ(editor_.Dialogs().size(), 2u);
  EXPECT_EQ(editor_.Dialogs()[0].templateId, static_cast<UINT>(IDD_ALERT));
}

TEST_F(TemplateEditorTest, AClearedGridWithOneAppendedRowHoldsTheEmptyRow) {
  MakeSampleTemplate();
  RunEditor([&](TestEditor& editor) {
    Load(editor, "TREES/TREE");
    // Clearing removes the rows but keeps the five columns; the row appended next gets the values
    // and cell types of a new field.
    editor.ClearGrid();
    editor.AppendGridRow();
    EXPECT_EQ(GridGetMaxRows(editor.Grid()), 1);
    EXPECT_EQ(GridGetMaxCols(editor.Grid()), 5);
    EXPECT_EQ(GridColumn(editor, Dlg::COL_NAME), std::vector<std::string>{""});
    EXPECT_EQ(GridColumn(editor, Dlg::COL_REQUIRED), std::vector<std::string>{"No"});
    EXPECT_EQ(GridColumn(editor, Dlg::COL_TYPE), std::vector<std::string>{"Char"});
    GridCellType type;
    GridGetCellType(editor.Grid(), Dlg::COL_TYPE, 1, &type);
    // A new field may still choose its type, unlike the fixed type cell of a field with a list.
    EXPECT_EQ(type.items, (std::vector<CString>{"Char", "Int", "Real"}));
    GridGetCellType(editor.Grid(), Dlg::COL_NAME, 1, &type);
    // Typed names turn to upper case in the cell itself.
    EXPECT_EQ(type.caseOption, GRID_CASE_UPPER);
    editor.m_modified = FALSE;
    EXPECT_EQ(userinput::ChooseMenuItem(editor, EXIT_MENU), "");
  });
  EXPECT_EQ(editor_.ErrorText(), "");
}
