#include "template/print_preview.h"

#include <algorithm>
#include <set>

#include "arx/ads.h"
#include "core/db/dbcheck.h"
#include "template/gis_file.h"
#include "template/print_service.h"
#include "template/template_editor.h"
#include "template/template_store.h"

namespace {

constexpr int GRID_MARGIN = 4;
constexpr int GRID_BASE_HEIGHT = 17;
constexpr int TREE_GAP = 12;
constexpr DWORD GRID_WINDOW_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
constexpr UINT TREE_BITMAP = 159;
constexpr int TREE_IMAGE_WIDTH = 24;
constexpr int TREE_IMAGE_COUNT = 3;
constexpr COLORREF TREE_MASK = RGB(255, 0, 0);
constexpr int IMAGE_CATEGORY = 0;
constexpr int IMAGE_FEATURE = 1;
constexpr int IMAGE_FIELD = 2;
constexpr int COLUMNS = 3;
constexpr double MIN_WIDTHS[COLUMNS] = {15.0, 41.0, 15.0};
constexpr double PRINT_WIDENING = 10.0;
constexpr const char* CATEGORY_PREFIX = "CAT.-";
constexpr COLORREF YELLOW = RGB(255, 255, 0);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr UINT ERROR_BOX = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;

}  // namespace

std::vector<PrintRange> PrintRanges(int rowCount) {
  std::vector<PrintRange> ranges;
  for (int first = 1; first <= rowCount; first += PRINT_CHUNK_ROWS)
    ranges.push_back({first, std::min(first + PRINT_CHUNK_ROWS - 1, rowCount)});
  return ranges;
}

std::vector<PreviewRow> FieldPreviewRows(const CString& fieldItem) {
  std::vector<CString> pieces = SplitAtCommas(fieldItem);
  std::vector<PreviewRow> rows;
  if (pieces.size() < 2) return rows;
  CString name = pieces[0];
  for (int i = 0; i < 3 && !name.IsEmpty() && (name[0] == '~' || name[0] == '.'); ++i) name = name.Mid(1);
  rows.push_back({"FIELD:", name});
  rows.push_back({"PROMPT:", pieces[1]});
  if (pieces.size() < 3 || pieces[2].IsEmpty()) return rows;
  const CString& defaultValue = pieces[2];
  for (size_t i = 3; i < pieces.size(); ++i)
    rows.push_back({i == 3 ? "VALUES:" : "", pieces[i], pieces[i] == defaultValue});
  return rows;
}

// ---- the notice ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPrintingDlg, CIconDialog)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CPrintingDlg::CPrintingDlg(CWnd* parent) : CIconDialog(IDD_PRINTING, parent) {}

CPrintingDlg::~CPrintingDlg() = default;

// ---- the dialog ------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPrintGisDlg, CIconDialog)
  ON_WM_PAINT()
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_APPEND_ALL, &CPrintGisDlg::OnAppendAllGis)
  ON_BN_CLICKED(IDC_APPEND, &CPrintGisDlg::OnAppendGis)
  ON_BN_CLICKED(IDC_REMOVE, &CPrintGisDlg::OnRemoveGis)
  ON_BN_CLICKED(IDC_REMOVE_ALL, &CPrintGisDlg::OnRemoveAllGis)
  ON_BN_CLICKED(IDC_DETAILS, &CPrintGisDlg::OnIncludeDetails)
  ON_NOTIFY(NM_SETFOCUS, IDC_TREE, &CPrintGisDlg::OnTreeSetFocus)
  ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CPrintGisDlg::OnTreeSelChanged)
  ON_NOTIFY(NM_KILLFOCUS, IDC_TREE, &CPrintGisDlg::OnTreeKillFocus)
  ON_MESSAGE(GRID_TEXT_CHANGED, &CPrintGisDlg::OnGridCellChanged)
  ON_MESSAGE(GRID_LEAVE_CELL, &CPrintGisDlg::OnGridLeaveCell)
  ON_MESSAGE(GRID_KEY, &CPrintGisDlg::OnGridKeyDown)
END_MESSAGE_MAP()

CPrintGisDlg::CPrintGisDlg(CWnd* parent) : CIconDialog(IDD_PRINT_GIS, parent) {}

