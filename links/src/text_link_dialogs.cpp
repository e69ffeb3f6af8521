/*
 * Builds and runs two tile dialogs in which a person picks a table and one of its fields, and in
 * the second also a layer and whether new entities are created. The global g_linkTableFields
 * carries data both ways: it arrives as a flat list of tables, each followed by its fields, and a
 * confirmed OK replaces it with the chosen table, field and layer. A build function adds the
 * tiles, shows and fills them, then registers the actions; the loop then turns until an action
 * clears `running`. Cancel leaves the global list as it was.
 */
#include "links/text_link_dialogs.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "core/lisp.h"
#include "core/paths.h"
#include "links/text_links.h"
#include "mfc/controls.h"

namespace {

constexpr const char* TITLE = "Create GIS Links";
// Both prefixes are six characters long, which the Mid(6) calls below rely on to strip them.
constexpr const char* TABLE_PREFIX = "TABLE.";
constexpr const char* FIELD_PREFIX = "FIELD.";
constexpr const char* LAYER_HEADER = "Layer used to create new polylines:";
constexpr int LIST_WIDTH = 22;
constexpr int BUTTON_WIDTH = 10;
constexpr int TABLE_LINES = 8;
constexpr int LAYER_LINES = 6;
constexpr int ALL_REASONS = 23;

// The text of the list tile's item at `index`; empty when the tile has no window.
CString ListItemText(CTileEngine& dialog, const char* key, int index) {
  auto* window = dynamic_cast<CTileDlg*>(&dialog);
  const int id = dialog.GetTileWindow(key);
  auto* list = window && id ? dynamic_cast<CListBox*>(window->GetDlgItem(id)) : nullptr;
  CString text;
  if (list) list->GetText(index, text);
  return text;
}

std::string TileValue(CTileEngine& dialog, const char* key) {
  std::string value;
  dialog.GetTileValue(key, value);
  return value;
}

// The text of the list's chosen item; false when nothing is chosen.
bool ChosenItem(CTileEngine& dialog, const char* key, CString& text) {
  const std::string value = TileValue(dialog, key);
  // Item 0 is a valid choice, so the test is on the empty text and not on the number, which atoi
  // would give as 0 for both.
  if (value.empty()) return false;
  text = ListItemText(dialog, key, std::atoi(value.c_str()));
  return true;
}

// Appends the fields of one table to list2, which must be empty at the call. The fields are the
// run of FIELD entries straight after the table's own entry: from TABLE.A, FIELD.X, FIELD.Y,
// TABLE.B the table A gives X and Y, and the scan stops at TABLE.B. An unknown table adds nothing.
void FillFieldList(CTileEngine& dialog, const CString& table) {
  const CString entry = TABLE_PREFIX + table;
  bool added = false;
  for (size_t i = 0; i < g_linkTableFields.size(); ++i) {
    if (g_linkTableFields[i] != entry) continue;
    for (size_t j = i + 1; j < g_linkTableFields.size() && g_linkTableFields[j].Find(FIELD_PREFIX) == 0; ++j) {
      dialog.AddListItem("list2", g_linkTableFields[j].Mid(6));
      added = true;
    }
    break;
  }
  if (added) dialog.SetTileValue("list2", "0");
}

void FillTableList(CTileEngine& dialog) {
  CString first;
  for (const CString& entry : g_linkTableFields) {
    if (entry.Find(TABLE_PREFIX) != 0) continue;
    if (first.IsEmpty()) first = entry.Mid(6);
    dialog.AddListItem("list1", entry.Mid(6));
  }
  if (first.IsEmpty()) return;
  dialog.SetTileValue("list1", "0");
  // The actions are registered only after this runs, so the first table's fields are filled in
  // here and not by the selection callback.
  FillFieldList(dialog, first);
}

void FillLayerList(CTileEngine& dialog) {
  CString first;
  bool rewind = true;
  // The first call rewinds the layer table and the later ones step on; each record is released
  // once its name has been copied into a CString.
  for (resbuf* entry = acdbTblNext("LAYER", rewind); entry; entry = acdbTblNext("LAYER", rewind)) {
    rewind = false;
    const resbuf* name = FindResbuf(entry, 2);
    if (name && name->resval.rstring) {
      const CString layer = CString(name->resval.rstring).MakeUpper();
      if (first.IsEmpty()) first = layer;
      dialog.AddListItem("list3", layer);
    }
    acutRelRb(entry);
  }
  dialog.SetTileValue("list3", "0");
  dialog.SetTileValue("edit1", first);
}

void AddTableTiles(CTileDlg& dialog) {
  dialog.BeginGroup(nullptr, nullptr);
  dialog.AddText("header1", LIST_WIDTH, 0);
  dialog.SetTileValue("header1", "Tables from Output MDB:");
  dialog.AddRowBreak();
  dialog.AddListBox("list1", LIST_WIDTH, TABLE_LINES, false);
  dialog.EndGroup();
  dialog.BeginGroup(nullptr, nullptr);
  dialog.AddText("header2", LIST_WIDTH, 0, "Fields from Selected Table:");
  dialog.AddRowBreak();
  dialog.AddListBox("list2", LIST_WIDTH, TABLE_LINES, false);
  dialog.EndGroup();
  dialog.AddRowBreak();
}

void CreateDialogWindow(CTileDlg& dialog) {
  dialog.Create(0, 0, 0, true, false, false, true);
  dialog.SetWindowText(TITLE);
}

void ShowAndFill(CTileDlg& dialog) {
  dialog.ShowTiles(true);
  dialog.result = 0;
  FillTableList(dialog);
}

// The engine's loop, a turn every 10 ms, until an action ends it.
bool RunToEnd(CTileDlg& dialog) {
  // A failed check in ConfirmChoice leaves `running` set, so the dialog stays open for another
  // try.
  while (dialog.running) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    dialog.StartDialog();
  }
  // Only a passed OK sets result to 1; Cancel leaves the 0 that ShowAndFill stored.
  return dialog.result == 1;
}

