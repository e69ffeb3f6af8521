// The records of a linked table as the title-block update reads them: every
// value as text, fields named in upper case.
#pragma once

#include <optional>
#include <vector>

#include "mfc/cstring.h"
#include "titleblock/update_state.h"

struct LinkRecords {
  std::vector<CString> fields;      // in table order
  std::vector<RecordText> records;  // each with every field, empty values kept
};

// Access tables give their integer ("%d", "%ld"), real ("%f") and text
// fields; other kinds of field are left out. dBASE and Excel tables give
// every column but long binary ones, numbers without trailing zeros after
// the decimal point. Nothing when the file's kind is unknown, Access is not
// available, no table of that name (compared without regard to case) is
// there, or its query fails; database errors are shown.
std::optional<LinkRecords> ReadLinkRecords(const CString& path, const CString& table, bool daoAvailable);

// A number's text without the zeros that end its decimals, nor a "." left
// at its end: "12.50" gives "12.5", "3.000" gives "3"; a text without "."
// stays as it is.
CString WithoutTrailingZeros(CString number);
