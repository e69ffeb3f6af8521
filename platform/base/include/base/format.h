// printf-style formatting into a std::string of the length the text needs.
#pragma once

#include <cstdarg>
#include <string>

namespace base {

// The text `format` makes of `args`; empty when the format fails. `args` is
// used up, as by vsnprintf.
std::string FormatV(const char* format, va_list args);

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace base