// OK's checks of both dialogs; the layer only when `withLayer`.
void ConfirmChoice(CTileEngine& dialog, bool withLayer) {
  CString table;
  if (!ChosenItem(dialog, "list1", table)) {
    acedAlert("Please select a table name from list!");
    return;
  }
  CString field;
  if (!ChosenItem(dialog, "list2", field)) {
    acedAlert("Please select a field name from list!");
    return;
  }
  CString layer;
  if (withLayer) {
    std::string text = TileValue(dialog, "edit1");
    if (HasBadFileNameChars(text.data())) {
      acedAlert(CString("Invalid Layer Name - ") + text.c_str());
      dialog.SetTileFocus("edit1");
      return;
    }
    layer = text.c_str();
  }
  dialog.running = false;
  dialog.result = 1;
  // Written last, since the list still feeds list2 until every check has passed. The names come
  // from the list boxes and so have no prefix; the layer is empty in the dialog without one.
  g_linkTableFields = {table, field, layer};
}

void OnDialogButton(CTileEngine& dialog, const std::string& key, bool withLayer) {
  if (key == "ok") ConfirmChoice(dialog, withLayer);
  else if (key == "cancel") dialog.running = false;
}

}  // namespace

void OnLinkTableSelected(CTileEngine& dialog, const std::string& key, int) {
  if (key != "list1") return;
  const std::string value = TileValue(dialog, "list1");
  if (value.empty() || !dialog.GetTileWindow("list1")) return;
  // FillFieldList only appends, so the former table's fields must go first.
  dialog.ClearList("list2");
  FillFieldList(dialog, ListItemText(dialog, "list1", std::atoi(value.c_str())));
}

void OnLinkLayerDialogList(CTileEngine& dialog, const std::string& key, int reason) {
  if (key == "list1") {
    OnLinkTableSelected(dialog, key, reason);
    return;
  }
  if (key != "list3") return;
  const std::string value = TileValue(dialog, "list3");
  if (value.empty() || !dialog.GetTileWindow("list3")) return;
  // OK reads the layer from edit1 and not from list3, so a picked layer counts only once it is
  // copied here.
  dialog.SetTileValue("edit1", ListItemText(dialog, "list3", std::atoi(value.c_str())));
  dialog.SetTileFocus("edit1");
}

