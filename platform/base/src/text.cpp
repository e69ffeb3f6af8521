#include "base/text.h"

#include <algorithm>

namespace base {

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

int CompareIgnoringCase(std::string_view a, std::string_view b) {
  size_t shorter = std::min(a.size(), b.size());
  for (size_t i = 0; i < shorter; ++i) {
    unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
    unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return (a.size() > b.size()) - (a.size() < b.size());
}

}  // namespace base
