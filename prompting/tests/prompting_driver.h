// The scripted driver with actions of the test's own: each runs on the
// showing dialog in turn (typing into grid cells, reading the grid), then
// the queued steps run.
#pragma once

#include <functional>
#include <vector>

#include "ui/scripted_driver.h"

class PromptingDriver : public ui::ScriptedDriver {
 public:
  using Action = std::function<void(CDialog&)>;

  PromptingDriver& Then(Action action) {
    actions_.push_back(std::move(action));
    return *this;
  }

  void RunModalLoop(CDialog& dialog) override {
    std::vector<Action> actions;
    actions.swap(actions_);
    for (Action& action : actions) {
      if (dialog.IsModalEnded()) break;
      action(dialog);
    }
    if (!dialog.IsModalEnded()) ScriptedDriver::RunModalLoop(dialog);
  }

 private:
  std::vector<Action> actions_;
};
