// The command line of tavo.
#pragma once

#include <string>
#include <vector>

namespace tavo {

struct HostOptions {
  std::string drawing;               // empty: a new drawing
  std::vector<std::string> modules;  // --load, in order
  std::string script;                // --script: run it instead of the prompt
  std::string ui;                    // --ui script:FILE or qt, for the dialog layer
  std::string saveAs;                // --save: the drawing is written there at the end
  bool help = false;
};

// False with *error when the arguments do not fit the usage.
bool ParseOptions(const std::vector<std::string>& args, HostOptions& options, std::string* error);
std::string UsageText();

}  // namespace tavo
