// The parts of the prompt functions that acedEntSel shares with the others.
#pragma once

#include <optional>
#include <string>

#include "arx/ads.h"

namespace arx::detail {

// acedInitGet's settings, taken by the next input call.
struct InputOptions {
  int bits = 0;
  std::string keywords;
};
InputOptions TakeInputOptions();

// The keyword an answer stands for (its global name when the list has one).
std::optional<std::string> MatchKeyword(const InputOptions& options, const std::string& answer);
// Remembers the text acedGetInput gives back.
void SetLastInput(const std::string& text);

std::string Trim(const std::string& text);
// "x,y" or "x,y,z"; "@dx,dy[,dz]" is relative to `base` (the origin without one).
bool ParsePoint(const std::string& text, const double* base, ads_point point);

}  // namespace arx::detail
