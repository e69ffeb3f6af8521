/*
 * Gathers every group of built-in functions into one table and the control forms into another,
 * each built on first use and constant afterwards. The argument checks beside them test a value's
 * kind before reading it, so a wrong argument ends in a LispError naming the failed predicate.
 */
#include "lisp/evaluator.h"

namespace lisp {

const BuiltinTable& Builtins() {
  static const BuiltinTable table = [] {
    BuiltinTable builtins;
    AddListFunctions(builtins);
    AddNumberFunctions(builtins);
    AddStringFunctions(builtins);
    AddOutputFunctions(builtins);
    AddHostFunctions(builtins);
    AddDrawingFunctions(builtins);
    AddFileFunctions(builtins);
    return builtins;
  }();
  return table;
}

const SpecialFormTable& SpecialForms() {
  static const SpecialFormTable forms = [] {
    SpecialFormTable table;
    AddControlForms(table);
    return table;
  }();
  return forms;
}

// Strict: the real 2.0 is refused, not converted.
int32_t IntArg(const Value& value) {
  if (!value.IsInt()) ThrowBadArgumentType("fixnump", value);
  return value.AsInt();
}

double NumberArg(const Value& value) {
  if (!value.IsNumber()) ThrowBadArgumentType("numberp", value);
  return value.AsNumber();
}

// The reference points into the value, so the value must outlive its use.
const std::string& StringArg(const Value& value) {
  if (!value.IsString()) ThrowBadArgumentType("stringp", value);
  return value.AsString();
}

const EntityName& EntityArg(const Value& value) {
  if (!value.IsEntity()) ThrowBadArgumentType("lentityp", value);
  return value.AsEntity();
}

const SelectionSet& SelectionArg(const Value& value) {
  if (!value.IsSelection()) ThrowBadArgumentType("lselsetp", value);
  return value.AsSelection();
}

// nil passes as the empty list, and so does a dotted pair.
void ListArg(const Value& value) {
  if (!value.IsList()) ThrowBadArgumentType("listp", value);
}

}  // namespace lisp
