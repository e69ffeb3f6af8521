/*
 * Runs the dialog that shows a table's rows, or a feature's notes each above its stored row, in a
 * grid for editing. On opening it builds the grid, fills it from the database, closes the database
 * again and then arranges, sorts and sizes what is shown. After that the grid's messages drive it:
 * an edit raises the changed flag, while clicks and keys move between the pairs of rows. A note's
 * lock is read back from the colours of its cells. Quit and closing try to save first, and a
 * failed save keeps the dialog open.
 */
#include "dbutil/preview_grid.h"

#include <ctime>

#include "res/resource.h"

// Rebuilt by each FillGrid and emptied by OnClose. Its order is the order in which the columns are
// first added.
CFieldTypeMap g_tableFieldTypes;

namespace {

constexpr DWORD GRID_WINDOW_STYLE = 0x50810000;
constexpr int GRID_MARGIN = 4;
constexpr int GRID_GAP_ABOVE_PROGRESS = 12;
constexpr UINT ERROR_BOX = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr int LOCK_COLUMN = 3;  // the first cell of a row a person may edit, which shows its lock

}  // namespace

BEGIN_MESSAGE_MAP(CPreviewEditValuesDlg, CIconDialog)
  ON_WM_CLOSE()
  ON_WM_SHOWWINDOW()
  ON_WM_SIZE()
  ON_MESSAGE(GRID_TEXT_CHANGED, &CPreviewEditValuesDlg::OnGridCellChanged)
  ON_MESSAGE(GRID_CELL_CLICKED, &CPreviewEditValuesDlg::OnGridCellClicked)
  ON_MESSAGE(GRID_KEY, &CPreviewEditValuesDlg::OnGridKeyDown)
END_MESSAGE_MAP()

CPreviewEditValuesDlg::CPreviewEditValuesDlg(CWnd* parent) : CIconDialog(IDD_PREVIEW_EDIT_VALUES, parent) {}

// Quit ends the dialog without closing the database, so one that is still open is closed here.
CPreviewEditValuesDlg::~CPreviewEditValuesDlg() { CloseDatabase(); }

void CPreviewEditValuesDlg::DoDataExchange(CDataExchange* dx) {
  CIconDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_PREVIEW_HINT, hint_);
  DDX_Control(dx, IDOK, saveButton_);
  DDX_Control(dx, IDCANCEL, quitButton_);
  DDX_Control(dx, IDC_PREVIEW_PROGRESS, progress_);
}

BOOL CPreviewEditValuesDlg::OnInitDialog() {
  CIconDialog::OnInitDialog();
  changed = FALSE;
  maximized = FALSE;
  neverSaved = TRUE;
  if (previewMode == PREVIEW_TABLE) {
    // In table mode saving becomes possible with the first edit, when OnGridCellChanged enables
    // the button.
    saveButton_.EnableWindow(FALSE);
    SetWindowText("Preview/Edit Values from Table  -  " + tableName);
  } else {
    SetWindowText("Preview/Edit Values for Feature  -  " + tableName);
  }
  CRect client;
  GetClientRect(&client);
  // OnSize compares with this to recognise the dialog's own size when it is restored.
  initialClientSize = client.Size();
  CreateGrid();
  progress_.ShowWindow(SW_HIDE);
  if (previewMode == PREVIEW_TABLE) hint_.ShowWindow(SW_HIDE);
  // DAO has to be started before the database object is used, and the grid must exist before
  // FillGrid writes to it.
  AfxDaoInit();
  database = std::make_unique<CDaoDatabase>();
  FillGrid();
  // The grid and the origins hold all the values by now, so the file is not kept open while the
  // dialog is.
  CloseDatabase();
  ArrangeStandardColumns();
  SortRowsByPointId();
  FitColumnWidths();
  return TRUE;
}

