/*
 * Checks text conversion, variants, text arrays and dispatch classes through the public automation
 * interface. Plain tests cover the conversions and arrays; the fixture tests register a small
 * table of handlers, create an object from it by class name and call the handlers through Invoke.
 * Var releases what a test variant holds, while texts and objects handed out as raw pointers are
 * released by hand. Initialisation and class registration are shared by the whole process, so each
 * test that sets them up must also undo them.
 */
#include "automation/automation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Wide(const std::string& text) {
  // A length of -1 makes the call read up to the terminator and count it in the size, so the
  // terminator is removed again at the end.
  int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::u16string wide(static_cast<size_t>(size), u'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), size);
  wide.pop_back();
  return wide;
}

// A variant that frees what it holds.
struct Var : VARIANT {
  // The destructor reads vt, so the variant must be empty from the start.
  Var() { VariantInit(this); }
  ~Var() { VariantClear(this); }
  // A member-wise copy would make two variants free the same text or array; VariantCopy is the way
  // to duplicate one.
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
};

void SetText(VARIANT& value, const std::string& text) {
  VariantClear(&value);
  value.vt = VT_BSTR;
  value.bstrVal = BstrFromUtf8(text);
}

std::string TextOf(const VARIANT& value) { return Utf8FromBstr(value.bstrVal); }

}  // namespace

TEST(AutomationTexts, Utf8AndUtf16RoundTripWithTheirTerminator) {
  const std::string text = "Pole \xC3\xA9 \xE6\x9D\xB1 \xF0\x9F\x8C\xB2";
  // The characters before the last take 9 units, the last one needs a surrogate pair, and the
  // terminator makes 12. Wide drops the terminator, hence 11 below.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0), 12) << "a surrogate pair and the terminator";
  std::u16string wide = Wide(text);
  EXPECT_EQ(wide.size(), 11u);
  EXPECT_EQ(Utf8FromWide(wide.c_str()), text);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr),
            static_cast<int>(text.size()) + 1);
}

TEST(AutomationTexts, FailuresLeaveTheirErrorCode) {
  char16_t small[2];
  SetLastError(0);
  // "abc" needs four units with its terminator, and the buffer has two.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, small, 2), 0);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xC0\x80", -1, nullptr, 0), 0) << "overlong";
  EXPECT_EQ(GetLastError(), ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "a", -1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER_CODE);
  char out[8];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, out, 8, "?", nullptr), 0) << "no default character in UTF-8";
  // Without the strict flag a bad sequence becomes U+FFFD.
  EXPECT_EQ(Wide("a\xFF"
                 "b"),
            std::u16string(u"a\uFFFDb"));
  // The Win32 code 122, hexadecimal 7A, goes into the low half beneath the failure bit and
  // facility 7.
  EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), MakeHresult(0x8007007Au));
}

