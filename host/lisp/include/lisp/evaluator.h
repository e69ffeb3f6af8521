// The AutoLISP evaluator. It works in the host's current document: variables
// set with setq live among the document's LISP variables (acedPutSym and
// acedGetSym), so modules see them and their changes are seen here; functions
// that modules define are called through the host; functions defined here with
// defun can be called by modules (acedInvoke) once the invoke hook is
// installed. Variables are dynamically scoped: a function's parameters and
// locals are bound for the length of the call and then restored.
//
// Between calls into the host the evaluator works on its own copy of the
// variables it touched; the copy is written to the document and dropped
// whenever control passes to code that may read or change them (a module
// function, a host command, the end of EvalText), so loops stay fast and
// modules still see every value.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lisp/error.h"
#include "lisp/value.h"

struct resbuf;

namespace lisp {

using Args = std::vector<Value>;

// Ctrl-C: the running evaluation stops with "Function cancelled" at its next
// step. Safe to call from a signal handler.
void RequestInterrupt();
// Whether an interrupt was requested since the last call; clears the request.
bool TakeInterrupt();

// (quit) and (exit): the host program ends its session.
class QuitRequest : public std::exception {
 public:
  const char* what() const noexcept override { return "quit"; }
};

class Evaluator {
 public:
  Evaluator();
  ~Evaluator();
  Evaluator(const Evaluator&) = delete;
  Evaluator& operator=(const Evaluator&) = delete;

  Value Eval(const Value& form);
  // Evaluates a form typed at the prompt or read from a script: the variables
  // are in step with the document before and after.
  Value EvalTop(const Value& form);
  // Reads every form of the text and evaluates them in order; the last value.
  Value EvalText(std::string_view text);
  // Evaluates a list of forms; the last value (nil for none).
  Value EvalBody(const Value& forms);
  // Calls a function value, or the function that a symbol names, with
  // evaluated arguments.
  Value Apply(const Value& function, const Args& args);
  Value Call(const std::string& name, const Args& args);
  // Evaluates every form of a LISP file; throws LispError when it cannot be
  // read. A name without an extension is also tried with ".lsp".
  Value Load(const std::string& path);

  Value GetVariable(const std::string& name);
  void SetVariable(const std::string& name, const Value& value);
  // Writes the changed variables to the document and forgets the copies, so
  // the next reads see what the host holds.
  void SyncVariables();

  void DefineFunction(FunctionPtr function);
  FunctionPtr FindFunction(const std::string& name) const;

  // Lets modules reach this evaluator's functions through acedInvoke. The
  // destructor removes the hook again.
  void InstallInvokeHook();
  // The answer to acedInvoke for `name`: RTNORM with *result, or RTERROR.
  int InvokeFromHost(const std::string& name, const resbuf* args, resbuf** result);

 private:
  Value EvalCall(const Value& form);
  Value CallUserFunction(const Function& function, const Args& args);
  Value CallModuleFunction(const std::string& name, const Args& args);
  Args EvalArgs(const Value& argForms);

  struct CachedVariable {
    Value value;
    bool changed;
  };

  std::unordered_map<std::string, FunctionPtr> functions_;
  std::unordered_map<std::string, CachedVariable> variables_;
  // Values without a form among the document's variables (symbols, functions,
  // files, lists nested too deeply); the document holds nil for them.
  std::unordered_map<std::string, Value> localOnlyValues_;
  int depth_ = 0;
  bool hookInstalled_ = false;
};

// Keeps the variables in step around a call that may run module code.
class HostCallScope {
 public:
  explicit HostCallScope(Evaluator& evaluator) : evaluator_(evaluator) { evaluator_.SyncVariables(); }
  ~HostCallScope() { evaluator_.SyncVariables(); }
  HostCallScope(const HostCallScope&) = delete;
  HostCallScope& operator=(const HostCallScope&) = delete;

 private:
  Evaluator& evaluator_;
};

// ---- built-in functions ------------------------------------------------------

// Takes evaluated arguments; the table checks their count.
using BuiltinFunction = Value (*)(Evaluator&, const Args&);
// Takes the unevaluated argument forms.
using SpecialForm = Value (*)(Evaluator&, const Value& argForms);

constexpr int ANY_COUNT = -1;

struct Builtin {
  BuiltinFunction function;
  int minArgs;
  int maxArgs;  // ANY_COUNT: no limit
};

using BuiltinTable = std::unordered_map<std::string, Builtin>;
using SpecialFormTable = std::unordered_map<std::string, SpecialForm>;

const BuiltinTable& Builtins();
const SpecialFormTable& SpecialForms();

// Each group of functions adds itself to the tables.
void AddControlForms(SpecialFormTable& forms);
void AddListFunctions(BuiltinTable& table);
void AddNumberFunctions(BuiltinTable& table);
void AddStringFunctions(BuiltinTable& table);
void AddOutputFunctions(BuiltinTable& table);
void AddHostFunctions(BuiltinTable& table);
void AddDrawingFunctions(BuiltinTable& table);
void AddFileFunctions(BuiltinTable& table);

// Argument checks shared by the built-in functions.
int32_t IntArg(const Value& value);
double NumberArg(const Value& value);
const std::string& StringArg(const Value& value);
const EntityName& EntityArg(const Value& value);
const SelectionSet& SelectionArg(const Value& value);
void ListArg(const Value& value);

}  // namespace lisp
