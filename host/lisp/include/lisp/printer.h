// Text forms of values: prin1 (strings quoted and escaped, as the reader reads
// them back) and princ (strings as they are).
#pragma once

#include <string>

#include "lisp/value.h"

namespace lisp {

std::string ToPrin1(const Value& value);
std::string ToPrinc(const Value& value);
// A real as the prompt shows it: six significant digits, always with a point.
std::string FormatReal(double value);

}  // namespace lisp
