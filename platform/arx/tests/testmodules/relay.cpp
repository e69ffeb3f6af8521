// A test module that calls other functions through the host: it invokes
// functions of other modules, loads and unloads modules, and lists them. It
// leaves its functions for the host to remove when it is unloaded.
#include "arx/ads.h"
#include "arx/rx.h"

namespace {

const char* const kFunctions[] = {"tm:relay", "tm:load", "tm:unload", "tm:loaded"};
constexpr short kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

int CountArgs() {
  int count = 0;
  for (const resbuf* rb = acedGetArgs(); rb; rb = rb->rbnext) ++count;
  return count;
}

// (tm:relay name args...) -> (function-code argument-count value), the code and
// count read again after the nested call; the status when the call fails
int Relay() {
  resbuf* value = nullptr;
  int status = acedInvoke(acedGetArgs(), &value);
  if (status != RTNORM) return acedRetInt(status);
  resbuf* list = acutBuildList(RTSHORT, acedGetFunCode(), RTSHORT, CountArgs(), 0);
  list->rbnext->rbnext = value;
  status = acedRetList(list);
  acutRelRb(list);
  return status;
}

const char* FirstString() {
  const resbuf* args = acedGetArgs();
  return args && args->restype == RTSTR ? args->resval.rstring : nullptr;
}

int Load() { return acedRetInt(acedArxLoad(FirstString())); }
int Unload() { return acedRetInt(acedArxUnload(FirstString())); }

int Loaded() {
  resbuf* list = acedArxLoaded();
  int status = acedRetList(list);
  acutRelRb(list);
  return status;
}

int Invoke() {
  switch (acedGetFunCode()) {
    case 0: return Relay();
    case 1: return Load();
    case 2: return Unload();
    case 3: return Loaded();
    default: return RTERROR;
  }
}

}  // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId) {
  switch (message) {
    case AcRx::kInitAppMsg: acrxUnlockApplication(appId); break;
    case AcRx::kLoadDwgMsg:
      for (short code = 0; code < kFunctionCount; ++code) acedDefun(kFunctions[code], code);
      break;
    case AcRx::kInvkSubrMsg: Invoke(); break;
    default: break;
  }
  return AcRx::kRetOK;
}
