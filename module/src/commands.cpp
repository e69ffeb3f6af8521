#include "commands.h"

#include "core/automation/automation_calls.h"
#include "core/db/dbappend.h"
#include "core/db/dbcheck.h"
#include "core/dialogs/gis_settings_dialog.h"
#include "core/dialogs/mdb_chooser.h"
#include "core/geometry/polygon_pick.h"
#include "core/geometry/record_viewer.h"
#include "dispatcher.h"
#include "links/link_audit.h"
#include "links/links_from_blocks.h"
#include "prompting/smart_prompting.h"

namespace {
void RunRecordViewer() { SelectGisObject({PromptAndLinkRecord, GisCommands().gisSettingsCommand}); }
}  // namespace

GisCommandTable LinkedGisCommands() {
  GisCommandTable commands{};
  commands.runSmartPrompting = RunSmartPrompting;
  commands.createMdbFile = CreateMdbFile;
  commands.appendRecordFromLisp = AppendRecordFromLisp;
  commands.featureExistsInTemplate = FeatureExistsInTemplate;
  commands.gisSettingsCommand = GisSettingsCommand;
  commands.chooseMdbFileCommand = ChooseMdbFileCommand;
  commands.pickPolygonAtPoint = PickPolygonAtPoint;
  commands.selectGisObject = RunRecordViewer;
  commands.callFormsDll = CallFormsDll;
  commands.callAutomationFromLisp = CallAutomationFromLisp;
  commands.createLinksFromBlocks = CreateLinksFromBlocks;
  commands.auditGisLinks = AuditGisLinks;
  return commands;
}

GisCommandTable& GisCommands() {
  static GisCommandTable commands = LinkedGisCommands();
  return commands;
}
