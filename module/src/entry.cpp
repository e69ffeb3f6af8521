// The module's shell: the application object, the host's application
// messages, and the one LISP function kf:gis_smart_prompting.
#include "entry.h"

#include "arx/ads.h"
#include "core/dispatch.h"
#include "dispatcher.h"
#include "mfc/winapp.h"

namespace {

// Starting and ending the module needs nothing beyond the framework's own work.
class CGeoattApp : public CWinApp {
 public:
  CGeoattApp() : CWinApp(nullptr) {}
};

CGeoattApp theApp;
CModuleAppLifetime theAppLifetime(theApp);

}  // namespace

// The module's LISP functions, indexed by function code.
const char* const g_lispFunctionNames[] = {"kf:gis_smart_prompting"};
constexpr short LISP_FUNCTION_COUNT = sizeof g_lispFunctionNames / sizeof g_lispFunctionNames[0];
constexpr short GIS_SMART_PROMPTING_CODE = 0;

int RegisterLispFunctions() {
  for (short code = 0; code < LISP_FUNCTION_COUNT; ++code) {
    if (acedDefun(g_lispFunctionNames[code], code) != RTNORM) return RTERROR;
  }
  return RTNORM;
}

int UnregisterLispFunctions() {
  for (short code = 0; code < LISP_FUNCTION_COUNT; ++code) acedUndef(g_lispFunctionNames[code], code);
  return RTNORM;
}

int InvokeLispFunction() {
  if (acedGetFunCode() != GIS_SMART_PROMPTING_CODE) return 0;
  g_lispResultCode = 0;
  GisSmartPromptingDispatch();
  ReturnLispResult();
  return 1;
}

AcRxDynamicLinker* AsDynamicLinker(AcRxObject* object) {
  return object && object->isKindOf(AcRxDynamicLinker::desc()) ? static_cast<AcRxDynamicLinker*>(object) : nullptr;
}

static void RegisterAsMdiAware(void* appId) {
  AcRxDictionary* registry = acrxSysRegistry();
  AcRxDynamicLinker* linker = registry ? AsDynamicLinker(registry->at("DynamicLinker")) : nullptr;
  if (linker) linker->registerAppMDIAware(appId);
}

extern "C" GEOATT_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* appId) {
  switch (message) {
    case AcRx::kInitAppMsg:
      acrxUnlockApplication(appId);
      RegisterAsMdiAware(appId);
      break;
    case AcRx::kLoadDwgMsg: RegisterLispFunctions(); break;
    case AcRx::kUnloadDwgMsg:
      acrxUnlockApplication(appId);
      UnregisterLispFunctions();
      break;
    case AcRx::kInvkSubrMsg: InvokeLispFunction(); break;
    default: break;
  }
  return AcRx::kRetOK;
}