TEST(AutomationTexts, BstrKeepsItsLength) {
  // The length is passed explicitly because the text has a null inside; a scan for the terminator
  // would stop after "ab".
  BSTR text = SysAllocStringLen(u"ab\0cd", 5);
  EXPECT_EQ(SysStringLen(text), 5u);
  EXPECT_EQ(text[5], u'\0');
  SysFreeString(text);
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(AutomationVariants, ConversionsBetweenNumbersAndTexts) {
  // `integer` feeds the VT_I2, VT_I4 and VT_BOOL sources, `real` feeds VT_R8 and `text` feeds
  // VT_BSTR. `expected` is null where the conversion must fail.
  struct Case {
    VARTYPE from;
    long integer;
    double real;
    const char* text;
    VARTYPE to;
    HRESULT hr;
    const char* expected;  // as text, for the VT_BSTR, VT_I4 and VT_R8 targets
  } cases[] = {
      {VT_I4, 42, 0, nullptr, VT_BSTR, S_OK, "42"},
      {VT_I2, -7, 0, nullptr, VT_BSTR, S_OK, "-7"},
      {VT_R8, 0, 2.5, nullptr, VT_BSTR, S_OK, "2.5"},
      {VT_R8, 0, 1e20, nullptr, VT_BSTR, S_OK, "1E+20"},
      {VT_BOOL, VARIANT_TRUE, 0, nullptr, VT_BSTR, S_OK, "-1"},
      {VT_EMPTY, 0, 0, nullptr, VT_BSTR, S_OK, ""},
      {VT_BSTR, 0, 0, " 12 ", VT_I4, S_OK, "12"},
      {VT_BSTR, 0, 0, "2.5", VT_I4, S_OK, "2"},
      {VT_BSTR, 0, 0, "3.5", VT_I4, S_OK, "4"},
      {VT_BSTR, 0, 0, "-1.25e1", VT_R8, S_OK, "-12.5"},
      {VT_BSTR, 0, 0, "12abc", VT_I4, DISP_E_TYPEMISMATCH, nullptr},
      {VT_BSTR, 0, 0, "inf", VT_R8, DISP_E_TYPEMISMATCH, nullptr},
      {VT_BSTR, 0, 0, "99999999999", VT_I4, DISP_E_OVERFLOW, nullptr},
      {VT_I4, 40000, 0, nullptr, VT_I2, DISP_E_OVERFLOW, nullptr},
      {VT_NULL, 0, 0, nullptr, VT_BSTR, DISP_E_TYPEMISMATCH, nullptr},
  };
  for (const Case& c : cases) {
    // Fresh variants for each case keep one result from hiding a failure in the next.
    Var source, out;
    source.vt = c.from;
    if (c.from == VT_I4) source.lVal = c.integer;
    if (c.from == VT_I2) source.iVal = static_cast<SHORT>(c.integer);
    if (c.from == VT_BOOL) source.boolVal = static_cast<VARIANT_BOOL>(c.integer);
    if (c.from == VT_R8) source.dblVal = c.real;
    if (c.from == VT_BSTR) SetText(source, c.text);
    std::string label = c.text ? c.text : std::to_string(c.from) + "/" + std::to_string(c.integer);
    ASSERT_EQ(VariantChangeType(&out, &source, 0, c.to), c.hr) << label;
    if (FAILED(c.hr)) {
      // A failed conversion must leave the destination untouched, which here means still empty.
      EXPECT_EQ(out.vt, VT_EMPTY) << label;
      continue;
    }
    ASSERT_EQ(out.vt, c.to) << label;
    if (c.to == VT_BSTR) {
      EXPECT_EQ(TextOf(out), c.expected) << label;
    } else if (c.to == VT_I4) {
      EXPECT_EQ(std::to_string(out.lVal), c.expected) << label;
    } else {
      EXPECT_EQ(out.dblVal, std::stod(c.expected)) << label;
    }
  }
}

TEST(AutomationVariants, AnArrayIsNoTextAndCopiesDeeply) {
  // Two elements from lower bound 0, so indices 0 and 1 are valid and 2 is the first one outside.
  SAFEARRAYBOUND bound{2, 0};
  Var array;
  array.vt = VT_ARRAY | VT_BSTR;
  array.parray = SafeArrayCreate(VT_BSTR, 1, &bound);
  ASSERT_NE(array.parray, nullptr);
  BSTR element = SysAllocString(u"first");
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(array.parray, &index, element), S_OK);
  SysFreeString(element);  // the array holds its own copy
  index = 2;
  EXPECT_EQ(SafeArrayPutElement(array.parray, &index, element), DISP_E_BADINDEX);

  Var text;
  EXPECT_EQ(VariantChangeType(&text, &array, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
  Var copy;
  ASSERT_EQ(VariantCopy(&copy, &array), S_OK);
  // Distinct arrays are required: both variants destroy what they hold, and a shared pointer would
  // be freed twice.
  ASSERT_NE(copy.parray, array.parray);
  BSTR got = nullptr;
  index = 0;
  ASSERT_EQ(SafeArrayGetElement(copy.parray, &index, &got), S_OK);
  EXPECT_EQ(Utf8FromWide(got), "first");
  SysFreeString(got);
  LONG upper = -1;
  EXPECT_EQ(SafeArrayGetUBound(copy.parray, 1, &upper), S_OK);
  // Lower bound 0 plus 2 elements less 1.
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 1, &bound), nullptr) << "only string arrays";
}

namespace {

// The value outlives a single test, so a test must write the counter before it relies on what it
// reads.
LONG g_counter = 0;

HRESULT Echo(DispatchCall& call) {
  if (call.count != 1) return DISP_E_BADPARAMCOUNT;
  return VariantCopy(call.result, &call.arguments[0]);
}

// One handler serves reading and writing, told apart by the flags. A written value is converted
// first, so the text "17" is stored as 17 and a failed conversion leaves the counter alone.
HRESULT Counter(DispatchCall& call) {
  if (call.flags & DISPATCH_PROPERTYPUT) {
    Var value;
    HRESULT hr = VariantChangeType(&value, &call.arguments[0], 0, VT_I4);
    if (SUCCEEDED(hr)) g_counter = value.lVal;
    return hr;
  }
  call.result->vt = VT_I4;
  call.result->lVal = g_counter;
  return S_OK;
}

HRESULT Fail(DispatchCall& call) {
  // The handler still returns S_OK; the error text alone makes Invoke report DISP_E_EXCEPTION.
  call.errorText = "the store is closed";
  return S_OK;
}

// The order matters: the tests call Echo, Counter and Fail by the ids 1, 2 and 3, their places in
// this table. Only Counter is declared as a property, so a property read of Echo is refused.
const DispatchMemberEntry MEMBERS[] = {
    {"Echo", Echo},
    {"Counter", Counter, DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT},
    {"Fail", Fail},
};
const CLSID TEST_CLSID = {0x5e1f0a01, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}};