CPrintGisDlg::~CPrintGisDlg() = default;

void CPrintGisDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_APPEND_ALL, m_btnAppendAll);
  DDX_Control(dx, IDC_APPEND, m_btnAppend);
  DDX_Control(dx, IDC_REMOVE_ALL, m_btnRemoveAll);
  DDX_Control(dx, IDC_REMOVE, m_btnRemove);
  DDX_Control(dx, IDC_DETAILS, m_checkDetails);
  DDX_Control(dx, IDC_TREE, m_tree);
  DDX_Control(dx, IDCANCEL, m_btnQuit);
}

BOOL CPrintGisDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  m_treeImages.Create(TREE_BITMAP, TREE_IMAGE_WIDTH, 0, TREE_MASK);
  m_treeImages.SetImageCount(TREE_IMAGE_COUNT);
  m_tree.SetImageList(&m_treeImages, 0);
  m_btnRemove.EnableWindow(FALSE);
  m_btnAppend.EnableWindow(FALSE);
  m_previewRow = 0;
  CreateGrid();
  if (!IsDaoEngineInstalled("3.6")) {
    acutPrintf("%s", "\nPlease install DAO 3.6...");
    return TRUE;
  }
  FillTree();
  return TRUE;
}

void CPrintGisDlg::CreateGrid() {
  GridRegisterClass();
  CRect client, tree;
  GetClientRect(&client);
  m_tree.GetWindowRect(&tree);
  ScreenToClient(&tree);
  m_hGrid = CreateWindowEx(0, GRID_CLASS_NAME, "", GRID_WINDOW_STYLE, GRID_MARGIN, GRID_MARGIN,
                           client.Width() - 2 * GRID_MARGIN, 1, m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_GRID)), GetModuleInstance(), nullptr);
  int rowHeight = 0;
  GridGetRowHeightPixels(m_hGrid, 0, &rowHeight);
  int rows = 0;
  while (rowHeight > 0 && GRID_BASE_HEIGHT + (rows + 1) * rowHeight < tree.top - TREE_GAP) ++rows;
  CWnd::FromHandle(m_hGrid)->MoveWindow(GRID_MARGIN, GRID_MARGIN, client.Width() - 2 * GRID_MARGIN,
                                        GRID_BASE_HEIGHT + rows * rowHeight, TRUE);
  GridSetSwitch(m_hGrid, GRID_DIALOG_SWITCH);
  for (int option : {GRID_OPTION_16, GRID_OPTION_0D, GRID_OPTION_12}) GridSetBoolOption(m_hGrid, option, TRUE);
  GridSetColMode(m_hGrid, GRID_ALL_COLS, GRID_DIALOG_MODE);
  GridSetRowMode(m_hGrid, GRID_ALL_ROWS, GRID_DIALOG_MODE);
  GridSetCaptionHeaderColors(m_hGrid);
  for (int option : {GRID_OPTION_3, GRID_OPTION_4}) GridSetBoolOption(m_hGrid, option, FALSE);
  GridSetMaxCols(m_hGrid, COLUMNS);
  GridSetMaxRows(m_hGrid, 0);
}

void CPrintGisDlg::FillTree() {
  AfxDaoInit();
  ReadTree();
  AfxDaoTerm();
}

void CPrintGisDlg::ReadTree() {
  CDaoDatabase db(CDaoWorkspace::GetDefault());
  try {
    db.Open(m_templatePath, FALSE, FALSE, "");
    for (const CategoryRow& row : ReadCategoryRows(db)) {
      HTREEITEM root = m_tree.GetRootItem();
      while (root && m_tree.GetItemText(root) != row.category) root = m_tree.GetNextSiblingItem(root);
      if (!root) root = m_tree.InsertItem(row.category, IMAGE_CATEGORY, IMAGE_CATEGORY, TVI_ROOT, TVI_SORT);
      if (row.feature != NO_FEATURE) m_tree.InsertItem(row.feature, IMAGE_FEATURE, IMAGE_FEATURE, root, TVI_SORT);
    }
    for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
      for (HTREEITEM feature = m_tree.GetChildItem(root); feature; feature = m_tree.GetNextSiblingItem(feature))
        for (const StoredField& field : ReadFeatureFields(db, m_tree.GetItemText(feature))) {
          const CString text = field.fieldName + "," + field.prompt + "," + field.defaultValue.value_or(CString()) +
                               "," + field.listValues.value_or(CString());
          m_tree.InsertItem(text, IMAGE_FIELD, IMAGE_FIELD, feature, TVI_LAST);
        }
    db.Close();
  } catch (CDaoException* e) {
    MessageBox(e->m_pErrorInfo->m_strDescription, "Error", ERROR_BOX);
    e->Delete();
  }
}

