#include "core/geometry/record_viewer.h"

#include "core/db/dbodbc.h"
#include "core/dispatch.h"
#include "core/geometry/hidden_layers.h"
#include "core/geometry/polygon_pick.h"
#include "core/gis_settings.h"
#include "core/link_data.h"
#include "core/lisp.h"
#include "core/module_settings.h"
#include "core/paths.h"
#include "mfc/cstring.h"

namespace {

constexpr const char* POINT_BLOCK_NAME = "TAVPNO1";
constexpr const char* POINT_NUMBER_TAG = "PT#";
constexpr const char* AUTOMATIC_KEY = "#AUTO#";  // the prompting makes a key from the time
constexpr const char* DEFAULT_KEY_FIELD = "PT_ID";
constexpr const char* VIEWER_KEYWORDS = "Select Pick Number";
constexpr short ATTRIBUTES_FOLLOW = 1;
constexpr double ZOOM_HEIGHT_PER_TEXT_HEIGHT = 10.0;

const char* const SELECT_PROMPT = "\nSelect object (Number/Pick/<Select>): ";
const char* const PICK_PROMPT = "\nPick a point inside polygon (Select/Number/<Pick>): ";
const char* const NUMBER_PROMPT = "\nType point number (Pick/Select/<Number>): ";

enum class ViewerMode { Select, Pick, Number };

// The texts of a link, in their order.
enum LinkText { LINK_TEMPLATE, LINK_OUTPUT_DATABASE, LINK_FEATURE, LINK_KEY_FIELD, LINK_KEY_VALUE };

// ---- entity data ------------------------------------------------------------------

struct EntityData {
  explicit EntityData(resbuf* list) : list(list) {}
  ~EntityData() { acutRelRb(list); }
  EntityData(const EntityData&) = delete;
  EntityData& operator=(const EntityData&) = delete;

  CString Text(int code) const {
    const resbuf* item = FindResbuf(list, code);
    return item && item->resval.rstring ? CString(item->resval.rstring) : CString();
  }
  CString UpperText(int code) const { return Text(code).MakeUpper(); }

