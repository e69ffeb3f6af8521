// Run-time classes, the system registry and its dynamic linker.
#include <cstring>

#include "arx/rx.h"
#include "host_internal.h"

// The walk starts at this class itself and compares addresses, so a class counts as derived from
// itself, and a null argument gives false because the loop ends before comparing with null.
bool AcRxClass::isDerivedFrom(const AcRxClass* other) const {
  for (const AcRxClass* c = this; c; c = c->parent_)
    if (c == other) return true;
  return false;
}

const AcRxClass* AcRxObject::desc() {
  static const AcRxClass kClass("AcRxObject");
  return &kClass;
}

const AcRxClass* AcRxObject::isA() const { return desc(); }

bool AcRxObject::isKindOf(const AcRxClass* other) const { return other && isA()->isDerivedFrom(other); }

const AcRxClass* AcRxDynamicLinker::desc() {
  // Calling the parent's desc() here builds the parent's static first, whatever order the classes
  // are first used in.
  static const AcRxClass kClass("AcRxDynamicLinker", AcRxObject::desc());
  return &kClass;
}

bool AcRxDynamicLinker::registerAppMDIAware(void* appId) {
  arx::detail::Module* module = arx::detail::FindModuleById(appId);
  if (!module) return false;
  module->mdiAware = true;
  return true;
}

bool AcRxDynamicLinker::isAppMDIAware(const std::string& moduleName) const {
  const arx::detail::Module* module = arx::detail::FindModuleByName(moduleName);
  return module && module->mdiAware;
}

const AcRxClass* AcRxDictionary::desc() {
  static const AcRxClass kClass("AcRxDictionary", AcRxObject::desc());
  return &kClass;
}

namespace {

class SystemRegistry : public AcRxDictionary {
 public:
  AcRxObject* at(const char* key) const override {
    // The key must match in exact case, and null is tested first because strcmp may not receive
    // it. The object handed out is a function-level static, so callers must not delete it.
    if (key && std::strcmp(key, "DynamicLinker") == 0) return acrxDynamicLinker();
    return nullptr;
  }
};

}  // namespace

AcRxDictionary* acrxSysRegistry() {
  static SystemRegistry registry;
  return &registry;
}

AcRxDynamicLinker* acrxDynamicLinker() {
  static AcRxDynamicLinker linker;
  return &linker;
}

bool acrxUnlockApplication(void* appId) {
  arx::detail::Module* module = arx::detail::FindModuleById(appId);
  if (!module) return false;
  module->locked = false;
  return true;
}

bool acrxApplicationIsLocked(const char* moduleName) {
  // A null name is looked up as an empty string. A module that is not found reports as not locked.
  const arx::detail::Module* module = arx::detail::FindModuleByName(moduleName ? moduleName : "");
  return module && module->locked;
}
