// A person's actions on a grid of a showing dialog, as every UI driver
// delivers them (next to mfc/userinput.h): each makes the grid the focus,
// changes its model the way the control would and raises the notifications
// that go with it, then delivers the messages posted meanwhile. Each answers
// an empty text, or why it could not be done (no such grid, a hidden or
// disabled one, a cell outside it, a cell of another kind, a text the cell
// does not take). Keys go through userinput::PressKey.
#pragma once

#include "mfc/cstring.h"
#include "mfc/dialog.h"

namespace gridinput {

// Makes the cell the active one: GRID_LEAVE_CELL when it moves, then GRID_CELL_CLICKED.
CString ClickCell(CDialog& dialog, int gridId, int col, int row);
// Types `text` over an edit cell or an editable combo's text: the cell's
// character set, case and length apply. GRID_TEXT_CHANGED when the text
// changed, then GRID_EDIT_ENDED.
CString TypeCellText(CDialog& dialog, int gridId, int col, int row, const CString& text);
// Picks item `index` ("0" the first) of a combo cell, or the item equal to `text`.
CString PickCellItem(CDialog& dialog, int gridId, int col, int row, int index);
CString PickCellItemText(CDialog& dialog, int gridId, int col, int row, const CString& text);
// Clicks the box of a check box cell: GRID_CHECKED_ON or GRID_CHECKED_OFF.
CString ToggleCellCheck(CDialog& dialog, int gridId, int col, int row);

}  // namespace gridinput
