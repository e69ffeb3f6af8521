// The module's settings file geoatt.ini: numbered settings, one per line, each
// a two-character tag followed by its value (setting 0 is the line that starts
// with none of "#", "&" and "@"). Nothing is cached: every read scans the file
// and every write rewrites it.
#pragma once

#include <string>

#include "mfc/cstring.h"

enum ModuleSettingId : int {
  SETTING_LAST_IMAGE_FOLDER = 0,
  SETTING_TEMPLATE_MDB = 1,
  SETTING_OUTPUT_DB = 2,
  SETTING_CURRENT_FEATURE = 3,
  SETTING_CREATE_LINKS_CHOICES = 15,
  SETTING_CAPTURE_SETTINGS = 16,
  SETTING_BLOCK_LINK_DATABASES = 17,
  SETTING_TITLE_BLOCK_KEY = 18,
  SETTING_IMAGE_FORMAT = 19,
  SETTING_SHP_FOLDER = 20,
  SETTING_CRD_FILE = 21,
  SETTING_PROMPT_DIALOG_STATE = 22,
  SETTING_SHP_IMPORT_MODE = 23,
  SETTING_LAST_DATABASE = 24,
  SETTING_NEW_MDB_FORMAT = 25,
  SETTING_GIS_FILE = 26,
  SETTING_NOTE_FILE = 27,
  SETTING_INSERT_BLOCKS_ROWS = 28,
  SETTING_ASCII_IMPORT_OPTIONS = 31,
  // The drawing's coordinate system for the shapefile export's .prj: WKT text,
  // or the path of a .prj file.
  SETTING_SHP_COORDINATE_SYSTEM = 32,
  // How ASCII files for the import are read: empty (UTF-8 when the file is
  // valid UTF-8, else Windows-1252), "UTF-8" or "CP1252".
  SETTING_ASCII_ENCODING = 33,
  // The longest wait, in seconds, for the transfer program of the template
  // editor's upload; empty or 0: no limit.
  SETTING_UPLOAD_TIME_LIMIT = 35,
  // Where the template editor's print goes when no print dialog asks: a
  // printer name for lp, or the path of a PDF file.
  SETTING_PRINT_TARGET = 36,
  // The names by which the link, title-block and utilities dialogs know some of them.
  SETTING_LINKS_FROM_BLOCKS = SETTING_CREATE_LINKS_CHOICES,
  SETTING_LINK_DATABASES = SETTING_BLOCK_LINK_DATABASES,
  SETTING_LAST_TITLE_BLOCK_KEY = SETTING_TITLE_BLOCK_KEY,
  SETTING_UTILITIES_MDB = SETTING_LAST_DATABASE,
  SETTING_INSERT_BLOCKS_STATE = SETTING_INSERT_BLOCKS_ROWS,
};

constexpr int MODULE_SETTING_COUNT = 37;  // ids 0 to 36

// Where geoatt.ini lies now: in the folder named by the LISP variable usrdir$
// when it is set, else in the system settings folder ($XDG_CONFIG_HOME/geoatt,
// or ~/.config/geoatt). Empty when no system settings folder can be had.
std::string ModuleSettingsPath();

// The value of setting `id` (the last line of it wins); empty when the file,
// the line or the id does not exist. A missing file is created empty.
CString ReadModuleSetting(int id);

// Stores `value` as setting `id`: the first line of the setting is replaced
// and later lines of it are dropped, or a line is appended; every other line
// stays as it was. Writes nothing and answers false for an empty value, an id
// outside 0 to 36, a value holding a line break, a setting-0 value that would
// read back as another setting, or a file that exists but cannot be read.
bool WriteModuleSetting(CString value, int id);

// Removes every line of setting `id`, so that it reads back empty; for the
// one list that may become empty, which WriteModuleSetting cannot store. True
// when nothing of the setting is left; false for an id outside 0 to 36 or a
// file that exists but cannot be read or rewritten.
bool ClearModuleSetting(int id);

// The same on a given file.
CString ReadModuleSettingFrom(const std::string& path, int id);
bool WriteModuleSettingTo(const std::string& path, const CString& value, int id);
bool ClearModuleSettingIn(const std::string& path, int id);
