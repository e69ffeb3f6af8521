// LISP values: nil, integers, reals, strings, symbols, conses, entity names,
// selection sets and functions. Values are immutable and cheap to copy; lists
// share their cells.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace lisp {

class Value;
struct Cons;
struct Function;
struct File;

// Symbols are case-insensitive; they are kept in lower case and printed in
// upper case.
struct Symbol {
  std::string name;
};

// An ads_name of the drawing: [0] the object id, [1] its owner tag.
struct EntityName {
  long id[2];
};
struct SelectionSet {
  long id[2];
};

using ConsPtr = std::shared_ptr<Cons>;
using FunctionPtr = std::shared_ptr<const Function>;
using FilePtr = std::shared_ptr<File>;

enum class Kind { Nil, Int, Real, String, Symbol, Cons, Entity, Selection, Function, File };

class Value {
 public:
  Value() = default;  // nil

  static Value Int(int32_t value);
  static Value Real(double value);
  static Value String(std::string text);
  static Value Sym(std::string_view name);  // "nil" gives nil
  static Value True();
  static Value Bool(bool value);
  static Value Cons(Value car, Value cdr);
  static Value List(const std::vector<Value>& items);
  static Value Entity(const long name[2]);
  static Value Selection(const long name[2]);
  static Value Func(FunctionPtr function);
  static Value FileHandle(FilePtr file);
  // The symbol without a name: (princ) returns it so the prompt prints nothing.
  static Value Quiet();

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool IsNil() const { return kind() == Kind::Nil; }
  bool IsTrue() const { return !IsNil(); }
  bool IsInt() const { return kind() == Kind::Int; }
  bool IsReal() const { return kind() == Kind::Real; }
  bool IsNumber() const { return IsInt() || IsReal(); }
  bool IsString() const { return kind() == Kind::String; }
  bool IsSymbol() const { return kind() == Kind::Symbol; }
  bool IsSymbol(std::string_view name) const;
  bool IsCons() const { return kind() == Kind::Cons; }
  bool IsList() const { return IsNil() || IsCons(); }  // nil is the empty list
  bool IsEntity() const { return kind() == Kind::Entity; }
  bool IsSelection() const { return kind() == Kind::Selection; }
  bool IsFunction() const { return kind() == Kind::Function; }
  bool IsFile() const { return kind() == Kind::File; }
  bool IsQuiet() const { return IsSymbol() && AsSymbol().name.empty(); }

  int32_t AsInt() const { return std::get<int32_t>(data_); }
  double AsReal() const { return std::get<double>(data_); }
  double AsNumber() const { return IsInt() ? AsInt() : AsReal(); }
  const std::string& AsString() const { return std::get<std::string>(data_); }
  const Symbol& AsSymbol() const { return std::get<lisp::Symbol>(data_); }
  const EntityName& AsEntity() const { return std::get<EntityName>(data_); }
  const SelectionSet& AsSelection() const { return std::get<SelectionSet>(data_); }
  const FunctionPtr& AsFunction() const { return std::get<FunctionPtr>(data_); }
  const FilePtr& AsFile() const { return std::get<FilePtr>(data_); }

  // car and cdr of a cons; both give nil for nil.
  const Value& Car() const;
  const Value& Cdr() const;

  // The items of a proper list; the cdr of a dotted tail is left out.
  std::vector<Value> Items() const;
  // True when the list ends in nil.
  bool IsProperList() const;

 private:
  friend struct Cons;
  using Data = std::variant<std::monostate, int32_t, double, std::string, lisp::Symbol, ConsPtr, EntityName,
                            SelectionSet, FunctionPtr, FilePtr>;
  explicit Value(Data data) : data_(std::move(data)) {}
  Data data_;
};

struct Cons {
  Cons(Value a, Value d) : car(std::move(a)), cdr(std::move(d)) {}
  ~Cons();  // releases a long cdr chain without deep recursion
  Cons(const Cons&) = delete;
  Cons& operator=(const Cons&) = delete;
  Value car;
  Value cdr;
};

// A function made by defun or lambda.
struct Function {
  std::string name;  // empty for a lambda
  std::vector<std::string> parameters;
  std::vector<std::string> locals;
  Value body;  // list of forms
};

// A file opened with open; closed by close or when the last value holding it
// goes.
struct File {
  File(std::FILE* handle, std::string path, bool forReading)
      : handle(handle), path(std::move(path)), forReading(forReading) {}
  ~File() {
    if (handle) std::fclose(handle);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  std::FILE* handle;  // null once closed
  std::string path;
  bool forReading;
};

// eq: the same atom, or the same cell; equal: the same structure and values,
// numbers within `fuzz`.
bool Eq(const Value& a, const Value& b);
bool Equal(const Value& a, const Value& b, double fuzz = 0.0);

}  // namespace lisp
