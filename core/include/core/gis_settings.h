// The GIS settings file gps.ini in the user's folder (the LISP variable
// usrdir$): one key and its value per line. It names the current template
// database (gismdbfile=) and output database (gisoutfile=); the line
// "is_database=" is the anchor after which missing keys are inserted.
#pragma once

#include <string>

#include "mfc/cstring.h"

constexpr const char* GPS_KEY_DATABASE = "is_database=";
constexpr const char* GPS_KEY_TEMPLATE = "gismdbfile=";
constexpr const char* GPS_KEY_OUTPUT = "gisoutfile=";
constexpr const char* GPS_KEY_OBJECT_DATA = "is_objdata=";

// usrdir$ joined with "gps.ini"; empty when usrdir$ is not set.
std::string GisSettingsPath();

// Creates the file with its three empty keys when there is none.
void CreateGisSettingsFileIfMissing(const std::string& path);

// Settings 1 and 2 are also put on their gps.ini line; then every setting is
// written to geoatt.ini (an empty value writes nothing there).
void SetGisSetting(int id, const CString& value);

// Settings 1 and 2 come from gps.ini only (and are copied into geoatt.ini);
// the others from geoatt.ini. `value` is written only when the setting is not
// empty, so an empty setting leaves what the caller had there.
void GetGisSetting(int id, CString& value);

// The same on a given gps.ini.
bool SetGisSettingLine(const std::string& path, int id, const CString& value);
CString ReadGisSettingLine(const std::string& path, int id);
