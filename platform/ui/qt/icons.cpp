/*
 * Turns an icon number into a QIcon, trying the style's message pictures, then the PNG in the
 * module's resources, then the application's window icon, then a plain style picture.
 */
#include "icons.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

#include "mfc/resource.h"

namespace ui::qt {

// Relies on the five numbers being consecutive, 32512 to 32516. IDI_APPLICATION counts as standard
// here, yet IconOf handles it in its default branch.
bool IsStandardIcon(UINT iconId) { return iconId >= IDI_APPLICATION && iconId <= IDI_ASTERISK; }

QIcon IconOf(UINT iconId) {
  QStyle* style = QApplication::style();
  switch (iconId) {
    case IDI_HAND: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case IDI_QUESTION: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case IDI_EXCLAMATION: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case IDI_ASTERISK: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    default: {
      // The module's own picture of the icon, when its resources hold one.
      HINSTANCE resources = AfxGetResourceHandle();
      const std::string* image = resources ? resources->IconImage(iconId) : nullptr;
      QPixmap picture;
      // Bytes that do not load as PNG fall through to the application icon.
      if (image && picture.loadFromData(reinterpret_cast<const uchar*>(image->data()), static_cast<uint>(image->size()),
                                        "PNG")) {
        return QIcon(picture);
      }
      const QIcon application = QApplication::windowIcon();
      return application.isNull() ? style->standardIcon(QStyle::SP_TitleBarMenuButton) : application;
    }
  }
}

}  // namespace ui::qt
