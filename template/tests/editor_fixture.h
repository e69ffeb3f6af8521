// Template editor tests: a template database with its tables in the test's
// folder named by setting 1, and the window run by a driver that acts as the
// person first (the test's own actions on the showing window), then answers
// from its queue.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/dialogs/common_dialogs.h"
#include "core/module_settings.h"
#include "grid/gridinput.h"
#include "mfc/userinput.h"
#include "prompting_fixture.h"
#include "template/pickers.h"
#include "template/template_editor.h"

// The window with its shared state open to the tests.
class TestEditor : public CTemplateDatabaseDlg {
 public:
  using CTemplateDatabaseDlg::AppendGridRow;
  using CTemplateDatabaseDlg::ClearGrid;
  using CTemplateDatabaseDlg::CTemplateDatabaseDlg;
  using CTemplateDatabaseDlg::LoadFeatureIntoGrid;
  using CTemplateDatabaseDlg::m_curCol;
  using CTemplateDatabaseDlg::m_currentCategory;
  using CTemplateDatabaseDlg::m_curRow;
  using CTemplateDatabaseDlg::m_menu;
  using CTemplateDatabaseDlg::m_modified;
  using CTemplateDatabaseDlg::m_newFeatureItem;
  using CTemplateDatabaseDlg::m_pendingName;
  using CTemplateDatabaseDlg::m_radio2000;
  using CTemplateDatabaseDlg::m_radio97;
  using CTemplateDatabaseDlg::m_saveRejected;
  using CTemplateDatabaseDlg::m_tree;
  using CTemplateDatabaseDlg::OnFormat2000;
  using CTemplateDatabaseDlg::OnFormat97;
  using CTemplateDatabaseDlg::OnNewMdb;
  using CTemplateDatabaseDlg::PromptSaveChanges;
  using CTemplateDatabaseDlg::SaveFeatureToCategory;
  using CTemplateDatabaseDlg::SelectCategory;
  using CTemplateDatabaseDlg::UpdateRowButtons;
  HWND Grid() const { return m_hGrid; }
  bool Enabled(int id) const { return GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  CString Text(int id) const {
    CString text;
    GetDlgItemText(id, text);
    return text;
  }
};

class EditorFixture : public PromptingFixture {
 protected:
  void SetUp() override {
    PromptingFixture::SetUp();
    WriteModuleSetting(templatePath_.c_str(), SETTING_TEMPLATE_MDB);
    driverScope_ = std::make_unique<CUiDriverScope>(editor_);
  }

  void TearDown() override {
    driverScope_.reset();
    g_listValues.RemoveAll();
    PromptingFixture::TearDown();
  }

  void AddCategoryRow(const char* category, const char* feature, int index = 0) {
    Execute(templatePath_, "INSERT INTO [KGIS_CAT] ([INDEX_CAT_GIS], [CAT_GIS_NAME], [GIS_NAME]) VALUES (?, ?, ?)",
            {COleVariant(static_cast<long>(index)), category, feature});
  }

  // TREES holds TREE (a required Real DEPTH, an optional KIND with a list)
  // and OAK; WATER is empty.
  void MakeSampleTemplate() {
    AddField("TREE", "~..DEPTH", "Depth");
    AddField("TREE", "KIND", "Kind of tree", "PINE", "OAK,PINE,ELM");
    AddField("OAK", "NAME", "Name");
    AddCategoryRow("TREES", "TREE", 1);
    AddCategoryRow("WATER", "NO_GIS", 1);
    AddCategoryRow("TREES", "OAK", 2);
  }

  // Runs the window: `act` on the showing window, then the queued steps.
  void RunEditor(std::function<void(TestEditor&)> act) {
    editor_.Then([act = std::move(act)](CDialog& dialog) { act(static_cast<TestEditor&>(dialog)); });
    TestEditor dialog;
    result_ = dialog.DoModal();
  }

  // The window's tree as "CATEGORY/FEATURE" lines, in tree order.
  static std::vector<std::string> TreeLines(TestEditor& editor) {
    std::vector<std::string> lines;
    CTreeCtrl& tree = editor.m_tree;
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root)) {
      lines.push_back(tree.GetItemText(root).str());
      for (HTREEITEM child = tree.GetChildItem(root); child; child = tree.GetNextSiblingItem(child))
        lines.push_back(lines.back().substr(0, lines.back().find('/')) + "/" + tree.GetItemText(child).str());
    }
    return lines;
  }

  // Column `col` of the grid's rows 1 to the row count.
  static std::vector<std::string> GridColumn(TestEditor& editor, int col) {
    std::vector<std::string> texts;
    for (int row = 1; row <= GridGetMaxRows(editor.Grid()); ++row)
      texts.push_back(GridGetText(editor.Grid(), col, row).str());
    return texts;
  }

  static CString Selected(TestEditor& editor) {
    HTREEITEM item = editor.m_tree.GetSelectedItem();
    return item ? editor.m_tree.GetItemText(item) : CString();
  }

  static void Load(TestEditor& editor, const char* path) {
    EXPECT_EQ(userinput::SelectTreeItem(editor, CTemplateDatabaseDlg::IDC_TREE, path), "");
    EXPECT_EQ(userinput::Click(editor, CTemplateDatabaseDlg::IDC_EDIT_FEATURE), "");
  }

  std::vector<std::string> MessageTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : editor_.MessageBoxes()) texts.push_back(box.text.str());
    return texts;
  }

  std::vector<std::string> FeatureRows(const char* feature) {
    return Rows(templatePath_, ("SELECT [FIELD_NAME], [FIELD_PROMPT], [DEFAULT_VALUE], [LIST_VALUES] FROM "
                                "[KGIS_SMART_PROMPTING] WHERE [GIS_NAME] = '" +
                                std::string(feature) + "' ORDER BY [NO_GIS]")
                                   .c_str());
  }

  std::vector<std::string> CategoryRows() {
    return Rows(templatePath_, "SELECT [INDEX_CAT_GIS], [CAT_GIS_NAME], [GIS_NAME] FROM [KGIS_CAT]");
  }

  // Runs the sqlite3 tool on the template.
  int Sqlite(const std::string& sql) const {
    return std::system(("/usr/bin/sqlite3 '" + templatePath_ + "' \"" + sql + "\"").c_str());
  }

  PromptingDriver editor_;
  std::unique_ptr<CUiDriverScope> driverScope_;
  INT_PTR result_ = 0;
};
