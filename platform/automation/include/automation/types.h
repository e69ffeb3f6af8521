// The few automation types that the callers of late-bound calls name, apart
// from the rest of the layer.
#pragma once

#include <cstdint>

#include "mfc/oletypes.h"

// The same definition as the framework's.
typedef int BOOL;

using HRESULT = std::int32_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

struct VARIANT;
