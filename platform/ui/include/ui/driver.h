// Choosing the UI driver of a program run: "script:FILE" runs the dialogs
// from a batch file (ui/script.h); "qt" shows them in windows (ui/qt_driver.h);
// "none" (or an empty choice) leaves the headless driver, which cancels every
// dialog.
#pragma once

#include <memory>
#include <string>

#include "mfc/uidriver.h"

namespace ui {

// The driver that `choice` names, or null with the reason in `error` (for
// "none" null and an empty error). Where "qt" finds no display it gives null
// with an empty error, the headless driver stays, and `notice` says why.
std::unique_ptr<CUiDriver> MakeUiDriver(const std::string& choice, std::string& error, std::string* notice = nullptr);

}  // namespace ui
