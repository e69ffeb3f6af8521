// Starting other programs.
#pragma once

#include <string>
#include <vector>

#include "mfc/types.h"

// Starts the program argv[0] (looked up in PATH when it holds no "/") with the
// arguments argv[1...], straight from the vector with no shell in between, in
// the current folder and environment, inheriting no open files but the
// standard ones. With `wait`, returns when the program has ended. Nonzero when
// the program was started.
BOOL RunProcess(const std::vector<std::string>& argv, BOOL wait);
