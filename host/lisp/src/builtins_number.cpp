// Arithmetic and comparison. Integers are 32 bits and wrap as AutoLISP's do;
// one real among the arguments makes the result real.
#include <cmath>
#include <cstdint>
#include <limits>

#include "lisp/evaluator.h"
#include "lisp/printer.h"

namespace lisp {

namespace {

int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Checks that every argument is a number; true when one is a real.
bool AnyReal(const Args& args) {
  bool real = false;
  for (const Value& arg : args) {
    NumberArg(arg);
    real = real || arg.IsReal();
  }
  return real;
}

enum class Operation { Add, Subtract, Multiply, Divide };

int64_t ApplyInt(Operation op, int64_t a, int64_t b) {
  switch (op) {
    case Operation::Add: return a + b;
    case Operation::Subtract: return a - b;
    case Operation::Multiply: return a * b;
    case Operation::Divide:
      if (b == 0) throw LispError("divide by zero");
      return a / b;
  }
  return 0;
}

double ApplyReal(Operation op, double a, double b) {
  switch (op) {
    case Operation::Add: return a + b;
    case Operation::Subtract: return a - b;
    case Operation::Multiply: return a * b;
    case Operation::Divide:
      if (b == 0.0) throw LispError("divide by zero");
      return a / b;
  }
  return 0.0;
}

// (op) gives 0, (op x) gives x, except (- x) which negates; further
// arguments are folded in from the left.
Value Fold(Operation op, const Args& args) {
  if (args.empty()) return Value::Int(0);
  if (AnyReal(args)) {
    double result = args[0].AsNumber();
    if (args.size() == 1 && op == Operation::Subtract) return Value::Real(-result);
    for (size_t i = 1; i < args.size(); ++i) result = ApplyReal(op, result, args[i].AsNumber());
    return Value::Real(result);
  }
  int32_t result = args[0].AsInt();
  if (args.size() == 1 && op == Operation::Subtract) return Value::Int(Wrap(-int64_t{result}));
  for (size_t i = 1; i < args.size(); ++i) result = Wrap(ApplyInt(op, result, args[i].AsInt()));
  return Value::Int(result);
}

Value Add(Evaluator&, const Args& args) { return Fold(Operation::Add, args); }
Value Subtract(Evaluator&, const Args& args) { return Fold(Operation::Subtract, args); }
Value Multiply(Evaluator&, const Args& args) { return Fold(Operation::Multiply, args); }
Value Divide(Evaluator&, const Args& args) { return Fold(Operation::Divide, args); }

Value Remainder(Evaluator&, const Args& args) {
  if (AnyReal(args)) {
    double result = args[0].AsNumber();
    for (size_t i = 1; i < args.size(); ++i) {
      if (args[i].AsNumber() == 0.0) throw LispError("divide by zero");
      result = std::fmod(result, args[i].AsNumber());
    }
    return Value::Real(result);
  }
  int64_t result = args[0].AsInt();
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i].AsInt() == 0) throw LispError("divide by zero");
    result = Wrap(result % args[i].AsInt());
  }
  return Value::Int(static_cast<int32_t>(result));
}

Value Increment(Evaluator&, const Args& args) {
  NumberArg(args[0]);
  if (args[0].IsReal()) return Value::Real(args[0].AsReal() + 1.0);
  return Value::Int(Wrap(int64_t{args[0].AsInt()} + 1));
}

Value Decrement(Evaluator&, const Args& args) {
  NumberArg(args[0]);
  if (args[0].IsReal()) return Value::Real(args[0].AsReal() - 1.0);
  return Value::Int(Wrap(int64_t{args[0].AsInt()} - 1));
}

Value Abs(Evaluator&, const Args& args) {
  NumberArg(args[0]);
  if (args[0].IsReal()) return Value::Real(std::fabs(args[0].AsReal()));
  return Value::Int(Wrap(std::llabs(args[0].AsInt())));
}

Value Extreme(const Args& args, bool wantMax) {
  bool real = AnyReal(args);
  double best = args[0].AsNumber();
  for (const Value& arg : args) best = wantMax ? std::max(best, arg.AsNumber()) : std::min(best, arg.AsNumber());
  return real ? Value::Real(best) : Value::Int(static_cast<int32_t>(best));
}

Value Max(Evaluator&, const Args& args) { return Extreme(args, true); }
Value Min(Evaluator&, const Args& args) { return Extreme(args, false); }

Value Fix(Evaluator&, const Args& args) {
  double value = std::trunc(NumberArg(args[0]));
  if (!(value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max()))
    ThrowBadArgumentValue("fixnum range", args[0]);
  return Value::Int(static_cast<int32_t>(value));
}

Value Float(Evaluator&, const Args& args) { return Value::Real(NumberArg(args[0])); }

