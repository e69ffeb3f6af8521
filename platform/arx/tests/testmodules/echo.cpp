// A test module that defines its functions in every document it is told of,
// removes them when the document goes, and keeps a log of its messages.
#include <vector>

#include "arx/ads.h"
#include "arx/rx.h"

namespace {

const char* const kFunctions[] = {"tm:echo", "tm:messages", "tm:ret", "tm:args-twice"};
constexpr short kFunctionCount = sizeof kFunctions / sizeof kFunctions[0];

std::vector<int> g_messages;

void DefineFunctions() {
  for (short code = 0; code < kFunctionCount; ++code) acedDefun(kFunctions[code], code);
}

void UndefineFunctions() {
  for (short code = 0; code < kFunctionCount; ++code) acedUndef(kFunctions[code], code);
}

// (tm:echo args...) -> the list of its arguments
int Echo() { return acedRetList(acedGetArgs()); }

// (tm:messages) -> the message codes received so far
int Messages() {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (int code : g_messages) {
    *tail = acutNewRb(RTSHORT);
    (*tail)->resval.rint = static_cast<short>(code);
    tail = &(*tail)->rbnext;
  }
  int status = acedRetList(head);
  acutRelRb(head);
  return status;
}

// (tm:ret kind [value]) -> a value of each acedRet kind (kind 0: none); an
// integer is returned first so that the later call must win.
int Ret() {
  const resbuf* args = acedGetArgs();
  if (!args || args->restype != RTSHORT) return acedRetNil();
  if (args->resval.rint == 0) return RTNORM;
  acedRetInt(-1);
  const ads_name name = {7, 8};
  const ads_point point = {1.0, 2.0, 3.0};
  switch (args->resval.rint) {
    case 1: return acedRetInt(42);
    case 2: return acedRetInt(100000);
    case 3: return acedRetReal(2.5);
    case 4: return acedRetStr("text");
    case 5: return acedRetName(name, RTENAME);
    case 6: return acedRetPoint(point);
    case 7: {
      resbuf* list = acutBuildList(RTSHORT, 1, RTSTR, "two", 0);
      int status = acedRetList(list);
      acutRelRb(list);
      return status;
    }
    case 8: return acedRetNil();
    case 9: return acedRetT();
    case 10: return acedRetVoid();
    case 11: return acedRetVal(args->rbnext);
    default: return acedRetNil();
  }
}

// (tm:args-twice args...) -> the number of arguments, read again after the
// first list was released
int ArgsTwice() {
  acutRelRb(acedGetArgs());
  int count = 0;
  for (const resbuf* rb = acedGetArgs(); rb; rb = rb->rbnext) ++count;
  return acedRetInt(count);
}

int Invoke() {
  switch (acedGetFunCode()) {
    case 0: return Echo();
    case 1: return Messages();
    case 2: return Ret();
    case 3: return ArgsTwice();
    default: return RTERROR;
  }
}

void RegisterWithLinker(void* appId) {
  AcRxObject* object = acrxSysRegistry()->at("DynamicLinker");
  if (object && object->isKindOf(AcRxDynamicLinker::desc()))
    static_cast<AcRxDynamicLinker*>(object)->registerAppMDIAware(appId);
}

}  // namespace

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId) {
  g_messages.push_back(message);
  switch (message) {
    case AcRx::kInitAppMsg:
      acrxUnlockApplication(appId);
      RegisterWithLinker(appId);
      break;
    case AcRx::kLoadDwgMsg: DefineFunctions(); break;
    case AcRx::kUnloadDwgMsg: UndefineFunctions(); break;
    case AcRx::kInvkSubrMsg: Invoke(); break;
    default: break;
  }
  return AcRx::kRetOK;
}