// Across the dialog above the progress bar, a whole number of rows high
// with room for the scroll bar.
void CPreviewEditValuesDlg::CreateGrid() {
  CRect client, bar;
  GetClientRect(&client);
  progress_.GetWindowRect(&bar);
  ScreenToClient(&bar);
  const int width = client.Width() - 2 * GRID_MARGIN;
  // Created one pixel high, because the height of whole rows can be measured only after the font
  // is set.
  gridWindow =
      CreateWindowEx(0, GRID_CLASS_NAME, "", GRID_WINDOW_STYLE, GRID_MARGIN, GRID_MARGIN, width, 1, m_hWnd,
                     reinterpret_cast<HMENU>(static_cast<intptr_t>(IDC_PREVIEW_GRID)), GetModuleInstance(), nullptr);
  if (gridFont_.CreateFont(16, 8, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "Courier New"))
    GridSetFont(gridWindow, -1, -1, &gridFont_, TRUE);
  const int height = GridHeightOfWholeRows(gridWindow, bar.top - GRID_GAP_ABOVE_PROGRESS);
  CWnd::FromHandle(gridWindow)->MoveWindow(GRID_MARGIN, GRID_MARGIN, width, height, TRUE);
  GridSetSwitch(gridWindow, GRID_DIALOG_SWITCH);
  for (int option : {GRID_OPTION_16, GRID_OPTION_0D, GRID_OPTION_12}) GridSetBoolOption(gridWindow, option, TRUE);
  GridSetColMode(gridWindow, GRID_ALL_COLS, GRID_DIALOG_MODE);
  GridSetRowMode(gridWindow, GRID_ALL_ROWS, GRID_DIALOG_MODE);
  // AddColumns appends after the existing columns, so starting from none makes the first field
  // column 1.
  GridSetMaxCols(gridWindow, 0);
  GridSetMaxRows(gridWindow, 0);
  GridSetCaptionHeaderColors(gridWindow);
}

namespace {

// GetWindowRect answers in screen coordinates, while moving a child needs those of its parent.
CRect ChildRect(const CWnd& parent, const CWnd& child) {
  CRect rect;
  child.GetWindowRect(&rect);
  parent.ScreenToClient(&rect);
  return rect;
}

}  // namespace

void CPreviewEditValuesDlg::OnShowWindow(BOOL show, UINT status) {
  CIconDialog::OnShowWindow(show, status);
  if (!show) return;
  // These sizes are what LayOutControls works from, taken while the controls are still as the
  // dialog template placed them.
  saveSize_ = ChildRect(*this, saveButton_).Size();
  const CRect quit = ChildRect(*this, quitButton_);
  quitSize_ = quit.Size();
  progressSize_ = ChildRect(*this, progress_).Size();
  hintSize_ = ChildRect(*this, hint_).Size();
  CRect client;
  GetClientRect(&client);
  // The distance from the right edge of the dialog to the left edge of Quit. With a width of 600
  // and the button at 500 it is 100, so at a width of 1000 the button goes to 900.
  quitRightGap_ = client.Width() - quit.left;
  ::SetFocus(gridWindow);
  if (previewMode == PREVIEW_FEATURE && GridGetMaxRows(gridWindow) > 0 && GridGetMaxCols(gridWindow) >= LOCK_COLUMN)
    GridSetActiveCell(gridWindow, LOCK_COLUMN, 1);
}

// Maximising spreads the controls over the screen; restoring to the size the
// dialog started with puts them back. No other size is the dialog's own.
void CPreviewEditValuesDlg::OnSize(UINT type, int width, int height) {
  CIconDialog::OnSize(type, width, height);
  if (type == SIZE_MAXIMIZED) {
    maximized = TRUE;
    LayOutControls(width, height);
  } else if (type == SIZE_RESTORED && maximized && CSize(width, height) == initialClientSize) {
    maximized = FALSE;
    LayOutControls(width, height);
  }
}

