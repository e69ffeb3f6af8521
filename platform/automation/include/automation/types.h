// The few automation types that the callers of late-bound calls name, apart
// from the rest of the layer: the database layer defines variant type codes of
// its own, so a file may include this with the database headers.
#pragma once

#include <cstdint>

// The same definitions as the framework's and the database layer's.
typedef int BOOL;
using VARTYPE = unsigned short;

using HRESULT = std::int32_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;

struct VARIANT;
