// The special forms: their arguments are evaluated as the form decides.
#include <cstdint>
#include <memory>

#include "lisp/evaluator.h"
#include "lisp/printer.h"

namespace lisp {

namespace {

// Unevaluated argument forms as a vector, once their count is checked; SIZE_MAX as maxCount means
// no upper limit.
std::vector<Value> Forms(const Value& argForms, size_t minCount, size_t maxCount) {
  std::vector<Value> forms = argForms.Items();
  if (forms.size() < minCount) throw LispError("too few arguments");
  if (forms.size() > maxCount) throw LispError("too many arguments");
  return forms;
}

// A name that may be bound. T and the nameless quiet symbol are refused, and so is nil, which is a
// kind of its own and no symbol. The reference lives as long as the value.
const std::string& SymbolName(const Value& value) {
  if (!value.IsSymbol() || value.IsQuiet() || value.IsSymbol("t")) ThrowBadArgumentType("symbolp", value);
  return value.AsSymbol().name;
}

Value Quote(Evaluator&, const Value& argForms) { return Forms(argForms, 1, 1)[0]; }

Value Setq(Evaluator& evaluator, const Value& argForms) {
  Value result;
  // Takes two cells per round and stores each value before the next pair is evaluated, so (setq a
  // 1 b a) gives b 1. With (setq a 1 b), a is already set when the error is thrown.
  for (const Value* cell = &argForms; cell->IsCons(); cell = &cell->Cdr().Cdr()) {
    const std::string& name = SymbolName(cell->Car());
    if (!cell->Cdr().IsCons()) throw LispError("too few arguments");
    result = evaluator.Eval(cell->Cdr().Car());
    evaluator.SetVariable(name, result);
  }
  return result;
}

// (params... / locals...) and the body into a function.
FunctionPtr MakeFunction(const std::string& name, const Value& parameterList, const Value& body) {
  if (!parameterList.IsList()) ThrowBadArgumentType("listp", parameterList);
  auto function = std::make_shared<Function>();
  function->name = name;
  // The first "/" switches from parameters to locals: (a b / c) gives parameters a and b and the
  // local c.
  bool inLocals = false;
  for (const Value& item : parameterList.Items()) {
    if (item.IsSymbol("/") && !inLocals) {
      inLocals = true;
      continue;
    }
    (inLocals ? function->locals : function->parameters).push_back(SymbolName(item));
  }
  function->body = body;
  return function;
}

Value Defun(Evaluator& evaluator, const Value& argForms) {
  std::vector<Value> forms = Forms(argForms, 2, SIZE_MAX);
  const std::string& name = SymbolName(forms[0]);
  // The body is the list after the name and the parameters, sharing the form's own cells; it may
  // be empty.
  evaluator.DefineFunction(MakeFunction(name, forms[1], argForms.Cdr().Cdr()));
  return forms[0];
}

Value Lambda(Evaluator&, const Value& argForms) {
  // Called only to check the count. No variable is captured, since scoping is dynamic.
  Forms(argForms, 1, SIZE_MAX);
  return Value::Func(MakeFunction("", argForms.Car(), argForms.Cdr()));
}

// (function f): the function itself, for mapcar and apply.
Value FunctionForm(Evaluator& evaluator, const Value& argForms) {
  Value target = Forms(argForms, 1, 1)[0];
  // A symbol stays a symbol, so its function is looked up when it is applied; a lambda list is
  // evaluated into a function value.
  return target.IsSymbol() ? target : evaluator.Eval(target);
}

Value If(Evaluator& evaluator, const Value& argForms) {
  std::vector<Value> forms = Forms(argForms, 2, 3);
  if (evaluator.Eval(forms[0]).IsTrue()) return evaluator.Eval(forms[1]);
  return forms.size() == 3 ? evaluator.Eval(forms[2]) : Value();
}

Value Cond(Evaluator& evaluator, const Value& argForms) {
  for (const Value& clause : argForms.Items()) {
    if (!clause.IsCons()) ThrowBadArgumentType("consp", clause);
    Value test = evaluator.Eval(clause.Car());
    if (test.IsNil()) continue;
    // A clause with only a test gives the test's value without evaluating it again: (cond (5))
    // gives 5.
    return clause.Cdr().IsNil() ? test : evaluator.EvalBody(clause.Cdr());
  }
  return Value();
}

Value While(Evaluator& evaluator, const Value& argForms) {
  Forms(argForms, 1, SIZE_MAX);
  // Stays nil when the first test is already nil.
  Value result;
  while (evaluator.Eval(argForms.Car()).IsTrue()) result = evaluator.EvalBody(argForms.Cdr());
  return result;
}

Value Repeat(Evaluator& evaluator, const Value& argForms) {
  Forms(argForms, 1, SIZE_MAX);
  // Evaluated once, before the loop. Zero or a negative count runs nothing and gives nil; a real
  // is an error.
  int32_t count = IntArg(evaluator.Eval(argForms.Car()));
  Value result;
  for (int32_t i = 0; i < count; ++i) result = evaluator.EvalBody(argForms.Cdr());
  return result;
}

// (foreach name list body...): name is bound to each item in turn and
// restored afterwards.
Value Foreach(Evaluator& evaluator, const Value& argForms) {
  std::vector<Value> forms = Forms(argForms, 2, SIZE_MAX);
  const std::string& name = SymbolName(forms[0]);
  Value list = evaluator.Eval(forms[1]);
  ListArg(list);
  Value body = argForms.Cdr().Cdr();
  // Read after the list form is evaluated, so a change that form makes to the variable is kept.
  Value saved = evaluator.GetVariable(name);
  Value result;
  try {
    // The local list keeps its cells alive, so the body may set the variable the list came from
    // without disturbing the walk.
    for (const Value* cell = &list; cell->IsCons(); cell = &cell->Cdr()) {
      evaluator.SetVariable(name, cell->Car());
      result = evaluator.EvalBody(body);
    }
  } catch (...) {
    evaluator.SetVariable(name, saved);
    throw;
  }
  evaluator.SetVariable(name, saved);
  return result;
}

Value Progn(Evaluator& evaluator, const Value& argForms) { return evaluator.EvalBody(argForms); }

// Stops at the first nil, leaving later forms unevaluated. The answer is T, not the last value:
// (and 1 2) gives T, and so does (and).
Value And(Evaluator& evaluator, const Value& argForms) {
  for (const Value& form : argForms.Items())
    if (evaluator.Eval(form).IsNil()) return Value();
  return Value::True();
}

// Stops at the first true form and gives T, not that form's value; (or) gives nil.
Value Or(Evaluator& evaluator, const Value& argForms) {
  for (const Value& form : argForms.Items())
    if (evaluator.Eval(form).IsTrue()) return Value::True();
  return Value();
}

}  // namespace

// The keys are lower case because symbol names are kept that way.
void AddControlForms(SpecialFormTable& forms) {
  forms["quote"] = Quote;
  forms["setq"] = Setq;
  forms["defun"] = Defun;
  forms["lambda"] = Lambda;
  forms["function"] = FunctionForm;
  forms["if"] = If;
  forms["cond"] = Cond;
  forms["while"] = While;
  forms["repeat"] = Repeat;
  forms["foreach"] = Foreach;
  forms["progn"] = Progn;
  forms["and"] = And;
  forms["or"] = Or;
}

}  // namespace lisp
