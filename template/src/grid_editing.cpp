// The attribute grid while a person edits it.
#include <algorithm>

#include "template/pickers.h"
#include "template/standard_attributes.h"
#include "template/template_editor.h"

namespace {

constexpr DWORD GRID_FIXED_TEXT = 8;  // the static style of column 5 beside a list
constexpr const char* TYPE_CHOICES = "Char\tInt\tReal";
constexpr double MINIMUM_WIDTHS[] = {20.0, 22.0, 17.0};

CString TrimmedText(HWND grid, int col, int row) {
  CString text = GridGetText(grid, col, row);
  return text.Trim();
}

}  // namespace

// ---- cells of column 3 and 5 --------------------------------------------------------------------

void CTemplateDatabaseDlg::MakeListCell(int row, const std::vector<CString>& items, const CString& shown) {
  // m_cellType is one scratch buffer shared by the handlers: after this call it describes the type
  // cell, not the list cell, so a caller that needs the old kind has to keep it beforehand. The
  // type is fixed at Char, as AttributeRowOf does for a row with a default.
  GridMakeComboType(&m_cellType, GRID_COMBO_EDITABLE, JoinItems(items, "\t"));
  GridSetCellType(m_hGrid, COL_VALUES, row, &m_cellType);
  GridSetText(m_hGrid, COL_VALUES, row, shown);
  GridMakeStaticType(&m_cellType, GRID_FIXED_TEXT);
  GridSetCellType(m_hGrid, COL_TYPE, row, &m_cellType);
  GridSetText(m_hGrid, COL_TYPE, row, "Char");
}

void CTemplateDatabaseDlg::MakeValueCell(int row) {
  // The reverse of MakeListCell: the value is emptied and the type can be chosen again, starting
  // at Char.
  GridMakeEditType(&m_cellType, GRID_EDIT_AUTOHSCROLL, TEMPLATE_TEXT_LIMIT, GRID_CHARSET_ANY, GRID_CASE_AS_TYPED);
  GridSetCellType(m_hGrid, COL_VALUES, row, &m_cellType);
  GridSetText(m_hGrid, COL_VALUES, row, "");
  GridMakeComboType(&m_cellType, 0, TYPE_CHOICES);
  GridSetCellType(m_hGrid, COL_TYPE, row, &m_cellType);
  GridSetText(m_hGrid, COL_TYPE, row, "Char");
}

void CTemplateDatabaseDlg::CompleteStandardRow(int row, size_t standard, const CString& fullName) {
  const StandardAttribute& attribute = STANDARD_ATTRIBUTES[standard];
  GridSetText(m_hGrid, COL_NAME, row, attribute.abbreviation);
  GridSetText(m_hGrid, COL_PROMPT, row, fullName);
  MakeListCell(row, {attribute.code}, attribute.code);
}

// The items are read by selecting each index in turn and taking the text the cell then shows. This
// moves the selection, so the shown text is put back at the end. m_cellType is overwritten. A cell
// that is not a list gives no items and keeps its text.
std::vector<CString> CTemplateDatabaseDlg::ReadListItems(int row) {
  const CString shown = GridGetText(m_hGrid, COL_VALUES, row);
  GridGetCellType(m_hGrid, COL_VALUES, row, &m_cellType);
  std::vector<CString> items;
  if (m_cellType.kind != GRID_KIND_COMBO) return items;
  const int count = m_cellType.ItemCount();
  for (int i = 0; i < count; ++i) {
    CString index;
    index.Format("%d", i);
    GridSetValue(m_hGrid, COL_VALUES, row, index);
    CString item = GridGetText(m_hGrid, COL_VALUES, row);
    if (!item.IsEmpty() && !IsListItem(items, item)) items.push_back(item);
  }
  GridSetText(m_hGrid, COL_VALUES, row, shown);
  return items;
}

void CTemplateDatabaseDlg::ActivateCell(int col, int row) {
  ::SetFocus(m_hGrid);
  GridSetActiveCell(m_hGrid, col, row);
  m_curCol = col;
  m_curRow = row;
  UpdateRowButtons(col, row);
}

