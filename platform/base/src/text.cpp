/*
 * Folds and compares text by ASCII case alone. The copying case functions call the in-place ones,
 * and the equality, prefix and suffix tests come down to CompareIgnoringCase, which CompareNatural
 * also falls back on when its numbers decide nothing. CompareNatural needs non-null,
 * zero-terminated strings.
 */
#include "base/text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace base {

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string UpperAscii(std::string_view text) {
  std::string copy(text);
  MakeUpperAscii(copy);
  return copy;
}

std::string LowerAscii(std::string_view text) {
  std::string copy(text);
  MakeLowerAscii(copy);
  return copy;
}

void MakeUpperAscii(std::string& text) {
  for (char& c : text) c = AsciiUpper(c);
}

void MakeLowerAscii(std::string& text) {
  for (char& c : text) c = AsciiLower(c);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareIgnoringCase(a, b) == 0;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
  // The length test must come first: for a suffix longer than the text the subtraction would wrap
  // and substr would throw.
  return text.size() >= suffix.size() && EqualsIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  size_t shorter = std::min(a.size(), b.size());
  for (size_t i = 0; i < shorter; ++i) {
    // Unsigned, so that bytes from 0x80 up sort after ASCII even where char is signed.
    unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
    unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

int CompareNatural(const char* a, const char* b) {
  if (!*a && !*b) return 0;
  size_t shorter = std::min(std::strlen(a), std::strlen(b));
  for (size_t i = 0; i < shorter; ++i) {
    // "a10" against "a9" reads 10 and 9 at index 1 and gives 1, where comparing characters would
    // give -1.
    if (IsAsciiDigit(a[i]) && IsAsciiDigit(b[i])) {
      // strtol rather than atol: a run of digits too long for a long is clamped, not undefined.
      long numberA = std::strtol(a + i, nullptr, 10);
      long numberB = std::strtol(b + i, nullptr, 10);
      if (numberA != numberB) return numberA < numberB ? -1 : 1;
      // Equal numbers do not end the comparison: "a01" and "a1" both read 1 here, and the last
      // line then puts "a01" first.
      continue;
    }
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return CompareIgnoringCase(a + i, b + i);
  }
  return CompareIgnoringCase(a, b);
}

}  // namespace base
