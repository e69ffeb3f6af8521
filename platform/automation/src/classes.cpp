// The library's per-thread initialisation and the process's class table.
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string>
#include <vector>

#include "automation/automation.h"
#include "base/text.h"

namespace {

thread_local int t_oleInitCount = 0;

struct RegisteredClass {
  std::string progId;
  CLSID clsid;
  ClassFactory factory;
};

struct ClassTable {
  std::mutex mutex;
  std::vector<RegisteredClass> classes;
  // Libraries whose classes were registered stay loaded for the process:
  // objects made from them may outlive their class's registration.
  std::vector<void*> libraries;
};

ClassTable& Table() {
  static ClassTable* table = new ClassTable;  // never destroyed: factories may live in other libraries
  return *table;
}

// Takes a reference on the library that holds `address`, once per library.
void KeepLibraryLoaded(ClassTable& table, const void* address) {
  Dl_info info{};
  if (!address || !dladdr(address, &info) || !info.dli_fname) return;
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return;
  if (std::find(table.libraries.begin(), table.libraries.end(), handle) != table.libraries.end()) dlclose(handle);
  else table.libraries.push_back(handle);
}

}  // namespace

bool operator==(const GUID& a, const GUID& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::equal(std::begin(a.Data4), std::end(a.Data4), std::begin(b.Data4));
}

const IID IID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID IID_IDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

LCID GetUserDefaultLCID() { return LOCALE_USER_DEFAULT; }

HRESULT OleInitialize(void* reserved) {
  if (reserved) return E_INVALIDARG;
  return t_oleInitCount++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize() {
  if (t_oleInitCount > 0) --t_oleInitCount;
}

HRESULT RegisterAutomationClass(const char* progId, REFCLSID clsid, ClassFactory factory,
                                const void* addressInLibrary) {
  if (!progId || !*progId || !factory) return E_INVALIDARG;
  ClassTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  KeepLibraryLoaded(table, addressInLibrary);
  auto known = std::find_if(table.classes.begin(), table.classes.end(),
                            [&](const RegisteredClass& c) { return base::EqualsIgnoringCase(c.progId, progId); });
  RegisteredClass entry{progId, clsid, std::move(factory)};
  if (known != table.classes.end()) *known = std::move(entry);
  else table.classes.push_back(std::move(entry));
  return S_OK;
}

HRESULT UnregisterAutomationClass(const char* progId) {
  if (!progId) return E_INVALIDARG;
  ClassTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  auto erased = std::erase_if(table.classes,
                              [&](const RegisteredClass& c) { return base::EqualsIgnoringCase(c.progId, progId); });
  return erased ? S_OK : S_FALSE;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, CLSID* clsid) {
  if (!progId || !clsid) return E_INVALIDARG;
  std::string name = Utf8FromWide(progId);
  ClassTable& table = Table();
  std::lock_guard<std::mutex> lock(table.mutex);
  for (const RegisteredClass& c : table.classes) {
    if (base::EqualsIgnoringCase(c.progId, name)) {
      *clsid = c.clsid;
      return S_OK;
    }
  }
  return CO_E_CLASSSTRING;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (t_oleInitCount == 0) return CO_E_NOTINITIALIZED;
  if (outer) return CLASS_E_NOAGGREGATION;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  ClassFactory factory;
  {
    ClassTable& table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto known = std::find_if(table.classes.begin(), table.classes.end(),
                              [&](const RegisteredClass& c) { return c.clsid == clsid; });
    if (known == table.classes.end()) return REGDB_E_CLASSNOTREG;
    factory = known->factory;
  }
  return factory(iid, object);
}
