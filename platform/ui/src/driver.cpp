#include "ui/driver.h"

#include "ui/qt_driver.h"
#include "ui/scripted_driver.h"

namespace ui {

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
  if (choice == "qt") {
    const std::string unavailable = WindowSystemUnavailable();
    if (unavailable.empty()) return std::make_unique<QtDriver>();
    if (notice) *notice = unavailable + "; the dialogs take the console answers";
    return nullptr;
  }
  error = "unknown UI driver '" + choice + "' (use script:FILE or qt)";
  return nullptr;
}

}  // namespace ui
