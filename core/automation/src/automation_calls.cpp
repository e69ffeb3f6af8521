#include "core/automation/automation_calls.h"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <string>

#include "arx/ads.h"
#include "automation/automation.h"
#include "base/paths.h"
#include "core/dispatch.h"

namespace {

constexpr const char* AUTOMATION_FAILED = "\nAutomation call to nodex2.dll failed";

// The return codes of RegisterComServer.
constexpr int SERVER_REGISTERED = 0;
constexpr int OLE_INIT_FAILED = 2;
constexpr int LIBRARY_NOT_LOADED = 3;
constexpr int NO_REGISTER_ENTRY = 4;
constexpr int REGISTER_FAILED = 5;

using RegisterServerFunction = HRESULT (*)();

// A CoTaskMemAlloc wide text, freed when it goes.
class WideText {
 public:
  explicit WideText(const char* text) { hr_ = AnsiToUnicode(text, &text_); }
  ~WideText() { CoTaskMemFree(text_); }
  WideText(const WideText&) = delete;
  WideText& operator=(const WideText&) = delete;
  HRESULT status() const { return hr_; }
  LPOLESTR get() const { return text_; }

 private:
  LPOLESTR text_ = nullptr;
  HRESULT hr_ = S_OK;
};

// OLE initialised for the life of one call; every path that succeeded in
// initialising also uninitialises, so nested calls stay balanced.
class OleSession {
 public:
  OleSession() : hr_(OleInitialize(nullptr)) {}
  ~OleSession() {
    if (SUCCEEDED(hr_)) OleUninitialize();
  }
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
  bool ok() const { return SUCCEEDED(hr_); }

 private:
  HRESULT hr_;
};

// The class of the ProgID; the library is registered once when the class is
// not known and the lookup tried again.
bool FindClass(const char* dllPath, LPCOLESTR progId, CLSID& clsid, bool registerFirst) {
  if (registerFirst || FAILED(CLSIDFromProgID(progId, &clsid))) {
    RegisterComServer(dllPath);
    if (FAILED(CLSIDFromProgID(progId, &clsid))) {
      acutPrintf("\nFailed to get CLSID.");
      return false;
    }
  }
  return true;
}

IDispatch* CreateObject(const char* dllPath, LPCOLESTR progId) {
  CLSID clsid{};
  if (!FindClass(dllPath, progId, clsid, false)) return nullptr;
  void* object = nullptr;
  if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object)))
    return static_cast<IDispatch*>(object);
  if (!FindClass(dllPath, progId, clsid, true)) return nullptr;
  if (SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, &object)))
    return static_cast<IDispatch*>(object);
  acutPrintf("\nCreate instance failed.");
  return nullptr;
}

void FreeExceptionTexts(EXCEPINFO& exception) {
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
}

// Invokes `member` with the one positional `argument`; the result goes to
// `result` when given.
HRESULT InvokeWithOneArgument(IDispatch* object, DISPID member, VARIANT* argument, VARIANT* result) {
  if (result) VariantClear(result);
  VARIANT value;
  VariantInit(&value);
  DISPPARAMS parameters{argument, nullptr, 1, 0};
  EXCEPINFO exception{};
  UINT argumentError = 0;
  HRESULT hr = object->Invoke(member, IID_NULL, GetUserDefaultLCID(), DISPATCH_METHOD, &parameters, &value, &exception,
                              &argumentError);
  FreeExceptionTexts(exception);
  if (SUCCEEDED(hr) && result) VariantCopy(result, &value);
  VariantClear(&value);
  return hr;
}

// The one-element string array holding `argument`, in a variant; false after
// a printed failure (or a failed conversion, which is silent).
bool MakeArgument(const char* argument, VARIANT& value) {
  SAFEARRAYBOUND bound{1, 0};
  SAFEARRAY* array = SafeArrayCreate(VT_BSTR, 1, &bound);
  if (!array) {
    acutPrintf("\nOut of memory...");
    return false;
  }
  WideText wide(argument);
  if (FAILED(wide.status())) {
    SafeArrayDestroy(array);
    return false;
  }
  BSTR text = SysAllocString(wide.get());
  LONG index = 0;
  HRESULT stored = SafeArrayPutElement(array, &index, text);
  SysFreeString(text);
  if (FAILED(stored)) {
    acutPrintf("Could not append element to the array");
    SafeArrayDestroy(array);
    return false;
  }
  VariantInit(&value);
  value.vt = VT_ARRAY | VT_BSTR;
  value.parray = array;
  return true;
}

// The result as text; false when it has none.
bool ResultAsText(VARIANT& result) {
  if (!IsVariantOfType(&result, VT_BSTR)) acutPrintf("\nThe return is not a string!!!");
  return result.vt == VT_BSTR || SUCCEEDED(VariantChangeType(&result, &result, 0, VT_BSTR));
}

// The call of CallFormsDll and of operation 12: g_automationResult holds the
// result text afterwards, or is null after a failure.
bool CallWithOneText(const char* dllPath, const char* progId1, const char* progId2, const char* method,
                     const char* argument) {
  ReleaseMallocText(g_automationResult);
  VARIANT value;
  if (!MakeArgument(argument, value)) return false;
  VARIANT result;
  VariantInit(&result);
  bool called = CallAutomationMethod(dllPath, progId1, progId2, method, &value, &result) != 0;
  VariantClear(&value);
  if (!called) {
    acdbFail(AUTOMATION_FAILED);
    return false;
  }
  bool isText = ResultAsText(result);
  if (isText) UnicodeToAnsi(result.bstrVal, &g_automationResult);
  VariantClear(&result);
  return isText;
}

