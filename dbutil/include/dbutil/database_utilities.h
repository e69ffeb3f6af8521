// "Database File Utilities": the front end of the database utilities. Its
// main view chooses, creates and maintains the output database and lists
// its tables; its feature view shows the features of the note file just read
// and stores their records. The two views share one window and are switched
// by hiding and showing their groups of controls. The module's resources
// must be switched in while it runs.
#pragma once

#include <memory>
#include <vector>

#include "core/dialogs/module_resources.h"
#include "dao/dao.h"
#include "dbutil/grid_handover.h"
#include "dbutil/note_records.h"

class CDatabaseFileUtilitiesDlg : public CIconDialog {
 public:
  static constexpr int NOTE_FILE = 0;       // "*.not"
  static constexpr int COLLECTOR_FILE = 1;  // "*.vtt"

  explicit CDatabaseFileUtilitiesDlg(CWnd* parent = nullptr);
  ~CDatabaseFileUtilitiesDlg() override;

  // Reads a note file into g_noteRecords and the feature tree and shows the
  // feature view when it held records.
  void ImportNoteFile(const CString& path, int fileKind);
  // Makes PT_ID and GIS_KEY text columns of the table; a database error is
  // shown and the table stays as it was. Always 1.
  int EnsureKeyColumns(const CString& databasePath, const CString& tableName);

  std::unique_ptr<CDaoDatabase> m_database;  // opened and closed around each piece of work
  CString m_databaseFolder;                  // start folder of the database file dialogs
  PreviewMode m_previewMode = PREVIEW_TABLE;
  BOOL m_tableMissing = FALSE;
  CString m_rangeLabel;  // the label of the feature last put into the tree
  HTREEITEM m_selectedTreeItem = nullptr;
  CString m_noteFolder;    // start folder of the import file dialogs
  CString m_databasePath;  // what the grid is handed
  CString m_tableName;
  int m_featureView = 0;

  CButton m_renameButton;
  CButton m_deleteButton;
  CButton m_previewTableButton;
  CButton m_importFeaturesButton;
  CButton m_previewFeatureButton;
  CButton m_format97Check;
  CButton m_format2000Check;
  CProgressCtrl m_progress;
  CEdit m_tableEdit;
  CListBox m_tableList;
  CButton m_importNoteButton;
  CStatic m_databaseLabel;
  CTreeCtrl m_featureTree;
  CEdit m_featureEdit;
  CStatic m_fileLabel;
  CImageList m_treeImages;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnClose();
  void OnImportNoteFile();
  void OnImportCollectorFile();
  void OnImportAscii();
  void OnShowWindow(BOOL show, UINT status);
  void OnNewDatabase();
  void OnOpenDatabase();
  void OnImportFeatures();
  void On97();
  void On2000();
  void OnTableListSelChange();
  void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  void OnFeatureEditUpdate();
  void OnTableEditUpdate();
  void OnPreviewFeature();
  void OnTreeSetFocus(NMHDR* header, LRESULT* result);
  void OnPreviewTable();
  void OnDeleteTable();
  void OnRenameTable();

 private:
  void ShowMainView(BOOL show);
  void ShowFeatureView(BOOL show);
  void LeaveFeatureView();
  void FormatClicked(CButton& clicked, CButton& other, const char* format);
  CString PickImportFile(const char* filter, const char* defaultExtension);
  void LaunchAsciiImport(const CString& path);
  void SetCurrentTable(const CString& table);
  void SetCurrentFeature(const CString& feature);
  void TakeFeatureFromTreeItem(HTREEITEM item);
  void UpdateImportButtons();
  bool FillTableList(const CString& path);
  void ImportFeature(const CString& feature, const std::vector<CString>& fields, const std::vector<NoteRecord>& records,
                     int& recordsDone);
  void RunPreview(CButton& button, const PreviewRequest& request);
  void CloseDatabase();
  void ShowDatabaseError(CDaoException* e);
  CString DatabaseLabel() const;
  CString ItemText(int id) const;
};

// Operation 16: runs the dialog.
void RunDatabaseFileUtilities();
