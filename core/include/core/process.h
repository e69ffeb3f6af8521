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

// How a waited-for program ended.
struct ProcessOutcome {
  bool started = false;   // false: the program could not be started
  bool timedOut = false;  // the time limit passed; the program was killed
  int exitCode = -1;      // its exit status; -1 when it was ended by a signal
  bool Succeeded() const { return started && !timedOut && exitCode == 0; }
};

// Runs argv as RunProcess does and waits for it to end; with a positive
// `timeLimitMs` a program still running after that long is killed.
ProcessOutcome RunProcessAndWait(const std::vector<std::string>& argv, int timeLimitMs = 0);