// ---- the preview's rows ---------------------------------------------------------------------------

void CPrintGisDlg::AppendPreviewRow(BOOL highlight) {
  const int row = GridGetMaxRows(m_hGrid) + 1;
  GridSetMaxRows(m_hGrid, row);
  GridCellType type;
  for (int col = 1; col <= COLUMNS; ++col) {
    GridMakeEditType(&type, GRID_EDIT_AUTOHSCROLL, 255, 0, col == 1 ? 2 : 1);
    GridSetCellType(m_hGrid, col, row, &type);
    if (highlight) GridSetColor(m_hGrid, col, row, YELLOW, BLACK);
  }
}

void CPrintGisDlg::AppendBlock(HTREEITEM feature, const CString& category, bool details) {
  AppendPreviewRow(details);
  int row = GridGetMaxRows(m_hGrid);
  GridSetText(m_hGrid, 1, row, HEAD_LABEL);
  GridSetText(m_hGrid, 2, row, m_tree.GetItemText(feature));
  GridSetText(m_hGrid, 3, row, CString(CATEGORY_PREFIX) + category);
  if (!details) return;
  for (HTREEITEM field = m_tree.GetChildItem(feature); field; field = m_tree.GetNextSiblingItem(field))
    for (const PreviewRow& preview : FieldPreviewRows(m_tree.GetItemText(field))) {
      AppendPreviewRow(FALSE);
      row = GridGetMaxRows(m_hGrid);
      GridSetText(m_hGrid, 1, row, preview.label);
      GridSetText(m_hGrid, 2, row, preview.value);
      if (preview.isDefault) GridSetColor(m_hGrid, 2, row, BLACK, WHITE);
    }
}

void CPrintGisDlg::ClearPreview() {
  GridClearRowRange(m_hGrid, 0, GridGetMaxRows(m_hGrid));
  GridSetMaxCols(m_hGrid, COLUMNS);
  GridSetMaxRows(m_hGrid, 0);
}

void CPrintGisDlg::FitPreviewColumns(int row, int col) {
  auto needed = [&](int c, int r) {
    double width = 0, height = 0;
    return GridGetTextExtent(m_hGrid, c, r, &width, &height) ? width : 0.0;
  };
  if (row == -1 && col == -1) {
    for (int c = 1; c <= COLUMNS; ++c) {
      double width = MIN_WIDTHS[c - 1];
      for (int r = 1; r <= GridGetMaxRows(m_hGrid); ++r) width = std::max(width, needed(c, r));
      GridSetColWidth(m_hGrid, c, width);
    }
    return;
  }
  if (col >= 1 && col <= COLUMNS) GridSetColWidth(m_hGrid, col, std::max(MIN_WIDTHS[col - 1], needed(col, row)));
}

// The grid keeps its row count when a row is deleted; the preview shrinks.
void CPrintGisDlg::DeletePreviewRow(int row) {
  GridDeleteRow(m_hGrid, row);
  GridSetMaxRows(m_hGrid, GridGetMaxRows(m_hGrid) - 1);
}

void CPrintGisDlg::RemovePreviewBlock(int row) {
  DeletePreviewRow(row);
  while (row <= GridGetMaxRows(m_hGrid) && GridGetText(m_hGrid, 1, row) != HEAD_LABEL) DeletePreviewRow(row);
  CWnd::FromHandle(m_hGrid)->SetFocus();
  GridSetActiveCell(m_hGrid, 1, std::min(row, GridGetMaxRows(m_hGrid)));
}

// ---- the buttons ------------------------------------------------------------------------------------

