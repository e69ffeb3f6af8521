/*
 * Walks the automation objects from the host application to the active document and its database,
 * and checks what happens when members are read, written or called by name. GetObject and GetText
 * fold a failed lookup into one value, so a test can chain steps and judge the end result. Members
 * can also be added to a class by name at run time and are then reached through the same calls.
 * The Variant checks at the end need no host, so they use a plain TEST without the fixture.
 */
#include <string>

#include "arx/automation.h"
#include "host_test_support.h"

using arx_test::HostTest;
using namespace arx::automation;

namespace {

using Automation = HostTest;

// A null start gives null back, so calls can be nested, as in GetObject(GetObject(application,
// "ActiveDocument"), "Database"), with one check at the end.
ObjectPtr GetObject(const ObjectPtr& from, const char* name) {
  Variant value;
  if (!from || from->getProperty(name, value) != Status::Ok) return nullptr;
  return value.object();
}

// A null object, a refused read and a value with no text form all give "<failed>", which keeps
// failure apart from a property that is really empty.
std::string GetText(const ObjectPtr& from, const char* name) {
  Variant value;
  std::string text;
  if (!from || from->getProperty(name, value) != Status::Ok || !value.toText(text)) return "<failed>";
  return text;
}

TEST_F(Automation, ApplicationLeadsToTheActiveDocumentAndItsDatabase) {
  ObjectPtr application = HostApplication();
  EXPECT_EQ(GetObject(application, "ActiveDocument"), nullptr) << "no document yet";
  arx::NewDocument();
  arx::Document* second = arx::NewDocument();
  // Lower case on purpose: the same property was asked for as "ActiveDocument" above, so names
  // match whatever their case.
  ObjectPtr document = GetObject(application, "activedocument");
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->className(), "Document");
  EXPECT_EQ(GetText(document, "Name"), arx::DocumentName(second));
  EXPECT_EQ(GetText(document, "Active"), "1");
  ObjectPtr database = GetObject(document, "Database");
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(database->className(), "Database");
  EXPECT_EQ(GetText(application, "Name"), "tavo");

  arx::CloseDocument(second);
  // The object is still held here although its document is gone, so the read has to fail instead
  // of reaching the closed drawing.
  EXPECT_EQ(GetText(document, "Name"), "<failed>") << "the document was closed";
}

TEST_F(Automation, MembersAreCheckedByNameKindAndArguments) {
  arx::NewDocument();
  ObjectPtr document = GetObject(HostApplication(), "ActiveDocument");
  ASSERT_NE(document, nullptr);
  Variant value;
  EXPECT_FALSE(document->hasMember("Points"));
  EXPECT_EQ(document->getProperty("Nothing", value), Status::UnknownName);
  EXPECT_EQ(document->putProperty("Name", Variant("x")), Status::ReadOnly);
  // A method read as a property and a property called as a method both give NotAProperty, distinct
  // from UnknownName for a name that does not exist.
  EXPECT_EQ(document->getProperty("SaveAs", value), Status::NotAProperty);
  EXPECT_EQ(document->callMethod("Name", {}, value), Status::NotAProperty);
  EXPECT_EQ(document->callMethod("SaveAs", {}, value), Status::BadArgumentCount);
  EXPECT_EQ(document->callMethod("SaveAs", {Variant(3)}, value), Status::TypeMismatch);
  EXPECT_EQ(document->callMethod("SaveAs", {Variant("/no/such/folder/x.dxf")}, value), Status::Failed);
}

TEST_F(Automation, LaterLayersAddMembers) {
  arx::NewDocument();
  AddProperty("Database", "Tag", [](Object& self, Variant& value) {
    // The cast is unchecked and relies on "Database" objects deriving from DocumentBoundObject.
    auto& bound = static_cast<DocumentBoundObject&>(self);
    value = Variant(bound.document() ? arx::DocumentName(bound.document()) : std::string());
    return Status::Ok;
  });
  AddMethod("Database", "Twice", [](Object&, const std::vector<Variant>& args, Variant& result) {
    double x = 0;
    if (args.size() != 1) return Status::BadArgumentCount;
    // toReal also takes numeric text, so the argument "1.25" below passes and yields 2 * 1.25 =
    // 2.5.
    if (!args[0].toReal(x)) return Status::TypeMismatch;
    result = Variant(2 * x);
    return Status::Ok;
  });
  ObjectPtr database = GetObject(GetObject(HostApplication(), "ActiveDocument"), "Database");
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(GetText(database, "TAG"), arx::DocumentName(arx::CurrentDocument()));
  Variant result;
  ASSERT_EQ(database->callMethod("twice", {Variant("1.25")}, result), Status::Ok);
  EXPECT_DOUBLE_EQ(result.real(), 2.5);
}

TEST_F(Automation, HostMayOfferNoApplication) {
  SetHostApplication(nullptr);
  EXPECT_EQ(HostApplication(), nullptr);
  SetHostApplication(DefaultHostApplication());
  ASSERT_NE(HostApplication(), nullptr);
  EXPECT_EQ(HostApplication()->className(), "Application");
}

TEST(AutomationVariant, Conversions) {
  std::string text;
  double real = 0;
  long integer = 0;
  EXPECT_TRUE(Variant(42).toText(text));
  EXPECT_EQ(text, "42");
  EXPECT_TRUE(Variant(0.5).toText(text));
  EXPECT_EQ(text, "0.5");
  EXPECT_TRUE(Variant("7.5").toReal(real));
  EXPECT_DOUBLE_EQ(real, 7.5);
  // The whole text must be a number; "7x" is not read as 7.
  EXPECT_FALSE(Variant("7x").toReal(real));
  // Rounds to the nearest integer: 2.6 gives 3, where truncation would give 2.
  EXPECT_TRUE(Variant(2.6).toInteger(integer));
  EXPECT_EQ(integer, 3);
  EXPECT_FALSE(Variant(std::vector<std::string>{"a"}).toText(text));
  EXPECT_EQ(Variant(std::vector<std::string>{"a", "b"}).strings().size(), 2u);
  EXPECT_TRUE(Variant().isEmpty());
  EXPECT_EQ(Variant(3).kind(), Variant::Kind::Integer);
  // real() gives 0.0 for text without reporting anything, so toReal is the call to use when
  // failure matters.
  EXPECT_EQ(Variant("x").real(), 0.0);
}

}  // namespace
