// Fonts as the windows show them: a dialog template's face and point size,
// or a font that code made, as a Qt font. Faces that the system lacks fall
// back to its sans-serif face.
#pragma once

#include <QFont>

#include "mfc/cstring.h"
#include "mfc/font.h"
#include "mfc/wintypes.h"

namespace ui::qt {

QFont TemplateFont(const CString& faceName, int pointSize);
QFont FontOf(const CFont& font);
QFont FontOf(const LOGFONT& font);
// Pixels per 4 horizontal and 8 vertical dialog units: the average width of
// the letters and the line height.
CSize BaseUnitsOf(const QFont& font);

}  // namespace ui::qt
