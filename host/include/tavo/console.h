// The Command: prompt. Lines come from a terminal (with line editing and
// history) or from a stream; an expression may run over several lines. The
// same lines answer the prompts that modules issue while an expression runs.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "arx/host.h"
#include "lisp/evaluator.h"

namespace tavo {

enum class LineResult {
  Line,    // a line was read
  Cancel,  // Ctrl-C while typing
  End,     // the end of the input
};

class LineReader {
 public:
  virtual ~LineReader() = default;
  virtual LineResult ReadLine(const std::string& prompt, std::string& line) = 0;
  virtual void AddHistory(const std::string& line) = 0;
};

// Ctrl-C interrupts the evaluation, or cancels the line being typed at the
// terminal, instead of ending the program (and losing the drawing).
void InstallInterruptHandler();

// Lines typed at the terminal, edited with libedit. The history is kept in
// `historyFile` between sessions (none when it is empty).
class TerminalLineReader : public LineReader {
 public:
  explicit TerminalLineReader(std::string historyFile);
  ~TerminalLineReader() override;
  LineResult ReadLine(const std::string& prompt, std::string& line) override;
  void AddHistory(const std::string& line) override;

 private:
  std::string historyFile_;
};

// Lines from a stream (a pipe or a file): the prompt and the line read are
// echoed on the command line, so the output reads like a session.
class StreamLineReader : public LineReader {
 public:
  explicit StreamLineReader(std::istream& in) : in_(in) {}
  LineResult ReadLine(const std::string& prompt, std::string& line) override;
  void AddHistory(const std::string&) override {}

 private:
  std::istream& in_;
};

// The terminal reader when standard input is a terminal, else the stream one.
std::unique_ptr<LineReader> MakeStandardInputReader(const std::string& historyFile);

// Answers module prompts with lines from the reader; Ctrl-C and the end of
// the input cancel. A LISP answer (lisp_answers.h) that fails is reported and the
// prompt asked again.
class ConsoleInput : public arx::InputSource {
 public:
  ConsoleInput(LineReader& reader, lisp::Evaluator& evaluator) : reader_(reader), evaluator_(evaluator) {}
  bool ReadLine(const std::string& prompt, std::string& answer) override;

 private:
  LineReader& reader_;
  lisp::Evaluator& evaluator_;
};

// Reads and evaluates expressions until the input ends or (quit) is called.
// Errors are printed and the prompt goes on; Ctrl-C drops what was typed.
// "!expr" is taken as expr.
void RunConsole(lisp::Evaluator& evaluator, LineReader& reader);

}  // namespace tavo
