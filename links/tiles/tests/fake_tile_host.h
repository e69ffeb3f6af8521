// A host for the tile engine without windows: controls are records, the
// font's metrics are chosen by the test (a character height of 13 and 6
// pixels a letter by default), and every alert and command-line line is kept.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tiles/tile_host.h"

// The request stays as it was given at creation, while rect and text start as copies of it and
// then change on their own, so a test can compare where a control began with where it ended.
struct FakeControl {
  TileControlRequest request;
  TileRect rect;
  std::string text;
  bool checked = false;
  std::vector<std::string> items;
  std::set<int> selected;
  bool enabled = true;
  bool visible = false;
  // Counts MoveControl calls, including one to the rectangle the control already has, so a test
  // can tell a needless move from none.
  int moves = 0;
  int penRequests = 0;
};

class FakeTileHost : public ITileHost {
 public:
  int fontHeight = 13;
  int letterWidth = 6;
  bool penInput = false;
  bool refuseControls = false;
  bool dialogVisible = false;
  bool centred = false;
  int dialogWidth = 0;
  int dialogHeight = 0;
  int sleptMilliseconds = 0;
  int focus = 0;
  std::map<int, FakeControl> controls;
  std::vector<std::string> alerts;
  std::vector<std::string> lines;
  std::vector<int> changedEdits;  // edits whose text the engine set, in order

  // Throws std::out_of_range for an unknown id. With operator[] a call on a control that was never
  // created would quietly add an empty record instead.
  FakeControl& At(int id) { return controls.at(id); }

  bool CreateControl(const TileControlRequest& request) override {
    // Refuses before anything is recorded, so HasControl stays false for that id.
    if (refuseControls) return false;
    FakeControl control;
    control.request = request;
    control.rect = request.rect;
    control.text = request.text;
    // A second request with the same id replaces the whole record, and its items, check and
    // counters start afresh.
    controls[request.id] = control;
    return true;
  }
  bool HasControl(int id) const override { return controls.count(id) != 0; }
  void SetText(int id, const std::string& text) override {
    At(id).text = text;
    // Only edits are logged, even when the text is unchanged. The text given at creation is stored
    // directly and so does not appear here.
    if (At(id).request.control == TileControl::Edit) changedEdits.push_back(id);
  }
  std::string GetText(int id) const override { return controls.at(id).text; }
  void SetCheck(int id, bool checked) override { At(id).checked = checked; }
  bool IsChecked(int id) const override { return controls.at(id).checked; }
  void ClearList(int id) override {
    At(id).items.clear();
    At(id).selected.clear();
  }
  void AddListItem(int id, const std::string& text) override { At(id).items.push_back(text); }
  bool SelectListItem(int id, int index) override {
    FakeControl& list = At(id);
    // For single-selection lists only. With 3 items index 2 is taken and 3 is refused, and a
    // refusal leaves the earlier selection alone.
    if (list.request.multipleSelection || index < 0 || index >= static_cast<int>(list.items.size())) return false;
    list.selected = {index};
    return true;
  }
  void SetListItemSelected(int id, int index, bool selected) override {
    FakeControl& list = At(id);
    // The counterpart of SelectListItem: a single-selection list is left untouched here.
    if (!list.request.multipleSelection || index >= static_cast<int>(list.items.size())) return;
    if (selected) list.selected.insert(index);
    else list.selected.erase(index);
  }
  int GetListSelection(int id) const override {
    const auto& selected = controls.at(id).selected;
    // The set is ordered, so with several items chosen this is the lowest index and not the
    // latest: choosing 4 and then 2 gives 2.
    return selected.empty() ? -1 : *selected.begin();
  }
  void EnableControl(int id, bool enable) override { At(id).enabled = enable; }
  bool IsControlEnabled(int id) const override { return controls.at(id).enabled; }
  void FocusControl(int id) override {
    // HasControl comes first because At would throw on a missing id.
    if (HasControl(id) && At(id).enabled) focus = id;
  }
  int FocusedControl() const override { return focus; }
  void SelectAllText(int) override {}
  TileRect GetControlRect(int id) const override { return controls.at(id).rect; }
  void MoveControl(int id, const TileRect& rect, bool) override {
    At(id).rect = rect;
    ++At(id).moves;
  }
  void ShowControl(int id, bool show) override { At(id).visible = show; }
  void UseDialogFont(int) override {}
  void RepaintControl(int) override {}
  void SendPenInput(int id) override { ++At(id).penRequests; }

  bool IsDialogVisible() const override { return dialogVisible; }
  void ShowDialog(bool show) override { dialogVisible = show; }
  void RepaintDialog() override {}
  void SizeDialogClient(int width, int height) override {
    dialogWidth = width;
    dialogHeight = height;
  }
  void CenterDialog() override { centred = true; }

  int FontHeight() const override { return fontHeight; }
  // Counts bytes, so "Table:" is 6 * 6 = 36 pixels wide, and a letter stored in two bytes counts
  // twice.
  int TextWidth(const std::string& text) const override { return letterWidth * static_cast<int>(text.size()); }
  bool HasPenInput() const override { return penInput; }
  void Alert(const std::string& text) override { alerts.push_back(text); }
  void PrintLine(const std::string& text) override { lines.push_back(text); }
  // Adds up the time without waiting, so polling loops run at full speed and a test can still
  // check the total.
  void Sleep(int milliseconds) override { sleptMilliseconds += milliseconds; }
};
