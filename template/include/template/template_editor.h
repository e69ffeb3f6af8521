// Operation 15: the template editor, the window "Define Template Database"
// over the template database of setting 1. The window shows the template's
// categories and features in a tree, the attribute rows of the current
// feature in a five-column grid that always ends with one empty row, and an
// owner-drawn menu bar whose commands are the window's handlers. The
// template database is open only while a handler works.
//
// The members below are the state every handler shares; commands of the
// menu that this class does not handle show disabled (the state update of
// the popups disables an id without a handler).
#pragma once

#include <functional>
#include <vector>

#include "mfc/collections.h"

#include "core/dialogs/module_resources.h"
#include "dao/dao.h"
#include "grid/grid.h"
#include "mfc/icomenu.h"
#include "template/feature_definition.h"

// Operation 15; it ends without a window when no template database exists
// after the GIS settings dialog had its chance.
void RunTemplateDatabaseEditor();

class CTemplateDatabaseDlg : public CIconDialog {
 public:
  // Controls.
  static constexpr int IDC_GRID = 1027;
  static constexpr int IDC_TREE = 1142;
  static constexpr int IDC_TEMPLATE_LABEL = 1188;
  static constexpr int IDC_FEATURE_LABEL = 1189;
  static constexpr int IDC_CURRENT_FEATURE_LABEL = 1123;
  static constexpr int IDC_ATTRIBUTE_LABEL = 1186;
  static constexpr int IDC_NEW_FEATURE = 1187;
  static constexpr int IDC_EDIT_FEATURE = 1193;
  static constexpr int IDC_ROW_UP = 1009;
  static constexpr int IDC_ROW_DOWN = 1133;
  static constexpr int IDC_REMOVE_ROW = 1098;
  static constexpr int IDC_INSERT_ROW = 1135;
  static constexpr int IDC_EDIT_LIST_VALUES = 1190;
  static constexpr int IDC_FEATURE_NAME = 1107;
  static constexpr int IDC_TEMPLATE_PATH = 1108;
  static constexpr int IDC_HIDDEN_1127 = 1127;
  static constexpr int IDC_HIDDEN_1129 = 1129;
  static constexpr int IDC_RADIO_97 = 1149;
  static constexpr int IDC_RADIO_2000 = 1150;
  static constexpr int IDC_CLEAR_FEATURE = 1004;
  static constexpr int IDC_OPEN_GIS_FILE = 1005;
  static constexpr int IDC_SAVE_GIS_FILE = 1006;
  static constexpr int IDC_DELETE_GIS_FILE = 1007;
  static constexpr int IDC_FROM_TABLE = 1008;
  static constexpr int IDC_SAVE_FEATURE = 1153;
  static constexpr int IDC_DELETE_FEATURE = 1152;
  static constexpr int IDC_ADD_OBJECT_DATA = 1180;
  static constexpr int IDC_NEW_MDB = 1151;
  static constexpr int IDC_OPEN_MDB = 1148;
  static constexpr int IDC_PRINT = 1147;
  static constexpr int IDC_NEW_CATEGORY = 1146;
  static constexpr int IDC_FORMAT_97 = IDC_RADIO_97;
  static constexpr int IDC_FORMAT_2000 = IDC_RADIO_2000;
  // Menu 167 and the toolbars whose buttons give its items their images.
  static constexpr UINT ID_TEMPLATE_NEW = 32784;
  static constexpr UINT ID_TEMPLATE_OPEN = 32785;
  static constexpr UINT ID_TEMPLATE_PRINT = 32786;
  static constexpr UINT ID_TEMPLATE_EXIT = 32787;
  static constexpr UINT ID_CATEGORY_NEW = 32771;
  static constexpr UINT ID_CATEGORY_DELETE = 32772;
  static constexpr UINT ID_CATEGORY_RENAME = 32773;
  static constexpr UINT ID_CATEGORY_SEARCH = 32775;
  static constexpr UINT ID_FEATURE_NEW = 32776;
  static constexpr UINT ID_FEATURE_DELETE = 32777;
  static constexpr UINT ID_GIS_FILE_DELETE = 32778;
  static constexpr UINT ID_GIS_FILE_IMPORT = 32779;
  static constexpr UINT ID_GIS_FILE_EXPORT = 32780;
  static constexpr UINT ID_FEATURE_RENAME = 32781;
  static constexpr UINT ID_FEATURE_IMPORT = 32782;
  static constexpr UINT ID_FEATURE_SEARCH = 32783;
  static constexpr UINT ID_FEATURE_SAVE_AS = 32791;
  static constexpr UINT ID_GIS_FILE_UPLOAD = 32792;
  static constexpr UINT TOOLBAR_FIRST = 181;
  static constexpr UINT TOOLBAR_SECOND = 183;
  // Grid columns.
  static constexpr int COL_NAME = 1;
  static constexpr int COL_PROMPT = 2;
  static constexpr int COL_VALUES = 3;
  static constexpr int COL_REQUIRED = 4;
  static constexpr int COL_TYPE = 5;
  static constexpr int COLUMN_COUNT = 5;
  // Tree images.
  static constexpr int IMAGE_CATEGORY = 0;
  static constexpr int IMAGE_FEATURE = 1;

