/*
 * Evaluates Lisp forms: atoms stand for themselves or name a variable, and lists are calls to
 * special forms, user functions, builtins or module functions. Variables live in a cache while
 * Lisp code runs; SyncVariables writes the changed ones to the host and empties the cache, so that
 * later reads ask the host again. Scoping is dynamic: a call overwrites the variables it binds and
 * puts the old values back when it ends. Failures travel as exceptions, which InvokeFromHost turns
 * into a return code because its caller is a module.
 */
#include "lisp/evaluator.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "arx/ads.h"
#include "arx/host.h"
#include "lisp/printer.h"
#include "lisp/reader.h"
#include "lisp/resbuf_convert.h"

namespace lisp {

namespace {

// One flag for the whole process, whichever evaluator is running.
std::atomic<bool> g_interruptRequested{false};
// A lock inside the atomic could deadlock if the signal arrived while the interrupted thread held
// it.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// Deeper evaluation stops with an error rather than exhaust the stack.
constexpr int MAX_EVAL_DEPTH = 3000;
// What a check keeps free of the thread's stack for the work up to the next
// one: a quarter of the stack, at most this.
constexpr std::size_t STACK_RESERVE = 512 * 1024;

// The address below which the stack of this thread counts as nearly full; 0
// when the thread cannot tell its stack.
std::uintptr_t StackFloor() {
  // Worked out once per thread. With a stack of 8 MiB the reserve is 512 KiB, with one of 1 MiB it
  // is 256 KiB.
  thread_local const std::uintptr_t floor = [] {
    pthread_attr_t attributes;
    // No frame address lies below 0, so in this case the stack test does not trigger and the depth
    // limit alone applies.
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return std::uintptr_t{0};
    void* low = nullptr;
    std::size_t size = 0;
    int status = pthread_attr_getstack(&attributes, &low, &size);
    pthread_attr_destroy(&attributes);
    if (status != 0) return std::uintptr_t{0};
    // The stack grows downwards, so `low` is the end it runs towards.
    return reinterpret_cast<std::uintptr_t>(low) + std::min(STACK_RESERVE, size / 4);
  }();
  return floor;
}

// The depth alone does not bound the stack: how much one level takes depends
// on the build (sanitizers, optimisation) and the stack on the thread.
bool StackNearlyFull() { return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < StackFloor(); }

// Counts one level of Eval for as long as it lives.
class DepthGuard {
 public:
  explicit DepthGuard(int& depth) : depth_(depth) {
    if (++depth_ > MAX_EVAL_DEPTH || StackNearlyFull()) {
      // The destructor does not run for an object whose constructor throws, so the level has to be
      // taken back here.
      --depth_;
      throw LispError("internal stack limit reached");
    }
  }
  ~DepthGuard() { --depth_; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& depth_;
};

// Binds a function's parameters and locals for the length of a call and
// restores the values they had before, also when the call fails.
class DynamicBindings {
 public:
  explicit DynamicBindings(Evaluator& evaluator) : evaluator_(evaluator) {}
  ~DynamicBindings() {
    // Newest first, because a name can be bound twice. With x = 1 outside, an argument 5 and a
    // local x, the saved values are 1 and then 5; undoing them in reverse ends with 1.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) evaluator_.SetVariable(it->first, it->second);
  }
  DynamicBindings(const DynamicBindings&) = delete;
  DynamicBindings& operator=(const DynamicBindings&) = delete;

  void Bind(const std::string& name, const Value& value) {
    // The old value has to be read before it is overwritten. A variable without a value is saved
    // as nil.
    saved_.emplace_back(name, evaluator_.GetVariable(name));
    evaluator_.SetVariable(name, value);
  }

