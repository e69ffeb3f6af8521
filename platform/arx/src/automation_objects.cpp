// The host's automation objects and the member tables behind them.
#include <cstdlib>
#include <map>

#include "arx/automation.h"
#include "base/text.h"
#include "host_internal.h"

namespace arx::automation {

namespace {

// Answers reads, writes and calls on host objects by member name. Object passes its className()
// and the name to FindMember, then runs the function stored in the table with itself as the first
// argument, so the object classes here carry little beyond a class name. The tables sit in one map
// that AddProperty and AddMethod extend at run time. Document-bound objects hold a plain pointer
// that is checked against the open documents at each use, and their members fail once it is gone.
struct Member {
  PropertyGetter get;
  // An empty function marks what a member cannot do: get without put is read-only, and a lone
  // method is no property.
  PropertySetter put;
  Method method;
};

using MemberTable = std::map<std::string, Member>;  // key: lower-case name

std::map<std::string, MemberTable>& Classes();

// The class name must match exactly, while the member name is matched without case. The pointer
// stays valid when other members are added, since std::map does not move its elements.
const Member* FindMember(const std::string& className, const std::string& name) {
  auto cls = Classes().find(className);
  if (cls == Classes().end()) return nullptr;
  auto member = cls->second.find(base::LowerAscii(name));
  return member == cls->second.end() ? nullptr : &member->second;
}

// Compares addresses without reading through `document`, so a pointer to a closed document may be
// passed.
bool IsOpenDocument(Document* document) {
  for (Document* open : OpenDocuments())
    if (open == document) return true;
  return false;
}

class ApplicationObject : public Object {
 public:
  std::string className() const override { return "Application"; }
};

class DocumentObject : public DocumentBoundObject {
 public:
  using DocumentBoundObject::DocumentBoundObject;
  std::string className() const override { return "Document"; }
};

class DatabaseObject : public DocumentBoundObject {
 public:
  using DocumentBoundObject::DocumentBoundObject;
  std::string className() const override { return "Database"; }
};

// A read-only property of a document-bound object; Failed once the document is closed.
PropertyGetter OfDocument(std::function<Variant(Document*)> read) {
  return [read](Object& self, Variant& value) {
    // The cast is unchecked: use this only in tables of classes derived from DocumentBoundObject.
    Document* document = static_cast<DocumentBoundObject&>(self).document();
    if (!document) return Status::Failed;
    value = read(document);
    return Status::Ok;
  };
}

// "/jobs/a.dxf" gives "/jobs"; a path without a slash gives an empty text.
std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Status SaveAs(Object& self, const std::vector<Variant>& args, Variant& result) {
  Document* document = static_cast<DocumentBoundObject&>(self).document();
  if (args.size() != 1) return Status::BadArgumentCount;
  if (args[0].kind() != Variant::Kind::Text) return Status::TypeMismatch;
  if (!document) return Status::Failed;
  std::string error;
  // The arguments are checked before this point, so a bad call writes no file.
  if (!SaveDocument(document, args[0].text(), &error)) return Status::Failed;
  result = Variant();
  return Status::Ok;
}

MemberTable ApplicationMembers() {
  MemberTable members;
  members["name"].get = [](Object&, Variant& value) {
    value = Variant("tavo");
    return Status::Ok;
  };
  members["version"].get = [](Object&, Variant& value) {
    value = Variant("16.2");
    return Status::Ok;
  };
  members["activedocument"].get = [](Object&, Variant& value) {
    Document* document = CurrentDocument();
    if (!document) return Status::Failed;
    // Each read makes a new wrapper, so compare documents by their pointers and not by object
    // identity.
    value = Variant(ObjectPtr(std::make_shared<DocumentObject>(document)));
    return Status::Ok;
  };
  return members;
}

// The keys must be written in lower case here, because FindMember lowers the name it is asked for.
MemberTable DocumentMembers() {
  MemberTable members;
  members["name"].get = OfDocument([](Document* d) { return Variant(d->name); });
  members["fullname"].get = OfDocument([](Document* d) { return Variant(d->path); });
  members["path"].get = OfDocument([](Document* d) { return Variant(FolderOf(d->path)); });
  members["active"].get = OfDocument([](Document* d) { return Variant(d == CurrentDocument() ? 1 : 0); });
  members["database"].get =
      OfDocument([](Document* d) { return Variant(ObjectPtr(std::make_shared<DatabaseObject>(d))); });
  members["saveas"].method = SaveAs;
  return members;
}

std::map<std::string, MemberTable>& Classes() {
  // Built on the first call, so another source file can register members during its own static
  // initialisation, whichever file is initialised first.
  static std::map<std::string, MemberTable> classes = {
      {"Application", ApplicationMembers()},
      {"Document", DocumentMembers()},
      {"Database", MemberTable{}},
  };
  return classes;
}

}  // namespace

// ---- Variant ----

long Variant::integer() const {
  const long* v = std::get_if<long>(&value_);
  return v ? *v : 0;
}

double Variant::real() const {
  const double* v = std::get_if<double>(&value_);
  return v ? *v : 0.0;
}

const std::string& Variant::text() const {
  // A static, because the returned reference must outlive the call when the value holds no text.
  static const std::string kEmpty;
  const std::string* v = std::get_if<std::string>(&value_);
  return v ? *v : kEmpty;
}

const std::vector<std::string>& Variant::strings() const {
  static const std::vector<std::string> kEmpty;
  const auto* v = std::get_if<std::vector<std::string>>(&value_);
  return v ? *v : kEmpty;
}

ObjectPtr Variant::object() const {
  const ObjectPtr* v = std::get_if<ObjectPtr>(&value_);
  return v ? *v : nullptr;
}

bool Variant::toText(std::string& out) const {
  switch (kind()) {
    case Kind::Text: out = text(); return true;
    case Kind::Integer: out = std::to_string(integer()); return true;
    case Kind::Real: {
      char buffer[64];
      // Fifteen digits keep 0.1 as "0.1"; seventeen would print 0.10000000000000001.
      std::snprintf(buffer, sizeof buffer, "%.15g", real());
      out = buffer;
      return true;
    }
    case Kind::Empty: out.clear(); return true;
    default: return false;
  }
}

bool Variant::toReal(double& out) const {
  switch (kind()) {
    case Kind::Real: out = real(); return true;
    case Kind::Integer: out = static_cast<double>(integer()); return true;
    case Kind::Text: {
      char* end = nullptr;
      out = std::strtod(text().c_str(), &end);
      // The whole text must be a number: "12.5" passes and "12.5m" fails, though `out` is already
      // 12.5 by then. Empty text needs its own test, as strtod stops at its terminator too.
      return !text().empty() && *end == '\0';
    }
    default: return false;
  }
}

bool Variant::toInteger(long& out) const {
  double value = 0;
  if (kind() == Kind::Integer) {
    out = integer();
    return true;
  }
  if (!toReal(value)) return false;
  // The cast cuts toward zero, so half is added away from zero first: 2.5 becomes 3.0 and gives 3,
  // -2.7 becomes -3.2 and gives -3.
  out = static_cast<long>(value < 0 ? value - 0.5 : value + 0.5);
  return true;
}

// ---- Object ----

bool Object::hasMember(const std::string& name) const { return FindMember(className(), name) != nullptr; }

Status Object::getProperty(const std::string& name, Variant& value) {
  const Member* member = FindMember(className(), name);
  if (!member) return Status::UnknownName;
  if (!member->get) return Status::NotAProperty;
  // Runs a copy, so that a getter which registers this same member again does not replace the
  // function being executed.
  PropertyGetter get = member->get;
  return get(*this, value);
}

Status Object::putProperty(const std::string& name, const Variant& value) {
  const Member* member = FindMember(className(), name);
  if (!member) return Status::UnknownName;
  if (!member->put) return member->get ? Status::ReadOnly : Status::NotAProperty;
  PropertySetter put = member->put;
  return put(*this, value);
}

Status Object::callMethod(const std::string& name, const std::vector<Variant>& args, Variant& result) {
  const Member* member = FindMember(className(), name);
  if (!member) return Status::UnknownName;
  if (!member->method) return Status::NotAProperty;
  Method method = member->method;
  return method(*this, args, result);
}

Document* DocumentBoundObject::document() const { return IsOpenDocument(document_) ? document_ : nullptr; }

void AddProperty(const std::string& className, const std::string& name, PropertyGetter get, PropertySetter put) {
  // Creates the class or the member when missing. An existing property gets both functions
  // replaced, so an empty `put` takes away an earlier setter; a method under the same name stays.
  Member& member = Classes()[className][base::LowerAscii(name)];
  member.get = std::move(get);
  member.put = std::move(put);
}

void AddMethod(const std::string& className, const std::string& name, Method method) {
  Classes()[className][base::LowerAscii(name)].method = std::move(method);
}

namespace {
// Returns a reference so that SetHostApplication can assign through it; the default object stands
// until then.
ObjectPtr& CurrentApplication() {
  static ObjectPtr application = DefaultHostApplication();
  return application;
}
}  // namespace

ObjectPtr DefaultHostApplication() {
  static ObjectPtr application = std::make_shared<ApplicationObject>();
  return application;
}

ObjectPtr HostApplication() { return CurrentApplication(); }

void SetHostApplication(ObjectPtr application) { CurrentApplication() = std::move(application); }

}  // namespace arx::automation
