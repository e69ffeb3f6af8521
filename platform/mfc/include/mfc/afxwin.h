// The framework's windows in one include: windows, dialogs, controls,
// message maps, resources, file dialogs, message boxes and the UI driver.
#pragma once

#include "mfc/afx.h"
#include "mfc/controls.h"
#include "mfc/dialog.h"
#include "mfc/filedialog.h"
#include "mfc/maps.h"
#include "mfc/menu.h"
#include "mfc/msgmap.h"
#include "mfc/resource.h"
#include "mfc/uidriver.h"
#include "mfc/wintypes.h"
#include "mfc/wnd.h"
