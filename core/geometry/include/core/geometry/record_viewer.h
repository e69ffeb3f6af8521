// The entity record viewer: the user names drawing objects one after another,
// by selecting them, by a point inside a closed polyline or by a point
// number, and each object's GIS record is prompted for: on the record its link
// names, or, for an object without a link, with the current GIS settings.
#pragma once

#include "arx/ads.h"

// What the viewer runs of the prompting and the settings.
struct RecordViewerCommands {
  // Prompts for the record that SmartPromptArgs describe; when the record is
  // saved (g_lispResultCode 1) links SmartPromptArgs.entity to it, and passes
  // on a forms request the dialog left.
  void (*promptForRecord)() = nullptr;
  // The GIS Settings dialog, which stores the chosen databases.
  void (*gisSettingsCommand)() = nullptr;
};

// The prompt loop: Select, Pick or Number, until an answer ends it.
void SelectGisObject(const RecordViewerCommands& commands);

// Fills SmartPromptArgs from the object (its link, or the GIS settings with
// `pointNumber` as the key value) and prompts for its record; the texts of
// SmartPromptArgs are released afterwards.
void ShowEntityGisRecord(const ads_name entity, const char* pointNumber, const RecordViewerCommands& commands);
