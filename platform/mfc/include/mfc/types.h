// The framework's basic types and constants.
#pragma once

#include "base/win_types.h"

// Character-set numbers of fonts.
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
