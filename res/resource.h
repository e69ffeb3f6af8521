// Ids of the module's dialog templates and icons. The resource scripts
// (*.rc) in this folder read these names too.
#pragma once

// ---- icons ----------------------------------------------------------------
#define IDI_GEOATT 129
#define IDI_ALERT 153

// ---- menus -----------------------------------------------------------------
#define IDR_TEMPLATE_MENU 167

// ---- dialogs of the shared services -----------------------------------
#define IDD_GIS_SETTINGS 146
#define IDD_NEW_OR_EXISTING_MDB 149
#define IDD_ALERT 152
#define IDD_INFORMATION 154
#define IDD_NAME_INPUT 165

// ---- dialogs of the subsystems ---------------------------------------------
#define IDD_SMART_PROMPTING 134
#define IDD_CAPTURE_SETTINGS 142
#define IDD_CREATE_LINKS 139
#define IDD_AUDIT_LINKS 145
#define IDD_TITLE_BLOCK_LINKS 140
#define IDD_SAVED_BLOCK_LINKS 143
#define IDD_EXPORT_SHP 147
#define IDD_NEW_OR_EXISTING_CRD 150
#define IDD_TEMPLATE_DATABASE 151
#define IDD_LIST_VALUES 155
#define IDD_SPECIAL_CODES 157
#define IDD_NEW_FEATURE_FROM_TABLE 158
#define IDD_DATABASE_UTILITIES 161
#define IDD_INSERT_BLOCKS 164
#define IDD_PRINT_GIS 156
#define IDD_PRINTING 160
