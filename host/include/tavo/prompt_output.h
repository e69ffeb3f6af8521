// What the prompt prints after a top-level expression: its value on a line of
// its own (nothing for the quiet value of (princ)), or "; error: " and the
// message. All of it goes through the host's command line (acutPrintf).
#pragma once

#include <exception>
#include <string>

#include "lisp/value.h"

namespace tavo {

// Starts a new line unless the command line is at the start of one.
void StartNewLine();
bool AtLineStart();
// A prompt of the host: its leading line breaks are left out when the command
// line is already at the start of a line.
void PrintPrompt(const std::string& prompt);
// Output that bypassed the command line (a terminal's echo) ended a line.
void MarkLineStart();
void PrintResult(const lisp::Value& value);
void PrintError(const std::string& message);
// What a failure that is no LISP error says as one: running out of memory,
// or any other standard exception that reached the prompt or the script.
std::string FailureText(const std::exception& failure);

}  // namespace tavo
