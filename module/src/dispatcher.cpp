#include "dispatcher.h"

#include <iterator>
#include <string>

#include "commands.h"
#include "core/db/dbcheck.h"
#include "core/db/dbodbc.h"
#include "core/dispatch.h"
#include "core/gis_settings.h"
#include "core/link_data.h"
#include "core/lisp.h"
#include "core/lisp_arguments.h"
#include "core/paths.h"

namespace {

using T = LispArgType;

constexpr int LAST_LISP_SETTING = 29;  // operations 2 and 3 reach settings 0 to 29

const char* TextOrEmpty(const char* text) { return text ? text : ""; }

bool IsLispSetting(const LispArgument& index) {
  return index.taken && index.integer >= 0 && index.integer <= LAST_LISP_SETTING;
}

// ---- preparation and end of every call --------------------------------------

void PrepareCall() {
  GetLispVariable(g_lspDir, "lspdir$");
  g_lispIntResult = 0;
  g_lispRealResult = 0.0;
  g_shpGeometryFields = 0;
  std::string gisSettings = GisSettingsPath();
  if (!gisSettings.empty()) CreateGisSettingsFileIfMissing(gisSettings);
  // Values left out of a call must not come from an earlier one.
  ResetSmartPromptArgs();
}

void EndCall() {
  ReleaseMallocText(g_shpBasePath);
  ReleaseMallocText(g_chosenMdbPath);
}

// ---- shared steps ----------------------------------------------------------------

// Runs `command` on the user's selection in `set`, then frees the set.
void RunOnSelection(void (*command)(), ads_name set) {
  if (!command || !SelectObjects(set)) return;
  command();
  acedSSFree(set);
}

// Creates the missing output database as an empty Access 97 file.
bool CreateOutputDatabase() {
  BOOL (*create)(const CString&, char) = GisCommands().createMdb;
  return create && create(CString(SmartPromptArgs.outputDatabase), MdbFormatDigit);
}

// The template must exist and a missing output database is created; an ODBC
// connect string names no file, so none is made after it. Passes when either
// text is absent.
bool CheckDatabases() {
  const char* templatePath = SmartPromptArgs.templatePath;
  const char* outputDatabase = SmartPromptArgs.outputDatabase;
  if (!templatePath || !outputDatabase) return true;
  bool passed = true;
  if (!FileExists(templatePath)) {
    acutPrintf("\nError: unable to read file %s", templatePath);
    passed = false;
  }
  if (!IsOdbcConnectText(outputDatabase) && !FileExists(outputDatabase) && !CreateOutputDatabase()) {
    acutPrintf("\nError: unable to write file %s", OutputDatabaseToKeep(outputDatabase).GetString());
    passed = false;
  }
  return passed;
}

bool IsGivenGpsValue(const LispArgument& value) { return value.taken && value.real != 0.0; }

void FillSmartPromptArgs(const std::vector<LispArgument>& a) {
  SmartPromptArguments& args = SmartPromptArgs;
  args.moduleFolder = MallocCopyOrNull(a[0].text);
  args.templatePath = MallocCopyOrNull(a[1].text);
  args.outputDatabase = MallocCopyOrNull(a[2].text);
  args.keyField = MallocCopyOrNull(a[3].text);
  args.keyValue = MallocCopyOrNull(a[4].text);
  args.northing = a[5].real;
  args.easting = a[6].real;
  args.elevation = a[7].real;
  args.entity[0] = a[8].name[0];
  args.entity[1] = a[8].name[1];
  args.pointDescription = MallocCopyOrNull(a[9].text);
  args.featureFromDescription = a[10].integer;
  double* gpsValues[] = {&args.latitude,  &args.longitude,     &args.rawElevation,
                         &args.rodHeight, &args.horizontalRms, &args.verticalRms};
  int* gpsFlags[] = {&args.latitudeGiven,  &args.longitudeGiven,     &args.rawElevationGiven,
                     &args.rodHeightGiven, &args.horizontalRmsGiven, &args.verticalRmsGiven};
  constexpr size_t FIRST_GPS_ARGUMENT = 11;
  for (size_t i = 0; i < std::size(gpsValues); ++i) {
    *gpsValues[i] = a[FIRST_GPS_ARGUMENT + i].real;
    *gpsFlags[i] = IsGivenGpsValue(a[FIRST_GPS_ARGUMENT + i]) ? 1 : 0;
  }
  args.instrument = MallocCopyOrNull(a[17].text);
}

// The drawing keeps the output database without the password of a connect text.
void WriteSavedRecordLink() {
  const SmartPromptArguments& args = SmartPromptArgs;
  if (WriteGisXData(args.entity, args.templatePath, OutputDatabaseToKeep(args.outputDatabase),
                    TextOrEmpty(args.pointDescription), args.keyField, args.keyValue) != RTNORM)
    acutPrintf("\nError: unable to write the GIS link on the entity!");
}

// Hands the forms request of a saved record to the forms DLL of the
// installed Access version.
void PassFormsRequest() {
  if (!g_formsArgument) return;
  const char* dllName = g_accessVersion == 1 ? "formsx97.dll" : g_accessVersion == 2 ? "formsx00.dll" : nullptr;
  auto callFormsDll = GisCommands().callFormsDll;
  if (dllName && callFormsDll) {
    CString dllPath = JoinFolderAndName(SmartPromptArgs.moduleFolder, dllName);
    callFormsDll(dllPath, "formsx", "callfct", "dispforms", g_formsArgument);
  }
  ReleaseMallocText(g_formsArgument);
}

// ---- the operations --------------------------------------------------------------

void SmartPromptingOperation(const resbuf* arguments) {
  if (!GisCommands().runSmartPrompting) return;
  auto a = MatchLispArguments(
      arguments, {T::String, T::String, T::String, T::String, T::String, T::Real, T::Real, T::Real, T::EntityName,
                  T::String, T::Short, T::Real, T::Real, T::Real, T::Real, T::Real, T::Real, T::String});
  FillSmartPromptArgs(a);
  int pointValues = a[5].taken + a[6].taken + a[7].taken + a[8].taken;
  const SmartPromptArguments& args = SmartPromptArgs;
  bool checksPassed = CheckDatabases();
  if (args.moduleFolder && args.templatePath && args.outputDatabase && args.keyField && args.keyValue && checksPassed &&
      pointValues == 4)
    PromptAndLinkRecord();
  ReleaseSmartPromptStrings();
  ReleaseMallocText(g_automationResult);
}

// A connect text, in whichever setting, is kept without its password.
void SetSettingOperation(const resbuf* arguments) {
  auto a = MatchLispArguments(arguments, {T::Short, T::String});
  if (IsLispSetting(a[0]) && a[1].given()) SetGisSetting(a[0].integer, OutputDatabaseToKeep(a[1].text));
}

void GetSettingOperation(const resbuf* arguments) {
  auto a = MatchLispArguments(arguments, {T::Short});
  if (!IsLispSetting(a[0])) return;
  CString value;
  GetGisSetting(a[0].integer, value);
  if (!value.IsEmpty()) SetLispString("ret_string", value);
}

void LinksFromBlocksOperation(const resbuf*) { RunOnSelection(GisCommands().createLinksFromBlocks, g_selectionSet); }

void TitleBlockLinksOperation(const resbuf*) {
  if (auto command = GisCommands().editTitleBlockLinks) command();
}

void UpdateTitleBlocksOperation(const resbuf*) { RunOnSelection(GisCommands().updateTitleBlocks, g_selectionSet); }

void GisSettingsOperation(const resbuf*) {
  if (auto command = GisCommands().gisSettingsCommand) command();
}

void AuditLinksOperation(const resbuf*) { RunOnSelection(GisCommands().auditGisLinks, g_auditSelectionSet); }

void ExportShpDialogOperation(const resbuf* arguments) {
  auto exportCommand = GisCommands().exportShpCommand;
  if (!exportCommand) return;
  auto a = MatchLispArguments(arguments, {T::String});
  g_shpBasePath = MallocCopyOrNull(a[0].text);
  if (g_shpBasePath) SelectLinkableEntities(exportCommand);
}

bool IsShapeType(int type) {
  for (int shapeType : {1, 3, 5, 11, 13, 15}) {
    if (type == shapeType) return true;
  }
  return false;
}

void ExportShpOperation(const resbuf* arguments) {
  auto exportShapefile = GisCommands().exportShapefile;
  if (!exportShapefile) return;
  auto a = MatchLispArguments(arguments, {T::String, T::SelectionSet, T::Short});
  g_shpBasePath = MallocCopyOrNull(a[0].text);
  if (g_shpBasePath && a[1].taken && a[2].taken && IsShapeType(a[2].integer))
    g_lispResultCode = exportShapefile(a[2].integer, g_shpBasePath, a[1].name) ? LISP_RESULT_DONE : LISP_RESULT_FAILED;
}

void ImportShpOperation(const resbuf*) {
  g_lispResultCode = LISP_RESULT_LIST_DONE;
  acutRelRb(g_shpImportList);
  g_shpImportList = nullptr;
  g_shpImportReturnList = 0;
  if (auto command = GisCommands().importShpCommand) command();
  if (g_shpImportList && g_shpImportReturnList == 1) acedRetList(g_shpImportList);
  else acedRetNil();
  acutRelRb(g_shpImportList);
  g_shpImportList = nullptr;
}

void AutomationCallOperation(const resbuf*) {
  auto command = GisCommands().callAutomationFromLisp;
  if (!command) {
    g_lispResultCode = LISP_RESULT_NIL;
    return;
  }
  command();
  g_lispResultCode = LISP_RESULT_AUTOMATION_DONE;
}

void PickPolygonOperation(const resbuf* arguments) {
  auto a = MatchLispArguments(arguments, {T::Point});
  if (!a[0].taken) return;
  auto pick = GisCommands().pickPolygonAtPoint;
  ads_point point = {a[0].point[0], a[0].point[1], 0.0};
  g_lispResultCode = pick && pick(point) == RTNORM ? LISP_RESULT_ENAME : LISP_RESULT_NIL;
}

void ChooseMdbOperation(const resbuf* arguments) {
  g_chooserStartFolder.Empty();
  auto a = MatchLispArguments(arguments, {T::String});
  if (a[0].given()) g_chooserStartFolder = a[0].text;
  if (auto command = GisCommands().chooseMdbFileCommand) command();
  g_lispResultCode = LISP_RESULT_STRING_DONE;
  if (g_chosenMdbPath) acedRetStr(g_chosenMdbPath);
  else acedRetNil();
}

void DefineTemplateOperation(const resbuf*) {
  if (auto editor = GisCommands().runTemplateDatabaseEditor) editor(0);
  g_lispResultCode = LISP_RESULT_DONE;
}

void DatabaseUtilitiesOperation(const resbuf*) {
  if (auto command = GisCommands().runDatabaseFileUtilities) command();
}

void InsertBlocksOperation(const resbuf*) {
  g_lispResultCode = LISP_RESULT_DONE;
  auto command = GisCommands().insertBlocksFromGisData;
  if (!command) return;
  acedSSAdd(nullptr, nullptr, g_selectionSet);
  command();
  acedSSFree(g_selectionSet);
}

void ShowEntityRecordOperation(const resbuf*) {
  if (auto command = GisCommands().selectGisObject) command();
}

void AppendRecordOperation(const resbuf* arguments) {
  auto append = GisCommands().appendRecordFromLisp;
  g_lispResultCode = LISP_RESULT_REAL;
  // Without the database layer nothing can be appended, as without its engine.
  g_lispRealResult = append ? append(arguments) : 0.0;
}

void LinksFromTextOperation(const resbuf* arguments) {
  g_lispResultCode = LISP_RESULT_DONE;
  auto command = GisCommands().createLinksFromTextLabels;
  if (!command) return;
  auto a = MatchLispArguments(arguments, {T::String, T::String, T::String});
  SmartPromptArgs.moduleFolder = MallocCopyOrNull(a[0].text);
  SmartPromptArgs.templatePath = MallocCopyOrNull(a[1].text);
  SmartPromptArgs.outputDatabase = MallocCopyOrNull(a[2].text);
  bool checksPassed = CheckDatabases();
  if (SmartPromptArgs.moduleFolder && SmartPromptArgs.templatePath && SmartPromptArgs.outputDatabase && checksPassed)
    command();
  ReleaseSmartPromptStrings();
}

void FeatureExistsOperation(const resbuf* arguments) {
  auto featureExists = GisCommands().featureExistsInTemplate;
  if (!featureExists) return;
  g_lispResultCode = LISP_RESULT_INT;
  auto a = MatchLispArguments(arguments, {T::String, T::String});
  SmartPromptArgs.templatePath = MallocCopyOrNull(a[0].text);
  SmartPromptArgs.pointDescription = MallocCopyOrNull(a[1].text);
  if (SmartPromptArgs.templatePath) {
    if (!FileExists(SmartPromptArgs.templatePath)) g_lispIntResult = -1;
    else if (SmartPromptArgs.pointDescription) g_lispIntResult = featureExists();
  }
  ReleaseSmartPromptStrings();
}

using OperationRunner = void (*)(const resbuf* arguments);

// Indexed by operation number - 1.
constexpr OperationRunner OPERATIONS[GIS_OPERATION_COUNT] = {
    SmartPromptingOperation,  SetSettingOperation,        GetSettingOperation,     LinksFromBlocksOperation,
    TitleBlockLinksOperation, UpdateTitleBlocksOperation, GisSettingsOperation,    AuditLinksOperation,
    ExportShpDialogOperation, ExportShpOperation,         ImportShpOperation,      AutomationCallOperation,
    PickPolygonOperation,     ChooseMdbOperation,         DefineTemplateOperation, DatabaseUtilitiesOperation,
    InsertBlocksOperation,    ShowEntityRecordOperation,  AppendRecordOperation,   LinksFromTextOperation,
    FeatureExistsOperation,
};

}  // namespace

void PromptAndLinkRecord() {
  if (auto prompt = GisCommands().runSmartPrompting) prompt();
  if (g_lispResultCode == LISP_RESULT_DONE) WriteSavedRecordLink();
  PassFormsRequest();
}

int GisSmartPromptingDispatch() {
  PrepareCall();
  resbuf* arguments = acedGetArgs();
  if (arguments && arguments->restype == RTSHORT) {
    int operation = arguments->resval.rint;
    if (operation >= 1 && operation <= GIS_OPERATION_COUNT) OPERATIONS[operation - 1](arguments->rbnext);
  }
  acutRelRb(arguments);
  EndCall();
  return RTNORM;
}