// The texts of operation 12 after the operation number: up to five, taken
// until the first item that is no text; empty texts are passed over.
std::array<CString, 5> TakeLispTexts(const resbuf* item, size_t& count) {
  std::array<CString, 5> texts;
  count = 0;
  for (; item && count < texts.size() && item->restype == RTSTR; item = item->rbnext) {
    if (item->resval.rstring && *item->resval.rstring) texts[count++] = item->resval.rstring;
  }
  return texts;
}

// The library at `path`, or, when no file has that exact name, the file of its
// folder whose name differs only in case. A bare name is left to the loader's search.
std::string ResolveLibraryPath(const char* path) {
  if (base::FileNameStart(path) == 0) return path;
  std::string found = base::FindFileIgnoringCase(path);
  return found.empty() ? path : found;
}

}  // namespace

int CallAutomationMethod(const char* dllPath, const char* progId1, const char* progId2, const char* method,
                         VARIANT* argument, VARIANT* result) {
  CString progIdText = CString(progId1) + "." + progId2;
  OleSession ole;
  if (!ole.ok()) {
    acutPrintf("\nFailed to initialize.");
    return 0;
  }
  WideText progId(progIdText);
  IDispatch* object = CreateObject(dllPath, progId.get());
  if (!object) return 0;
  WideText methodName(method);
  LPOLESTR names[] = {methodName.get()};
  DISPID member = DISPID_UNKNOWN;
  if (FAILED(object->GetIDsOfNames(IID_NULL, names, 1, GetUserDefaultLCID(), &member))) {
    acutPrintf("\nFunction GetIDsOfNames failed.");
    object->Release();
    return 0;
  }
  // A failed method call is a failed automation call, not an empty result.
  HRESULT invoked = InvokeWithOneArgument(object, member, argument, result);
  object->Release();
  return SUCCEEDED(invoked) ? 1 : 0;
}

int CallFormsDll(const char* dllPath, const char* progId1, const char* progId2, const char* method,
                 const char* argument) {
  return CallWithOneText(dllPath, progId1, progId2, method, argument) ? 1 : 0;
}

void CallAutomationFromLisp() {
  const resbuf* arguments = acedGetArgs();
  bool isOperation = arguments && arguments->restype == RTSHORT && arguments->resval.rint == OP_AUTOMATION_CALL;
  size_t count = 0;
  std::array<CString, 5> texts = TakeLispTexts(isOperation ? arguments->rbnext : nullptr, count);
  if (count < texts.size()) {
    acedRetStr("");
    return;
  }
  if (!CallWithOneText(texts[0], texts[1], texts[2], texts[3], texts[4])) {
    acedRetNil();
    return;
  }
  acedRetStr(g_automationResult ? g_automationResult : "");
  ReleaseMallocText(g_automationResult);
}

int RegisterComServer(const char* dllPath) {
  OleSession ole;
  if (!ole.ok()) return OLE_INIT_FAILED;
  void* library = dllPath ? dlopen(ResolveLibraryPath(dllPath).c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!library) return LIBRARY_NOT_LOADED;
  auto registerServer = reinterpret_cast<RegisterServerFunction>(dlsym(library, "DllRegisterServer"));
  int outcome = !registerServer ? NO_REGISTER_ENTRY : FAILED(registerServer()) ? REGISTER_FAILED : SERVER_REGISTERED;
  dlclose(library);
  return outcome;
}

HRESULT AnsiToUnicode(const char* text, LPOLESTR* wide) {
  *wide = nullptr;
  if (!text) return S_OK;
  size_t size = std::strlen(text) + 1;
  auto* buffer = static_cast<LPOLESTR>(CoTaskMemAlloc(size * sizeof(OLECHAR)));
  if (!buffer) return E_OUTOFMEMORY;
  if (MultiByteToWideChar(CP_ACP, 0, text, static_cast<int>(size), buffer, static_cast<int>(size)) == 0) {
    HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
    CoTaskMemFree(buffer);
    return hr;
  }
  *wide = buffer;
  return S_OK;
}

// The size is asked of the conversion first: a UTF-8 text may need up to three
// bytes for one UTF-16 character.
HRESULT UnicodeToAnsi(LPCOLESTR wide, char** text) {
  *text = nullptr;
  if (!wide) return S_OK;
  int size = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size == 0) return HRESULT_FROM_WIN32(GetLastError());
  auto* buffer = static_cast<char*>(acad_malloc(static_cast<size_t>(size)));
  if (!buffer) return E_OUTOFMEMORY;
  if (WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, size, nullptr, nullptr) == 0) {
    HRESULT hr = HRESULT_FROM_WIN32(GetLastError());
    acad_free(buffer);
    return hr;
  }
  *text = buffer;
  return S_OK;
}

BOOL IsVariantOfType(const VARIANT* value, VARTYPE type) {
  VARIANT converted;
  VariantInit(&converted);
  HRESULT hr = VariantChangeType(&converted, value, 0, type);
  VariantClear(&converted);
  return SUCCEEDED(hr) ? TRUE : FALSE;
}