class AutomationClasses : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    ASSERT_EQ(RegisterDispatchTable("Test.Table", TEST_CLSID, MEMBERS, std::size(MEMBERS)), S_OK);
  }
  void TearDown() override {
    // The result is ignored because a test may have unregistered the class already.
    UnregisterAutomationClass("Test.Table");
    OleUninitialize();
  }

  IDispatch* Create() {
    CLSID clsid{};
    // The letter case differs from the registered name on purpose, since the lookup must ignore
    // it. The caller of Create releases the object.
    EXPECT_EQ(CLSIDFromProgID(u"test.TABLE", &clsid), S_OK);
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object), S_OK);
    return static_cast<IDispatch*>(object);
  }

  static DISPID IdOf(IDispatch* object, const char16_t* name) {
    DISPID id = 0;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    return object->GetIDsOfNames(IID_NULL, names, 1, GetUserDefaultLCID(), &id) == S_OK ? id : DISPID_UNKNOWN;
  }
};

}  // namespace

TEST_F(AutomationClasses, AClassIsFoundByItsProgIdAndMadeByItsFactory) {
  IDispatch* object = Create();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(IdOf(object, u"ECHO"), 1);
  EXPECT_EQ(IdOf(object, u"Nothing"), DISPID_UNKNOWN);

  Var argument, result;
  SetText(argument, "hello");
  // The fields are the arguments, the ids of named arguments, and the counts of both.
  DISPPARAMS parameters{&argument, nullptr, 1, 0};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  ASSERT_EQ(object->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &parameters, &result, &exception, &argumentError), S_OK);
  EXPECT_EQ(TextOf(result), "hello");
  EXPECT_EQ(object->Invoke(1, IID_NULL, 0, DISPATCH_PROPERTYGET, &parameters, &result, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
  object->Release();

  CLSID clsid{};
  EXPECT_EQ(UnregisterAutomationClass("Test.Table"), S_OK);
  EXPECT_EQ(CLSIDFromProgID(u"Test.Table", &clsid), CO_E_CLASSSTRING);
  void* none = nullptr;
  // The runtime is still initialised here, so the error comes from the missing class and not from
  // the state check.
  EXPECT_EQ(CoCreateInstance(TEST_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &none), REGDB_E_CLASSNOTREG);
}

TEST_F(AutomationClasses, PropertiesAreReadAndWritten) {
  IDispatch* object = Create();
  ASSERT_NE(object, nullptr);
  Var value;
  SetText(value, "17");
  // A property write passes its value as a named argument with this reserved id, hence one
  // argument and one name.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS putParameters{&value, &put, 1, 1};
  ASSERT_EQ(object->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &putParameters, nullptr, nullptr, nullptr), S_OK);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Var result;
  ASSERT_EQ(object->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 17);
  // Counter reads its first argument without checking the count, so an empty write has to be
  // refused before the handler runs.
  EXPECT_EQ(object->Invoke(2, IID_NULL, 0, DISPATCH_PROPERTYPUT, &none, nullptr, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  object->Release();
}

TEST_F(AutomationClasses, AFailingMemberFillsTheExceptionInformation) {
  IDispatch* object = Create();
  ASSERT_NE(object, nullptr);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Var result;
  EXCEPINFO exception{};
  EXPECT_EQ(object->Invoke(3, IID_NULL, 0, DISPATCH_METHOD, &none, &result, &exception, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(Utf8FromWide(exception.bstrDescription), "the store is closed");
  EXPECT_EQ(result.vt, VT_EMPTY);
  // The description belongs to the caller once Invoke has filled it.
  SysFreeString(exception.bstrDescription);
  object->Release();
}

// This test stays outside the fixture, which would initialise first. Initialisation is counted:
// the second call returns S_FALSE and still needs its own OleUninitialize. The class is not
// registered here, so CO_E_NOTINITIALIZED also shows that the state is checked before the class is
// looked up.
TEST(AutomationState, ObjectsAreMadeOnlyAfterInitialisation) {
  void* object = nullptr;
  EXPECT_EQ(CoCreateInstance(TEST_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object), CO_E_NOTINITIALIZED);
  EXPECT_EQ(OleInitialize(nullptr), S_OK);
  EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
  OleUninitialize();
  OleUninitialize();
  EXPECT_EQ(CoCreateInstance(TEST_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object), CO_E_NOTINITIALIZED);
}
