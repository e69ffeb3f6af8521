// How a typed value of an Int or Real field is read.
#pragma once

// 2 when the whole text is an integer within the 32-bit range (decimal, or
// hexadecimal after "0x", or octal after a leading "0", as strtol reads
// them), 1 when it is a longer integer or another number that strtod reads
// in range, 0 otherwise; *value receives the number read. An empty text
// gives 2 and 0.
int ParseNumberText(const char* text, double* value);
