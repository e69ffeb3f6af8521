#include "ui/driver.h"

#include <dlfcn.h>

#include "ui/scripted_driver.h"

namespace ui {

namespace {

constexpr const char* QT_DRIVER_LIBRARY = "libui_qt.so";

// The window driver is a library of its own beside this one, loaded only when
// a run asks for windows, so that headless runs and tests never load Qt. It
// stays loaded: Qt cannot be unloaded.
std::unique_ptr<CUiDriver> LoadQtDriver(std::string& error, std::string* notice) {
  Dl_info self{};
  std::string path = QT_DRIVER_LIBRARY;
  if (dladdr(reinterpret_cast<void*>(&MakeUiDriver), &self) && self.dli_fname) {
    std::string own = self.dli_fname;
    size_t slash = own.rfind('/');
    if (slash != std::string::npos) path = own.substr(0, slash + 1) + QT_DRIVER_LIBRARY;
  }
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  using Make = CUiDriver* (*)(std::string*);
  Make make = library ? reinterpret_cast<Make>(dlsym(library, "GeoattMakeQtDriver")) : nullptr;
  if (!make) {
    const char* reason = dlerror();
    error = "the window driver cannot be loaded (" + std::string(reason ? reason : path) + ")";
    return nullptr;
  }
  std::string unavailable;
  std::unique_ptr<CUiDriver> driver(make(&unavailable));
  if (!driver && notice) *notice = unavailable + "; the dialogs take the console answers";
  return driver;
}

}  // namespace

std::unique_ptr<CUiDriver> MakeUiDriver(const std::string& choice, std::string& error, std::string* notice) {
  error.clear();
  if (notice) notice->clear();
  if (choice.empty() || choice == "none") return nullptr;
  const std::string scriptPrefix = "script:";
  if (choice.rfind(scriptPrefix, 0) == 0) {
    auto driver = std::make_unique<ScriptedDriver>();
    if (!driver->LoadScriptFile(choice.substr(scriptPrefix.size()), error)) return nullptr;
    return driver;
  }
  if (choice == "qt") return LoadQtDriver(error, notice);
  error = "unknown UI driver '" + choice + "' (use script:FILE or qt)";
  return nullptr;
}

}  // namespace ui
