// The scripted driver with an action of the test's own, run on the showing
// dialog before the queued steps.
#pragma once

#include <functional>

#include "mfc/dialog.h"
#include "ui/scripted_driver.h"

class ActionDriver : public ui::ScriptedDriver {
 public:
  std::function<void(CDialog&)> action;
  void RunModalLoop(CDialog& dialog) override {
    if (action) action(dialog);
    if (!dialog.IsModalEnded()) ScriptedDriver::RunModalLoop(dialog);
  }
};
