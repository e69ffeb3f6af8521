// Matching LISP call arguments to the arguments an operation expects, by
// position and type: an item of another type than the one expected is not
// consumed but offered to the next expected argument, and a text item that is
// empty is consumed but leaves its argument absent.
#pragma once

#include <initializer_list>
#include <vector>

#include "arx/ads.h"
#include "mfc/cstring.h"

enum class LispArgType { String, Short, Real, EntityName, SelectionSet, Point };

struct LispArgument {
  LispArgType type = LispArgType::String;
  bool taken = false;  // an item of the type was consumed for it
  CString text;
  short integer = 0;
  double real = 0.0;
  ads_name name = {0, 0};
  ads_point point = {0.0, 0.0, 0.0};

  // Taken, and for a text not empty.
  bool given() const { return taken && (type != LispArgType::String || !text.IsEmpty()); }
};

// One result per expected argument, in order, starting at `first`.
std::vector<LispArgument> MatchLispArguments(const resbuf* first, std::initializer_list<LispArgType> expected);
