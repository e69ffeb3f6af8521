// The shell every companion module shares: its LISP functions are defined in
// each document and called by function code.
#pragma once

#include <cstddef>

#include "arx/ads.h"
#include "arx/rx.h"

#define COMPANION_EXPORT __attribute__((visibility("default")))

namespace companion {

struct LispFunction {
  const char* name;
  void (*run)(const resbuf* args);  // answers with one acedRet* call
};

template <size_t N>
AcRx::AppRetCode HandleMessage(const LispFunction (&functions)[N], AcRx::AppMsgCode message, void* appId) {
  switch (message) {
    case AcRx::kInitAppMsg: acrxUnlockApplication(appId); break;
    case AcRx::kLoadDwgMsg:
      for (size_t code = 0; code < N; ++code) acedDefun(functions[code].name, static_cast<short>(code));
      break;
    case AcRx::kUnloadDwgMsg:
      for (size_t code = 0; code < N; ++code) acedUndef(functions[code].name, static_cast<short>(code));
      break;
    case AcRx::kInvkSubrMsg: {
      int code = acedGetFunCode();
      if (code >= 0 && static_cast<size_t>(code) < N) functions[code].run(acedGetArgs());
      break;
    }
    default: break;
  }
  return AcRx::kRetOK;
}

}  // namespace companion
