/*
 * Builds, walks, compares and releases the values that Lisp data is made of. Lists are chains of
 * shared cells, so several values can hold the same tail. The walking code steps with Cdr and
 * stops at the first value that is not a cell, whether that is nil or a dotted tail. Eq compares
 * cells by identity and Equal by content, while the Cons destructor takes chains apart in a loop.
 */
#include "lisp/value.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/text.h"

namespace lisp {

namespace {
// Car and Cdr return references, so the nil they give for an atom must be an object that outlives
// the call.
const Value NIL_VALUE;
}  // namespace

Value Value::Int(int32_t value) { return Value(Data(value)); }
Value Value::Real(double value) { return Value(Data(value)); }
Value Value::String(std::string text) { return Value(Data(std::move(text))); }

// Names are folded to lower case, so ABC and abc are one symbol. "NIL" becomes the nil value
// itself, so a test for nil need not look at symbol names.
Value Value::Sym(std::string_view name) {
  std::string lower = base::LowerAscii(name);
  if (lower == "nil") return Value();
  return Value(Data(lisp::Symbol{std::move(lower)}));
}

Value Value::True() { return Sym("t"); }
Value Value::Bool(bool value) { return value ? True() : Value(); }
Value Value::Quiet() { return Value(Data(lisp::Symbol{""})); }

Value Value::Cons(Value car, Value cdr) {
  return Value(Data(std::make_shared<lisp::Cons>(std::move(car), std::move(cdr))));
}

// Works from the back so that each new cell receives its finished tail: for 1, 2 it makes (2),
// then (1 2). An empty vector gives nil.
Value Value::List(const std::vector<Value>& items) {
  Value list;
  for (auto it = items.rbegin(); it != items.rend(); ++it) list = Cons(*it, std::move(list));
  return list;
}

Value Value::Entity(const long name[2]) { return Value(Data(EntityName{{name[0], name[1]}})); }
Value Value::Selection(const long name[2]) { return Value(Data(SelectionSet{{name[0], name[1]}})); }
Value Value::Func(FunctionPtr function) { return Value(Data(std::move(function))); }
Value Value::FileHandle(FilePtr file) { return Value(Data(std::move(file))); }

// The comparison is exact and Sym stores lower case, so pass the name in lower case.
bool Value::IsSymbol(std::string_view name) const { return IsSymbol() && AsSymbol().name == name; }

const Value& Value::Car() const { return IsCons() ? std::get<ConsPtr>(data_)->car : NIL_VALUE; }
const Value& Value::Cdr() const { return IsCons() ? std::get<ConsPtr>(data_)->cdr : NIL_VALUE; }

// A dotted tail is dropped: (1 2 . 3) yields 1 and 2. Where that matters, ask IsProperList first.
std::vector<Value> Value::Items() const {
  std::vector<Value> items;
  for (const Value* cell = this; cell->IsCons(); cell = &cell->Cdr()) items.push_back(cell->Car());
  return items;
}

bool Value::IsProperList() const {
  const Value* cell = this;
  while (cell->IsCons()) cell = &cell->Cdr();
  return cell->IsNil();
}

Cons::~Cons() {
  // Cells owned only by this one are released from a work list, so a long or
  // deeply nested list does not exhaust the stack.
  std::vector<ConsPtr> pending;
  auto take = [&pending](Value& value) {
    if (!value.IsCons()) return;
    // The move leaves a null pointer behind, so the member's own destructor has nothing left to
    // release and cannot recurse.
    ConsPtr cell = std::move(std::get<ConsPtr>(value.data_));
    // A count of one means no other owner, so the cell's children must be taken too; a shared cell
    // just loses this reference. The null test covers cells already emptied by the loop below,
    // whose destructor comes through here again.
    if (cell && cell.use_count() == 1) pending.push_back(std::move(cell));
  };
  take(car);
  take(cdr);
  while (!pending.empty()) {
    ConsPtr cell = std::move(pending.back());
    pending.pop_back();
    take(cell->car);
    take(cell->cdr);
  }
}

bool Eq(const Value& a, const Value& b) {
  if (a.kind() != b.kind()) return false;
  switch (a.kind()) {
    case Kind::Nil: return true;
    case Kind::Int: return a.AsInt() == b.AsInt();
    case Kind::Real: return a.AsReal() == b.AsReal();
    case Kind::String: return a.AsString() == b.AsString();
    case Kind::Symbol: return a.AsSymbol().name == b.AsSymbol().name;
    // Two cells are the same only if their car fields share an address, so two separately built
    // (1) lists are not Eq.
    case Kind::Cons: return &a.Car() == &b.Car();
    case Kind::Entity: return a.AsEntity().id[0] == b.AsEntity().id[0] && a.AsEntity().id[1] == b.AsEntity().id[1];
    case Kind::Selection:
      return a.AsSelection().id[0] == b.AsSelection().id[0] && a.AsSelection().id[1] == b.AsSelection().id[1];
    case Kind::Function: return a.AsFunction() == b.AsFunction();
    case Kind::File: return a.AsFile() == b.AsFile();
  }
  return false;
}

// Fuzz applies once either number is real: 1.0 and 1.05 match with 0.1, and 1 matches 1.0 with 0.
// Two integers must match exactly.
bool Equal(const Value& a, const Value& b, double fuzz) {
  if (a.IsNumber() && b.IsNumber()) {
    if (a.IsInt() && b.IsInt()) return a.AsInt() == b.AsInt();
    return std::fabs(a.AsNumber() - b.AsNumber()) <= fuzz;
  }
  if (!a.IsCons() || !b.IsCons()) return Eq(a, b);
  const Value* x = &a;
  const Value* y = &b;
  // Looping along the cdr and recursing only into the car makes stack use follow nesting, not
  // length.
  while (x->IsCons() && y->IsCons()) {
    if (!Equal(x->Car(), y->Car(), fuzz)) return false;
    x = &x->Cdr();
    y = &y->Cdr();
  }
  // Compares what is left: two nils, two dotted tails, or a cell against nil when one list is
  // longer, which is unequal.
  return Equal(*x, *y, fuzz);
}

}  // namespace lisp
