// LISP functions that modules define in a document, and their calls: each call
// has a frame with its function code, its arguments (lent by the host) and the
// value the function returned.
#include <vector>

#include "base/text.h"
#include "host_internal.h"

namespace {

using arx::detail::LispFunction;
using arx::detail::ResbufPtr;

struct CallFrame {
  short code = 0;
  resbuf* args = nullptr;  // lent to the callee, reclaimed after the call
  ResbufPtr result;
};

std::vector<CallFrame*> g_frames;  // innermost last
arx::LispEvaluatorHook g_evaluator;

CallFrame* CurrentFrame() { return g_frames.empty() ? nullptr : g_frames.back(); }

const LispFunction* FindFunction(const std::string& name) {
  arx::Document* document = arx::CurrentDocument();
  if (!document) return nullptr;
  auto it = document->functions.find(base::LowerAscii(name));
  return it == document->functions.end() ? nullptr : &it->second;
}

// Makes `value` the result of the current call; the last one wins.
int SetResult(resbuf* value) {
  CallFrame* frame = CurrentFrame();
  if (!frame || !value) {
    acutRelRb(value);
    return RTERROR;
  }
  frame->result.reset(value);
  return RTNORM;
}

}  // namespace

namespace arx::detail {

void RemoveFunctionsOfModule(Module* module) {
  for (Document* document : OpenDocuments())
    std::erase_if(document->functions, [module](const auto& f) { return f.second.module == module; });
}

}  // namespace arx::detail

namespace arx {

bool IsModuleFunction(const std::string& name) { return FindFunction(name) != nullptr; }

int CallModuleFunction(const std::string& name, const resbuf* args, resbuf** result) {
  if (result) *result = nullptr;
  const LispFunction* function = FindFunction(name);
  if (!function) return RTERROR;
  detail::Module* module = function->module;
  CallFrame frame;
  frame.code = function->code;
  frame.args = CopyResbufList(args);
  LendList(frame.args);
  g_frames.push_back(&frame);
  AcRx::AppRetCode code = detail::SendToModule(module, AcRx::kInvkSubrMsg);
  g_frames.pop_back();
  ReclaimList(frame.args);
  if (code != AcRx::kRetOK) return RTERROR;
  resbuf* value = frame.result ? frame.result.release() : acutNewRb(RTNONE);
  if (result) *result = value;
  else acutRelRb(value);
  return RTNORM;
}

void SetLispEvaluatorHook(LispEvaluatorHook hook) { g_evaluator = std::move(hook); }

}  // namespace arx

int acedDefun(const char* name, short code) {
  arx::Document* document = arx::CurrentDocument();
  arx::detail::Module* module = arx::detail::CallingModule();
  if (!name || !*name || code < 0 || !document || !module) return RTERROR;
  document->functions[base::LowerAscii(name)] = {code, module};
  return RTNORM;
}

int acedUndef(const char* name, short code) {
  arx::Document* document = arx::CurrentDocument();
  if (!name || !document) return RTERROR;
  auto it = document->functions.find(base::LowerAscii(name));
  if (it == document->functions.end() || it->second.code != code || it->second.module != arx::detail::CallingModule())
    return RTERROR;
  document->functions.erase(it);
  return RTNORM;
}

int acedGetFunCode() {
  CallFrame* frame = CurrentFrame();
  return frame ? frame->code : RTERROR;
}

resbuf* acedGetArgs() {
  CallFrame* frame = CurrentFrame();
  return frame ? frame->args : nullptr;
}

int acedRetInt(int value) {
  if (value >= -32768 && value <= 32767) {
    resbuf* rb = acutNewRb(RTSHORT);
    rb->resval.rint = static_cast<short>(value);
    return SetResult(rb);
  }
  resbuf* rb = acutNewRb(RTLONG);
  rb->resval.rlong = value;
  return SetResult(rb);
}

int acedRetReal(ads_real value) {
  resbuf* rb = acutNewRb(RTREAL);
  rb->resval.rreal = value;
  return SetResult(rb);
}

int acedRetStr(const char* text) { return SetResult(acutNewString(text ? text : "")); }

int acedRetName(const ads_name name, int type) {
  if (!name || (type != RTENAME && type != RTPICKS)) return RTERROR;
  resbuf* rb = acutNewRb(type);
  rb->resval.rlname[0] = name[0];
  rb->resval.rlname[1] = name[1];
  return SetResult(rb);
}

int acedRetPoint(const ads_point point) {
  if (!point) return RTERROR;
  resbuf* rb = acutNewRb(RT3DPOINT);
  for (int i = 0; i < 3; ++i) rb->resval.rpoint[i] = point[i];
  return SetResult(rb);
}

int acedRetList(const resbuf* list) {
  if (!list) return SetResult(acutNewRb(RTNIL));
  resbuf* head = acutNewRb(RTLB);
  head->rbnext = arx::CopyResbufList(list);
  resbuf* tail = head;
  while (tail->rbnext) tail = tail->rbnext;
  tail->rbnext = acutNewRb(RTLE);
  return SetResult(head);
}

int acedRetNil() { return SetResult(acutNewRb(RTNIL)); }
int acedRetT() { return SetResult(acutNewRb(RTT)); }
int acedRetVoid() { return SetResult(acutNewRb(RTVOID)); }

int acedRetVal(const resbuf* value) {
  if (!value) return RTERROR;
  resbuf single = *value;
  single.rbnext = nullptr;
  return SetResult(arx::CopyResbufList(&single));
}

int acedInvoke(const resbuf* args, resbuf** result) {
  if (result) *result = nullptr;
  if (!args || args->restype != RTSTR || !args->resval.rstring) return RTERROR;
  std::string name = args->resval.rstring;
  if (arx::IsModuleFunction(name)) return arx::CallModuleFunction(name, args->rbnext, result);
  if (!g_evaluator) return RTERROR;
  resbuf* value = nullptr;
  int status = g_evaluator(name, args->rbnext, &value);
  if (status != RTNORM) {
    acutRelRb(value);
    return status;
  }
  if (result) *result = value;
  else acutRelRb(value);
  return RTNORM;
}
