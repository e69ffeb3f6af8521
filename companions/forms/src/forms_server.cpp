// The forms library: an automation server of the class "formsx.callfct" with
// the methods
//   getforms   argument: the output database (a path or an ODBC connect text);
//              returns the names of its forms joined by "|"
//   dispforms  argument: the output database, "|" and a form name; shows the
//              form's record on the command line and returns "shown",
//              "no record" or "no such form"
// each taking its text as a one-element string array. Where forms are
// defined is told in forms_store.h. One source is built once for each
// Access version (FORMS_ACCESS_VERSION names it).
#include <iterator>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "automation/automation.h"
#include "forms_store.h"

namespace {

thread_local std::string t_errorText;

// The one text of a one-element string array argument.
HRESULT TextArgument(const DispatchCall& call, std::string& text) {
  if (call.count != 1) return DISP_E_BADPARAMCOUNT;
  if (call.arguments[0].vt != (VT_ARRAY | VT_BSTR)) return DISP_E_TYPEMISMATCH;
  LONG lower = 0;
  HRESULT hr = SafeArrayGetLBound(call.arguments[0].parray, 1, &lower);
  BSTR element = nullptr;
  if (SUCCEEDED(hr)) hr = SafeArrayGetElement(call.arguments[0].parray, &lower, &element);
  if (FAILED(hr)) return hr;
  text = Utf8FromBstr(element);
  SysFreeString(element);
  return S_OK;
}

HRESULT ReturnText(DispatchCall& call, const std::string& text) {
  call.result->bstrVal = BstrFromUtf8(text);
  if (!call.result->bstrVal) return E_OUTOFMEMORY;
  call.result->vt = VT_BSTR;
  return S_OK;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (const std::string& name : names) joined += (joined.empty() ? "" : "|") + name;
  return joined;
}

void PrintForm(const FormView& view) {
  acutPrintf("\nForm \"%s\" (%s), Access %s forms:", view.formName.c_str(), view.tableName.c_str(),
             FORMS_ACCESS_VERSION);
  for (const auto& [name, value] : view.fields) acutPrintf("\n  %s: %s", name.c_str(), value.c_str());
}

// A database failure fails the call with the database's description.
template <typename Work>
HRESULT Guarded(DispatchCall& call, Work work) {
  try {
    return work();
  } catch (const FormsStoreError& error) {
    t_errorText = error.what();
    call.errorText = t_errorText.c_str();
    return S_OK;
  }
}

HRESULT GetForms(DispatchCall& call) {
  std::string outputDatabase;
  HRESULT hr = TextArgument(call, outputDatabase);
  if (FAILED(hr)) return hr;
  return Guarded(call, [&] { return ReturnText(call, JoinNames(ListFormNames(outputDatabase))); });
}

HRESULT DispForms(DispatchCall& call) {
  std::string request;
  HRESULT hr = TextArgument(call, request);
  if (FAILED(hr)) return hr;
  // Form names hold no "|", so the last one ends the database text.
  size_t bar = request.rfind('|');
  if (bar == std::string::npos) return E_INVALIDARG;
  std::string outputDatabase = request.substr(0, bar);
  std::string formName = request.substr(bar + 1);
  return Guarded(call, [&] {
    FormView view = ReadFormView(outputDatabase, formName);
    if (!view.formFound) {
      acutPrintf("\nForm \"%s\" is not defined.", formName.c_str());
      return ReturnText(call, "no such form");
    }
    if (!view.recordFound) {
      acutPrintf("\nForm \"%s\" has no record to show.", view.formName.c_str());
      return ReturnText(call, "no record");
    }
    PrintForm(view);
    return ReturnText(call, "shown");
  });
}

const DispatchMemberEntry FORMS_MEMBERS[] = {
    {"getforms", GetForms},
    {"dispforms", DispForms},
};
const CLSID FORMS_CLSID = {0x4f0a5e97, 0x2c1d, 0x4e00, {0x9b, 0x31, 0x46, 0x4f, 0x52, 0x4d, 0x53, 0x58}};

}  // namespace

AUTOMATION_EXPORT HRESULT DllRegisterServer() {
  return RegisterDispatchTable("formsx.callfct", FORMS_CLSID, FORMS_MEMBERS, std::size(FORMS_MEMBERS));
}

AUTOMATION_EXPORT HRESULT DllUnregisterServer() { return UnregisterAutomationClass("formsx.callfct"); }