void CPrintGisDlg::OnAppendAllGis() {
  ClearPreview();
  const bool details = m_checkDetails.GetCheck() == BST_CHECKED;
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
    for (HTREEITEM feature = m_tree.GetChildItem(root); feature; feature = m_tree.GetNextSiblingItem(feature))
      AppendBlock(feature, m_tree.GetItemText(root), details);
  FitPreviewColumns(-1, -1);
}

void CPrintGisDlg::OnAppendGis() {
  for (int row = 1; row <= GridGetMaxRows(m_hGrid); ++row)
    if (GridGetText(m_hGrid, 1, row) == HEAD_LABEL && GridGetText(m_hGrid, 2, row) == m_treeText) {
      RemovePreviewBlock(row);
      break;
    }
  bool appended = false;
  for (HTREEITEM root = m_tree.GetRootItem(); root && !appended; root = m_tree.GetNextSiblingItem(root))
    for (HTREEITEM feature = m_tree.GetChildItem(root); feature && !appended;
         feature = m_tree.GetNextSiblingItem(feature))
      if (m_tree.GetItemText(feature) == m_treeText) {
        AppendBlock(feature, m_tree.GetItemText(root), true);
        appended = true;
      }
  FitPreviewColumns(-1, -1);
  m_btnAppend.EnableWindow(FALSE);
  CWnd::FromHandle(m_hGrid)->SetFocus();
  GridSetActiveCell(m_hGrid, 1, 1);
}

void CPrintGisDlg::OnRemoveGis() {
  if (m_previewRow >= 1) RemovePreviewBlock(m_previewRow);
}

void CPrintGisDlg::OnRemoveAllGis() { ClearPreview(); }

void CPrintGisDlg::OnIncludeDetails() {
  if (m_checkDetails.GetCheck() != BST_CHECKED) {
    for (int row = GridGetMaxRows(m_hGrid); row >= 1; --row) {
      if (GridGetText(m_hGrid, 1, row) != HEAD_LABEL) DeletePreviewRow(row);
      else GridSetColorRange(m_hGrid, 1, row, COLUMNS, row, WHITE, BLACK);
    }
    return;
  }
  std::set<CString> shown;
  for (int row = 1; row <= GridGetMaxRows(m_hGrid); ++row)
    if (GridGetText(m_hGrid, 1, row) == HEAD_LABEL)
      shown.insert(GridGetText(m_hGrid, 2, row) + "$" + GridGetText(m_hGrid, 3, row).Mid(5));
  ClearPreview();
  for (HTREEITEM root = m_tree.GetRootItem(); root; root = m_tree.GetNextSiblingItem(root))
    for (HTREEITEM feature = m_tree.GetChildItem(root); feature; feature = m_tree.GetNextSiblingItem(feature))
      if (shown.count(m_tree.GetItemText(feature) + "$" + m_tree.GetItemText(root)))
        AppendBlock(feature, m_tree.GetItemText(root), true);
  FitPreviewColumns(-1, -1);
}

// ---- the tree and the grid ----------------------------------------------------------------------------

void CPrintGisDlg::UpdateTreeButtons() {
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  int image = 0, selected = 0;
  m_tree.GetItemImage(item, image, selected);
  m_btnAppend.EnableWindow(image == IMAGE_FEATURE);
  m_btnRemove.EnableWindow(FALSE);
}

void CPrintGisDlg::OnTreeSetFocus(NMHDR*, LRESULT* result) {
  UpdateTreeButtons();
  *result = 0;
}

void CPrintGisDlg::OnTreeSelChanged(NMHDR*, LRESULT* result) {
  UpdateTreeButtons();
  *result = 0;
}

void CPrintGisDlg::OnTreeKillFocus(NMHDR*, LRESULT* result) {
  HTREEITEM item = m_tree.GetSelectedItem();
  m_treeText = item ? m_tree.GetItemText(item) : CString();
  *result = 0;
}

LRESULT CPrintGisDlg::OnGridCellChanged(WPARAM, LPARAM lParam) {
  const int* cell = reinterpret_cast<const int*>(lParam);
  FitPreviewColumns(cell[1], cell[0]);
  return 0;
}

