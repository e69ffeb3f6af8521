// Checks shared by the shapefile exchange and the database utilities.
#pragma once

#include <string>

// Classifies `text`: 2 a decimal integer within 32 bits, 1 a real number
// (integers beyond 32 bits included, with their exact value), 0 neither, -1 an
// absent or empty text. `value` receives the number for 2, 1 and 0 and is left
// alone for -1. Hexadecimal, infinity and not-a-number texts are not numbers.
int ParseNumber(const char* text, double* value);
