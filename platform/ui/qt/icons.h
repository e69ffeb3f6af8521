// Icons as the windows show them: an icon is its resource number. The
// system's standard numbers (error, question, warning, information) show the
// style's matching pictures; the module's own icons show the pictures its
// resources hold, and the application icon when they hold none.
#pragma once

#include <QIcon>

#include "mfc/wintypes.h"

namespace ui::qt {

// An icon without a size of its own shows at the system's icon size.
inline constexpr int ICON_SIZE = 32;

constexpr UINT IDI_APPLICATION = 32512;
constexpr UINT IDI_HAND = 32513;
constexpr UINT IDI_QUESTION = 32514;
constexpr UINT IDI_EXCLAMATION = 32515;
constexpr UINT IDI_ASTERISK = 32516;

bool IsStandardIcon(UINT iconId);
QIcon IconOf(UINT iconId);

}  // namespace ui::qt
