// ASCII letter case and comparison. Text is UTF-8: only a to z and A to Z
// change case, every other byte stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace base {

constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

// The same, in place.
void MakeUpperAscii(std::string& text);
void MakeLowerAscii(std::string& text);

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix);

// -1, 0 or 1, letters folded to lower case as the C library does, so "_"
// sorts before the letters.
int CompareIgnoringCase(std::string_view a, std::string_view b);

// -1, 0 or 1: runs of digits at the same place compare as numbers, everything
// else without regard to case. The order of point identifiers.
int CompareNatural(const char* a, const char* b);

}  // namespace base
