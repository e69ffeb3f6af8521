// The runtime side of a module: application messages, the entry point every
// module exports, the system registry and its dynamic linker.
#pragma once

#include <string>

namespace AcRx {
enum AppMsgCode {
  kNullMsg = 0,
  kInitAppMsg = 1,
  kUnloadAppMsg = 2,
  kLoadDwgMsg = 3,
  kUnloadDwgMsg = 4,
  kInvkSubrMsg = 5,
  kEndMsg = 6,
  kQuitMsg = 7,
  kSaveMsg = 8,
};
enum AppRetCode { kRetOK = 0, kRetError = 3 };
}  // namespace AcRx

class AcRxClass {
 public:
  explicit AcRxClass(std::string name, const AcRxClass* parent = nullptr) : name_(std::move(name)), parent_(parent) {}
  const std::string& name() const { return name_; }
  bool isDerivedFrom(const AcRxClass* other) const;

 private:
  std::string name_;
  const AcRxClass* parent_;
};

class AcRxObject {
 public:
  virtual ~AcRxObject() = default;
  virtual const AcRxClass* isA() const;
  bool isKindOf(const AcRxClass* other) const;
  static const AcRxClass* desc();
};

class AcRxDynamicLinker : public AcRxObject {
 public:
  const AcRxClass* isA() const override { return desc(); }
  static const AcRxClass* desc();
  // The module `appId` handles several open documents.
  bool registerAppMDIAware(void* appId);
  bool isAppMDIAware(const std::string& moduleName) const;
};

class AcRxDictionary : public AcRxObject {
 public:
  const AcRxClass* isA() const override { return desc(); }
  static const AcRxClass* desc();
  virtual AcRxObject* at(const char* key) const = 0;
};

// The system registry holds the dynamic linker under the key "DynamicLinker".
AcRxDictionary* acrxSysRegistry();
AcRxDynamicLinker* acrxDynamicLinker();
// A module is locked (cannot be unloaded) until it unlocks itself.
bool acrxUnlockApplication(void* appId);
bool acrxApplicationIsLocked(const char* moduleName);

// Every module exports this with C linkage.
using AcRxEntryPoint = AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*);
