// The commands that the operations of kf:gis_smart_prompting run, as one
// table. GisCommands() starts with LinkedGisCommands(), the commands of the
// subsystems linked into the module; an entry that is null is a command that
// is not there, and its operation then runs nothing: it prints nothing and
// returns what it returns when its command does nothing (see the dispatcher).
// Tests put their own commands in the table.
#pragma once

#include "arx/ads.h"
#include "mfc/cstring.h"
#include "mfc/types.h"

struct GisCommandTable {
  // Operation 1: the prompting dialog; leaves g_lispResultCode 1 when the record was saved.
  void (*runSmartPrompting)() = nullptr;
  // Operations 1 and 20: creates an empty output database at the path, in the
  // format of the digit ('0' Access 97, '1' Access 2000).
  BOOL (*createMdb)(const CString& path, char formatDigit) = nullptr;
  // Operation 1 after a saved record: DLL path, ProgID parts, method, argument.
  int (*callFormsDll)(const char* dllPath, const char* progId1, const char* progId2, const char* method,
                      const char* argument) = nullptr;
  void (*createLinksFromBlocks)() = nullptr;                     // 4, on g_selectionSet
  void (*editTitleBlockLinks)() = nullptr;                       // 5
  void (*updateTitleBlocks)() = nullptr;                         // 6, on g_selectionSet
  void (*gisSettingsCommand)() = nullptr;                        // 7
  void (*auditGisLinks)() = nullptr;                             // 8, on g_auditSelectionSet
  void (*exportShpCommand)(const ads_name selection) = nullptr;  // 9, after SelectLinkableEntities
  // 10: nonzero when the file set was written.
  int (*exportShapefile)(int shapeType, const char* basePath, const ads_name selection) = nullptr;
  void (*importShpCommand)() = nullptr;                               // 11, leaves g_shpImportList
  void (*callAutomationFromLisp)() = nullptr;                         // 12, reads its own arguments, returns its string
  int (*pickPolygonAtPoint)(const ads_point point) = nullptr;         // 13, RTNORM with g_lispEnameResult
  void (*chooseMdbFileCommand)() = nullptr;                           // 14, leaves g_chosenMdbPath
  void (*runTemplateDatabaseEditor)(int mode) = nullptr;              // 15
  void (*runDatabaseFileUtilities)() = nullptr;                       // 16
  void (*insertBlocksFromGisData)() = nullptr;                        // 17, adds to g_selectionSet
  void (*selectGisObject)() = nullptr;                                // 18, leaves g_lispResultCode
  double (*appendRecordFromLisp)(const resbuf* arguments) = nullptr;  // 19
  void (*createLinksFromTextLabels)() = nullptr;                      // 20
  int (*featureExistsInTemplate)() = nullptr;                         // 21: 1 defined, 0 not, -2 no prompting table
};

// The commands of the subsystems linked into the module.
GisCommandTable LinkedGisCommands();
// The table the operations run.
GisCommandTable& GisCommands();
