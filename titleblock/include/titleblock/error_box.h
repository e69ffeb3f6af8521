// How the title-block links show a failure: a message box without owner,
// titled "Error", with the exclamation icon, on top of other windows.
#pragma once

#include "mfc/cstring.h"

void ShowLinkError(const CString& text);
