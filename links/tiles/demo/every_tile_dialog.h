// A tile dialog with every kind of tile that can be added: texts in the
// three alignments, a framed group with an edit, its keyboard button and a
// list of several selections, an invisible group of toggles, and OK and
// Cancel centred by spacers. The demo shows it; the window driver's test
// photographs it.
#pragma once

#include "tiles/tile_dlg.h"

void AddEveryTile(CTileDlg& dialog);
