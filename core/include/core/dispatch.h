// The state of one call of kf:gis_smart_prompting that the operations share:
// the operation numbers, the result code and values from which the LISP result
// is built, the operation-1 arguments (SmartPromptArgs) and the other
// module-wide values that the dispatcher fills or reads.
#pragma once

#include "arx/ads.h"
#include "mfc/collections.h"
#include "mfc/cstring.h"

enum GisOperation : int {
  OP_SMART_PROMPTING = 1,
  OP_SET_SETTING = 2,
  OP_GET_SETTING = 3,
  OP_LINKS_FROM_BLOCKS = 4,
  OP_TITLE_BLOCK_LINKS = 5,
  OP_UPDATE_TITLE_BLOCKS = 6,
  OP_GIS_SETTINGS = 7,
  OP_AUDIT_LINKS = 8,
  OP_EXPORT_SHP_DIALOG = 9,
  OP_EXPORT_SHP = 10,
  OP_IMPORT_SHP = 11,
  OP_AUTOMATION_CALL = 12,
  OP_PICK_POLYGON = 13,
  OP_CHOOSE_MDB = 14,
  OP_DEFINE_TEMPLATE = 15,
  OP_DATABASE_UTILITIES = 16,
  OP_INSERT_BLOCKS = 17,
  OP_SHOW_ENTITY_RECORD = 18,
  OP_APPEND_RECORD = 19,
  OP_LINKS_FROM_TEXT = 20,
  OP_FEATURE_EXISTS = 21,
};
constexpr int GIS_OPERATION_COUNT = 21;

// Values of g_lispResultCode; any other value is returned as an integer.
constexpr int LISP_RESULT_INT = -300;        // g_lispIntResult
constexpr int LISP_RESULT_REAL = -200;       // g_lispRealResult
constexpr int LISP_RESULT_LIST_DONE = -100;  // the operation returned its list or nil
constexpr int LISP_RESULT_ENAME = -2;        // g_lispEnameResult
constexpr int LISP_RESULT_NIL = -3;
constexpr int LISP_RESULT_STRING_DONE = -4;      // a string or nil was returned
constexpr int LISP_RESULT_AUTOMATION_DONE = -5;  // operation 12 returned its string
constexpr int LISP_RESULT_FAILED = 0;
constexpr int LISP_RESULT_DONE = 1;

extern int g_lispResultCode;
extern int g_lispIntResult;
extern double g_lispRealResult;
extern ads_name g_lispEnameResult;

// Returns to LISP the value that g_lispResultCode selects.
void ReturnLispResult();

// The arguments of operation 1, also filled by the entity record viewer. Texts
// are host-allocated copies, null when absent or empty; a GPS value counts only
// with its flag, which is set when the value was given and is not 0.0.
struct SmartPromptArguments {
  char* moduleFolder = nullptr;  // ends with a separator
  char* templatePath = nullptr;
  char* outputDatabase = nullptr;  // an MDB path or an ODBC connect string "ODBC;..."
  char* keyField = nullptr;
  char* keyValue = nullptr;          // "#AUTO#" asks for a generated key
  char* pointDescription = nullptr;  // names the feature
  char* instrument = nullptr;
  double northing = 0.0;
  double easting = 0.0;
  double elevation = 0.0;
  ads_name entity = {0, 0};
  int featureFromDescription = 0;  // 1: the description without trailing digits may name the feature
  double latitude = 0.0;
  double longitude = 0.0;
  double rawElevation = 0.0;
  double rodHeight = 0.0;
  double horizontalRms = 0.0;
  double verticalRms = 0.0;
  int latitudeGiven = 0;
  int longitudeGiven = 0;
  int rawElevationGiven = 0;
  int rodHeightGiven = 0;
  int horizontalRmsGiven = 0;
  int verticalRmsGiven = 0;
};
extern SmartPromptArguments SmartPromptArgs;

// Every value back to its state after loading; the texts are released.
void ResetSmartPromptArgs();
void ReleaseSmartPromptStrings();

// A host-allocated copy of `text`, or null for an empty text.
char* MallocCopyOrNull(const CString& text);
// Releases a host-allocated text and sets it to null.
void ReleaseMallocText(char*& text);

extern CString g_lspDir;              // the LISP variable lspdir$, read at the start of every call
extern char* g_shpBasePath;           // text of operations 9 and 10; released at the end of every call
extern int g_shpGeometryFields;       // cleared at the start of every call; the export dialog sets it
extern ads_name g_selectionSet;       // selection of operations 4, 6 and 17
extern ads_name g_auditSelectionSet;  // selection of operation 8
extern resbuf* g_shpImportList;       // result list of operation 11
extern int g_shpImportReturnList;     // 1: operation 11 returns g_shpImportList
extern CString g_chooserStartFolder;  // operation 14's start folder
extern char* g_chosenMdbPath;         // operation 14's result; released at the end of every call
extern char* g_formsArgument;         // forms request left by the prompting dialog
extern int g_accessVersion;           // 0 no Access, 1 Access 97, 2 Access 2000
extern char* g_automationResult;      // text result of the last automation call
extern CStringList g_pickList;        // texts a caller hands to a dialog; emptied after it