// A real function of one argument that refuses arguments outside its domain.
template <double (*F)(double), bool (*InDomain)(double)>
Value RealFunction(Evaluator&, const Args& args) {
  double x = NumberArg(args[0]);
  if (!InDomain(x)) throw LispError("function undefined for argument: " + ToPrin1(args[0]));
  return Value::Real(F(x));
}

bool Everywhere(double) { return true; }
bool NotNegative(double x) { return x >= 0.0; }
bool Positive(double x) { return x > 0.0; }

double Sqrt(double x) { return std::sqrt(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Log(double x) { return std::log(x); }

Value Atan(Evaluator&, const Args& args) {
  double y = NumberArg(args[0]);
  if (args.size() == 1) return Value::Real(std::atan(y));
  return Value::Real(std::atan2(y, NumberArg(args[1])));
}

Value Expt(Evaluator&, const Args& args) {
  double base = NumberArg(args[0]);
  double power = NumberArg(args[1]);
  if (args[0].IsInt() && args[1].IsInt() && power >= 0) {
    // By squaring, wrapping as the other integer operations do.
    int64_t result = 1;
    int64_t factor = args[0].AsInt();
    for (int32_t exponent = args[1].AsInt(); exponent > 0; exponent >>= 1) {
      if (exponent & 1) result = Wrap(result * factor);
      factor = Wrap(factor * factor);
    }
    return Value::Int(static_cast<int32_t>(result));
  }
  return Value::Real(std::pow(base, power));
}

// Numbers compare with numbers and strings with strings.
int Compare(const Value& a, const Value& b) {
  if (a.IsString() || b.IsString()) {
    int order = StringArg(a).compare(StringArg(b));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
  }
  double x = NumberArg(a);
  double y = NumberArg(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// True when every neighbouring pair of arguments satisfies `holds`.
template <bool (*Holds)(int)>
Value ComparePairs(Evaluator&, const Args& args) {
  for (size_t i = 0; i + 1 < args.size(); ++i)
    if (!Holds(Compare(args[i], args[i + 1]))) return Value();
  if (args.size() == 1) Compare(args[0], args[0]);
  return Value::True();
}

bool IsEqual(int c) { return c == 0; }
bool IsUnequal(int c) { return c != 0; }
bool IsLess(int c) { return c < 0; }
bool IsGreater(int c) { return c > 0; }
bool IsLessOrEqual(int c) { return c <= 0; }
bool IsGreaterOrEqual(int c) { return c >= 0; }

Value Numberp(Evaluator&, const Args& args) { return Value::Bool(args[0].IsNumber()); }
Value Minusp(Evaluator&, const Args& args) { return Value::Bool(NumberArg(args[0]) < 0); }
Value Zerop(Evaluator&, const Args& args) { return Value::Bool(NumberArg(args[0]) == 0); }

}  // namespace

void AddNumberFunctions(BuiltinTable& table) {
  table["+"] = {Add, 0, ANY_COUNT};
  table["-"] = {Subtract, 0, ANY_COUNT};
  table["*"] = {Multiply, 0, ANY_COUNT};
  table["/"] = {Divide, 0, ANY_COUNT};
  table["rem"] = {Remainder, 1, ANY_COUNT};
  table["1+"] = {Increment, 1, 1};
  table["1-"] = {Decrement, 1, 1};
  table["abs"] = {Abs, 1, 1};
  table["max"] = {Max, 1, ANY_COUNT};
  table["min"] = {Min, 1, ANY_COUNT};
  table["fix"] = {Fix, 1, 1};
  table["float"] = {Float, 1, 1};
  table["sqrt"] = {RealFunction<Sqrt, NotNegative>, 1, 1};
  table["sin"] = {RealFunction<Sin, Everywhere>, 1, 1};
  table["cos"] = {RealFunction<Cos, Everywhere>, 1, 1};
  table["exp"] = {RealFunction<Exp, Everywhere>, 1, 1};
  table["log"] = {RealFunction<Log, Positive>, 1, 1};
  table["atan"] = {Atan, 1, 2};
  table["expt"] = {Expt, 2, 2};
  table["="] = {ComparePairs<IsEqual>, 1, ANY_COUNT};
  table["/="] = {ComparePairs<IsUnequal>, 1, ANY_COUNT};
  table["<"] = {ComparePairs<IsLess>, 1, ANY_COUNT};
  table[">"] = {ComparePairs<IsGreater>, 1, ANY_COUNT};
  table["<="] = {ComparePairs<IsLessOrEqual>, 1, ANY_COUNT};
  table[">="] = {ComparePairs<IsGreaterOrEqual>, 1, ANY_COUNT};
  table["numberp"] = {Numberp, 1, 1};
  table["minusp"] = {Minusp, 1, 1};
  table["zerop"] = {Zerop, 1, 1};
}

}  // namespace lisp
