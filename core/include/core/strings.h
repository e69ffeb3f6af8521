// C-style text helpers shared by the coordinate files, the link commands and
// the shapefile code; CMallocString and the long texts of result-buffer lists
// are the host layer's (arx/resbuf_text.h).
#pragma once

#include "arx/ads.h"
#include "arx/resbuf_text.h"
#include "base/text.h"
#include "mfc/types.h"

// Leading blanks, then trailing blanks, line feeds and carriage returns go;
// tabs stay. A null text is left alone.
void TrimBlanks(char* text);

using base::CompareNatural;

// a to z become A to Z in place.
void MakeUpperInPlace(char* text);

int IsAlphaChar(unsigned char c);

// TRUE when every byte is a printable ASCII character (32 to 126): tabs,
// control characters and bytes above 126 make it FALSE; the empty line counts.
// Data-collector note files are read through it.
BOOL IsPrintableLine(const char* line);
