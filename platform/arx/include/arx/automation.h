// The host's automation objects: a small late-bound object model. An object
// answers property get and put and method calls by name (names compare without
// regard to case) with variant arguments. Application -> ActiveDocument ->
// Database; later layers add members to a class (AddProperty, AddMethod).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace arx {
class Document;
}

namespace arx::automation {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

class Variant {
 public:
  enum class Kind { Empty, Integer, Real, Text, StringArray, Object };

  Variant() = default;
  Variant(int value) : value_(static_cast<long>(value)) {}
  Variant(long value) : value_(value) {}
  Variant(double value) : value_(value) {}
  Variant(const char* value) : value_(std::string(value ? value : "")) {}
  Variant(std::string value) : value_(std::move(value)) {}
  Variant(std::vector<std::string> value) : value_(std::move(value)) {}
  Variant(ObjectPtr value) : value_(std::move(value)) {}

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  bool isEmpty() const { return kind() == Kind::Empty; }
  // The value of the kind asked for; a default value for another kind.
  long integer() const;
  double real() const;
  const std::string& text() const;
  const std::vector<std::string>& strings() const;
  ObjectPtr object() const;
  // Conversions in the manner of automation: numbers to and from text.
  bool toText(std::string& out) const;
  bool toReal(double& out) const;
  bool toInteger(long& out) const;

 private:
  std::variant<std::monostate, long, double, std::string, std::vector<std::string>, ObjectPtr> value_;
};

enum class Status {
  Ok,
  UnknownName,   // no member of that name
  NotAProperty,  // a method asked for as a property, or the reverse
  ReadOnly,      // a property without put
  BadArgumentCount,
  TypeMismatch,
  Failed,  // the member ran and failed (an exception)
};

using PropertyGetter = std::function<Status(Object& self, Variant& value)>;
using PropertySetter = std::function<Status(Object& self, const Variant& value)>;
using Method = std::function<Status(Object& self, const std::vector<Variant>& args, Variant& result)>;

class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  // The class whose members this object answers: "Application", "Document", "Database".
  virtual std::string className() const = 0;

  bool hasMember(const std::string& name) const;
  Status getProperty(const std::string& name, Variant& value);
  Status putProperty(const std::string& name, const Variant& value);
  Status callMethod(const std::string& name, const std::vector<Variant>& args, Variant& result);
};

// An object tied to an open document; document() is null once it is closed.
class DocumentBoundObject : public Object {
 public:
  explicit DocumentBoundObject(Document* document) : document_(document) {}
  Document* document() const;

 private:
  Document* document_;
};

// Adds or replaces a member of a class.
void AddProperty(const std::string& className, const std::string& name, PropertyGetter get,
                 PropertySetter put = nullptr);
void AddMethod(const std::string& className, const std::string& name, Method method);

// The host application's object; null when the host offers none (a test or a
// host may put another object here, or none, with SetHostApplication).
ObjectPtr HostApplication();
void SetHostApplication(ObjectPtr application);
// The host's own application object, for restoring it.
ObjectPtr DefaultHostApplication();

}  // namespace arx::automation