void CPreviewEditValuesDlg::LayOutControls(int width, int height) {
  // With a height of 500, a button 25 high and a bar 15 high, the grid runs from 4 to 444, the bar
  // from 448 to 463 and the button from 471 to 496. The controls are moved without repainting, and
  // the one redraw at the end paints them all together.
  const int wide = width - 2 * GRID_MARGIN;
  const int buttonsAndBar = saveSize_.cy + progressSize_.cy;
  CWnd::FromHandle(gridWindow)->MoveWindow(GRID_MARGIN, GRID_MARGIN, wide, height - 20 - buttonsAndBar, FALSE);
  progress_.MoveWindow(GRID_MARGIN, height - 12 - buttonsAndBar, wide, progressSize_.cy, FALSE);
  saveButton_.MoveWindow(hintSize_.cx + 14, height - 4 - saveSize_.cy, saveSize_.cx, saveSize_.cy, FALSE);
  quitButton_.MoveWindow(width - quitRightGap_, height - 4 - quitSize_.cy, quitSize_.cx, quitSize_.cy, FALSE);
  hint_.MoveWindow(GRID_MARGIN, height - 4 - hintSize_.cy, hintSize_.cx, hintSize_.cy, FALSE);
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// ---- editing ----------------------------------------------------------------------------------

LRESULT CPreviewEditValuesDlg::OnGridCellChanged(WPARAM, LPARAM lParam) {
  // lParam points to two ints, the column and then the row.
  const int* cell = reinterpret_cast<const int*>(lParam);
  const int col = cell[0];
  const int row = cell[1];
  changed = TRUE;
  saveButton_.EnableWindow(TRUE);
  double needed = 0, height = 0, width = 0;
  GridGetTextExtent(gridWindow, col, row, &needed, &height);
  GridGetColWidth(gridWindow, col, &width);
  // Columns are only widened here, so a shorter text does not cut off a longer one in another row.
  if (needed > width) GridSetColWidth(gridWindow, col, needed);
  // The checks below are for table mode alone; feature mode makes the key cells read-only.
  if (previewMode != PREVIEW_TABLE) return 1;
  const CString header = Header(col);
  // Every row shown belongs to this table, so any other feature name typed here is put back to the
  // table's own.
  if (header == FEATURE_KEY_COLUMN && GridGetText(gridWindow, col, row) != tableName) {
    GridSetText(gridWindow, col, row, tableName);
  } else if (header == KEY_COLUMN && GridGetText(gridWindow, col, row).IsEmpty()) {
    MessageBox("PT_ID cannot be an empty string!", "Error", ERROR_BOX);
    // A key made within the same second as another must still differ from it.
    GridSetText(gridWindow, col, row, NewTimeKey());
  }
  return 1;
}

// ---- locks ----------------------------------------------------------------------------------------

bool CPreviewEditValuesDlg::IsNoteRow(int row) const { return previewMode == PREVIEW_FEATURE && row % 2 == 1; }

// The lock has no flag of its own: a row is locked when its cell in LOCK_COLUMN has both colours
// of an inactive caption. A cell whose colours cannot be read counts as unlocked.
bool CPreviewEditValuesDlg::IsLocked(int row) const {
  COLORREF background = 0, text = 0;
  if (!GridGetColor(gridWindow, LOCK_COLUMN, row, &background, &text)) return false;
  return background == GetSysColor(COLOR_INACTIVECAPTION) && text == GetSysColor(COLOR_INACTIVECAPTIONTEXT);
}

// Locking colours the cells from LOCK_COLUMN on and leaves the first two as they are; unlocking
// sets the whole row to black on white.
void CPreviewEditValuesDlg::ToggleLock(int row) {
  const int cols = GridGetMaxCols(gridWindow);
  COLORREF background = 0, text = 0;
  GridGetColor(gridWindow, LOCK_COLUMN, row, &background, &text);
  if (text == GetSysColor(COLOR_INACTIVECAPTIONTEXT)) {
    GridSetColorRange(gridWindow, 1, row, cols, row, WHITE, BLACK);
  } else {
    GridSetColorRange(gridWindow, LOCK_COLUMN, row, cols, row, GetSysColor(COLOR_INACTIVECAPTION),
                      GetSysColor(COLOR_INACTIVECAPTIONTEXT));
  }
}

LRESULT CPreviewEditValuesDlg::OnGridCellClicked(WPARAM, LPARAM lParam) {
  const int* cell = reinterpret_cast<const int*>(lParam);
  const int col = cell[0];
  const int row = cell[1];
  // Row 0 holds the headers, so a click there does nothing here.
  if (previewMode != PREVIEW_FEATURE || row < 1 || row > GridGetMaxRows(gridWindow)) return 0;
  const int cols = GridGetMaxCols(gridWindow);
  // A click in the first column of a note row switches its lock, and the active cell then goes to
  // the first editable cell.
  if (col == 1 && IsNoteRow(row) && cols > 2) {
    ToggleLock(row);
    GridSetActiveCell(gridWindow, LOCK_COLUMN, row);
  } else if (col == 2 && cols >= LOCK_COLUMN) {
    GridSetActiveCell(gridWindow, LOCK_COLUMN, row);
  } else if (col > 2 && !IsNoteRow(row)) {
    // A stored row cannot be edited, so a click on it goes to the note above: from row 4 to row 3.
    GridSetActiveCell(gridWindow, col, row - 1);
  }
  return 0;
}

// ---- keys ---------------------------------------------------------------------------------------------

LRESULT CPreviewEditValuesDlg::OnGridKeyDown(WPARAM, LPARAM lParam) {
  const UINT key = LOWORD(lParam);
  int col = 0, row = 0;
  if (!GridGetActiveCell(gridWindow, &col, &row)) return 1;
  const int cols = GridGetMaxCols(gridWindow);
  const int rows = GridGetMaxRows(gridWindow);
  // In feature mode the last row is the stored row of the final note, so that note is one above
  // it: row 5 of 6.
  const bool lastNoteCell = col == cols && row == rows - 1;
  if ((key == VK_RETURN || key == VK_TAB) && lastNoteCell) {
    saveButton_.SetFocus();
  } else if (key == VK_RETURN && col < cols) {
    GridSetActiveCell(gridWindow, col + 1, row);
  } else if (key == VK_RETURN && row + 2 <= rows) {
    // In feature mode two rows down is the next note, as from row 1 to row 3.
    GridSetActiveCell(gridWindow, LOCK_COLUMN, row + 2);
  }
  return 1;
}

// Up and Down keep to the kind of row (a note row goes to the next note
// row, past its stored row); Left from the first editable cell goes to the
// end of the row above, Right from the last cell to the start of the row
// below. True when the key is taken here: the grid does not move again.
bool CPreviewEditValuesDlg::MoveForArrow(UINT key) {
  int col = 0, row = 0;
  // While a cell is being edited, the arrow keys belong to its text.
  if (!GridGetActiveCell(gridWindow, &col, &row) || GridGetEditMode(gridWindow)) return false;
  const int cols = GridGetMaxCols(gridWindow);
  const int rows = GridGetMaxRows(gridWindow);
  GridGetCellType(gridWindow, col, row, &cellTypeBuffer);
  // A combo cell keeps Up and Down for choosing from its list.
  const bool byPairs = previewMode == PREVIEW_FEATURE && cellTypeBuffer.kind != GRID_KIND_COMBO;
  // From a note row, 1 leads to 3; from a stored row, a step of 1 leads to a note row.
  const int step = IsNoteRow(row) ? 2 : 1;
  switch (key) {
    case VK_DOWN:
      if (byPairs && row + step <= rows) GridSetActiveCell(gridWindow, col, row + step);
      // The key counts as taken even when there is nowhere to go. On row 5 of 6 the next note
      // would be row 7, and without this the grid would move to the stored row 6 by itself.
      return byPairs;
    case VK_UP:
      if (byPairs && row - step >= 1) GridSetActiveCell(gridWindow, col, row - step);
      return byPairs;
    case VK_LEFT:
      if (col != LOCK_COLUMN || row - 2 < 1) return false;
      return GridSetActiveCell(gridWindow, cols, row - 2);
    case VK_RIGHT:
      if (col != cols || row + 2 > rows || cols < LOCK_COLUMN) return false;
      return GridSetActiveCell(gridWindow, LOCK_COLUMN, row + 2);
    default: return false;
  }
}

BOOL CPreviewEditValuesDlg::PreTranslateMessage(MSG* msg) {
  // Keys are caught before the grid receives them, since afterwards it would have moved already.
  if (msg->message == WM_KEYDOWN && msg->hwnd == gridWindow && MoveForArrow(static_cast<UINT>(msg->wParam)))
    return TRUE;
  return CIconDialog::PreTranslateMessage(msg);
}

// ---- buttons and closing --------------------------------------------------------------------------------

void CPreviewEditValuesDlg::OnOK() {
  // Enter reaches a dialog as OK from other controls too, so only a focus on the Save button
  // itself counts as a wish to save.
  CWnd* focus = CWnd::GetFocus();
  if (focus && focus->GetDlgCtrlID() == IDOK) SaveChanges(UPDATE_QUESTION);
}

// A save that failed keeps the dialog open with its changes, to be saved
// again or given up with Quit.
void CPreviewEditValuesDlg::OnCancel() {
  if (changed) SaveChanges(SAVE_QUESTION);
  if (!saveFailed_) EndDialog(IDCANCEL);
}

void CPreviewEditValuesDlg::OnClose() {
  SaveChanges(SAVE_QUESTION);
  if (saveFailed_) return;
  CloseDatabase();
  // The database object has to go before AfxDaoTerm shuts down the engine it uses.
  database.reset();
  AfxDaoTerm();
  g_tableFieldTypes = CFieldTypeMap();
  EndDialog(IDCANCEL);
}

// ---- database --------------------------------------------------------------------------------------------

void CPreviewEditValuesDlg::OpenDatabase() {
  // Can be called in any state: a missing object is made and an open database is closed first. It
  // is opened shared and for writing.
  if (!database) database = std::make_unique<CDaoDatabase>();
  CloseDatabase();
  database->Open(databasePath, FALSE, FALSE, "");
}

void CPreviewEditValuesDlg::CloseDatabase() {
  if (!database || !database->IsOpen()) return;
  try {
    database->Close();
  } catch (CDaoException* e) {
    e->Delete();
  }
}

// Takes over the exception: the description is read before Delete frees it, and the caller must
// not use it afterwards.
void CPreviewEditValuesDlg::ShowDatabaseError(CDaoException* e) {
  MessageBox(e->m_pErrorInfo->m_strDescription, "Error", ERROR_BOX);
  e->Delete();
}