// ---- grid notifications -----------------------------------------------------------------------------

LRESULT CTemplateDatabaseDlg::OnGridLeaveCell(WPARAM, LPARAM lParam) {
  // The four numbers are the column and row being left, then those being entered; -1 among the
  // latter means there is no new cell.
  const int* move = reinterpret_cast<const int*>(lParam);
  const int col = move[0];
  const int row = move[1];
  if (move[2] == -1 || move[3] == -1) {
    CWnd* focus = CWnd::GetFocus();
    const int id = focus ? focus->GetDlgCtrlID() : 0;
    // Focus went to a button that works on a row: the cell just left stays the current one and the
    // buttons stay as they are. Disabling them here would cut off a click on one of them.
    if (id == IDC_REMOVE_ROW || id == IDC_ROW_UP || id == IDC_ROW_DOWN || id == IDC_INSERT_ROW ||
        id == IDC_EDIT_LIST_VALUES) {
      m_curCol = col;
      m_curRow = row;
    } else {
      DisableRowButtons();
    }
  } else {
    m_curCol = move[2];
    m_curRow = move[3];
    UpdateRowButtons(move[2], move[3]);
  }
  // The rest completes a row when its value cell is left. A standard abbreviation in column 1
  // restores the standard texts and list, and thereby replaces a value typed over them.
  if (col != COL_VALUES || row <= 0) return 0;
  GridGetCellType(m_hGrid, COL_VALUES, row, &m_cellType);
  if (std::optional<size_t> standard = StandardByAbbreviation(TrimmedText(m_hGrid, COL_NAME, row))) {
    const bool rodHeight = CString(STANDARD_ATTRIBUTES[*standard].abbreviation) == "ROD_HEIGHT";
    CompleteStandardRow(row, *standard, rodHeight ? ROD_HEIGHT_ON_LEAVING : STANDARD_ATTRIBUTES[*standard].fullName);
  } else if (m_cellType.kind == GRID_KIND_COMBO && TrimmedText(m_hGrid, COL_VALUES, row).IsEmpty()) {
    GridSetValue(m_hGrid, COL_VALUES, row, "0");
    GridMakeStaticType(&m_cellType, GRID_FIXED_TEXT);
    GridSetCellType(m_hGrid, COL_TYPE, row, &m_cellType);
    GridSetText(m_hGrid, COL_TYPE, row, "Char");
  }
  return 0;
}

LRESULT CTemplateDatabaseDlg::OnGridClick(WPARAM, LPARAM lParam) {
  const int* cell = reinterpret_cast<const int*>(lParam);
  ActivateCell(cell[0], cell[1]);
  return 0;
}

// A changed cell is trimmed; naming the empty last row makes it a data row
// with a new empty row below; a value typed into an empty list cell is a
// one-item list.
LRESULT CTemplateDatabaseDlg::OnGridEditEnded(WPARAM, LPARAM lParam) {
  const int* cell = reinterpret_cast<const int*>(lParam);
  const int col = cell[0];
  const int row = cell[1];
  GridGetCellType(m_hGrid, col, row, &m_cellType);
  if (!cell[2]) return 0;
  m_modified = TRUE;
  const CString text = TrimmedText(m_hGrid, col, row);
  GridSetText(m_hGrid, col, row, text);
  // Taken now, because m_cellType is reused by the calls that build cells.
  const bool combo = m_cellType.kind == GRID_KIND_COMBO;
  if (col == COL_NAME && row == GridGetMaxRows(m_hGrid) && !text.IsEmpty()) {
    AppendGridRow();
    UpdateRowButtons(col, row);
  }
  if (col == COL_VALUES && !combo && !text.IsEmpty()) MakeListCell(row, {text}, text);
  return 0;
}

