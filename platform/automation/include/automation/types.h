// The few automation types that the callers of late-bound calls name, apart
// from the rest of the layer.
#pragma once

#include "base/win_types.h"
#include "mfc/oletypes.h"

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

struct VARIANT;
