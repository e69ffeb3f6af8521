/*
 * Pairs the resbuf chain passed by a Lisp caller with the types a command expects, in one pass
 * over both. The result has one entry per expected type in the same order, so callers can index it
 * by position and look at `taken` to see what was given.
 */
#include "core/lisp_arguments.h"

namespace {

bool HasType(const resbuf* item, LispArgType type) {
  switch (type) {
    case LispArgType::String: return item->restype == RTSTR;
    case LispArgType::Short: return item->restype == RTSHORT;
    case LispArgType::Real: return item->restype == RTREAL;
    case LispArgType::EntityName: return item->restype == RTENAME;
    case LispArgType::SelectionSet: return item->restype == RTPICKS;
    case LispArgType::Point: return item->restype == RTPOINT || item->restype == RT3DPOINT;
  }
  return false;
}

void TakeValue(const resbuf* item, LispArgument& argument) {
  argument.taken = true;
  switch (argument.type) {
    case LispArgType::String: argument.text = item->resval.rstring; break;
    case LispArgType::Short: argument.integer = item->resval.rint; break;
    case LispArgType::Real: argument.real = item->resval.rreal; break;
    case LispArgType::EntityName:
    case LispArgType::SelectionSet:
      // An entity or selection set name is a pair of values, and both are needed to identify it.
      argument.name[0] = item->resval.rlname[0];
      argument.name[1] = item->resval.rlname[1];
      break;
    case LispArgType::Point:
      argument.point[0] = item->resval.rpoint[0];
      argument.point[1] = item->resval.rpoint[1];
      // A 2D point's third value is not set by the host.
      argument.point[2] = item->restype == RT3DPOINT ? item->resval.rpoint[2] : 0.0;
      break;
  }
}

}  // namespace

std::vector<LispArgument> MatchLispArguments(const resbuf* first, std::initializer_list<LispArgType> expected) {
  std::vector<LispArgument> arguments;
  const resbuf* cursor = first;
  for (LispArgType type : expected) {
    LispArgument argument;
    argument.type = type;
    // The cursor moves only on a match, so an argument left out does not shift the later ones.
    // With String and Real expected and only a real given, the String entry stays untaken and the
    // Real entry takes the item.
    if (cursor && HasType(cursor, type)) {
      TakeValue(cursor, argument);
      cursor = cursor->rbnext;
    }
    arguments.push_back(argument);
  }
  return arguments;
}
