// State of the host shared by its parts: documents, modules, the call frames of
// module LISP functions. Private to the arx library.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "arx/ads.h"
#include "arx/host.h"
#include "arx/rx.h"

class AcDbDatabase;

namespace arx::detail {

// A result-buffer list that releases itself.
struct ResbufDeleter {
  void operator()(resbuf* list) const { acutRelRb(list); }
};
using ResbufPtr = std::unique_ptr<resbuf, ResbufDeleter>;

// The built-in INSERT host command (a drawing file as a block, one reference).
int InsertCommand(const resbuf* args);
// The built-in LAYER host command (command_layer.cpp).
int LayerCommand(const resbuf* args);

struct Module {
  std::string name;  // file name, e.g. "geoatt.arx"
  std::string path;  // full path; empty for an entry point given directly
  void* handle = nullptr;
  AcRxEntryPoint entry = nullptr;
  bool locked = true;
  bool mdiAware = false;
};

struct LispFunction {
  short code = 0;
  Module* module = nullptr;
};

// A system variable's value: short, real, text or point, with the type code
// acedGetVar reports (RTSHORT, RTREAL, RTSTR, RTPOINT or RT3DPOINT).
using SysVarValue = std::variant<short, double, std::string, std::array<double, 3>>;
struct SystemVariable {
  short type = RTSHORT;
  SysVarValue value;
};

struct Ucs {
  double origin[3] = {0, 0, 0};
  double xAxis[3] = {1, 0, 0};
  double yAxis[3] = {0, 1, 0};
  double zAxis[3] = {0, 0, 1};
};

}  // namespace arx::detail

namespace arx {

class Document : public AcApDocument {
 public:
  int number = 0;
  std::string path;  // empty until opened from or saved to a file
  std::string name;  // file name shown as DWGNAME
  std::unique_ptr<AcDbDatabase> drawing;
  std::map<std::string, detail::LispFunction> functions;          // key: lower-case name
  std::map<std::string, detail::ResbufPtr> variables;             // key: lower-case name
  std::map<std::string, detail::SystemVariable> systemVariables;  // key: upper-case name
  View view;
  detail::Ucs ucs;

  Document();
  ~Document() override;
  AcDbDatabase* database() const override { return drawing.get(); }
  const char* fileName() const override { return path.empty() ? name.c_str() : path.c_str(); }
};

}  // namespace arx

namespace arx::detail {

// ---- modules (host_modules.cpp) ----
// Sends a message to a module with it as the calling module for the length of
// the call.
AcRx::AppRetCode SendToModule(Module* module, AcRx::AppMsgCode message, void* appId = nullptr);
// The module whose message is being handled (innermost), or null.
Module* CallingModule();
Module* FindModuleById(void* appId);
Module* FindModuleByName(const std::string& name);
// The loaded modules in load order, as they are now; a message may load or
// unload modules, so callers check FindModuleById before each one.
std::vector<Module*> ModuleSnapshot();

// ---- documents (host_documents.cpp) ----
// Sends a message to one module, or to every loaded module, with `document`
// current, then makes the previous document current again.
AcRx::AppRetCode SendInDocument(Document* document, Module* module, AcRx::AppMsgCode message);
void SendToModulesInDocument(Document* document, AcRx::AppMsgCode message);
void MakeCurrent(Document* document);

// ---- LISP functions (lisp_functions.cpp) ----
void RemoveFunctionsOfModule(Module* module);

// ---- system variables (sysvar_table.cpp) ----
void InstallDefaultSystemVariables(Document& document);

}  // namespace arx::detail
