// LISP variables of the current document. A variable holds a deep copy of one
// LISP value; setting it to nil unbinds it.
#include "base/text.h"
#include "host_internal.h"

int acedGetSym(const char* name, resbuf** value) {
  if (value) *value = nullptr;
  arx::Document* document = arx::CurrentDocument();
  if (!name || !value || !document) return RTERROR;
  auto it = document->variables.find(base::LowerAscii(name));
  // An unbound variable is reported as an error, so that callers that test
  // only the status never read a value that is not there.
  if (it == document->variables.end()) return RTERROR;
  *value = arx::CopyResbufList(it->second.get());
  return RTNORM;
}

int acedPutSym(const char* name, resbuf* value) {
  arx::Document* document = arx::CurrentDocument();
  if (!name || !*name || !document) return RTERROR;
  std::string key = base::LowerAscii(name);
  if (!value || (value->restype == RTNIL && !value->rbnext)) {
    document->variables.erase(key);
    return RTNORM;
  }
  document->variables[key].reset(arx::CopyResbufList(value));
  return RTNORM;
}
