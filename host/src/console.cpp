#include "tavo/console.h"

#include <editline/readline.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "arx/ads.h"
#include "lisp/reader.h"
#include "tavo/input_scope.h"
#include "tavo/lisp_answers.h"
#include "tavo/prompt_output.h"

namespace tavo {

namespace {

constexpr const char* COMMAND_PROMPT = "Command: ";
constexpr int HISTORY_LINES = 500;

// Splits a prompt at its last line break: the part before is printed, the
// last line is what the line editor shows.
void PrintLeadingLines(const std::string& prompt, std::string& lastLine) {
  size_t lastBreak = prompt.rfind('\n');
  if (lastBreak == std::string::npos) {
    lastLine = prompt;
    return;
  }
  PrintPrompt(prompt.substr(0, lastBreak + 1));
  lastLine = prompt.substr(lastBreak + 1);
}

// Evaluates the forms of one complete input; false when (quit) was called.
bool EvaluateInput(lisp::Evaluator& evaluator, const std::vector<lisp::Form>& forms) {
  for (const lisp::Form& form : forms) {
    try {
      PrintResult(evaluator.EvalTop(form.value));
    } catch (const lisp::QuitRequest&) {
      return false;
    } catch (const lisp::LispError& error) {
      PrintError(error.what());
      return true;
    } catch (const std::exception& failure) {  // out of memory among them: the session goes on
      PrintError(FailureText(failure));
      return true;
    }
  }
  return true;
}

void OnInterrupt(int) { lisp::RequestInterrupt(); }

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a read at the terminal returns at once
  sigaction(SIGINT, &action, nullptr);
}

TerminalLineReader::TerminalLineReader(std::string historyFile) : historyFile_(std::move(historyFile)) {
  using_history();
  stifle_history(HISTORY_LINES);
  if (!historyFile_.empty()) read_history(historyFile_.c_str());
}

TerminalLineReader::~TerminalLineReader() {
  if (!historyFile_.empty()) write_history(historyFile_.c_str());
  clear_history();
}

LineResult TerminalLineReader::ReadLine(const std::string& prompt, std::string& line) {
  std::string lastLine;
  PrintLeadingLines(prompt, lastLine);
  lisp::TakeInterrupt();  // a Ctrl-C from before the prompt is spent
  char* text = readline(lastLine.c_str());
  if (lisp::TakeInterrupt()) {
    std::free(text);
    acutPrintf("*Cancel*\n");
    return LineResult::Cancel;
  }
  if (!text) {
    acutPrintf("\n");  // the shell's prompt starts on a line of its own
    return LineResult::End;
  }
  line = text;
  std::free(text);
  MarkLineStart();  // the terminal echoed the line and its line break
  return LineResult::Line;
}

void TerminalLineReader::AddHistory(const std::string& line) {
  if (!line.empty()) add_history(line.c_str());
}

LineResult StreamLineReader::ReadLine(const std::string& prompt, std::string& line) {
  PrintPrompt(prompt);
  if (!std::getline(in_, line)) {
    acutPrintf("\n");
    return LineResult::End;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  acutPrintf("%s\n", line.c_str());
  return LineResult::Line;
}

std::unique_ptr<LineReader> MakeStandardInputReader(const std::string& historyFile) {
  if (isatty(STDIN_FILENO)) return std::make_unique<TerminalLineReader>(historyFile);
  return std::make_unique<StreamLineReader>(std::cin);
}

bool ConsoleInput::ReadLine(const std::string& prompt, std::string& answer) {
  for (;;) {
    if (reader_.ReadLine(prompt, answer) != LineResult::Line) return false;
    if (!IsLispAnswer(answer)) return true;
    try {
      answer = EvaluateAnswer(evaluator_, answer);
      return true;
    } catch (const std::exception& error) {  // nothing may unwind through the caller of the prompt
      PrintError(FailureText(error));
    }
  }
}

void RunConsole(lisp::Evaluator& evaluator, LineReader& reader) {
  ConsoleInput input(reader, evaluator);
  InputSourceScope scope(&input);
  std::string pending;
  for (;;) {
    if (pending.empty()) StartNewLine();
    std::string line;
    LineResult result = reader.ReadLine(pending.empty() ? COMMAND_PROMPT : "", line);
    if (result == LineResult::End) return;
    if (result == LineResult::Cancel) {
      pending.clear();
      continue;
    }
    if (pending.empty() && !line.empty() && line[0] == '!') line.erase(0, 1);
    pending += line + "\n";
    std::vector<lisp::Form> forms;
    try {
      forms = lisp::ReadAll(pending);
    } catch (const lisp::IncompleteInput&) {
      continue;
    } catch (const lisp::LispError& error) {
      reader.AddHistory(pending.substr(0, pending.size() - 1));
      pending.clear();
      PrintError(error.what());
      continue;
    }
    reader.AddHistory(pending.substr(0, pending.size() - 1));
    pending.clear();
    if (!EvaluateInput(evaluator, forms)) return;
  }
}

}  // namespace tavo
