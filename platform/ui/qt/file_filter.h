// A file dialog's filter ("Databases (*.mdb)|*.mdb|All Files (*.*)|*.*||")
// as the name filters a Qt file dialog takes: the shown name and its
// patterns, each pattern in lower and upper case too, since names on disk
// come in either.
#pragma once

#include <QStringList>

#include "mfc/cstring.h"

namespace ui::qt {

QStringList NameFilters(const CString& filter);
// The extension a name typed without one gets: "*.mdb", ".mdb", "mdb" → "mdb".
QString DefaultSuffix(const CString& defaultExtension);

}  // namespace ui::qt