LRESULT CPrintGisDlg::OnGridLeaveCell(WPARAM, LPARAM lParam) {
  const int* move = reinterpret_cast<const int*>(lParam);
  if (move[2] == -1 && move[3] == -1) {
    m_previewRow = move[1];
    return 0;
  }
  m_previewRow = 0;
  if (GridGetText(m_hGrid, 1, move[3]) == HEAD_LABEL) {
    m_btnRemove.EnableWindow(TRUE);
  } else {
    m_btnRemove.EnableWindow(FALSE);
    m_btnAppend.EnableWindow(FALSE);
  }
  return 0;
}

// Enter walks the cells row by row; Enter or Tab in the last cell leaves for Quit.
LRESULT CPrintGisDlg::OnGridKeyDown(WPARAM wParam, LPARAM) {
  int col = 0, row = 0;
  if (!GridGetActiveCell(m_hGrid, &col, &row)) return 0;
  const UINT key = LOWORD(wParam);
  const bool lastRow = row >= GridGetMaxRows(m_hGrid);
  if (col == COLUMNS && lastRow && (key == VK_RETURN || key == VK_TAB)) {
    m_btnQuit.SetFocus();
  } else if (key == VK_RETURN) {
    if (col < COLUMNS) GridSetActiveCell(m_hGrid, col + 1, row);
    else if (!lastRow) GridSetActiveCell(m_hGrid, 1, row + 1);
  }
  return 0;
}

void CPrintGisDlg::OnShowWindow(BOOL show, UINT status) {
  CIconDialog::OnShowWindow(show, status);
  if (show) m_btnQuit.SetFocus();
}

// ---- printing -------------------------------------------------------------------------------------

void CPrintGisDlg::OnOK() {
  CWnd* focus = CWnd::GetFocus();
  if (!focus || focus->GetDlgCtrlID() != IDOK || GridGetMaxRows(m_hGrid) == 0) return;
  double width = 0;
  GridGetColWidth(m_hGrid, 3, &width);
  GridSetColWidth(m_hGrid, 3, width + PRINT_WIDENING);
  EnableWindow(FALSE);
  CPrintingDlg notice(this);
  const DialogTemplate* noticeTemplate = GetModuleInstance()->FindDialog(IDD_PRINTING);
  const bool shown = noticeTemplate && notice.CreateIndirect(*noticeTemplate, this);
  if (shown) notice.ShowWindow(SW_SHOW);
  PrintPreview();
  if (shown) notice.DestroyModeless();
  EnableWindow(TRUE);
  SetActiveWindow();
}

bool CPrintGisDlg::PrintPreview() {
  PrintSheet sheet;
  sheet.jobName = PRINT_JOB_NAME;
  for (int col = 1; col <= COLUMNS; ++col) GridGetColWidth(m_hGrid, col, &sheet.widths[col - 1]);
  for (const PrintRange& range : PrintRanges(GridGetMaxRows(m_hGrid))) {
    std::vector<std::array<PrintCell, 3>> page;
    for (int row = range.firstRow; row <= range.lastRow; ++row) {
      std::array<PrintCell, 3> cells;
      for (int col = 1; col <= COLUMNS; ++col) {
        cells[col - 1].text = GridGetText(m_hGrid, col, row);
        COLORREF background = GRID_DEFAULT_COLOR, foreground = GRID_DEFAULT_COLOR;
        GridGetColor(m_hGrid, col, row, &background, &foreground);
        if (background != GRID_DEFAULT_COLOR) cells[col - 1].background = background;
        if (foreground != GRID_DEFAULT_COLOR) cells[col - 1].foreground = foreground;
      }
      page.push_back(cells);
    }
    sheet.pages.push_back(std::move(page));
  }
  CString error;
  if (PrintSheetOut(sheet, error)) return true;
  MessageBox(error, "Error", ERROR_BOX);
  return false;
}

// ---- the editor's Print ---------------------------------------------------------------------------

void CTemplateDatabaseDlg::OnPrint() {
  const CString path = TemplatePath();
  if (path.IsEmpty()) return;
  CPrintGisDlg dialog(this);
  dialog.m_templatePath = path;
  dialog.DoModal();
}
