#include "prompting/number_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

int ParseNumberText(const char* text, double* value) {
  char* end = nullptr;
  errno = 0;
  long integer = std::strtol(text, &end, 0);
  bool rangeError = errno == ERANGE || integer > INT_MAX || integer < INT_MIN;
  if (*end == '\0') {
    // Beyond 32 bits the value is the 32-bit limit, as on the platform the
    // values were first typed on.
    *value = integer > INT_MAX ? INT_MAX : integer < INT_MIN ? INT_MIN : static_cast<double>(integer);
    return rangeError ? 1 : 2;
  }
  errno = 0;
  double real = std::strtod(text, &end);
  *value = real;
  return *end == '\0' && errno != ERANGE ? 1 : 0;
}
