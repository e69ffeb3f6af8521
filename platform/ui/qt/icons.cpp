#include "icons.h"

#include <QApplication>
#include <QStyle>

namespace ui::qt {

bool IsStandardIcon(UINT iconId) { return iconId >= IDI_APPLICATION && iconId <= IDI_ASTERISK; }

QIcon IconOf(UINT iconId) {
  QStyle* style = QApplication::style();
  switch (iconId) {
    case IDI_HAND: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case IDI_QUESTION: return style->standardIcon(QStyle::SP_MessageBoxQuestion);
    case IDI_EXCLAMATION: return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case IDI_ASTERISK: return style->standardIcon(QStyle::SP_MessageBoxInformation);
    default: {
      const QIcon application = QApplication::windowIcon();
      return application.isNull() ? style->standardIcon(QStyle::SP_TitleBarMenuButton) : application;
    }
  }
}

}  // namespace ui::qt
