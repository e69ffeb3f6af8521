// The two "Create GIS Links" dialogs of the links from text labels, built at
// run time with the tile engine: the handle-key dialog (table and key field)
// and the text-key dialog (also the layer of the polylines to be built and
// "Create New Entities"). They read the tables and fields from
// g_linkTableFields and, on OK, leave there the table, the key field and the
// layer (empty in the handle-key dialog).
#pragma once

#include <string>

#include "tiles/tile_dlg.h"

// The dialog's tiles, lists and actions, shown; `result` is 0.
void BuildHandleKeyDialog(CTileDlg& dialog);
void BuildTextKeyDialog(CTileDlg& dialog);

// Each runs its dialog to its end; true when it was confirmed. The text-key
// dialog also tells whether "Create New Entities" was on.
bool RunHandleKeyDialog();
bool RunTextKeyDialog(bool& createNew);

// The actions (the reason is not looked at).
void OnLinkTableSelected(CTileEngine& dialog, const std::string& key, int reason);
void OnLinkLayerDialogList(CTileEngine& dialog, const std::string& key, int reason);
void OnLinkFieldDialogButton(CTileEngine& dialog, const std::string& key, int reason);
void OnLinkLayerDialogButton(CTileEngine& dialog, const std::string& key, int reason);
void OnDuplicateToggle(CTileEngine& dialog, const std::string& key, int reason);