void OnLinkFieldDialogButton(CTileEngine& dialog, const std::string& key, int) { OnDialogButton(dialog, key, false); }

void OnLinkLayerDialogButton(CTileEngine& dialog, const std::string& key, int) { OnDialogButton(dialog, key, true); }

void OnDuplicateToggle(CTileEngine& dialog, const std::string&, int) {
  // An empty value reads as 0 and so as off.
  const bool enable = std::atoi(TileValue(dialog, "is_duplicate").c_str()) == 1;
  for (const char* tile : {"header3", "list3", "edit1"}) {
    if (!TileValue(dialog, tile).empty()) dialog.ModeTile(tile, enable);
  }
  dialog.SetTileFocus(enable ? "edit1" : "list2");
}

void BuildHandleKeyDialog(CTileDlg& dialog) {
  CreateDialogWindow(dialog);
  AddTableTiles(dialog);
  dialog.AddText("spacer1", 0, 0);
  dialog.AddButton("ok", BUTTON_WIDTH, "OK");
  dialog.AddText("spacer2", 0, 0);
  dialog.AddButton("cancel", BUTTON_WIDTH, "Cancel");
  dialog.AddText("spacer3", 0, 0);
  ShowAndFill(dialog);
  dialog.ReportMissingTiles(false);
  dialog.ActionTile("list1", OnLinkTableSelected, ALL_REASONS);
  dialog.ActionTile("ok", OnLinkFieldDialogButton, ALL_REASONS);
  dialog.ActionTile("cancel", OnLinkFieldDialogButton, ALL_REASONS);
}

void BuildTextKeyDialog(CTileDlg& dialog) {
  CreateDialogWindow(dialog);
  AddTableTiles(dialog);
  dialog.BeginGroup(nullptr, nullptr);
  // The header is wider than the tiles below it, so that it shows whole.
  dialog.AddText("header3", static_cast<int>(std::strlen(LAYER_HEADER)), 0, LAYER_HEADER);
  dialog.AddRowBreak();
  dialog.AddListBox("list3", LIST_WIDTH, LAYER_LINES, false);
  dialog.AddRowBreak();
  dialog.AddEditBox("edit1", LIST_WIDTH);
  dialog.AddRowBreak();
  dialog.AddToggle("is_duplicate", LIST_WIDTH, "Create New Entities");
  dialog.EndGroup();
  dialog.BeginGroup(nullptr, nullptr);
  for (int i = 0; i < 4; ++i) dialog.AddRowBreak();
  dialog.AddButton("ok", BUTTON_WIDTH, "OK");
  dialog.AddButton("cancel", BUTTON_WIDTH, "Cancel");
  ShowAndFill(dialog);
  FillLayerList(dialog);
  // Called by hand to set the starting state. It follows the fills because it passes over a tile
  // whose value is empty.
  OnDuplicateToggle(dialog, std::string(), 0);
  dialog.ActionTile("is_duplicate", OnDuplicateToggle, ALL_REASONS);
  dialog.ActionTile("list1", OnLinkLayerDialogList, ALL_REASONS);
  dialog.ActionTile("list3", OnLinkLayerDialogList, ALL_REASONS);
  dialog.ActionTile("ok", OnLinkLayerDialogButton, ALL_REASONS);
  dialog.ActionTile("cancel", OnLinkLayerDialogButton, ALL_REASONS);
}

// Needs g_linkTableFields filled with tables and fields beforehand; after true it holds the chosen
// table, the field and an empty layer.
bool RunHandleKeyDialog() {
  CTileDlg dialog;
  BuildHandleKeyDialog(dialog);
  return RunToEnd(dialog);
}

bool RunTextKeyDialog(bool& createNew) {
  CTileDlg dialog;
  BuildTextKeyDialog(dialog);
  const bool confirmed = RunToEnd(dialog);
  // A cancelled dialog reports false even when the toggle was on.
  createNew = confirmed && TileValue(dialog, "is_duplicate") == "1";
  return confirmed;
}
