/*
 * Lays out a sample dialog row by row, in the order of the calls, and then fills it: list entries,
 * starting values and focus go in last because they refer to tiles by key. The two buttons carry
 * the actions that end the dialog.
 */
#include "every_tile_dialog.h"

void AddEveryTile(CTileDlg& dialog) {
  dialog.SetWindowText("Every Tile");
  dialog.AddText("title", 30, 1, "Tiles of every kind");
  dialog.AddRowBreak();
  dialog.BeginGroup("frame", "Key and layer");
  dialog.AddText("key_label", 12, 0, "Key field:");
  dialog.AddEditBox("key", 16);
  dialog.AddKeyboardButton();
  dialog.AddRowBreak();
  dialog.AddText("layer_label", 12, 2, "Layer:");
  dialog.AddListBox("layers", 16, 4, true);
  dialog.EndGroup();
  dialog.BeginGroup(nullptr, nullptr);
  dialog.AddToggle("handles", 18, "&Handles as keys");
  dialog.AddRowBreak();
  dialog.AddToggle("tidy", 18, "&Tidy labels");
  dialog.EndGroup();
  dialog.AddRowBreak();
  dialog.AddText("spacer1", 0, 0);
  dialog.AddButton("ok", 10, "&OK", [](CTileEngine& engine, const std::string&, int) {
    // Set before the loop ends; Cancel ends it without touching the result, which is how the
    // caller tells them apart.
    engine.result = 1;
    engine.EndModalLoop();
  });
  dialog.AddText("spacer2", 0, 0);
  dialog.AddButton("cancel", 10, "Cancel", [](CTileEngine& engine, const std::string&, int) { engine.EndModalLoop(); });
  dialog.AddText("spacer3", 0, 0);
  for (const char* layer : {"ROAD_CENTRE", "TREE_CANOPY", "WELL_HEAD", "PARCELS"}) dialog.AddListItem("layers", layer);
  dialog.SetTileValue("key", "PT_ID");
  dialog.SetTileValue("layers", "1");
  dialog.SetTileValue("tidy", "1");
  dialog.SetTileFocus("key");
}
