#include "titleblock/attribute_preview_dialog.h"

#include "grid/grid.h"
#include "titleblock/update_state.h"

namespace {

constexpr DWORD GRID_WINDOW_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
constexpr int GRID_MARGIN = 6;
constexpr int GRID_TOP = 7;
constexpr int GRID_GAP_ABOVE_LABELS = 15;
constexpr DWORD TAG_CELL_STYLE = 0x8C;
constexpr int VALUE_LIMIT = 255;
// The classic colours of an active caption and its text.

}  // namespace

BEGIN_MESSAGE_MAP(CAttributePreviewDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_SKIP_NEXT, &CAttributePreviewDlg::OnSkipNext)
  ON_MESSAGE(GRID_TEXT_CHANGED, &CAttributePreviewDlg::OnCellTextChanged)
END_MESSAGE_MAP()

CAttributePreviewDlg::CAttributePreviewDlg(CWnd* parent) : CIconDialog(IDD_ATTRIBUTE_PREVIEW, parent) {}

void CAttributePreviewDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_SKIP_NEXT, m_skipButton);
  DDX_Control(dx, IDC_BLOCK_HANDLE, m_handleLabel);
  DDX_Control(dx, IDC_BLOCK_NUMBER, m_numberLabel);
  DDX_Control(dx, IDC_PREVIEW_NEXT, m_previewCheck);
}

BOOL CAttributePreviewDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  CreateGrid();
  FillGrid();
  if (g_updatePreview) m_previewCheck.SetCheck(BST_CHECKED);
  m_handleLabel.SetWindowText("Block Handle: " + g_previewBlockHandle);
  CString number;
  number.Format("Block: %ld / %ld", g_previewBlockIndex, g_previewBlockTotal);
  m_numberLabel.SetWindowText(number);
  double width = 0;
  for (int column = 1; column <= GridGetMaxCols(m_hGrid); ++column) FitColumn(column, width);
  return TRUE;
}

// Across the dialog above the labels, a whole number of rows high with room
// for the scroll bar.
void CAttributePreviewDlg::CreateGrid() {
  CRect client, labels;
  GetClientRect(&client);
  m_numberLabel.GetWindowRect(&labels);
  ScreenToClient(&labels);
  const int width = client.Width() - 2 * GRID_MARGIN;
  m_hGrid = CreateWindowEx(0, GRID_CLASS_NAME, "", GRID_WINDOW_STYLE, GRID_MARGIN, GRID_TOP, width, 1, m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_GRID)), GetModuleInstance(), nullptr);
  if (m_gridFont.CreateFont(16, 8, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "Courier New"))
    GridSetFont(m_hGrid, -1, -1, &m_gridFont, TRUE);
  const int height = GridHeightOfWholeRows(m_hGrid, labels.top - GRID_GAP_ABOVE_LABELS);
  CWnd::FromHandle(m_hGrid)->MoveWindow(GRID_MARGIN, GRID_TOP, width, height, TRUE);
  GridSetSwitch(m_hGrid, GRID_DIALOG_SWITCH);
  for (int option : {GRID_OPTION_0D, GRID_OPTION_16, GRID_OPTION_12}) GridSetBoolOption(m_hGrid, option, TRUE);
  GridSetColMode(m_hGrid, GRID_ALL_COLS, GRID_DIALOG_MODE);
  GridSetRowMode(m_hGrid, GRID_ALL_ROWS, GRID_DIALOG_MODE);
  GridSetMaxCols(m_hGrid, 0);
  GridSetMaxRows(m_hGrid, 0);
  GridSetCaptionHeaderColors(m_hGrid);
}

