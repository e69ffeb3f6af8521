#include "core/lisp.h"

#include <cstring>

#include "arx/resbuf_text.h"
#include "core/dispatch.h"
#include "core/paths.h"

namespace {

// A LISP value rendered as text; false for a type that has no text form.
bool RenderLispValue(const resbuf* value, CString& out) {
  switch (value->restype) {
    case RTSTR: out = value->resval.rstring; return true;
    case RTSHORT: out.Format("%d", value->resval.rint); return true;
    case RTREAL: out.Format("%f", value->resval.rreal); return true;
    case RTLONG: out.Format("%ld", value->resval.rlong); return true;
    default: return false;
  }
}

resbuf* GetLispValue(const char* name) {
  resbuf* value = nullptr;
  if (acedGetSym(name, &value) == RTNORM && value) return value;
  acutRelRb(value);
  return nullptr;
}

// Values of variables may come as a list: its first element counts.
const resbuf* FirstElement(const resbuf* value) {
  return value->restype == RTLB && value->rbnext ? value->rbnext : value;
}

// The host may list a module by its path.
const char* FileNameOf(const char* path) {
  const char* name = path;
  for (const char* c = path; *c; ++c) {
    if (IsPathSeparator(*c)) name = c + 1;
  }
  return name;
}

}  // namespace

BOOL GetLispVariable(CString& out, const char* name) {
  out.Empty();
  resbuf* value = GetLispValue(name);
  if (!value && std::strcmp(name, "lspdir$") == 0) value = GetLispValue("kc_lspdir$");
  if (!value) return FALSE;
  bool rendered = RenderLispValue(FirstElement(value), out);
  if (!rendered) out.Empty();
  acutRelRb(value);
  return rendered ? TRUE : FALSE;
}

CString GetLispText(const char* name) { return CString(arx::LispText(name)); }

void SetLispString(const char* name, const char* value) {
  resbuf text{};
  text.restype = RTSTR;
  text.resval.rstring = const_cast<char*>(value ? value : "");  // acedPutSym copies the value
  if (acedPutSym(name, &text) != RTNORM) acutPrintf("Unable to set AutoLisp variable\n");
}

resbuf* FindResbuf(resbuf* list, int code) {
  for (; list; list = list->rbnext) {
    if (list->restype == code) return list;
  }
  return nullptr;
}

const resbuf* FindResbuf(const resbuf* list, int code) { return FindResbuf(const_cast<resbuf*>(list), code); }

int EntModWithRegen(const resbuf* entity) {
  constexpr int ERRNO_REGEN_NEEDED = 23;
  int status = acdbEntMod(entity);
  if (status != RTREJ) return status;
  resbuf errnoValue{};
  if (acedGetVar("ERRNO", &errnoValue) != RTNORM) return status;
  long errorNumber = errnoValue.restype == RTSHORT  ? errnoValue.resval.rint
                     : errnoValue.restype == RTLONG ? errnoValue.resval.rlong
                                                    : -1;
  if (errorNumber != ERRNO_REGEN_NEEDED) return status;
  acedCommand(RTSTR, "_.REGEN", RTNONE);
  return acdbEntMod(entity);
}

void AppendArxExtension(CString& name) { name += ".arx"; }

BOOL IsArxLoaded(const char* name) {
  CString wanted(name);
  if (wanted.Find('.') < 0) AppendArxExtension(wanted);
  resbuf* loaded = acedArxLoaded();
  bool found = false;
  for (const resbuf* item = loaded; item && !found; item = item->rbnext) {
    found = item->restype == RTSTR && wanted.CompareNoCase(FileNameOf(item->resval.rstring)) == 0;
  }
  acutRelRb(loaded);
  return found ? TRUE : FALSE;
}

BOOL LoadCompanionModule(const char* file) {
  if (IsArxLoaded(file)) return TRUE;
  const char* folder = SmartPromptArgs.moduleFolder ? SmartPromptArgs.moduleFolder : "";
  const CString path = JoinFolderAndName(folder, file);
  return acedArxLoad(path) == RTNORM ? TRUE : FALSE;
}

bool SelectObjects(ads_name set) {
  if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) == RTNORM) return true;
  acutPrintf("\nInvalid selection! Please try again!");
  return false;
}
