#include "commands.h"

#include "core/db/dbappend.h"
#include "core/db/dbcheck.h"

GisCommandTable LinkedGisCommands() {
  GisCommandTable commands{};
  commands.createMdbFile = CreateMdbFile;
  commands.appendRecordFromLisp = AppendRecordFromLisp;
  commands.featureExistsInTemplate = FeatureExistsInTemplate;
  return commands;
}

GisCommandTable& GisCommands() {
  static GisCommandTable commands = LinkedGisCommands();
  return commands;
}
