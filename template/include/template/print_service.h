// The template editor's print service: a sheet of pages of three-column rows
// goes to the printer named by the print-target setting through the system's
// print spooler (lp, the default printer when no name is set), or, when the
// setting names a ".pdf" file, into that file through the PDF writer program
// of the executable folder.
#pragma once

#include <array>
#include <vector>

#include "mfc/cstring.h"
#include "mfc/types.h"
#include "mfc/wintypes.h"

struct PrintCell {
  CString text;
  COLORREF background = RGB(255, 255, 255);
  COLORREF foreground = RGB(0, 0, 0);
};

struct PrintSheet {
  CString jobName;
  std::array<double, 3> widths{};  // in the grid's width units (characters)
  std::vector<std::vector<std::array<PrintCell, 3>>> pages;
};

// The sheet as plain text: the columns padded to their widths, a form feed
// between pages.
std::string PrintSheetText(const PrintSheet& sheet);

// The sheet as the PDF writer reads it: the job name, the widths, then per
// row each cell's background, text colour and text, tab-separated; a form
// feed line between pages.
std::string PrintSheetFile(const PrintSheet& sheet);

// Prints the sheet; false with `error` saying why when it did not reach the spooler.
bool PrintSheetOut(const PrintSheet& sheet, CString& error);
