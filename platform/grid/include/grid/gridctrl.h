// The grid's window object: it owns the model, handles the keys and clicks
// that reach the window, and raises the notifications of grid/grid.h.
#pragma once

#include "grid/gridmodel.h"
#include "mfc/wnd.h"

class CGridCtrl : public CWnd {
 public:
  GridModel& Grid() { return grid_; }
  const GridModel& Grid() const { return grid_; }

  // Text and value changes that raise the check box notification when the
  // cell is a check box; false for a cell outside the sheet.
  bool ChangeText(int col, int row, const CString& text);
  bool ChangeValue(int col, int row, const CString& value);

  // A person's doings, as grid/gridinput.h and the keys deliver them. Each
  // raises its notifications; a failure is answered as a text.
  CString MoveActiveCell(int col, int row);  // GRID_LEAVE_CELL, when it moves
  CString ClickCell(int col, int row);       // moves there, then GRID_CELL_CLICKED
  CString TypeIntoCell(int col, int row, const CString& text);
  CString ChooseItem(int col, int row, int index);
  CString ToggleCheck(int col, int row);

 protected:
  DECLARE_MESSAGE_MAP()
  UINT OnGetDlgCode() override;
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  LRESULT OnKillFocus(WPARAM, LPARAM);

 private:
  CString Absent(int col, int row) const;  // why a data cell is not there, else empty
  void SendToParent(UINT message, WPARAM wParam, const void* block);
  void NotifyTextChanged(int col, int row);
  void NotifyEditEnded(int col, int row, bool changed);
  void NotifyChecked(int col, int row, bool on);
  void EndEdit(int col, int row, bool changed);
  void MoveBy(int dCol, int dRow, bool wrap);

  GridModel grid_;
};
