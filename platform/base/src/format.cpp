/*
 * Measures the text with one vsnprintf pass, then writes it with a second.
 */
#include "base/format.h"

#include <cstdio>

namespace base {

std::string FormatV(const char* format, va_list args) {
  va_list copy;
  // The measuring pass uses up its va_list, so it gets a copy.
  va_copy(copy, args);
  int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  return text;
}

}  // namespace base
