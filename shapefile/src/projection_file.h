// The .prj file of an exported set: the drawing's coordinate system as the
// user named it in the module settings.
#pragma once

#include <string>

namespace shp_export {

// The WKT text that `setting` names: the setting itself when it is WKT text,
// else the content of the .prj file at that path. False, with the reason in
// `error`, when it is neither.
bool ProjectionText(const std::string& setting, std::string& wkt, std::string& error);

// Writes `base` + ".prj" from the setting; without a setting an old .prj of
// the set goes, since it described the set just replaced.
void WriteProjectionFile(const std::string& base);

}  // namespace shp_export
