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