// One row per attribute: its tag, read-only, and its new value.
void CAttributePreviewDlg::FillGrid() {
  GridCellType tagCell, valueCell;
  GridMakeStaticType(&tagCell, TAG_CELL_STYLE);
  GridMakeEditType(&valueCell, GRID_EDIT_AUTOHSCROLL, VALUE_LIMIT, GRID_CHARSET_ANY, GRID_CASE_AS_TYPED);
  int row = 0;
  for (const TitleBlockRow& preview : g_previewRows) {
    ++row;
    GridInsertRow(m_hGrid, row);
    GridSetMaxRows(m_hGrid, row);
    if (row == 1) GridSetMaxCols(m_hGrid, 2);
    GridSetCellType(m_hGrid, 1, row, &tagCell);
    GridSetText(m_hGrid, 1, row, preview.tag);
    GridSetCellType(m_hGrid, 2, row, &valueCell);
    GridSetText(m_hGrid, 2, row, preview.value);
  }
  if (row == 0) return;
  GridSetText(m_hGrid, 1, 0, "Defined Attributes");
  GridSetText(m_hGrid, 2, 0, "Values from Database");
}

// Widens `width` to the column's texts and its header with a blank on each
// side, and gives the column that width; carried from column to column, it
// keeps the values no narrower than the tags.
void CAttributePreviewDlg::FitColumn(int column, double& width) {
  double extent = 0;
  GridGetColTextExtent(m_hGrid, column, &extent);
  width = std::max(width, extent);
  const CString header = " " + GridGetText(m_hGrid, column, 0) + " ";
  const CString saved = GridGetText(m_hGrid, column, 1);
  GridSetText(m_hGrid, column, 1, header);
  double height = 0;
  GridGetTextExtent(m_hGrid, column, 1, &extent, &height);
  GridSetText(m_hGrid, column, 1, saved);
  width = std::max(width, extent);
  GridSetColWidth(m_hGrid, column, width);
}

void CAttributePreviewDlg::OnShowWindow(BOOL show, UINT status) {
  CIconDialog::OnShowWindow(show, status);
  if (!show) return;
  ::SetFocus(m_hGrid);
  if (GridGetMaxRows(m_hGrid) > 0) GridSetActiveCell(m_hGrid, 2, 1);
}

LRESULT CAttributePreviewDlg::OnCellTextChanged(WPARAM, LPARAM lParam) {
  const int* cell = reinterpret_cast<const int*>(lParam);
  double width = 0;
  FitColumn(cell[0], width);
  return 1;
}

// Tab from a value goes to the next row's tag, Enter to the value of the
// row (from a tag) or of the next row; from the last row both go round.
bool CAttributePreviewDlg::MoveActiveCell(UINT key) {
  int column = 0, row = 0;
  if (!GridGetActiveCell(m_hGrid, &column, &row)) return false;
  const int next = row >= GridGetMaxRows(m_hGrid) ? 1 : row + 1;
  if (key == VK_TAB) {
    if (column == 1) return false;
    GridSetActiveCell(m_hGrid, 1, next);
    return true;
  }
  if (key != VK_RETURN) return false;
  GridSetActiveCell(m_hGrid, 2, column == 1 ? row : next);
  return true;
}

// A key that moved the grid's active cell goes no further, so that Tab does
// not also leave the grid; Enter elsewhere reaches OK, which ignores it.
BOOL CAttributePreviewDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && ::GetFocus() == m_hGrid && MoveActiveCell(static_cast<UINT>(msg->wParam)))
    return TRUE;
  return CIconDialog::PreTranslateMessage(msg);
}

void CAttributePreviewDlg::OnOK() {
  CWnd* focus = CWnd::GetFocus();
  if (!focus || focus->GetDlgCtrlID() != IDOK) return;
  if (m_previewCheck.GetCheck() != BST_CHECKED) g_updatePreview = 0;
  const int rows = GridGetMaxRows(m_hGrid);
  for (int row = 1; row <= rows && row <= static_cast<int>(g_previewRows.size()); ++row)
    g_previewRows[static_cast<size_t>(row - 1)].value = GridGetText(m_hGrid, 2, row).Trim();
  EndDialog(IDOK);
}

void CAttributePreviewDlg::OnSkipNext() {
  g_previewRows.clear();
  EndDialog(IDOK);
}

void CAttributePreviewDlg::OnClose() {
  EndDialog(IDCANCEL);
  if (m_previewCheck.GetCheck() != BST_CHECKED) g_updatePreview = 0;
}
