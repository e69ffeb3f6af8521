// Loaded modules: shared libraries exporting acrxEntryPoint, or entry points
// given directly; their application messages; loading from a module.
#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "base/paths.h"
#include "base/text.h"
#include "host_internal.h"

namespace fs = std::filesystem;

namespace {

using arx::detail::Module;

std::vector<std::unique_ptr<Module>> g_modules;
std::vector<Module*> g_callingModules;  // innermost last

bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

bool IsRunning(const Module* module) {
  return std::find(g_callingModules.begin(), g_callingModules.end(), module) != g_callingModules.end();
}

// Adds the module, initialises it and lets it see every open document.
bool StartModule(std::unique_ptr<Module> module, std::string* error) {
  if (arx::detail::FindModuleByName(module->name)) {
    if (module->handle) dlclose(module->handle);
    return Fail(error, "The module " + module->name + " is already loaded.");
  }
  Module* started = module.get();
  g_modules.push_back(std::move(module));
  if (arx::detail::SendToModule(started, AcRx::kInitAppMsg) != AcRx::kRetOK) {
    std::string name = started->name;
    arx::detail::RemoveFunctionsOfModule(started);
    if (started->handle) dlclose(started->handle);
    g_modules.pop_back();
    return Fail(error, "The module " + name + " failed to initialise.");
  }
  for (arx::Document* document : arx::OpenDocuments())
    arx::detail::SendInDocument(document, started, AcRx::kLoadDwgMsg);
  return true;
}

void StopModule(Module* module) {
  for (arx::Document* document : arx::OpenDocuments())
    arx::detail::SendInDocument(document, module, AcRx::kUnloadDwgMsg);
  arx::detail::SendToModule(module, AcRx::kUnloadAppMsg);
  arx::detail::RemoveFunctionsOfModule(module);
  void* handle = module->handle;
  auto it = std::find_if(g_modules.begin(), g_modules.end(), [module](const auto& m) { return m.get() == module; });
  g_modules.erase(it);
  if (handle) dlclose(handle);
}

// A module is named by its file name; a name without extension also means
// that name with ".arx".
bool NameMeans(const std::string& given, const std::string& moduleName) {
  std::string name = fs::path(given).filename().string();
  if (base::EqualsIgnoringCase(name, moduleName)) return true;
  return !fs::path(name).has_extension() && base::EqualsIgnoringCase(name + ".arx", moduleName);
}

// The file acedArxLoad means: the path as given, then each loaded module's
// folder. A backslash separates folders too (paths stored by other systems).
std::string ResolveModulePath(std::string given) {
  std::replace(given.begin(), given.end(), '\\', '/');
  fs::path path(given);
  if (!path.has_extension()) path += ".arx";
  std::string found = base::FindFileIgnoringCase(path.string());
  if (!found.empty() || path.has_parent_path()) return found;
  for (const auto& module : g_modules) {
    if (module->path.empty()) continue;
    found = base::FindFileIgnoringCase((fs::path(module->path).parent_path() / path.filename()).string());
    if (!found.empty()) return found;
  }
  return {};
}

}  // namespace

namespace arx::detail {

AcRx::AppRetCode SendToModule(Module* module, AcRx::AppMsgCode message, void* appId) {
  g_callingModules.push_back(module);
  AcRx::AppRetCode code = module->entry(message, appId ? appId : module);
  g_callingModules.pop_back();
  return code;
}

Module* CallingModule() { return g_callingModules.empty() ? nullptr : g_callingModules.back(); }

Module* FindModuleById(void* appId) {
  for (const auto& module : g_modules)
    if (module.get() == appId) return module.get();
  return nullptr;
}

Module* FindModuleByName(const std::string& name) {
  for (const auto& module : g_modules)
    if (NameMeans(name, module->name)) return module.get();
  return nullptr;
}

std::vector<Module*> ModuleSnapshot() {
  std::vector<Module*> modules;
  for (const auto& module : g_modules) modules.push_back(module.get());
  return modules;
}

}  // namespace arx::detail

namespace arx {

bool LoadModule(const std::string& path, std::string* error) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return Fail(error, "The module " + path + " was not found.");
  // A bare file name would send dlopen to the library search path instead of
  // the file just found.
  std::string absolute = fs::absolute(path, ec).string();
  void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return Fail(error, "The module " + path + " cannot be loaded: " + dlerror());
  auto entry = reinterpret_cast<AcRxEntryPoint>(dlsym(handle, "acrxEntryPoint"));
  if (!entry) {
    dlclose(handle);
    return Fail(error, "The module " + path + " has no entry point acrxEntryPoint.");
  }
  auto module = std::make_unique<detail::Module>();
  module->name = fs::path(path).filename().string();
  module->path = absolute;
  module->handle = handle;
  module->entry = entry;
  return StartModule(std::move(module), error);
}

bool LoadModuleEntry(const std::string& name, AcRxEntryPoint entry, std::string* error) {
  if (name.empty() || !entry) return Fail(error, "A module needs a name and an entry point.");
  auto module = std::make_unique<detail::Module>();
  module->name = name;
  module->entry = entry;
  return StartModule(std::move(module), error);
}

bool UnloadModule(const std::string& name) {
  detail::Module* module = detail::FindModuleByName(name);
  if (!module || module->locked || IsRunning(module)) return false;
  StopModule(module);
  return true;
}

void UnloadAllModules() {
  for (detail::Module* module : detail::ModuleSnapshot())
    if (detail::FindModuleById(module)) detail::SendToModule(module, AcRx::kQuitMsg);
  while (!g_modules.empty()) StopModule(g_modules.back().get());
}

std::vector<std::string> LoadedModules() {
  std::vector<std::string> names;
  for (const auto& module : g_modules) names.push_back(module->name);
  return names;
}

}  // namespace arx

int acedArxLoad(const char* path) {
  if (!path || !*path) return RTERROR;
  std::string resolved = ResolveModulePath(path);
  std::string error;
  if (resolved.empty()) {
    acutPrintf("\nThe module %s was not found.", path);
    return RTERROR;
  }
  if (!arx::LoadModule(resolved, &error)) {
    acutPrintf("\n%s", error.c_str());
    return RTERROR;
  }
  return RTNORM;
}

int acedArxUnload(const char* name) {
  if (!name) return RTERROR;
  arx::detail::Module* module = arx::detail::FindModuleByName(name);
  if (!module) return RTERROR;
  if (module->locked || IsRunning(module)) {
    acutPrintf("\nThe module %s cannot be unloaded now.", module->name.c_str());
    return RTERROR;
  }
  StopModule(module);
  return RTNORM;
}

resbuf* acedArxLoaded() {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const auto& module : g_modules) {
    *tail = acutNewString(module->name.c_str());
    tail = &(*tail)->rbnext;
  }
  return head;
}