// Typing a standard abbreviation or code completes the row; renaming a
// standard row to another name makes it an ordinary row again.
LRESULT CTemplateDatabaseDlg::OnGridTextChanged(WPARAM, LPARAM lParam) {
  const int* cell = reinterpret_cast<const int*>(lParam);
  const int col = cell[0];
  const int row = cell[1];
  m_modified = TRUE;
  CString code = TrimmedText(m_hGrid, COL_VALUES, row);
  code.MakeUpper();
  const CString name = TrimmedText(m_hGrid, COL_NAME, row);
  std::optional<size_t> standard;
  // The changed column decides what may complete the row: a name is matched by abbreviation, a
  // value by code.
  if (col == COL_NAME) standard = StandardByAbbreviation(name);
  if (col == COL_VALUES) standard = StandardByCode(code);
  if (standard) {
    CompleteStandardRow(row, *standard, STANDARD_ATTRIBUTES[*standard].fullName);
  } else if (col == COL_NAME && !name.IsEmpty() && StandardByCode(code)) {
    // The value is still a standard code while the name is not standard any more, so the value is
    // cleared too; a row with a value of its own keeps it.
    MakeValueCell(row);
  }
  // A column grows with the typed text but never narrows below what the
  // other rows show.
  for (int c = COL_NAME; c <= COL_VALUES; ++c) {
    // If column 1 is 22 wide, a text needing 25 widens it to 25 and one needing 10 leaves it at
    // 22. The minimum widths are indexed from 0, hence the column minus one.
    double needed = 0, height = 0, current = 0;
    if (!GridGetTextExtent(m_hGrid, c, row, &needed, &height)) continue;
    GridGetColWidth(m_hGrid, c, &current);
    GridSetColWidth(m_hGrid, c, std::max({needed, current, MINIMUM_WIDTHS[c - 1]}));
  }
  return 0;
}

LRESULT CTemplateDatabaseDlg::OnGridKeyDown(WPARAM wParam, LPARAM) {
  int col = 0, row = 0;
  if (!GridGetActiveCell(m_hGrid, &col, &row)) return 0;
  m_curCol = col;
  m_curRow = row;
  const UINT key = LOWORD(wParam);
  GridGetCellType(m_hGrid, col, row, &m_cellType);
  const bool combo = m_cellType.kind == GRID_KIND_COMBO;
  if (key == VK_DELETE && col == COL_VALUES && combo && !TrimmedText(m_hGrid, col, row).IsEmpty()) {
    // Removes the shown item from the list: with A, B and C and B shown, A and C remain and the
    // cell is left empty. Going back to a value cell first covers the case of no items left. The
    // release of the key then selects the first item in PreTranslateMessage.
    const CString selected = GridGetText(m_hGrid, col, row);
    std::vector<CString> kept;
    for (const CString& item : ReadListItems(row))
      if (item != selected) kept.push_back(item);
    MakeValueCell(row);
    if (!kept.empty()) MakeListCell(row, kept, "");
    m_modified = TRUE;
  } else if ((key == VK_TAB || key == VK_RETURN) && col == COL_VALUES && row == GridGetMaxRows(m_hGrid)) {
    m_btnClearFeature.SetFocus();
  }
  return 0;
}

// Enter in column 3 turns the typed text into a list item; without a new
// item it moves on to the next row.
void CTemplateDatabaseDlg::OnEnterKey(int col, int row) {
  m_curCol = col;
  m_curRow = row;
  if (col == COL_NAME || col == COL_PROMPT) {
    GridSetActiveCell(m_hGrid, col + 1, row);
    return;
  }
  if (col != COL_VALUES) return;
  GridGetCellType(m_hGrid, COL_VALUES, row, &m_cellType);
  const CString text = TrimmedText(m_hGrid, COL_VALUES, row);
  bool changed = false;
  if (m_cellType.kind == GRID_KIND_COMBO) {
    std::vector<CString> items = ReadListItems(row);
    if (!text.IsEmpty() && !IsListItem(items, text)) {
      items.push_back(text);
      changed = true;
    }
    // An empty list cell takes its first item. A standard code becomes the single item of its
    // list, other text joins the items already there.
    if (text.IsEmpty()) GridSetValue(m_hGrid, COL_VALUES, row, "0");
    else MakeListCell(row, StandardByCode(text) ? std::vector<CString>{text} : items, text);
  } else if (!text.IsEmpty()) {
    MakeListCell(row, {text}, text);
    changed = true;
  } else if (std::optional<size_t> standard = StandardByAbbreviation(TrimmedText(m_hGrid, COL_NAME, row))) {
    CompleteStandardRow(row, *standard, STANDARD_ATTRIBUTES[*standard].fullName);
  }
  if (changed) m_modified = TRUE;
  // The first Enter files a new item and stays; a second one finds nothing new and moves to column
  // 1 of the next row. In the last row the cell stays active.
  if (!changed && row < GridGetMaxRows(m_hGrid)) {
    GridSetActiveCell(m_hGrid, COL_NAME, row + 1);
    m_curCol = COL_NAME;
    m_curRow = row + 1;
  }
}

