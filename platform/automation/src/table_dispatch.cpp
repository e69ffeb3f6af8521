// IDispatch objects made from a table of named members, so that a companion
// library defines its class as a list of functions.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "automation/automation.h"
#include "base/text.h"

namespace {

void FillException(EXCEPINFO* exception, const char* description) {
  if (!exception) return;
  std::memset(exception, 0, sizeof *exception);
  exception->bstrDescription = BstrFromUtf8(description);
  exception->scode = E_FAIL;
}

// A property put carries its value as the one named argument DISPID_PROPERTYPUT;
// other calls take positional arguments only.
HRESULT CheckNamedArguments(WORD flags, const DISPPARAMS& parameters) {
  if (flags & DISPATCH_PROPERTYPUT) {
    bool valueGiven = parameters.cArgs == 1 && parameters.cNamedArgs == 1 && parameters.rgdispidNamedArgs &&
                      parameters.rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    return valueGiven ? S_OK : DISP_E_BADPARAMCOUNT;
  }
  return parameters.cNamedArgs == 0 ? S_OK : DISP_E_NONAMEDARGS;
}

class TableDispatch final : public IDispatch {
 public:
  TableDispatch(const DispatchMemberEntry* members, std::size_t count) : members_(members), count_(count) {}

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

  ULONG AddRef() override { return ++references_; }

  ULONG Release() override {
    ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!(iid == IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    std::string name = Utf8FromWide(names[0]);
    for (std::size_t m = 0; m < count_; ++m) {
      if (base::EqualsIgnoringCase(members_[m].name, name)) ids[0] = static_cast<DISPID>(m + 1);
    }
    // The members take no named arguments.
    return ids[0] != DISPID_UNKNOWN && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }

  HRESULT Invoke(DISPID member, REFIID iid, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                 EXCEPINFO* exception, UINT*) override {
    if (!(iid == IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (member < 1 || static_cast<std::size_t>(member) > count_) return DISP_E_MEMBERNOTFOUND;
    const DispatchMemberEntry& entry = members_[member - 1];
    if (!(flags & entry.accepts)) return DISP_E_MEMBERNOTFOUND;
    if (!parameters || (parameters->cArgs && !parameters->rgvarg)) return E_INVALIDARG;
    HRESULT hr = CheckNamedArguments(flags, *parameters);
    if (FAILED(hr)) return hr;
    // The caller lays the arguments out last-first.
    std::vector<VARIANT> arguments(parameters->rgvarg, parameters->rgvarg + parameters->cArgs);
    std::reverse(arguments.begin(), arguments.end());
    VARIANT value;
    VariantInit(&value);
    DispatchCall call{flags, arguments.data(), parameters->cArgs, &value, nullptr};
    hr = entry.member(call);
    if (call.errorText) {
      FillException(exception, call.errorText);
      hr = DISP_E_EXCEPTION;
    }
    if (FAILED(hr) || !result) VariantClear(&value);
    else *result = value;
    return hr;
  }

 private:
  ~TableDispatch() = default;

  const DispatchMemberEntry* members_;
  std::size_t count_;
  std::atomic<ULONG> references_{1};
};

}  // namespace

IDispatch* CreateTableDispatch(const DispatchMemberEntry* members, std::size_t count) {
  return new (std::nothrow) TableDispatch(members, count);
}

HRESULT RegisterDispatchTable(const char* progId, REFCLSID clsid, const DispatchMemberEntry* members,
                              std::size_t count) {
  auto factory = [members, count](REFIID iid, void** object) {
    IDispatch* created = CreateTableDispatch(members, count);
    if (!created) return E_OUTOFMEMORY;
    HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
  };
  return RegisterAutomationClass(progId, clsid, factory, members);
}
