#include "shapefile/name_number_checks.h"

#include <locale.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The C library's number rules without the process locale's decimal mark.
locale_t ClassicLocale() {
  static locale_t classic = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return classic;
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// strtod also takes hexadecimal, infinity and not-a-number; those are not
// numbers to the callers, which write them into numeric fields.
bool HasOnlyDecimalCharacters(const char* text) {
  for (const char* c = text; *c; ++c)
    if (!strchr("0123456789+-.eE", *c) && !IsBlank(*c)) return false;
  return true;
}

bool IsNameCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
         (c != '\0' && strchr("_#-$ ():", c) != nullptr);
}

}  // namespace

int ParseNumber(const char* text, double* value) {
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  errno = 0;
  long integer = strtol_l(text, &end, 10, ClassicLocale());
  if (*end == '\0' && errno == 0 && integer >= INT32_MIN && integer <= INT32_MAX) {
    if (value) *value = static_cast<double>(integer);
    return 2;
  }
  // A range error of the integer reading says nothing about the real number.
  errno = 0;
  double number = strtod_l(text, &end, ClassicLocale());
  bool whole = *end == '\0' && end != text;
  if (value) *value = number;
  return (whole && errno == 0 && HasOnlyDecimalCharacters(text)) ? 1 : 0;
}

int IsValidObjectName(std::string name) {
  if (name.empty()) return 0;
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  size_t first = 0, last = name.size();
  while (first < last && IsBlank(name[first])) ++first;
  while (last > first && IsBlank(name[last - 1])) --last;
  size_t length = last - first;
  if (length < 1 || length > 63) return 0;
  for (size_t i = first; i < last; ++i)
    if (!IsNameCharacter(name[i])) return 0;
  return 1;
}
