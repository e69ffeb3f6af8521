// Output on the host's command line.
#include "arx/ads.h"
#include "lisp/evaluator.h"
#include "lisp/printer.h"

namespace lisp {

namespace {

void Write(const std::string& text) { acutPrintf("%s", text.c_str()); }

// (princ [value]): the value as it is; without an argument it returns the
// value that the prompt does not show, so a function can end quietly.
Value Princ(Evaluator&, const Args& args) {
  if (args.empty()) return Value::Quiet();
  Write(ToPrinc(args[0]));
  return args[0];
}

Value Prin1(Evaluator&, const Args& args) {
  if (args.empty()) return Value::Quiet();
  Write(ToPrin1(args[0]));
  return args[0];
}

Value Print(Evaluator&, const Args& args) {
  if (args.empty()) return Value::Quiet();
  Write("\n" + ToPrin1(args[0]) + " ");
  return args[0];
}

Value Terpri(Evaluator&, const Args&) {
  Write("\n");
  return Value();
}

Value Prompt(Evaluator&, const Args& args) {
  acedPrompt(StringArg(args[0]).c_str());
  return Value();
}

Value Alert(Evaluator&, const Args& args) {
  acedAlert(StringArg(args[0]).c_str());
  return Value();
}

}  // namespace

void AddOutputFunctions(BuiltinTable& table) {
  table["princ"] = {Princ, 0, 1};
  table["prin1"] = {Prin1, 0, 1};
  table["print"] = {Print, 0, 1};
  table["terpri"] = {Terpri, 0, 0};
  table["prompt"] = {Prompt, 1, 1};
  table["alert"] = {Alert, 1, 1};
}

}  // namespace lisp
