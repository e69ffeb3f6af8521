/*
 * Carries out what a person does in a grid, and the program's text changes, on the control's
 * GridModel, and tells the parent window about them. Clicking, typing, choosing and toggling first
 * go through MoveActiveCell, which ends a running edit and announces the leaving before it moves.
 * A typed or chosen value is then stored, and EndEdit reports it. Messages are sent, not posted,
 * so a parent's handler runs in the middle of these steps and may change the sheet. Actions return
 * an empty string on success and otherwise the reason for the failure.
 */
#include "grid/gridctrl.h"

#include <cctype>

BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_KILLFOCUS, &CGridCtrl::OnKillFocus)
END_MESSAGE_MAP()

namespace {

CString CellName(int col, int row) {
  CString text;
  text.Format("cell (%d, %d)", col, row);
  return text;
}

bool IsNumberCharacter(char c) {
  // The cast matters: isdigit is undefined for negative values, which a plain char can hold.
  return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

// The text as an edit cell takes it: its character set, case and length.
bool ApplyEditRules(const GridCellType& type, CString& text) {
  // One wrong character refuses the whole text before anything is altered. Characters are tested
  // one by one, not the number as a whole.
  if (type.charSet == GRID_CHARSET_NUMBERS) {
    for (int i = 0; i < text.GetLength(); ++i) {
      if (!IsNumberCharacter(text[i])) return false;
    }
  }
  if (type.caseOption == GRID_CASE_UPPER) text.MakeUpper();
  if (type.caseOption == GRID_CASE_LOWER) text.MakeLower();
  // Text that is too long is cut, not refused: with a maxLength of 3, "abcd" becomes "abc". 0
  // means no limit.
  if (type.maxLength > 0 && text.GetLength() > type.maxLength) text = text.Left(type.maxLength);
  return true;
}

}  // namespace

// ---- changes that notify -----------------------------------------------------------------------------

bool CGridCtrl::ChangeText(int col, int row, const CString& text) {
  if (!grid_.SetText(col, row, text)) return false;
  // The state is read back because SetText stores anything but "1" as "0". The parent is told even
  // when the state is the same as before.
  if (grid_.Cell(col, row).type.kind == GRID_KIND_CHECKBOX) NotifyChecked(col, row, grid_.Cell(col, row).text == "1");
  return true;
}

bool CGridCtrl::ChangeValue(int col, int row, const CString& value) {
  if (!grid_.SetValue(col, row, value)) return false;
  if (grid_.Cell(col, row).type.kind == GRID_KIND_CHECKBOX) NotifyChecked(col, row, grid_.Cell(col, row).text == "1");
  return true;
}

void CGridCtrl::SendToParent(UINT message, WPARAM wParam, const void* block) {
  // The LPARAM is the address of an array on the caller's stack. That works because SendMessage
  // returns only after the handler has finished; a receiver that needs the numbers later must copy
  // them.
  if (CWnd* parent = GetParent()) parent->SendMessage(message, wParam, reinterpret_cast<LPARAM>(block));
}

void CGridCtrl::NotifyTextChanged(int col, int row) {
  int cell[2] = {col, row};
  SendToParent(GRID_TEXT_CHANGED, static_cast<WPARAM>(GetDlgCtrlID()), cell);
}

void CGridCtrl::NotifyEditEnded(int col, int row, bool changed) {
  int cell[3] = {col, row, changed ? 1 : 0};
  SendToParent(GRID_EDIT_ENDED, static_cast<WPARAM>(GetDlgCtrlID()), cell);
}

void CGridCtrl::NotifyChecked(int col, int row, bool on) {
  // Recorded before the message goes out, because WM_COMMAND has room only for the control's ID,
  // the code and the window handle. A handler learns which cell it was through
  // GridGetNotifiedCell.
  grid_.SetNotifiedCell(col, row);
  CWnd* parent = GetParent();
  if (!parent) return;
  UINT code = on ? GRID_CHECKED_ON : GRID_CHECKED_OFF;
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(GetDlgCtrlID()), code),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- a person's doings ----------------------------------------------------------------------------------

// A parent's handler may change the sheet, so a cell is looked for again
// after every notification.
CString CGridCtrl::Absent(int col, int row) const {
  // Only data cells count, so headers and row labels in row 0 or column 0 are reported as absent
  // too.
  bool there = col >= 1 && col <= grid_.Cols() && row >= 1 && row <= grid_.Rows();
  return there ? CString() : CellName(col, row) + " is not in the grid";
}

CString CGridCtrl::MoveActiveCell(int col, int row) {
  CString failure = Absent(col, row);
  if (!failure.IsEmpty()) return failure;
  int fromCol = grid_.ActiveCol();
  int fromRow = grid_.ActiveRow();
  // Staying on the active cell sends nothing and lets a running edit go on.
  if (grid_.HasActiveCell() && fromCol == col && fromRow == row) return CString();
  // Reported as unchanged, since typed text is stored as soon as it is typed and nothing is
  // pending here.
  if (grid_.Editing()) EndEdit(fromCol, fromRow, false);
  // Asked again because the parent, told of the ended edit, may have shrunk the sheet.
  if (grid_.HasActiveCell()) {
    int move[4] = {fromCol, fromRow, col, row};
    SendToParent(GRID_LEAVE_CELL, static_cast<WPARAM>(GetDlgCtrlID()), move);
  }
  // The leave handler may have removed the target, so SetActiveCell tests it once more.
  return grid_.SetActiveCell(col, row) ? CString() : Absent(col, row);
}

CString CGridCtrl::ClickCell(int col, int row) {
  CString failure = MoveActiveCell(col, row);
  if (!failure.IsEmpty()) return failure;
  int cell[2] = {col, row};
  SendToParent(GRID_CELL_CLICKED, static_cast<WPARAM>(GetDlgCtrlID()), cell);
  // The click handler may have removed the cell; reporting that keeps ToggleCheck from reading it.
  return Absent(col, row);
}

// Ends the edit of the active cell, whose text has been set: the grid is
// settled before its parent hears of the change.
void CGridCtrl::EndEdit(int col, int row, bool changed) {
  grid_.SetEditing(false);
  // Handlers can rely on this order: the changed text first, then the end of the edit, which is
  // sent for unchanged text as well.
  if (changed) NotifyTextChanged(col, row);
  NotifyEditEnded(col, row, changed);
}

CString CGridCtrl::TypeIntoCell(int col, int row, const CString& text) {
  CString failure = MoveActiveCell(col, row);
  if (!failure.IsEmpty()) return failure;
  // A reference into the model's storage, so it is taken only after MoveActiveCell, whose handlers
  // may resize the sheet, and is not used after EndEdit, which runs handlers again.
  const GridCellType& type = grid_.Cell(col, row).type;
  CString typed = text;
  if (type.kind == GRID_KIND_COMBO) {
    if (!(type.style & GRID_COMBO_EDITABLE)) return CellName(col, row) + " takes only its items";
  } else if (type.kind == GRID_KIND_CHECKBOX) {
    return CellName(col, row) + " is a check box";
  } else if (type.kind != GRID_KIND_EDIT) {
    return CellName(col, row) + " is read-only";
  } else if (!ApplyEditRules(type, typed)) {
    return "only numbers can be typed in " + CellName(col, row);
  }
  grid_.SetEditing(true);
  // Compared after the edit rules were applied: typing "ab" into an upper-case cell that holds
  // "AB" is no change.
  bool changed = grid_.Cell(col, row).text != typed;
  grid_.SetText(col, row, typed);
  EndEdit(col, row, changed);
  return CString();
}

CString CGridCtrl::ChooseItem(int col, int row, int index) {
  CString failure = MoveActiveCell(col, row);
  if (!failure.IsEmpty()) return failure;
  const GridCellType& type = grid_.Cell(col, row).type;
  if (type.kind != GRID_KIND_COMBO) return CellName(col, row) + " is not a combo box";
  if (index < 0 || index >= type.ItemCount()) {
    CString text;
    text.Format(" has no item %d", index);
    return CellName(col, row) + text;
  }
  grid_.SetEditing(true);
  // Must be worked out before SetValue overwrites the text. Moving between two items with equal
  // text does not count as a change.
  bool changed = grid_.Cell(col, row).text != type.items[static_cast<size_t>(index)];
  grid_.SetValue(col, row, std::to_string(index));
  EndEdit(col, row, changed);
  return CString();
}

CString CGridCtrl::ToggleCheck(int col, int row) {
  // Goes through ClickCell, so the parent hears of the click before it hears of the new state.
  CString failure = ClickCell(col, row);
  if (!failure.IsEmpty()) return failure;
  if (grid_.Cell(col, row).type.kind != GRID_KIND_CHECKBOX) return CellName(col, row) + " is not a check box";
  ChangeValue(col, row, grid_.Cell(col, row).text == "1" ? "0" : "1");
  return CString();
}

// ---- keys and focus -----------------------------------------------------------------------------------------

// The grid takes every key but Escape outside an edit, which stays the
// dialog's Cancel.
UINT CGridCtrl::OnGetDlgCode() {
  const MSG* message = GetCurrentMessage();
  const bool escape = message && message->wParam == VK_ESCAPE;
  const UINT keys = DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS;
  // While editing, Escape comes to the grid as well, where OnKeyDown uses it to end the edit.
  return escape && !grid_.Editing() ? keys : keys | DLGC_WANTALLKEYS;
}

// Moves the active cell; with `wrap` past the end of a row into the next.
void CGridCtrl::MoveBy(int dCol, int dRow, bool wrap) {
  if (!grid_.HasActiveCell()) return;
  int col = grid_.ActiveCol() + dCol;
  int row = grid_.ActiveRow() + dRow;
  // In a grid of 3 columns and 2 rows, Tab at (3, 1) goes to (1, 2). At (3, 2) it would reach row
  // 3, so the test below leaves the active cell where it is.
  if (wrap && col > grid_.Cols()) {
    col = 1;
    ++row;
  } else if (wrap && col < 1) {
    col = grid_.Cols();
    --row;
  }
  if (col < 1 || col > grid_.Cols() || row < 1 || row > grid_.Rows()) return;
  MoveActiveCell(col, row);
}

void CGridCtrl::OnKeyDown(UINT key, UINT, UINT) {
  // The parent gets the key first and may change the sheet, so the active cell is read only
  // afterwards.
  if (CWnd* parent = GetParent()) parent->SendMessage(GRID_KEY, key, static_cast<LPARAM>(key));
  if (!grid_.HasActiveCell()) return;
  int col = grid_.ActiveCol();
  int row = grid_.ActiveRow();
  switch (key) {
    // GetKeyState is negative while the key is held down, so Shift+Tab goes backwards.
    case VK_TAB: MoveBy(GetKeyState(VK_SHIFT) < 0 ? -1 : 1, 0, true); break;
    case VK_LEFT: MoveBy(-1, 0, false); break;
    case VK_RIGHT: MoveBy(1, 0, false); break;
    case VK_UP: MoveBy(0, -1, false); break;
    case VK_DOWN: MoveBy(0, 1, false); break;
    // On a read-only cell SetEditing refuses and the key does nothing.
    case VK_F2: grid_.SetEditing(true); break;
    case VK_RETURN:
      if (grid_.Editing()) EndEdit(col, row, false);
      else grid_.SetEditing(true);
      break;
    case VK_ESCAPE:
      if (grid_.Editing()) EndEdit(col, row, false);
      break;
    case VK_SPACE:
      if (grid_.Cell(col, row).type.kind == GRID_KIND_CHECKBOX) ToggleCheck(col, row);
      break;
    default: break;
  }
}

LRESULT CGridCtrl::OnKillFocus(WPARAM, LPARAM) {
  if (!grid_.HasActiveCell()) return 0;
  int col = grid_.ActiveCol();
  int row = grid_.ActiveRow();
  if (grid_.Editing()) EndEdit(col, row, false);
  // The target -1, -1 says that the focus left the grid and not for another cell. The active cell
  // itself stays, ready for the focus to return.
  int move[4] = {col, row, -1, -1};
  SendToParent(GRID_LEAVE_CELL, static_cast<WPARAM>(GetDlgCtrlID()), move);
  return 0;
}
