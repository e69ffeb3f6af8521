// Late-bound automation in one process: status codes, variants, BSTR texts,
// one-dimensional string arrays, IDispatch objects and a class table that maps
// ProgIDs to the factories of companion libraries.
//
// There is no system registry of classes. A companion library makes its
// classes known when its exported DllRegisterServer runs (RegisterComServer of
// the module loads the library and calls it); DllRegisterServer calls
// RegisterAutomationClass, and CLSIDFromProgID and CoCreateInstance then find
// the class. A library that registered a class stays loaded for the rest of
// the process, as objects made from it may outlive the registration.
// Registration lasts for the process only: nothing is written to disk.
//
// Wide texts are UTF-16 (OLECHAR); the "ANSI code page" is UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "automation/types.h"

using ULONG = std::uint32_t;
using USHORT = unsigned short;
using SHORT = short;
using SCODE = HRESULT;
using LCID = DWORD;
using DISPID = LONG;
using WCHAR = char16_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
// A text with its length (in characters) stored in front of it.
using BSTR = OLECHAR*;

// ---- status codes -----------------------------------------------------------

constexpr HRESULT MakeHresult(std::uint32_t code) { return static_cast<HRESULT>(code); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHresult(0x80004001u);
constexpr HRESULT E_NOINTERFACE = MakeHresult(0x80004002u);
constexpr HRESULT E_POINTER = MakeHresult(0x80004003u);
constexpr HRESULT E_FAIL = MakeHresult(0x80004005u);
constexpr HRESULT E_UNEXPECTED = MakeHresult(0x8000FFFFu);
constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057u);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHresult(0x80020001u);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHresult(0x80020003u);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHresult(0x80020005u);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHresult(0x80020006u);
constexpr HRESULT DISP_E_NONAMEDARGS = MakeHresult(0x80020007u);
constexpr HRESULT DISP_E_BADVARTYPE = MakeHresult(0x80020008u);
constexpr HRESULT DISP_E_EXCEPTION = MakeHresult(0x80020009u);
constexpr HRESULT DISP_E_OVERFLOW = MakeHresult(0x8002000Au);
constexpr HRESULT DISP_E_BADINDEX = MakeHresult(0x8002000Bu);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHresult(0x8002000Eu);
constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHresult(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154u);
constexpr HRESULT SELFREG_E_CLASS = MakeHresult(0x80040201u);
constexpr HRESULT CO_E_NOTINITIALIZED = MakeHresult(0x800401F0u);
constexpr HRESULT CO_E_CLASSSTRING = MakeHresult(0x800401F3u);

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT HRESULT_FROM_WIN32(DWORD error) {
  return error == 0 ? S_OK : MakeHresult((error & 0xFFFFu) | 0x80070000u);
}

// Errors of the text conversions, as GetLastError tells them. (The key
// store's header has its own ERROR_INVALID_PARAMETER, of another type.)
constexpr DWORD ERROR_INVALID_PARAMETER_CODE = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// The error code of this thread's last failed call; 0 after a success that sets it.
DWORD GetLastError();
void SetLastError(DWORD error);

// ---- identifiers ------------------------------------------------------------

struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};
bool operator==(const GUID& a, const GUID& b);
using CLSID = GUID;
using IID = GUID;
using REFCLSID = const CLSID&;
using REFIID = const IID&;

extern const IID IID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_IDispatch;

constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
LCID GetUserDefaultLCID();

// ---- texts --------------------------------------------------------------------

constexpr UINT CP_ACP = 0;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x08;
constexpr DWORD WC_ERR_INVALID_CHARS = 0x80;

// Both code pages are UTF-8. A count of -1 converts up to and including the
// terminating zero. With an output size of 0 the size needed is returned.
// Invalid input becomes U+FFFD unless the *_ERR_INVALID_CHARS flag is given.
// 0 on failure (GetLastError tells why).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int textLength, LPWSTR wide, int wideSize);
// `defaultChar` and `usedDefault` must be null for UTF-8.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideLength, LPSTR text, int textSize,
                        LPCSTR defaultChar, BOOL* usedDefault);

// Length in characters of a zero-terminated wide text.
std::size_t WideTextLength(LPCWSTR wide);

// The UTF-8 text of `length` wide characters (-1: up to the terminating zero;
// a null text is empty), and of a BSTR.
std::string Utf8FromWide(LPCWSTR wide, int length = -1);
std::string Utf8FromBstr(BSTR text);
// A new BSTR of a UTF-8 text; null when out of memory.
BSTR BstrFromUtf8(const std::string& text);

void* CoTaskMemAlloc(std::size_t size);
void CoTaskMemFree(void* block);

