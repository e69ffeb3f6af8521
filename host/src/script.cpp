/*
 * Runs a LISP script without a user: the text is first split into expressions with the answer
 * lines that follow them, then each expression is evaluated with its own answers standing in for
 * the keyboard. The whole script is parsed before anything runs, so a syntax error near the end
 * means that nothing was evaluated. The first error, or an answer missing or left over, stops the
 * run.
 */
#include "tavo/script.h"

#include <fstream>
#include <sstream>

#include "arx/ads.h"
#include "lisp/reader.h"
#include "tavo/input_scope.h"
#include "tavo/lisp_answers.h"
#include "tavo/prompt_output.h"

namespace tavo {

namespace {

constexpr char ANSWER_MARK = '>';
constexpr const char* CANCEL_ANSWER = "^C";

ScriptAnswer ParseAnswer(const std::string& line, int lineNumber) {
  std::string text = line.substr(1);  // after the mark
  // Only one blank belongs to the mark: ">  a" answers " a" with its blank, and ">" alone answers
  // empty text, which is Enter.
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  ScriptAnswer answer;
  answer.line = lineNumber;
  answer.cancel = text == CANCEL_ANSWER;
  if (!answer.cancel) answer.text = text;
  return answer;
}

// The prompt as one line: the host's prompts begin with a line break.
std::string PromptLine(const std::string& prompt) {
  size_t start = prompt.find_first_not_of('\n');
  return start == std::string::npos ? std::string() : prompt.substr(start);
}

void ReportStop(const std::string& message, const std::string& name, int line) {
  PrintError(message);
  acutPrintf("; script %s stopped at line %d\n", name.c_str(), line);
}

}  // namespace

std::vector<ScriptStep> ParseScript(std::string_view text) {
  lisp::Reader reader(text);
  std::vector<ScriptStep> steps;
  int line = 1;
  try {
    while (reader.SkipBlanks()) {
      // Noted before the form is read, because the reader has moved on to the end of the text by
      // the time it finds the form unfinished.
      line = reader.line();
      // The mark counts only between expressions and at the start of a line, so a > inside
      // parentheses stays LISP.
      if (reader.Peek() == ANSWER_MARK && reader.AtLineStart()) {
        if (steps.empty()) throw ScriptError("an answer line comes before any expression", line);
        steps.back().answers.push_back(ParseAnswer(reader.TakeRestOfLine(), line));
        continue;
      }
      if (std::optional<lisp::Form> form = reader.Next()) steps.push_back({form->value, form->line, {}});
    }
  } catch (const lisp::IncompleteInput& error) {
    throw ScriptError(error.what(), line);  // where the unfinished expression began
  } catch (const lisp::LispError& error) {
    throw ScriptError(error.what(), reader.line());
  }
  return steps;
}

void ScriptInput::Begin(const std::vector<ScriptAnswer>& answers) {
  // Keeps a pointer, not a copy: the answers must outlive the evaluation. RunScript's list of
  // steps does.
  answers_ = &answers;
  next_ = 0;
  missed_ = false;
  missedPrompt_.clear();
  failedAnswerLine_ = 0;
}

bool ScriptInput::ReadLine(const std::string& prompt, std::string& answer) {
  if (!answers_ || next_ >= answers_->size()) {
    // Later prompts may follow from the first unanswered one, so the first is the one reported.
    if (!missed_) missedPrompt_ = PromptLine(prompt);
    missed_ = true;
    PrintPrompt(prompt);
    acutPrintf("*Cancel*\n");
    return false;
  }
  const ScriptAnswer& given = (*answers_)[next_++];
  // Prompt and answer are echoed before the evaluation, so an error message appears below the
  // answer that caused it.
  PrintPrompt(prompt);
  acutPrintf("%s\n", given.cancel ? "*Cancel*" : given.text.c_str());
  if (given.cancel) return false;
  if (!IsLispAnswer(given.text)) {
    answer = given.text;
    return true;
  }
  try {
    answer = EvaluateAnswer(evaluator_, given.text);
    return true;
  } catch (const std::exception& error) {  // nothing may unwind through the caller of the prompt
    PrintError(FailureText(error));
    // Unlike the console, a script cannot ask again: the prompt is cancelled and the first failing
    // line kept for Problem.
    if (!failedAnswerLine_) failedAnswerLine_ = given.line;
    return false;
  }
}

std::string ScriptInput::Problem() const {
  // A failed answer comes first, since the cancelled prompt can leave further answers unused.
  if (failedAnswerLine_) return "the answer on line " + std::to_string(failedAnswerLine_) + " failed";
  if (missed_) return "no answer left for the prompt \"" + missedPrompt_ + "\"";
  if (answers_ && next_ < answers_->size()) {
    // With three answers and one taken, next_ is 1: two are unused, and the line named is the
    // second answer's.
    size_t unused = answers_->size() - next_;
    return std::to_string(unused) + (unused == 1 ? " answer was" : " answers were") + " left unused, from line " +
           std::to_string((*answers_)[next_].line);
  }
  return {};
}

bool RunScript(lisp::Evaluator& evaluator, std::string_view text, const std::string& name) {
  std::vector<ScriptStep> steps;
  try {
    steps = ParseScript(text);
  } catch (const ScriptError& error) {
    ReportStop(error.what(), name, error.line());
    return false;
  }
  ScriptInput input(evaluator);
  // Declared after the input it points to, so it is destroyed first.
  InputSourceScope scope(&input);
  for (const ScriptStep& step : steps) {
    input.Begin(step.answers);
    try {
      lisp::Value value = evaluator.EvalTop(step.form);
      PrintResult(value);
    } catch (const lisp::LispError& error) {
      ReportStop(error.what(), name, step.line);
      return false;
    } catch (const lisp::QuitRequest&) {
      // Passed on to the session, which counts (quit) as a successful end; the handler below must
      // not report it as a failure.
      throw;
    } catch (const std::exception& failure) {  // out of memory among them: the script stops here
      ReportStop(FailureText(failure), name, step.line);
      return false;
    }
    // Checked even when the evaluation succeeded, because an expression can handle a cancelled
    // prompt itself and still return a value.
    if (std::string problem = input.Problem(); !problem.empty()) {
      ReportStop(problem, name, step.line);
      return false;
    }
  }
  return true;
}

bool RunScriptFile(lisp::Evaluator& evaluator, const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    PrintError("cannot read the script " + path);
    return false;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return RunScript(evaluator, text.str(), path);
}

}  // namespace tavo
