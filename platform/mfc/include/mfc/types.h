// The framework's basic types and constants.
#pragma once

#include <cstdint>

// Other C interfaces (ODBC among them) define the same names the same way.
typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
typedef unsigned int UINT;
typedef std::uint32_t DWORD;

// Character-set numbers of fonts.
constexpr int ANSI_CHARSET = 0;
constexpr int DEFAULT_CHARSET = 1;