// Key releases act on the grid's active cell whatever has the focus. The
// module has no accelerator table, so none is tried.
BOOL CTemplateDatabaseDlg::PreTranslateMessage(MSG* msg) {
  int col = 0, row = 0;
  if (msg->message == WM_KEYUP && m_hGrid && GridGetActiveCell(m_hGrid, &col, &row) && col > 0 && row > 0) {
    GridGetCellType(m_hGrid, col, row, &m_cellType);
    const bool combo = m_cellType.kind == GRID_KIND_COMBO;
    switch (msg->wParam) {
      case VK_RETURN: OnEnterKey(col, row); break;
      case VK_UP:
      case VK_DOWN: {
        const int next = msg->wParam == VK_UP ? row - 1 : row + 1;
        // In a list cell the arrows are left to the list; elsewhere they stop at the first and
        // last row.
        if (!combo && next >= 1 && next <= GridGetMaxRows(m_hGrid)) {
          GridSetActiveCell(m_hGrid, col, next);
          m_curRow = next;
        }
        break;
      }
      case VK_DELETE:
        // Second half of deleting an item: OnGridKeyDown has left the cell empty, and index 0
        // shows the first remaining item.
        if (col == COL_VALUES && combo && TrimmedText(m_hGrid, col, row).IsEmpty() && m_cellType.ItemCount() > 0)
          GridSetValue(m_hGrid, col, row, "0");
        break;
      default: break;
    }
  }
  // The message goes on to the base class in every case, so handling a key here does not consume
  // it.
  return CIconDialog::PreTranslateMessage(msg);
}

// ---- the tree's notifications ---------------------------------------------------------------------

void CTemplateDatabaseDlg::OnDblclkTree(NMHDR*, LRESULT* result) {
  LoadFeatureIntoGrid();
  *result = 0;
}

void CTemplateDatabaseDlg::OnKillfocusTree(NMHDR*, LRESULT* result) {
  m_skipExitConfirm = FALSE;
  CWnd* focus = CWnd::GetFocus();
  int col = 0, row = 0;
  // When the focus moves into the grid, the current cell and the row buttons are taken from its
  // active cell again, as OnSetfocusTree had disabled the buttons.
  if (focus && focus->GetDlgCtrlID() == IDC_GRID && GridGetActiveCell(m_hGrid, &col, &row)) {
    m_curCol = col;
    m_curRow = row;
    UpdateRowButtons(col, row);
  }
  *result = 0;
}

void CTemplateDatabaseDlg::OnSetfocusTree(NMHDR*, LRESULT* result) {
  DisableRowButtons();
  if (HTREEITEM item = m_tree.GetSelectedItem()) {
    const bool category = !IsFeatureItem(item);
    // With a category selected the grid can be saved into it; with a feature selected that feature
    // can be deleted. Adding object data also needs that mode to be on.
    m_btnSaveFeature.EnableWindow(category);
    m_btnAddObjectData.EnableWindow(category && m_objectDataMode);
    m_btnDeleteFeature.EnableWindow(!category);
  }
  *result = 0;
}
