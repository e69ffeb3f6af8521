// The standard attribute rows: an abbreviation, its full name and the
// special code that is its only list value and default.
#pragma once

#include <array>
#include <optional>

#include "mfc/cstring.h"

struct StandardAttribute {
  const char* abbreviation;
  const char* fullName;
  const char* code;
};
extern const std::array<StandardAttribute, 13> STANDARD_ATTRIBUTES;
// INSTRUMENT, the last of them, is no standard field of a table.
constexpr size_t STANDARD_TABLE_FIELD_COUNT = 12;
// The full name that completing a row on leaving its list cell writes for
// ROD_HEIGHT; every other way writes "Rod_height".
constexpr const char* ROD_HEIGHT_ON_LEAVING = "Rod_Height";

// Indexes into STANDARD_ATTRIBUTES; compared exactly.
std::optional<size_t> StandardByAbbreviation(const CString& abbreviation);
std::optional<size_t> StandardByCode(const CString& code);
