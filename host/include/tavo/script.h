// Scripts: AutoLISP expressions, each followed by the answers to the prompts
// it raises. A line whose first character (after blanks) is '>' and that
// stands outside any expression is an answer line: "> text" answers text
// (one blank after '>' is dropped, the rest is kept as written), ">" alone
// answers Enter, and "> ^C" cancels the prompt. The answers belong to the
// expression above them and are given to its prompts in order; a prompt that
// finds no answer left is cancelled, and that, like answers left unused, is
// an error of the script. An answer may be a LISP expression (see
// lisp_answers.h).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "arx/host.h"
#include "lisp/evaluator.h"
#include "lisp/value.h"

namespace tavo {

struct ScriptAnswer {
  std::string text;
  bool cancel = false;
  int line = 0;
};

struct ScriptStep {
  lisp::Value form;
  int line = 0;
  std::vector<ScriptAnswer> answers;
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(const std::string& message, int line) : std::runtime_error(message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

// The steps of a script; throws ScriptError for text that does not read.
std::vector<ScriptStep> ParseScript(std::string_view text);

// Answers the prompts of one step from its answer lines, echoing each prompt
// and its answer on the command line.
class ScriptInput : public arx::InputSource {
 public:
  explicit ScriptInput(lisp::Evaluator& evaluator) : evaluator_(evaluator) {}
  void Begin(const std::vector<ScriptAnswer>& answers);
  bool ReadLine(const std::string& prompt, std::string& answer) override;
  // After the step: empty when every prompt had its answer and every answer
  // was used, else what went wrong.
  std::string Problem() const;

 private:
  lisp::Evaluator& evaluator_;
  const std::vector<ScriptAnswer>* answers_ = nullptr;
  size_t next_ = 0;
  bool missed_ = false;
  std::string missedPrompt_;
  int failedAnswerLine_ = 0;
};

// Runs the steps in order, printing each value; stops at the first error,
// which is printed with the line and the script's name. True when every step
// ran.
bool RunScript(lisp::Evaluator& evaluator, std::string_view text, const std::string& name);
bool RunScriptFile(lisp::Evaluator& evaluator, const std::string& path);

}  // namespace tavo
