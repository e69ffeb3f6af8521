// The window of the run-time dialog builder: a modeless dialog from a
// template built in memory (no controls, no resource), host of the tile
// engine's controls. It picks the dialog's font and so the layout's units,
// hands the controls' notifications and keys to the engine, and runs one turn
// of the message loop at a time. Its client creates it, adds tiles, shows
// them, calls StartDialog while `running` is set, and deletes it:
//
//   CTileDlg dialog;
//   dialog.Create(0, 0, 0, true, false, false, true);
//   dialog.SetWindowText("Create GIS Links");
//   dialog.AddButton("ok", 10, "OK", ...);
//   dialog.ShowTiles(true);
//   while (dialog.running) { Sleep(10 ms); dialog.StartDialog(); }
//
// Enter and the OK command never end it; Esc and the close box queue the
// action of the "cancel" (or "exit") tile, and the close box ends a dialog
// that has none.
#pragma once

#include "mfc/dialog.h"
#include "tiles/tile_engine.h"

// The host's main frame window, the owner of tile dialogs.
CWnd* GetTileDlgParent();

class CTileDlg : public CDialog, public CTileEngine, private ITileHost {
 public:
  explicit CTileDlg(CWnd* parent = nullptr);
  ~CTileDlg() override;

  // Font size 0 measures the dialog's own font; up to 10 is "Lucida
  // Console" at normal weight, above it "Arial", bold when asked. A
  // resizable dialog needs the module's icon 129. FALSE when the window
  // could not be made.
  BOOL Create(int requestedColumns, int requestedRows, int fontSize, bool bold, bool resizable, bool minimizeBox,
              bool systemMenu);
  // Lays the tiles out, fits, centres and shows the window.
  void ShowTiles(bool flag);

  void RunModalLoop() override;
  // The tile operations, not the host's operations of the same names.
  using CTileEngine::AddListItem;
  using CTileEngine::ClearList;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override {}
  void OnCancel() override { QueueCancelAction(); }
  void OnClose();
  LRESULT OnSize(WPARAM type, LPARAM size);

 private:
  CWnd* Control(int id) const;

  // ---- ITileHost ------------------------------------------------------------------------------
  bool CreateControl(const TileControlRequest& request) override;
  bool HasControl(int id) const override { return Control(id) != nullptr; }
  void SetText(int id, const std::string& text) override;
  std::string GetText(int id) const override;
  void SetCheck(int id, bool checked) override;
  bool IsChecked(int id) const override;
  void ClearList(int id) override;
  void AddListItem(int id, const std::string& text) override;
  bool SelectListItem(int id, int index) override;
  void SetListItemSelected(int id, int index, bool selected) override;
  int GetListSelection(int id) const override;
  void EnableControl(int id, bool enable) override;
  bool IsControlEnabled(int id) const override;
  void FocusControl(int id) override;
  int FocusedControl() const override;
  void SelectAllText(int id) override;
  TileRect GetControlRect(int id) const override;
  void MoveControl(int id, const TileRect& rect, bool repaint) override;
  void ShowControl(int id, bool show) override;
  void UseDialogFont(int id) override;
  void RepaintControl(int id) override;
  void SendPenInput(int id) override;
  bool IsDialogVisible() const override;
  void ShowDialog(bool show) override;
  void RepaintDialog() override;
  void SizeDialogClient(int width, int height) override;
  void CenterDialog() override;
  int FontHeight() const override;
  // A text's size in the dialog's font, as the UI driver measures it.
  CSize MeasureInFont(const std::string& text) const;
  int TextWidth(const std::string& text) const override;
  bool HasPenInput() const override { return false; }
  void Alert(const std::string& text) override;
  void PrintLine(const std::string& text) override;
  void Sleep(int milliseconds) override;

  DialogTemplate dialogTemplate_;
  CFont dialogFont_;
  HICON icon_ = nullptr;
  bool turnRunning_ = false;  // a turn never nests (the close box runs one itself)
};