// A null text gives a null BSTR.
BSTR SysAllocString(LPCOLESTR text);
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// ---- variants and arrays --------------------------------------------------------

// VariantChangeType flag: a VT_BOOL becomes "True" or "False" rather than "-1" or "0".
constexpr USHORT VARIANT_ALPHABOOL = 0x02;

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

// One dimension only; elements of type VT_BSTR.
struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};
constexpr USHORT FADF_BSTR = 0x0100;

struct IDispatch;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONG lVal;
    SHORT iVal;
    double dblVal;
    VARIANT_BOOL boolVal;
    BSTR bstrVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
  };
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* value);
// Frees what the variant owns (text, array, object reference); VT_EMPTY after it.
HRESULT VariantClear(VARIANT* value);
// A deep copy: texts and arrays are copied, objects gain a reference.
HRESULT VariantCopy(VARIANT* destination, const VARIANT* source);
// Numbers, booleans and texts convert into one another; an empty value becomes
// 0 or ""; arrays, objects and null convert to nothing else (DISP_E_TYPEMISMATCH).
// `destination` may be `source`.
HRESULT VariantChangeType(VARIANT* destination, const VARIANT* source, USHORT flags, VARTYPE type);

// Null unless `type` is VT_BSTR, `dimensions` is 1 and the bound is sane.
SAFEARRAY* SafeArrayCreate(VARTYPE type, UINT dimensions, SAFEARRAYBOUND* bounds);
// Stores a copy of the BSTR `element`.
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* indices, void* element);
// `element` is a BSTR*, which receives a copy the caller frees.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* indices, void* element);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* type);
HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy);
// Frees the array with its elements.
HRESULT SafeArrayDestroy(SAFEARRAY* array);

// ---- objects ----------------------------------------------------------------------

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_PROPERTYPUT = -3;

// Positional arguments come last-first, as callers of IDispatch lay them out.
struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

// Filled by a member that fails with DISP_E_EXCEPTION; the caller frees the texts.
struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  void* pvReserved;
  void* pfnDeferredFillIn;
  SCODE scode;
};

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

struct IDispatch : IUnknown {
  virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) = 0;
  virtual HRESULT Invoke(DISPID member, REFIID iid, LCID locale, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                         EXCEPINFO* exception, UINT* argumentError) = 0;

 protected:
  ~IDispatch() = default;
};

// ---- the library state and the class table --------------------------------------------

// Counted per thread: S_OK the first time, S_FALSE when already initialised.
// `reserved` must be null.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// Makes a new object of a class and asks it for `iid`.
using ClassFactory = std::function<HRESULT(REFIID iid, void** object)>;

// Called by a library's DllRegisterServer. ProgIDs compare without regard to
// case; registering a ProgID again replaces its class. The library holding
// the factory's code stays loaded from then on: `addressInLibrary` is any
// address inside that library, or null for code of the program itself.
HRESULT RegisterAutomationClass(const char* progId, REFCLSID clsid, ClassFactory factory, const void* addressInLibrary);
// Called by a library's DllUnregisterServer; S_FALSE when it was not registered.
HRESULT UnregisterAutomationClass(const char* progId);

// CO_E_CLASSSTRING for a ProgID that no library registered.
HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid);
// Only in-process classes without an outer object: REGDB_E_CLASSNOTREG,
// CLASS_E_NOAGGREGATION, CO_E_NOTINITIALIZED, or what the factory answers.
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);

// ---- objects from a table of members ---------------------------------------------

// One call of a member: its arguments in call order (first argument first;
// for a property put the one value) and the result to fill (VT_EMPTY on
// entry). A failure code is the call's outcome; a member that sets
// `errorText` fails with DISP_E_EXCEPTION and that description.
struct DispatchCall {
  WORD flags;
  const VARIANT* arguments;
  UINT count;
  VARIANT* result;
  const char* errorText;
};
using DispatchMember = HRESULT (*)(DispatchCall& call);

struct DispatchMemberEntry {
  const char* name;  // compared without regard to case
  DispatchMember member;
  WORD accepts = DISPATCH_METHOD;  // the DISPATCH_ flags it answers
};

// A new object (one reference) answering the table's members; member ids are
// table positions + 1. The table must outlive the object.
IDispatch* CreateTableDispatch(const DispatchMemberEntry* members, std::size_t count);

// Registers a class whose objects are table objects of `members`; the table
// lies in the library that registers it.
HRESULT RegisterDispatchTable(const char* progId, REFCLSID clsid, const DispatchMemberEntry* members,
                              std::size_t count);

// The entry points a companion library exports.
#define AUTOMATION_EXPORT extern "C" __attribute__((visibility("default")))