  static constexpr const char* CANNOT_CREATE_DIALOG = "\n\nError: cannot create dialog box. Resource not found.";
  static constexpr UINT ERROR_BOX = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;

  explicit CTemplateDatabaseDlg(CWnd* parent = nullptr);
  ~CTemplateDatabaseDlg() override;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose();
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL systemMenu);
  LRESULT OnMenuChar(WPARAM wParam, LPARAM lParam);
  void OnSelchangedTree(NMHDR* header, LRESULT* result);
  void OnEditFeature();
  void OnClearFeature();
  void OnMoveRowUp();
  void OnMoveRowDown();
  void OnRemoveRow();
  void OnTemplateExit();
  void OnSaveFeatureButton() { SaveFeatureToCategory(); }

  // ---- grid editing (grid_editing.cpp) ---------------------------------------------------------
  // The grid's bookkeeping: the current cell, the changed flag, the empty
  // last row that a named row pushes down, the standard rows that complete
  // themselves and the list values of column 3.
  LRESULT OnGridLeaveCell(WPARAM wParam, LPARAM lParam);
  LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  LRESULT OnGridEditEnded(WPARAM wParam, LPARAM lParam);
  LRESULT OnGridTextChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnGridKeyDown(WPARAM wParam, LPARAM lParam);
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnDblclkTree(NMHDR* header, LRESULT* result);
  void OnKillfocusTree(NMHDR* header, LRESULT* result);
  void OnSetfocusTree(NMHDR* header, LRESULT* result);
  // Column 3 of `row` a combo of `items` showing `shown`, column 5 the fixed "Char".
  void MakeListCell(int row, const std::vector<CString>& items, const CString& shown);
  // Column 3 of `row` an empty edit cell, column 5 the Char/Int/Real choice.
  void MakeValueCell(int row);
  void CompleteStandardRow(int row, size_t standard, const CString& fullName);
  // The non-empty items of column 3's combo, without repeats, read by
  // selecting each in turn; the cell shows its text again afterwards.
  std::vector<CString> ReadListItems(int row);
  void OnEnterKey(int col, int row);
  void ActivateCell(int col, int row);  // focus, active and current cell, row buttons
  void ActivateFirstCell() { ActivateCell(COL_NAME, 1); }

  // ---- GIS files (gis_file_commands.cpp) ------------------------------------------------------------
  void OpenGisFile();
  void SaveGisFile();
  void DeleteGisFile();
  void RememberGisFolder(const CString& path);

  // ---- upload to a data collector (upload.cpp) ------------------------------------------------------
  void UploadFeaturesToCollector();
  // From the chosen code definition file on; `failed` when an earlier step failed.
  void UploadFeatures(const CString& fldPath, bool failed);
  void RunTransfer(const CString& batchPath);

  // ---- print and preview (print_preview.cpp) ---------------------------------------------------------
  void OnPrint();

  // ---- template databases and categories (template_databases.cpp) ------------------------------------
  void OnNewMdb();
  void OnOpenMdb();
  void OnDeleteFeature();
  void OnNewCategory();
  void OnFormat2000();
  void OnFormat97();
  void ShowTemplatePath(const CString& path);
  void RememberTemplate(const CString& path);

  // ---- menu commands (menu_commands.cpp) ---------------------------------------------------------
  void OnTemplateNew();
  void OnTemplateOpen();
  void OnGisFileImport();
  void OnGisFileExport();
  void OnGisFileDelete();
  void OnInsertRow();
  void OnEditListValues();
  // The name box in the editor's way; empty when cancelled.
  CString AskName(const CString& caption, BOOL freeText = FALSE, const CString& initial = CString());
  BOOL AskYesNo(const CString& question, const char* title, UINT icon);

  // ---- categories and features (category_commands.cpp, feature_commands.cpp) ----------------------
  void OnCategoryNew();
  void OnCategoryDelete();
  void OnCategoryRename();
  void OnCategorySearch();
  void OnFeatureNew();
  void OnFeatureSaveAs();
  void OnFeatureDelete();
  void OnFeatureRename();
  void OnFeatureImport();
  void OnFeatureSearch();
  CString ChooseCategory(const char* caption);
  HTREEITEM FindCategoryItem(const CString& name, HTREEITEM except = nullptr) const;  // ignoring case
  HTREEITEM FindFeatureItemNoCase(const CString& name, HTREEITEM except = nullptr) const;
  HTREEITEM SelectedFeatureAfterPrompt();
  void ShowItem(HTREEITEM item);  // made visible and selected, the tree focused
  // Deletes a node with its children; a tentative feature among them is forgotten.
  void DeleteTreeItem(HTREEITEM item);
  // The next of `nodes` from `start` on whose text matches `pattern`; with
  // a selection and no match, asks whether to start from the beginning.
  void SearchNodes(const std::vector<HTREEITEM>& nodes, size_t start, const CString& pattern, const char* listName,
                   const char* noneFound);
  // Runs `work` on the template opened on m_editTemplatePath and closes it;
  // a database error is shown and answers false.
  bool WithTemplate(const std::function<void(CDaoDatabase&)>& work);

  // ---- new feature from a table (table_feature.cpp) -------------------------------------------------
  void OnNewFeatureFromTable();
  void OnAddObjectDataTables();
  void GetObjectDataFields(const CString& table, CStringList& fields);

  // ---- the feature in the grid ---------------------------------------------------------------
  void LoadFeatureIntoGrid();
  void SaveFeatureToCategory();
  BOOL PromptSaveChanges();
  // 0 no category in the tree; 2 the feature's node names its category (with
  // `alwaysAsk` FALSE); 1 after the picker ran (m_currentCategory empty
  // when it was cancelled).
  int SelectCategory(const CString& featureName, BOOL alwaysAsk);

  // ---- the grid's rows ----------------------------------------------------------------------
  void ClearGrid();
  void AppendGridRow();
  void DisableRowButtons();
  void UpdateRowButtons(int col, int row);
  int DataRowCount() const;  // the rows before the empty last one
  CWnd& GridWindow() const;
  AttributeRow ReadGridRow(int row);
  void WriteGridRow(int row, const AttributeRow& attribute);
  void FitColumns();

  // ---- the tree and the template ----------------------------------------------------------------
  void FillTree();
  HTREEITEM FindFeatureItem(const CString& feature) const;
  bool IsFeatureItem(HTREEITEM item) const;
  // The template database opened on m_editTemplatePath (closed first when open).
  CDaoDatabase& OpenTemplate();
  void CloseTemplate();
  void ShowDatabaseError(CDaoException* e);
  void ShowFeatureName(const CString& name);  // m_editFeatureName and the label ("None" when empty)
  CString TemplatePath() const;
  CString FeatureName() const;

  GridCellType m_cellType;
  HWND m_hGrid = nullptr;
  CString m_currentCategory;
  CString m_gisFileFolder;
  CString m_templateFolder;
  BOOL m_objectDataMode = FALSE;
  BOOL m_skipExitConfirm = FALSE;
  CDaoDatabase* m_pTemplateDb = nullptr;
  int m_curRow = 0;
  int m_curCol = 0;
  BOOL m_modified = FALSE;
  BOOL m_saveRejected = FALSE;
  CString m_pendingName;
  CString m_lastCategorySearch;
  CString m_lastFeatureSearch;
  CString m_usrDir;
  CString m_exeDir;
  CFont m_boldFont;
  CString m_newFeatureName;
  HTREEITEM m_newFeatureItem = nullptr;
  // Controls bound by data exchange.
  CTreeCtrl m_tree;
  CEdit m_editFeatureName;
  CEdit m_editTemplatePath;
  CEdit m_editHidden1127;
  CEdit m_editHidden1129;
  CButton m_radio97;
  CButton m_radio2000;
  CButton m_btnRowUp;
  CButton m_btnRowDown;
  CButton m_btnRemoveRow;
  CButton m_btnInsertRow;
  CButton m_btnEditListValues;
  CButton m_btnNewFeature;
  CButton m_btnEditFeature;
  CButton m_btnClearFeature;
  CButton m_btnOpenGisFile;
  CButton m_btnSaveFeature;
  CButton m_btnDeleteFeature;
  CButton m_btnAddObjectData;
  CButton m_btnNewCategory;
  CButton m_btnOpenMdb;
  CButton m_btnCancel;
  CImageList m_treeImages;
  IcoMenu m_menu;

 private:
  void CreateGrid();
  void SetGridOptions();
  void OpenTemplateAtStart(const CString& path);
  void EndWindow();
  void RestoreCellAfterRefusal(int col, int row);
  bool ReportCheck(const SaveCheck& check);
  bool daoStarted_ = false;
};
