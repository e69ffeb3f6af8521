// Operation 15: the template editor, the window "Define Template Database"
// over the template database of setting 1. The window shows the template's
// categories and features in a tree, the attribute rows of the current
// feature in a five-column grid that always ends with one empty row, and an
// owner-drawn menu bar whose commands are the window's handlers. The
// template database is open only while a handler works.
//
// The members below are the state every handler shares; commands of the
// menu that this class does not handle yet show disabled (the state update
// of the popups disables an id without a handler).
#pragma once

#include <vector>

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
  // Menu 167 and the toolbars whose buttons give its items their images.
  static constexpr UINT ID_TEMPLATE_EXIT = 32787;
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
  // The grid's bookkeeping: the current cell, the changed flag and the
  // empty last row that a named row pushes down.
  LRESULT OnGridLeaveCell(WPARAM wParam, LPARAM lParam);
  LRESULT OnGridClick(WPARAM wParam, LPARAM lParam);
  LRESULT OnGridEditEnded(WPARAM wParam, LPARAM lParam);
  LRESULT OnGridTextChanged(WPARAM wParam, LPARAM lParam);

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
