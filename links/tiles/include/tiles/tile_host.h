// What the tile engine needs of the window that hosts its tiles: controls
// made by kind, id and rectangle, their texts, checks, lists, positions,
// state, focus and place, the dialog's own size, the font's metrics, and the
// host's alert box and command line. The engine and the layout know nothing
// else of the window system, so tests give them a host of their own with
// chosen metrics and read the rectangles it was told.
#pragma once

#include <string>
#include <vector>

struct TileRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const TileRect&) const = default;
};

enum class TileControl {
  Text,      // static text that notifies its parent
  Button,    // push button
  Edit,      // single-line edit, scrolling sideways, sunken edge
  CheckBox,  // automatic check box
  GroupBox,
  ListBox,  // notifying, vertical scroll bar, sunken edge
};

struct TileControlRequest {
  TileControl control = TileControl::Text;
  int id = 0;
  TileRect rect;
  std::string text;
  int alignment = 0;               // texts: 0 left, 1 centred, 2 right
  bool multipleSelection = false;  // list boxes: extended selection
};

class ITileHost {
 public:
  virtual ~ITileHost() = default;

  // ---- controls (by control id) ----------------------------------------------------------
  virtual bool CreateControl(const TileControlRequest& request) = 0;  // false: no window was made
  virtual bool HasControl(int id) const = 0;
  virtual void SetText(int id, const std::string& text) = 0;  // an edit hears its change, as when typed
  virtual std::string GetText(int id) const = 0;
  virtual void SetCheck(int id, bool checked) = 0;
  virtual bool IsChecked(int id) const = 0;
  virtual void ClearList(int id) = 0;
  virtual void AddListItem(int id, const std::string& text) = 0;
  // Selects one item of a single-selection list; false when that fails (an
  // index out of range, a list that allows several selections).
  virtual bool SelectListItem(int id, int index) = 0;
  // Selects or deselects one item of a multiple-selection list.
  virtual void SetListItemSelected(int id, int index, bool selected) = 0;
  virtual int GetListSelection(int id) const = 0;  // -1: none
  virtual void EnableControl(int id, bool enable) = 0;
  virtual bool IsControlEnabled(int id) const = 0;
  virtual void FocusControl(int id) = 0;   // a disabled control does not take it
  virtual int FocusedControl() const = 0;  // the focused control's id; 0 when none of the dialog's has it
  virtual void SelectAllText(int id) = 0;
  virtual TileRect GetControlRect(int id) const = 0;  // in the dialog's client area
  virtual void MoveControl(int id, const TileRect& rect, bool repaint) = 0;
  virtual void ShowControl(int id, bool show) = 0;
  virtual void UseDialogFont(int id) = 0;
  virtual void RepaintControl(int id) = 0;
  // The pen-input keyboard request to an edit (a keyboard button's click).
  virtual void SendPenInput(int id) = 0;

  // ---- the dialog -------------------------------------------------------------------------------
  virtual bool IsDialogVisible() const = 0;
  virtual void ShowDialog(bool show) = 0;
  virtual void RepaintDialog() = 0;
  // The window keeps its top-left corner; its client area takes this size
  // (caption, menu bar and frame come on top, as the window system has them).
  virtual void SizeDialogClient(int width, int height) = 0;
  virtual void CenterDialog() = 0;

  // ---- the system ------------------------------------------------------------------------------
  virtual int FontHeight() const = 0;                        // of the dialog's font
  virtual int TextWidth(const std::string& text) const = 0;  // in the dialog's font
  virtual bool HasPenInput() const = 0;                      // pen windows: edits get a keyboard button
  virtual void Alert(const std::string& text) = 0;           // the host's alert box
  virtual void PrintLine(const std::string& text) = 0;       // the host's command line
  virtual void Sleep(int milliseconds) = 0;
};
