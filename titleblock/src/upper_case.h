// Names and paths as the title-block dialogs show and compare them.
#pragma once

#include "mfc/cstring.h"

inline CString Upper(CString text) { return text.MakeUpper(); }
