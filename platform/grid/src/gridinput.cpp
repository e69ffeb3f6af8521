/*
 * Works a grid in a dialog as a person would, addressed by control ID. Each call goes through
 * OnGrid, which finds and focuses the grid, runs one CGridCtrl action and lets posted messages
 * run. The returned text is empty on success and otherwise says what stood in the way.
 */
#include "grid/gridinput.h"

#include "grid/gridctrl.h"

namespace gridinput {
namespace {

// The grid a person can reach: there, showing and enabled; it gets the focus.
CGridCtrl* ReachableGrid(CDialog& dialog, int gridId, CString& failure) {
  // The first obstacle found is the one reported, and the focus moves only when there is none.
  CWnd* control = dialog.GetDlgItem(gridId);
  CGridCtrl* grid = control ? GridFromHandle(control->GetSafeHwnd()) : nullptr;
  CString where;
  where.Format("control %d of dialog %u", gridId, dialog.TemplateId());
  if (!grid) failure = where + " is not a grid";
  else if (!grid->IsWindowVisible()) failure = where + " is hidden";
  else if (!grid->IsWindowEnabled()) failure = where + " is disabled";
  else grid->SetFocus();
  return failure.IsEmpty() ? grid : nullptr;
}

template <class Action>
CString OnGrid(CDialog& dialog, int gridId, Action action) {
  CString failure;
  CGridCtrl* grid = ReachableGrid(dialog, gridId, failure);
  if (grid) failure = action(*grid);
  // Runs after a failure too, so work that handlers have posted is done before the caller looks at
  // the result.
  AfxPumpPostedMessages();
  return failure;
}

}  // namespace

CString ClickCell(CDialog& dialog, int gridId, int col, int row) {
  return OnGrid(dialog, gridId, [&](CGridCtrl& grid) { return grid.ClickCell(col, row); });
}

CString TypeCellText(CDialog& dialog, int gridId, int col, int row, const CString& text) {
  return OnGrid(dialog, gridId, [&](CGridCtrl& grid) { return grid.TypeIntoCell(col, row, text); });
}

CString PickCellItem(CDialog& dialog, int gridId, int col, int row, int index) {
  return OnGrid(dialog, gridId, [&](CGridCtrl& grid) { return grid.ChooseItem(col, row, index); });
}

CString PickCellItemText(CDialog& dialog, int gridId, int col, int row, const CString& text) {
  return OnGrid(dialog, gridId, [&](CGridCtrl& grid) {
    const GridModel& model = grid.Grid();
    // The item is looked up before anything is clicked, so an unknown text leaves the active cell
    // alone. The first of several equal items is taken.
    if (model.Contains(col, row)) {
      const auto& items = model.Cell(col, row).type.items;
      for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text) return grid.ChooseItem(col, row, static_cast<int>(i));
      }
    }
    CString failure;
    failure.Format("cell (%d, %d) has no item \"%s\"", col, row, text.GetString());
    return failure;
  });
}

CString ToggleCellCheck(CDialog& dialog, int gridId, int col, int row) {
  return OnGrid(dialog, gridId, [&](CGridCtrl& grid) { return grid.ToggleCheck(col, row); });
}

}  // namespace gridinput
