/*
 * Prints prompts, results and errors without doubling line breaks, by checking whether the console
 * already stands at the start of a line.
 */
#include "tavo/prompt_output.h"

#include <new>

#include "arx/ads.h"
#include "arx/host.h"
#include "lisp/printer.h"

namespace tavo {

namespace {
// The length of the transcript when a line last ended outside it.
size_t g_lineStartMark = 0;
}  // namespace

// The mark holds only until the transcript grows; after that its last character decides.
void MarkLineStart() { g_lineStartMark = arx::Transcript().size(); }

bool AtLineStart() {
  const std::string& transcript = arx::Transcript();
  return transcript.size() == g_lineStartMark || transcript.empty() || transcript.back() == '\n';
}

void StartNewLine() {
  if (!AtLineStart()) acutPrintf("\n");
}

void PrintPrompt(const std::string& prompt) {
  // At a line start "\nName: " prints as "Name: "; elsewhere the break stays and ends the current
  // line.
  size_t start = AtLineStart() ? prompt.find_first_not_of('\n') : 0;
  if (start != std::string::npos) acutPrintf("%s", prompt.c_str() + start);
}

void PrintResult(const lisp::Value& value) {
  StartNewLine();
  if (!value.IsQuiet()) acutPrintf("%s\n", lisp::ToPrin1(value).c_str());
}

void PrintError(const std::string& message) {
  StartNewLine();
  acutPrintf("; error: %s\n", message.c_str());
}

std::string FailureText(const std::exception& failure) {
  if (dynamic_cast<const std::bad_alloc*>(&failure)) return "insufficient memory";
  return failure.what();
}

}  // namespace tavo
