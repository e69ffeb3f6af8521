// Lists, symbols and the predicates on values.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "lisp/evaluator.h"
#include "lisp/printer.h"
#include "lisp/reader.h"

namespace lisp {

namespace {

std::vector<Value> ProperItems(const Value& list) {
  ListArg(list);
  if (!list.IsProperList()) throw LispError("bad list: " + ToPrin1(list));
  return list.Items();
}

// car and cdr compositions: bit i of `Bits` says whether the i-th step, taken
// from the right of the name, is a car (1) or a cdr (0).
template <int Length, unsigned Bits>
Value CarCdr(Evaluator&, const Args& args) {
  Value value = args[0];
  for (int i = 0; i < Length; ++i) {
    ListArg(value);
    Value next = (Bits >> i) & 1 ? value.Car() : value.Cdr();
    value = std::move(next);
  }
  return value;
}

std::string CarCdrName(int length, unsigned bits) {
  std::string name = "c";
  for (int k = length - 1; k >= 0; --k) name += (bits >> k) & 1 ? 'a' : 'd';
  return name + "r";
}

template <int Length, unsigned... Bits>
void AddCarCdr(BuiltinTable& table, std::integer_sequence<unsigned, Bits...>) {
  (table.emplace(CarCdrName(Length, Bits), Builtin{CarCdr<Length, Bits>, 1, 1}), ...);
}

Value List(Evaluator&, const Args& args) { return Value::List(args); }
Value MakeCons(Evaluator&, const Args& args) { return Value::Cons(args[0], args[1]); }

Value Append(Evaluator&, const Args& args) {
  std::vector<Value> items;
  for (const Value& list : args) {
    std::vector<Value> part = ProperItems(list);
    items.insert(items.end(), part.begin(), part.end());
  }
  return Value::List(items);
}

Value Nth(Evaluator&, const Args& args) {
  int32_t index = IntArg(args[0]);
  ListArg(args[1]);
  const Value* cell = &args[1];
  for (int32_t i = 0; i < index && cell->IsCons(); ++i) cell = &cell->Cdr();
  return index < 0 ? Value() : cell->Car();
}

Value Length(Evaluator&, const Args& args) { return Value::Int(static_cast<int32_t>(ProperItems(args[0]).size())); }

Value Assoc(Evaluator&, const Args& args) {
  ListArg(args[1]);
  for (const Value* cell = &args[1]; cell->IsCons(); cell = &cell->Cdr())
    if (cell->Car().IsCons() && Equal(cell->Car().Car(), args[0])) return cell->Car();
  return Value();
}

Value Member(Evaluator&, const Args& args) {
  ListArg(args[1]);
  for (const Value* cell = &args[1]; cell->IsCons(); cell = &cell->Cdr())
    if (Equal(cell->Car(), args[0])) return *cell;
  return Value();
}

Value Reverse(Evaluator&, const Args& args) {
  Value reversed;
  for (const Value& item : ProperItems(args[0])) reversed = Value::Cons(item, std::move(reversed));
  return reversed;
}

Value Last(Evaluator&, const Args& args) {
  std::vector<Value> items = ProperItems(args[0]);
  return items.empty() ? Value() : items.back();
}

// (subst new old list): the top-level items equal to old replaced by new.
Value Subst(Evaluator&, const Args& args) {
  std::vector<Value> items = ProperItems(args[2]);
  for (Value& item : items)
    if (Equal(item, args[1])) item = args[0];
  return Value::List(items);
}

Value Mapcar(Evaluator& evaluator, const Args& args) {
  std::vector<std::vector<Value>> lists;
  size_t shortest = SIZE_MAX;
  for (size_t i = 1; i < args.size(); ++i) {
    lists.push_back(ProperItems(args[i]));
    shortest = std::min(shortest, lists.back().size());
  }
  std::vector<Value> results;
  for (size_t n = 0; n < shortest; ++n) {
    Args callArgs;
    for (const std::vector<Value>& list : lists) callArgs.push_back(list[n]);
    results.push_back(evaluator.Apply(args[0], callArgs));
  }
  return Value::List(results);
}

Value Apply(Evaluator& evaluator, const Args& args) { return evaluator.Apply(args[0], ProperItems(args[1])); }

Value Null(Evaluator&, const Args& args) { return Value::Bool(args[0].IsNil()); }
Value Atom(Evaluator&, const Args& args) { return Value::Bool(!args[0].IsCons()); }
Value Listp(Evaluator&, const Args& args) { return Value::Bool(args[0].IsList()); }
Value EqFunction(Evaluator&, const Args& args) { return Value::Bool(Eq(args[0], args[1])); }

Value EqualFunction(Evaluator&, const Args& args) {
  double fuzz = args.size() > 2 ? NumberArg(args[2]) : 0.0;
  return Value::Bool(Equal(args[0], args[1], fuzz));
}

Value Boundp(Evaluator& evaluator, const Args& args) {
  if (!args[0].IsSymbol()) ThrowBadArgumentType("symbolp", args[0]);
  const std::string& name = args[0].AsSymbol().name;
  return Value::Bool(evaluator.GetVariable(name).IsTrue() || evaluator.FindFunction(name));
}

Value Type(Evaluator&, const Args& args) {
  switch (args[0].kind()) {
    case Kind::Nil: return Value();
    case Kind::Int: return Value::Sym("int");
    case Kind::Real: return Value::Sym("real");
    case Kind::String: return Value::Sym("str");
    case Kind::Symbol: return Value::Sym("sym");
    case Kind::Cons: return Value::Sym("list");
    case Kind::Entity: return Value::Sym("ename");
    case Kind::Selection: return Value::Sym("pickset");
    case Kind::Function: return Value::Sym("usubr");
    case Kind::File: return Value::Sym("file");
  }
  return Value();
}

Value Eval(Evaluator& evaluator, const Args& args) { return evaluator.Eval(args[0]); }

// (read "text"): the first form of the text, nil for none.
Value Read(Evaluator&, const Args& args) {
  Reader reader(StringArg(args[0]));
  std::optional<Form> form = reader.Next();
  return form ? form->value : Value();
}

}  // namespace

void AddListFunctions(BuiltinTable& table) {
  AddCarCdr<1>(table, std::make_integer_sequence<unsigned, 2>{});
  AddCarCdr<2>(table, std::make_integer_sequence<unsigned, 4>{});
  AddCarCdr<3>(table, std::make_integer_sequence<unsigned, 8>{});
  AddCarCdr<4>(table, std::make_integer_sequence<unsigned, 16>{});
  table["list"] = {List, 0, ANY_COUNT};
  table["cons"] = {MakeCons, 2, 2};
  table["append"] = {Append, 0, ANY_COUNT};
  table["nth"] = {Nth, 2, 2};
  table["length"] = {Length, 1, 1};
  table["assoc"] = {Assoc, 2, 2};
  table["member"] = {Member, 2, 2};
  table["reverse"] = {Reverse, 1, 1};
  table["last"] = {Last, 1, 1};
  table["subst"] = {Subst, 3, 3};
  table["mapcar"] = {Mapcar, 2, ANY_COUNT};
  table["apply"] = {Apply, 2, 2};
  table["null"] = {Null, 1, 1};
  table["not"] = {Null, 1, 1};
  table["atom"] = {Atom, 1, 1};
  table["listp"] = {Listp, 1, 1};
  table["eq"] = {EqFunction, 2, 2};
  table["equal"] = {EqualFunction, 2, 3};
  table["boundp"] = {Boundp, 1, 1};
  table["type"] = {Type, 1, 1};
  table["eval"] = {Eval, 1, 1};
  table["read"] = {Read, 1, 1};
}

}  // namespace lisp
