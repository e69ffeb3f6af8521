// "Print/Preview GIS from MDB": the template's categories, features and
// field rows in a tree, chosen features in a three-column preview grid (a
// head row per feature, then, with details, its field names, prompts and
// list values), and the print of that grid in pages of 35 rows.
#pragma once

#include <vector>

#include "core/dialogs/module_resources.h"
#include "grid/grid.h"
#include "mfc/collections.h"

constexpr int PRINT_CHUNK_ROWS = 35;
constexpr const char* PRINT_JOB_NAME = "Print GIS Definitions from Template MDB...";

// The rows of one print call, numbered from 1, both included.
struct PrintRange {
  int firstRow;
  int lastRow;
  bool operator==(const PrintRange&) const = default;
};
// Chunk k holds rows 35k+1 to 35(k+1); a remainder makes one more.
std::vector<PrintRange> PrintRanges(int rowCount);

// The preview rows of one field item ("FIELD_NAME,PROMPT,DEFAULT,LIST..."):
// column 1 and 2 texts, and whether the row shows the default value.
struct PreviewRow {
  CString label;
  CString value;
  bool isDefault = false;
};
std::vector<PreviewRow> FieldPreviewRows(const CString& fieldItem);

// The modeless notice shown while printing.
class CPrintingDlg : public CIconDialog {
 public:
  explicit CPrintingDlg(CWnd* parent = nullptr);
  ~CPrintingDlg() override;

 protected:
  DECLARE_MESSAGE_MAP()
};

class CPrintGisDlg : public CIconDialog {
 public:
  static constexpr int IDC_GRID = 1027;
  static constexpr int IDC_APPEND = 1004;
  static constexpr int IDC_APPEND_ALL = 1005;
  static constexpr int IDC_REMOVE_ALL = 1006;
  static constexpr int IDC_REMOVE = 1007;
  static constexpr int IDC_DETAILS = 1080;
  static constexpr int IDC_TREE = 1155;
  static constexpr const char* HEAD_LABEL = "GIS NAME:";

  explicit CPrintGisDlg(CWnd* parent = nullptr);
  ~CPrintGisDlg() override;

  CString m_templatePath;  // in

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;  // prints
  void OnAppendAllGis();
  void OnAppendGis();
  void OnRemoveGis();
  void OnRemoveAllGis();
  void OnIncludeDetails();
  void OnTreeSetFocus(NMHDR* header, LRESULT* result);
  void OnTreeSelChanged(NMHDR* header, LRESULT* result);
  void OnTreeKillFocus(NMHDR* header, LRESULT* result);
  LRESULT OnGridCellChanged(WPARAM wParam, LPARAM lParam);
  LRESULT OnGridLeaveCell(WPARAM wParam, LPARAM lParam);
  LRESULT OnGridKeyDown(WPARAM wParam, LPARAM lParam);
  void OnShowWindow(BOOL show, UINT status);

  void AppendPreviewRow(BOOL highlight);
  void FitPreviewColumns(int row, int col);
  void RemovePreviewBlock(int row);
  void DeletePreviewRow(int row);
  void ClearPreview();
  void AppendBlock(HTREEITEM feature, const CString& category, bool details);
  void FillTree();
  void ReadTree();
  void UpdateTreeButtons();
  // Hands the preview's rows to the print service in chunks; false when a
  // chunk could not be printed (said already).
  bool PrintPreview();

  HWND m_hGrid = nullptr;
  CString m_treeText;
  int m_previewRow = 0;
  CButton m_btnAppendAll;
  CButton m_btnAppend;
  CButton m_btnRemoveAll;
  CButton m_btnRemove;
  CButton m_checkDetails;
  CButton m_btnQuit;
  CTreeCtrl m_tree;
  CImageList m_treeImages;

 private:
  void CreateGrid();
};
