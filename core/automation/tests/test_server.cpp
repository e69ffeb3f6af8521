// An automation server library for the tests of the module's automation
// calls. Its class "geoatt_test.server" answers:
//   echo    the one text of its one-element string array argument, as "echo:" + text
//   number  the real 2.5
//   list    a string array, which is no text
//   fail    fails with an error description
// and "geoatt_test.broken" is registered with a factory that always fails.
// Built with TEST_SERVER_REGISTRATION_FAILS, DllRegisterServer registers
// nothing and fails.
#include <string>

#include "automation/automation.h"

namespace {

BSTR MakeText(const std::u16string& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

HRESULT Echo(DispatchCall& call) {
  if (call.count != 1 || call.arguments[0].vt != (VT_ARRAY | VT_BSTR)) return DISP_E_TYPEMISMATCH;
  SAFEARRAY* array = call.arguments[0].parray;
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  if (lower != 0 || upper != 0) return DISP_E_BADINDEX;
  BSTR text = nullptr;
  LONG index = 0;
  HRESULT hr = SafeArrayGetElement(array, &index, &text);
  if (FAILED(hr)) return hr;
  call.result->vt = VT_BSTR;
  call.result->bstrVal = MakeText(u"echo:" + std::u16string(text, SysStringLen(text)));
  SysFreeString(text);
  return S_OK;
}

HRESULT Number(DispatchCall& call) {
  call.result->vt = VT_R8;
  call.result->dblVal = 2.5;
  return S_OK;
}

HRESULT List(DispatchCall& call) {
  SAFEARRAYBOUND bound{2, 0};
  call.result->vt = VT_ARRAY | VT_BSTR;
  call.result->parray = SafeArrayCreate(VT_BSTR, 1, &bound);
  for (LONG i = 0; i < 2; ++i) {
    BSTR text = BstrFromUtf8(i == 0 ? "a" : "b");
    SafeArrayPutElement(call.result->parray, &i, text);
    SysFreeString(text);
  }
  return S_OK;
}

HRESULT Fail(DispatchCall& call) {
  call.errorText = "the server is out of order";
  return S_OK;
}

const DispatchMemberEntry SERVER_MEMBERS[] = {
    {"echo", Echo},
    {"number", Number},
    {"list", List},
    {"fail", Fail},
};
const CLSID SERVER_CLSID = {0x7a3c0001, 0x0001, 0x0001, {0x90, 0, 0, 0, 0, 0, 0, 0x01}};
const CLSID BROKEN_CLSID = {0x7a3c0002, 0x0001, 0x0001, {0x90, 0, 0, 0, 0, 0, 0, 0x02}};

HRESULT RegisterClasses() {
  HRESULT hr = RegisterDispatchTable("geoatt_test.server", SERVER_CLSID, SERVER_MEMBERS, std::size(SERVER_MEMBERS));
  if (FAILED(hr)) return hr;
  auto failingFactory = [](REFIID, void** object) {
    *object = nullptr;
    return E_OUTOFMEMORY;
  };
  return RegisterAutomationClass("geoatt_test.broken", BROKEN_CLSID, failingFactory, SERVER_MEMBERS);
}

}  // namespace

AUTOMATION_EXPORT HRESULT DllRegisterServer() {
#ifdef TEST_SERVER_REGISTRATION_FAILS
  constexpr bool registrationFails = true;
#else
  constexpr bool registrationFails = false;
#endif
  return registrationFails ? SELFREG_E_CLASS : RegisterClasses();
}

AUTOMATION_EXPORT HRESULT DllUnregisterServer() {
  UnregisterAutomationClass("geoatt_test.server");
  UnregisterAutomationClass("geoatt_test.broken");
  return S_OK;
}
