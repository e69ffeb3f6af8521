// The window driver off-screen for as long as this object lives: installed
// as the UI driver when made, removed when it ends. Each test that shows real
// windows holds one.
#pragma once

#include <QtGlobal>

#include "mfc/uidriver.h"
#include "ui/qt_driver.h"

class OffscreenWindows {
 public:
  OffscreenWindows() : driver_(), scope_(driver_) {}
  ui::QtDriver& Driver() { return driver_; }

 private:
  // The platform is chosen before the driver makes the application.
  struct OffscreenPlatform {
    OffscreenPlatform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
  } platform_;
  ui::QtDriver driver_;
  CUiDriverScope scope_;
};
