/*
 * Small helpers for C strings that mostly work in place on the caller's buffer.
 */
#include "core/strings.h"

#include <cctype>
#include <cstring>

void TrimBlanks(char* text) {
  if (!text || !*text) return;
  size_t leading = std::strspn(text, " ");
  // Source and target overlap, hence memmove; the extra one carries the terminator along.
  if (leading) std::memmove(text, text + leading, std::strlen(text + leading) + 1);
  size_t length = std::strlen(text);
  while (length > 0 && std::strchr(" \n\r", text[length - 1])) text[--length] = '\0';
}

void MakeUpperInPlace(char* text) {
  for (; text && *text; ++text) *text = base::AsciiUpper(*text);
}

// The unsigned parameter keeps bytes above 127 inside the range isalpha accepts.
int IsAlphaChar(unsigned char c) { return std::isalpha(c); }

BOOL IsPrintableLine(const char* line) {
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(line); *c; ++c) {
    if (*c < 32 || *c > 126) return FALSE;
  }
  return TRUE;
}
