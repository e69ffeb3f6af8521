// "Preview/Modify Attributes Values": one reference's linked attributes
// before they are written, tag and new value in a grid whose values the user
// may edit. Insert/Update writes the reference with the values shown,
// trimmed; "Skip next" leaves it as it is; Exit stops the run; clearing
// "Preview next links" writes the following references without asking.
#pragma once

#include "core/dialogs/module_resources.h"
#include "mfc/font.h"

class CAttributePreviewDlg : public CIconDialog {
 public:
  static constexpr int IDC_SKIP_NEXT = 1004;
  static constexpr int IDC_GRID = 1027;
  static constexpr int IDC_BLOCK_HANDLE = 1058;
  static constexpr int IDC_BLOCK_NUMBER = 1059;
  static constexpr int IDC_PREVIEW_NEXT = 1099;

  explicit CAttributePreviewDlg(CWnd* parent = nullptr);

  HWND Grid() const { return m_hGrid; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnClose();
  void OnShowWindow(BOOL show, UINT status);
  void OnSkipNext();
  LRESULT OnCellTextChanged(WPARAM wParam, LPARAM lParam);

 private:
  void CreateGrid();
  void FillGrid();
  void FitColumn(int column, double& width);
  bool MoveActiveCell(UINT key);

  CButton m_skipButton, m_previewCheck;
  CStatic m_handleLabel, m_numberLabel;
  HWND m_hGrid = nullptr;
  CFont m_gridFont;
};