  resbuf* list;
};

// A reference of the point block with its point number, the value of its
// first attribute when that attribute is "PT#".
struct PointBlock {
  bool found = false;
  CString number;
  ads_point insertion = {0.0, 0.0, 0.0};
  double textHeight = 0.0;
};

PointBlock ReadPointBlock(const ads_name entity) {
  PointBlock block;
  EntityData insert(acdbEntGet(entity));
  const resbuf* follow = FindResbuf(insert.list, 66);
  if (insert.UpperText(0) != "INSERT" || insert.UpperText(2) != POINT_BLOCK_NAME || !follow ||
      !(follow->resval.rint & ATTRIBUTES_FOLLOW))
    return block;
  if (const resbuf* at = FindResbuf(insert.list, 10))
    for (int i = 0; i < 3; ++i) block.insertion[i] = at->resval.rpoint[i];
  ads_name first;
  if (acdbEntNext(entity, first) != RTNORM) return block;
  EntityData attribute(acdbEntGet(first));
  CString value = attribute.Text(1);
  if (attribute.UpperText(2) != POINT_NUMBER_TAG || value.IsEmpty()) return block;
  block.found = true;
  block.number = value;
  if (const resbuf* height = FindResbuf(attribute.list, 40)) block.textHeight = height->resval.rreal;
  return block;
}

// ---- filling the prompting arguments ----------------------------------------------

// The five texts of the object's link; false when it has none.
bool ReadLinkTexts(const resbuf* data, CString texts[GIS_LINK_TEXT_COUNT]) {
  const resbuf* item = FindResbuf(data, -3);
  for (; item; item = item->rbnext)
    if (item->restype == 1001 && item->resval.rstring && CString(item->resval.rstring) == GIS_LINK_APPLICATION) break;
  if (!item) return false;
  int count = 0;
  for (item = item->rbnext; item && item->restype != 1001 && count < GIS_LINK_TEXT_COUNT; item = item->rbnext)
    if (item->restype == 1000 && item->resval.rstring) texts[count++] = item->resval.rstring;
  return true;
}

// An output database is usable when it is a connect string of a data source
// or names an existing file.
bool IsUsableOutputDatabase(const CString& output) { return IsOdbcConnectText(output) || FileExists(output); }

void ReadDatabaseSettings(CString& templatePath, CString& outputDatabase) {
  templatePath.Empty();
  outputDatabase.Empty();
  GetGisSetting(SETTING_TEMPLATE_MDB, templatePath);
  GetGisSetting(SETTING_OUTPUT_DB, outputDatabase);
  if (!FileExists(templatePath)) templatePath.Empty();
  if (!IsUsableOutputDatabase(outputDatabase)) outputDatabase.Empty();
}

void FillPromptArgs(const ads_name entity, const EntityData& data, const CString texts[GIS_LINK_TEXT_COUNT],
                    int featureFromDescription) {
  SmartPromptArguments& args = SmartPromptArgs;
  ReleaseSmartPromptStrings();
  args.moduleFolder = MallocCopyOrNull(g_lspDir);
  args.templatePath = MallocCopyOrNull(texts[LINK_TEMPLATE]);
  args.outputDatabase = MallocCopyOrNull(texts[LINK_OUTPUT_DATABASE]);
  args.pointDescription = MallocCopyOrNull(texts[LINK_FEATURE]);
  args.keyField = MallocCopyOrNull(texts[LINK_KEY_FIELD]);
  args.keyValue = MallocCopyOrNull(texts[LINK_KEY_VALUE]);
  args.featureFromDescription = featureFromDescription;
  acdbNameSet(entity, args.entity);

  // Only objects at one point have a position to prompt with.
  CString type = data.UpperText(0);
  const resbuf* at = FindResbuf(data.list, 10);
  bool atPoint = at && (type == "CIRCLE" || type == "INSERT" || type == "TEXT");
  args.easting = atPoint ? at->resval.rpoint[0] : 0.0;
  args.northing = atPoint ? at->resval.rpoint[1] : 0.0;
  args.elevation = atPoint ? at->resval.rpoint[2] : 0.0;
  for (double* value :
       {&args.latitude, &args.longitude, &args.rawElevation, &args.rodHeight, &args.horizontalRms, &args.verticalRms})
    *value = 0.0;
  for (int* given : {&args.latitudeGiven, &args.longitudeGiven, &args.rawElevationGiven, &args.rodHeightGiven,
                     &args.horizontalRmsGiven, &args.verticalRmsGiven})
    *given = 0;
}

// The texts of a linked object: the link's databases, feature, key field and
// key value, the last three upper-cased and trimmed. False, with a message,
// when the link names databases that are not there.
bool LinkedRecordTexts(CString texts[GIS_LINK_TEXT_COUNT]) {
  for (int i = LINK_FEATURE; i < GIS_LINK_TEXT_COUNT; ++i) texts[i].Trim().MakeUpper();
  if (!FileExists(texts[LINK_TEMPLATE]) || !IsUsableOutputDatabase(texts[LINK_OUTPUT_DATABASE])) {
    acutPrintf("\nGIS Data corrupted! Please run Audit Links!");
    return false;
  }
  return true;
}

// The texts of an object without a link: the databases of the GIS settings
// (asked for once when missing), the current feature and the point number.
bool NewRecordTexts(const char* pointNumber, const RecordViewerCommands& commands, CString texts[GIS_LINK_TEXT_COUNT]) {
  CString& templatePath = texts[LINK_TEMPLATE];
  CString& outputDatabase = texts[LINK_OUTPUT_DATABASE];
  ReadDatabaseSettings(templatePath, outputDatabase);
  if (templatePath.IsEmpty() || outputDatabase.IsEmpty()) {
    if (!commands.gisSettingsCommand) return false;
    commands.gisSettingsCommand();
    ReadDatabaseSettings(templatePath, outputDatabase);
    if (templatePath.IsEmpty() || outputDatabase.IsEmpty()) return false;
  }
  GetGisSetting(SETTING_CURRENT_FEATURE, texts[LINK_FEATURE]);
  texts[LINK_KEY_FIELD] = DEFAULT_KEY_FIELD;
  texts[LINK_KEY_VALUE] = pointNumber;
  return true;
}

// ---- the prompt loop ----------------------------------------------------------------

// A keyword names a mode; false for any other text.
bool ModeOfKeyword(const CString& keyword, ViewerMode& mode) {
  if (keyword == "Select") mode = ViewerMode::Select;
  else if (keyword == "Pick") mode = ViewerMode::Pick;
  else if (keyword == "Number") mode = ViewerMode::Number;
  else return false;
  return true;
}

void ShowSelectedObject(const ads_name entity, const RecordViewerCommands& commands) {
  PointBlock block = ReadPointBlock(entity);
  ShowEntityGisRecord(entity, block.found ? block.number.GetString() : AUTOMATIC_KEY, commands);
}

void ShowPolygonAtPoint(const ads_point point, const RecordViewerCommands& commands) {
  if (PickPolygonAtPoint(point) != RTNORM) {
    acutPrintf("\nUsing this point cannot find any polygon!");
    return;
  }
  ads_name polygon;
  acdbNameSet(g_lispEnameResult, polygon);
  ShowEntityGisRecord(polygon, AUTOMATIC_KEY, commands);
}

// The first visible point block whose number is the typed one, letter case
// aside; it is shown under its own spelling of the number.
void ShowPointNumber(const CString& typed, const RecordViewerCommands& commands) {
  resbuf* filter = acutBuildList(RTDXF0, "INSERT", 2, POINT_BLOCK_NAME, 0);
  ads_name blocks;
  int status = acedSSGet("X", nullptr, nullptr, filter, blocks);
  acutRelRb(filter);
  bool shown = false;
  if (status == RTNORM) {
    RemoveEntitiesOnHiddenLayers(blocks);
    long length = 0;
    acedSSLength(blocks, &length);
    ads_name entity;
    for (long i = 0; i < length && !shown; ++i) {
      if (acedSSName(blocks, i, entity) != RTNORM) continue;
      PointBlock block = ReadPointBlock(entity);
      if (!block.found || block.number.CompareNoCase(typed) != 0) continue;
      acedCommand(RTSTR, "_.ZOOM", RTSTR, "_C", RT3DPOINT, block.insertion, RTREAL,
                  ZOOM_HEIGHT_PER_TEXT_HEIGHT * block.textHeight, RTNONE);
      ShowEntityGisRecord(entity, block.number, commands);
      shown = true;
    }
    acedSSFree(blocks);
  }
  if (!shown) acutPrintf("\nInvalid point number!");
}

// One prompt of the loop; false when its answer ends the loop.
bool AskOnce(ViewerMode& mode, const RecordViewerCommands& commands) {
  acedInitGet(RSG_OTHER, VIEWER_KEYWORDS);
  ads_name entity;
  ads_point point;
  char text[2049] = "";
  int status = RTERROR;
  switch (mode) {
    case ViewerMode::Select: status = acedEntSel(SELECT_PROMPT, entity, point); break;
    case ViewerMode::Pick: status = acedGetPoint(nullptr, PICK_PROMPT, point); break;
    case ViewerMode::Number: status = acedGetKword(NUMBER_PROMPT, text); break;
  }
  if (status == RTKWORD) {
    acedGetInput(text);
    ModeOfKeyword(text, mode);  // any other text asks again
    return true;
  }
  if (status != RTNORM) return false;
  switch (mode) {
    case ViewerMode::Select: ShowSelectedObject(entity, commands); break;
    case ViewerMode::Pick: ShowPolygonAtPoint(point, commands); break;
    case ViewerMode::Number: {
      CString answer = text;
      ViewerMode other = mode;
      if (ModeOfKeyword(answer, other) && other != ViewerMode::Number) mode = other;
      else ShowPointNumber(answer, commands);
      break;
    }
  }
  return true;
}

}  // namespace

void SelectGisObject(const RecordViewerCommands& commands) {
  ViewerMode mode = ViewerMode::Select;
  while (AskOnce(mode, commands)) {
  }
}

void ShowEntityGisRecord(const ads_name entity, const char* pointNumber, const RecordViewerCommands& commands) {
  resbuf* applications = acutBuildList(RTSTR, GIS_LINK_APPLICATION, 0);
  EntityData data(acdbEntGetX(entity, applications));
  acutRelRb(applications);
  if (!data.list) return;
  CString texts[GIS_LINK_TEXT_COUNT];
  bool linked = ReadLinkTexts(data.list, texts);
  bool ready = linked ? LinkedRecordTexts(texts) : NewRecordTexts(pointNumber, commands, texts);
  if (!ready) return;
  FillPromptArgs(entity, data, texts, linked ? 1 : 0);
  if (commands.promptForRecord) commands.promptForRecord();
  ReleaseSmartPromptStrings();
  ReleaseMallocText(g_automationResult);
}
