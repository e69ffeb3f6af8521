#include "qt_fonts.h"

#include <QFontMetrics>

namespace ui::qt {
namespace {

QFont SansFont(const CString& faceName) {
  QFont font(QString::fromUtf8(faceName.GetString()));
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace

// The same pixel height the framework gives the template's font, so that
// the metrics and the font shown agree.
QFont TemplateFont(const CString& faceName, int pointSize) {
  CFont font;
  font.CreatePointFont(pointSize > 0 ? pointSize : 8, faceName.GetString());
  return FontOf(font);
}

QFont FontOf(const CFont& source) {
  LOGFONT description;
  source.GetLogFont(&description);
  return FontOf(description);
}

QFont FontOf(const LOGFONT& description) {
  QFont font = SansFont(description.lfFaceName);
  if (description.lfPitchAndFamily & FIXED_PITCH) font.setStyleHint(QFont::Monospace);
  const LONG height = description.lfHeight < 0 ? -description.lfHeight : description.lfHeight;
  font.setPixelSize(height > 0 ? static_cast<int>(height) : 11);
  font.setWeight(description.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
  font.setItalic(description.lfItalic != 0);
  font.setUnderline(description.lfUnderline != 0);
  font.setStrikeOut(description.lfStrikeOut != 0);
  // A width asked for is a narrow face: the height shrinks until the letters
  // are no wider, as the dialogs' widths count on them being.
  if (description.lfWidth > 0) {
    while (font.pixelSize() > 6 && QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) > description.lfWidth) {
      font.setPixelSize(font.pixelSize() - 1);
    }
  }
  return font;
}

CSize BaseUnitsOf(const QFont& font) {
  QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return CSize((letters / 26 + 1) / 2, metrics.height());
}

}  // namespace ui::qt