 private:
  Evaluator& evaluator_;
  std::vector<std::pair<std::string, Value>> saved_;
};

// GetVariable looks here last, so a program's own non-nil value for pi hides the constant.
const std::unordered_map<std::string, Value>& Constants() {
  static const std::unordered_map<std::string, Value> constants = {
      {"pi", Value::Real(M_PI)},
  };
  return constants;
}

}  // namespace

// Stores the flag and nothing else; the evaluation stops when it next enters Eval.
void RequestInterrupt() { g_interruptRequested.store(true); }

// Reads and clears in one step, so one request cancels one evaluation.
bool TakeInterrupt() { return g_interruptRequested.exchange(false); }

Evaluator::Evaluator() = default;

// The hook holds a pointer to this object and must not outlive it.
Evaluator::~Evaluator() {
  if (hookInstalled_) arx::SetLispEvaluatorHook(nullptr);
}

Value Evaluator::Eval(const Value& form) {
  DepthGuard guard(depth_);
  // The plain load keeps the usual case cheap, as this runs for every form; the exchange follows
  // only when the flag is set.
  if (g_interruptRequested.load(std::memory_order_relaxed) && TakeInterrupt()) throw LispError("Function cancelled");
  switch (form.kind()) {
    case Kind::Symbol:
      if (form.IsSymbol("t") || form.IsQuiet()) return form;
      return GetVariable(form.AsSymbol().name);
    case Kind::Cons: return EvalCall(form);
    default: return form;  // numbers, strings and the other atoms stand for themselves
  }
}

Value Evaluator::EvalTop(const Value& form) {
  HostCallScope scope(*this);
  return Eval(form);
}

// An empty body gives nil, otherwise the last form's value is the result.
Value Evaluator::EvalBody(const Value& forms) {
  Value result;
  for (const Value* cell = &forms; cell->IsCons(); cell = &cell->Cdr()) result = Eval(cell->Car());
  return result;
}

// Forms are read and evaluated in turn, so those before a syntax error have already taken effect
// when it is thrown.
Value Evaluator::EvalText(std::string_view text) {
  HostCallScope scope(*this);
  Reader reader(text);
  Value result;
  while (std::optional<Form> form = reader.Next()) result = Eval(form->value);
  return result;
}

Args Evaluator::EvalArgs(const Value& argForms) {
  Args args;
  for (const Value* cell = &argForms; cell->IsCons(); cell = &cell->Cdr()) args.push_back(Eval(cell->Car()));
  return args;
}

Value Evaluator::EvalCall(const Value& form) {
  const Value& head = form.Car();
  // EvalArgs stops quietly at a dotted tail, so a call such as (f 1 . 2) has to be refused here.
  if (!form.IsProperList()) throw LispError("bad list: " + ToPrin1(form));
  if (head.IsSymbol()) {
    const std::string& name = head.AsSymbol().name;
    const SpecialFormTable& forms = SpecialForms();
    // Special forms get their arguments unevaluated. They are looked up first, so a user function
    // of the same name does not replace them in a call.
    if (auto special = forms.find(name); special != forms.end()) return special->second(*this, form.Cdr());
    return Call(name, EvalArgs(form.Cdr()));
  }
  // The head is itself an expression, as in ((lambda (x) x) 5).
  Value function = Eval(head);
  if (!function.IsFunction()) throw LispError("bad function: " + ToPrin1(head));
  return Apply(function, EvalArgs(form.Cdr()));
}

// The order decides which definition wins: a user function hides a builtin, a builtin hides a
// module function, and a variable that holds a function comes last.
Value Evaluator::Call(const std::string& name, const Args& args) {
  if (FunctionPtr function = FindFunction(name)) return CallUserFunction(*function, args);
  const BuiltinTable& builtins = Builtins();
  if (auto builtin = builtins.find(name); builtin != builtins.end()) {
    const Builtin& entry = builtin->second;
    int count = static_cast<int>(args.size());
    if (count < entry.minArgs) throw LispError("too few arguments");
    if (entry.maxArgs != ANY_COUNT && count > entry.maxArgs) throw LispError("too many arguments");
    return entry.function(*this, args);
  }
  if (arx::IsModuleFunction(name)) return CallModuleFunction(name, args);
  Value variable = GetVariable(name);
  if (variable.IsFunction()) return CallUserFunction(*variable.AsFunction(), args);
  throw LispError("no function definition: " + ToPrin1(Value::Sym(name)));
}

Value Evaluator::Apply(const Value& function, const Args& args) {
  if (function.IsFunction()) return CallUserFunction(*function.AsFunction(), args);
  if (function.IsSymbol() && !function.IsQuiet()) return Call(function.AsSymbol().name, args);
  // A quoted (lambda ...) list, as mapcar and apply are often given.
  if (function.IsCons() && function.Car().IsSymbol("lambda")) return Apply(Eval(function), args);
  throw LispError("bad function: " + ToPrin1(function));
}

// The arguments are already evaluated, so binding one parameter cannot affect the value of
// another. Locals are bound after the parameters and start as nil.
Value Evaluator::CallUserFunction(const Function& function, const Args& args) {
  if (args.size() < function.parameters.size()) throw LispError("too few arguments");
  if (args.size() > function.parameters.size()) throw LispError("too many arguments");
  DynamicBindings bindings(*this);
  for (size_t i = 0; i < args.size(); ++i) bindings.Bind(function.parameters[i], args[i]);
  for (const std::string& local : function.locals) bindings.Bind(local, Value());
  return EvalBody(function.body);
}

Value Evaluator::CallModuleFunction(const std::string& name, const Args& args) {
  // With AnyNumbers a list such as (1 2 3) reaches the module as a 3D point.
  OwnedChain argChain(ToResbufChain(args, PointForm::AnyNumbers));
  OwnedChain result;
  HostCallScope scope(*this);
  if (arx::CallModuleFunction(name, argChain.get(), result.receive()) != RTNORM)
    throw LispError("function failed: " + ToPrin1(Value::Sym(name)));
  return ResultFromResbuf(result.get());
}

Value Evaluator::Load(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // The extension is tried only when the last part of the path has no dot: "lib.d/tool" leads to
  // "lib.d/tool.lsp", but "tool.txt" is not tried again. Without a slash, npos + 1 wraps to 0 and
  // the whole path is searched.
  if (!file && path.find('.', path.find_last_of('/') + 1) == std::string::npos)
    file.open(path + ".lsp", std::ios::binary);
  if (!file) throw LoadFailed("LOAD failed: " + ToPrin1(Value::String(path)));
  std::ostringstream text;
  text << file.rdbuf();
  std::string source = text.str();
  // Errors name the file and the line, so that they can be found from the prompt.
  auto located = [&path](const LispError& error, int line) {
    return LispError(std::string(error.what()) + " (in " + path + ", line " + std::to_string(line) + ")");
  };
  HostCallScope scope(*this);
  Reader reader(source);
  Value result;
  for (;;) {
    std::optional<Form> form;
    try {
      form = reader.Next();
    } catch (const LispError& error) {
      // A reading error is placed where the reader stopped, an evaluation error at the line where
      // its form begins.
      throw located(error, reader.line());
    }
    if (!form) return result;
    try {
      result = Eval(form->value);
    } catch (const LispError& error) {
      throw located(error, form->line);
    }
  }
}

Value Evaluator::GetVariable(const std::string& name) {
  if (auto cached = variables_.find(name); cached != variables_.end()) return cached->second.value;
  Value value;
  OwnedChain stored;
  if (acedGetSym(name.c_str(), stored.receive()) == RTNORM) value = ResultFromResbuf(stored.get());
  // The host holds nil for a value it cannot store, so nil leads on to the values kept here and
  // then to the constants. A non-nil value from the host wins over both.
  if (value.IsNil()) {
    if (auto local = localOnlyValues_.find(name); local != localOnlyValues_.end()) value = local->second;
    else if (auto constant = Constants().find(name); constant != Constants().end()) value = constant->second;
  }
  // Marked as unchanged, so that a mere read is not written back. Names without a value are cached
  // too, as nil.
  variables_[name] = {value, false};
  return value;
}

void Evaluator::SetVariable(const std::string& name, const Value& value) { variables_[name] = {value, true}; }

void Evaluator::SyncVariables() {
  for (const auto& [name, variable] : variables_) {
    if (!variable.changed) continue;
    // A function, for instance, has no host form: the host gets nil and the value itself goes to
    // localOnlyValues_, where GetVariable finds it.
    bool storable = HasResbufForm(variable.value);
    // RealsOnly keeps (1 2 3) a list of integers; as a point it would come back as (1.0 2.0 3.0).
    OwnedChain stored(ToResbuf(storable ? variable.value : Value(), PointForm::RealsOnly));
    // Without a document there is nowhere to keep the value; it is dropped.
    acedPutSym(name.c_str(), stored.get());
    if (storable) localOnlyValues_.erase(name);
    else localOnlyValues_[name] = variable.value;
  }
  // Dropping unchanged entries as well makes the next read see what a module has set in the
  // meantime.
  variables_.clear();
}

void Evaluator::DefineFunction(FunctionPtr function) {
  // The name is copied first because the pointer is moved away in the next statement.
  std::string name = function->name;
  functions_[name] = std::move(function);
}

// Returned by value, so Call keeps its own pointer while the body runs, even if the body defines
// the same name again.
FunctionPtr Evaluator::FindFunction(const std::string& name) const {
  auto found = functions_.find(name);
  return found == functions_.end() ? nullptr : found->second;
}

void Evaluator::InstallInvokeHook() {
  arx::SetLispEvaluatorHook([this](const std::string& name, const resbuf* args, resbuf** result) {
    return InvokeFromHost(name, args, result);
  });
  // Tells the destructor that there is a hook to remove.
  hookInstalled_ = true;
}

// Lets the host call functions defined in Lisp; builtins cannot be reached this way. On failure
// `*result` stays null, on success the caller receives the chain.
int Evaluator::InvokeFromHost(const std::string& name, const resbuf* args, resbuf** result) {
  *result = nullptr;
  Value symbol = Value::Sym(name);
  if (!symbol.IsSymbol()) return RTERROR;
  FunctionPtr function = FindFunction(symbol.AsSymbol().name);
  if (!function) return RTERROR;
  HostCallScope scope(*this);
  try {
    // Converting the arguments and the result can throw as well, so both are done inside the try
    // block.
    Value value = CallUserFunction(*function, FromResbufChain(args));
    *result = ToResbuf(value, PointForm::AnyNumbers);
    return RTNORM;
  } catch (const std::exception& error) {
    // Nothing may unwind through the module that called.
    acutPrintf("; error: %s\n", error.what());
    return RTERROR;
  }
}

}  // namespace lisp
