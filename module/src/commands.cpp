/*
 * Binds the subsystems' entry points into one table of function pointers, so that callers reach
 * them through GisCommands() and need none of these headers. Two small adapters fit functions
 * whose signatures differ from their entries.
 */
#include "commands.h"

#include "core/automation/automation_calls.h"
#include "core/db/dbappend.h"
#include "core/db/dbcheck.h"
#include "core/dialogs/gis_settings_dialog.h"
#include "core/dialogs/mdb_chooser.h"
#include "core/geometry/polygon_pick.h"
#include "core/geometry/record_viewer.h"
#include "dbutil/database_utilities.h"
#include "dispatcher.h"
#include "links/insert_blocks.h"
#include "links/link_audit.h"
#include "links/links_from_blocks.h"
#include "links/text_links.h"
#include "prompting/smart_prompting.h"
#include "template/template_editor.h"
#include "shapefile/shp_export.h"
#include "shapefile/shp_import.h"
#include "titleblock/title_block_links_dialog.h"
#include "titleblock/title_block_update.h"

namespace {
// Looks up the settings command when the viewer runs, so a replaced entry is used. It must not be
// looked up while the table is being built, because GisCommands() would then re-enter its own
// initialisation.
void RunRecordViewer() { SelectGisObject({PromptAndLinkRecord, GisCommands().gisSettingsCommand}); }
// The entry passes a mode, which the editor does not take, so it is dropped.
void RunTemplateEditor(int) { RunTemplateDatabaseEditor(); }
}  // namespace

GisCommandTable LinkedGisCommands() {
  // Entries not assigned below stay null.
  GisCommandTable commands{};
  commands.runSmartPrompting = RunSmartPrompting;
  commands.createMdb = CreateMdb;
  commands.runTemplateDatabaseEditor = RunTemplateEditor;
  commands.appendRecordFromLisp = AppendRecordFromLisp;
  commands.featureExistsInTemplate = FeatureExistsInTemplate;
  commands.gisSettingsCommand = GisSettingsCommand;
  commands.chooseMdbFileCommand = ChooseMdbFileCommand;
  commands.pickPolygonAtPoint = PickPolygonAtPoint;
  commands.selectGisObject = RunRecordViewer;
  commands.callFormsDll = CallFormsDll;
  commands.callAutomationFromLisp = CallAutomationFromLisp;
  commands.runDatabaseFileUtilities = RunDatabaseFileUtilities;
  commands.createLinksFromBlocks = CreateLinksFromBlocks;
  commands.auditGisLinks = AuditGisLinks;
  commands.exportShpCommand = ExportShpCommand;
  commands.exportShapefile = ExportShapefile;
  commands.importShpCommand = ImportShpCommand;
  commands.editTitleBlockLinks = EditTitleBlockLinks;
  commands.updateTitleBlocks = UpdateTitleBlocks;
  commands.insertBlocksFromGisData = InsertBlocksFromGisData;
  commands.createLinksFromTextLabels = CreateLinksFromTextLabels;
  return commands;
}

GisCommandTable& GisCommands() {
  // Built once, on the first call; the reference lets a changed entry last for all later callers.
  static GisCommandTable commands = LinkedGisCommands();
  return commands;
}
