// Makes an input source current for a scope and restores the previous one.
#pragma once

#include "arx/host.h"

namespace tavo {

class InputSourceScope {
 public:
  explicit InputSourceScope(arx::InputSource* source) : previous_(arx::CurrentInputSource()) {
    arx::SetInputSource(source);
  }
  ~InputSourceScope() { arx::SetInputSource(previous_); }
  InputSourceScope(const InputSourceScope&) = delete;
  InputSourceScope& operator=(const InputSourceScope&) = delete;

 private:
  arx::InputSource* previous_;
};

}  // namespace tavo
