/*
 * Checks how a script text is split into expressions with the answers to their prompts, and how
 * such a script runs. The parse tests look at the steps ParseScript returns or the ScriptError it
 * throws and need no document. The run tests pass scripts to RunScript with the fixture's
 * evaluator, then compare the transcript, which holds echoed prompts, printed values and errors,
 * or ask the evaluator for the variables left behind. A script stops at its first error, so some
 * scripts end with an expression that must not run.
 */
#include "tavo/script.h"

#include <gtest/gtest.h>

#include "host_fixture.h"
#include "lisp/printer.h"

namespace tavo_test {
namespace {

TEST(ScriptParseTest, AnswerLinesBelongToTheExpressionAbove) {
  std::vector<tavo::ScriptStep> steps = tavo::ParseScript(
      "; a comment\n"
      "(setq a 1)\n"
      "(getstring \"\\nName: \")\n"
      "> Bob Smith\n"
      ">\n"
      "> ^C\n"
      "   >  two blanks\n"
      "(princ \"a\n"
      "> inside a string\")\n"
      "(list 1\n"
      "  2) (list 3)\n"
      ">x\n");
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_EQ(steps[0].line, 2);
  EXPECT_TRUE(steps[0].answers.empty());
  ASSERT_EQ(steps[1].answers.size(), 4u);
  EXPECT_EQ(steps[1].answers[0].text, "Bob Smith");
  EXPECT_EQ(steps[1].answers[0].line, 4);
  // A bare ">" is an empty answer, not a cancel; only ^C cancels.
  EXPECT_EQ(steps[1].answers[1].text, "");
  EXPECT_FALSE(steps[1].answers[1].cancel);
  EXPECT_TRUE(steps[1].answers[2].cancel);
  // Blanks before the ">" are ignored, but only one after it is dropped, so the second blank stays
  // in the answer.
  EXPECT_EQ(steps[1].answers[3].text, " two blanks");
  // Inside an open string a line that starts with ">" is part of the string, not an answer.
  EXPECT_EQ(lisp::ToPrin1(steps[2].form), "(PRINC \"a\\n> inside a string\")");
  EXPECT_TRUE(steps[2].answers.empty());
  // An expression that spans lines is known by the line it starts on.
  EXPECT_EQ(steps[3].line, 10);
  EXPECT_TRUE(steps[3].answers.empty());
  ASSERT_EQ(steps[4].answers.size(), 1u);
  EXPECT_EQ(steps[4].answers[0].text, "x");
}

TEST(ScriptParseTest, TextThatDoesNotReadNamesItsLine) {
  struct Case {
    const char* text;
    const char* message;
    int line;
  };
  const Case cases[] = {
      {"> early\n(setq a 1)\n", "an answer line comes before any expression", 1},
      {"(setq a 1)\n\n(setq b (list 1\n 2\n", "malformed list on input", 3},
      {"(setq a 1)\n(setq b 2))\n", "extra right paren on input", 2},
  };
  for (const Case& c : cases) {
    try {
      tavo::ParseScript(c.text);
      ADD_FAILURE() << c.text;
    } catch (const tavo::ScriptError& error) {
      EXPECT_STREQ(error.what(), c.message);
      EXPECT_EQ(error.line(), c.line) << c.text;
    }
  }
}

class ScriptRunTest : public HostTest {};

TEST_F(ScriptRunTest, PrintsValuesAndAnswersPrompts) {
  EXPECT_TRUE(tavo::RunScript(lisp,
                              "(setq name (getstring t \"\\nName: \"))\n"
                              "> Bob Smith\n"
                              "(strcat \"Hello \" name)\n"
                              "(princ \"\\nDone\")\n"
                              "(princ)\n"
                              "(entmake '((0 . \"POINT\") (10 1.0 2.0 0.0)))\n"
                              "(sslength (ssget))\n"
                              "> ALL\n",
                              "greet.lsp"));
  // Values are printed in quoted form, so princ shows its text and then its value, while (princ)
  // without arguments adds no line. The newline that opens the first prompt leaves no empty line;
  // the one princ writes does.
  EXPECT_EQ(arx::Transcript(),
            "Name: Bob Smith\n"
            "\"Bob Smith\"\n"
            "\"Hello Bob Smith\"\n"
            "\nDone\n"
            "\"\\nDone\"\n"
            "((0 . \"POINT\") (10 1.0 2.0 0.0))\n"
            "Select objects: ALL\n"
            "1\n");
}

TEST_F(ScriptRunTest, StopsAtTheFirstErrorWithItsLine) {
  EXPECT_FALSE(tavo::RunScript(lisp, "(setq a 1)\n\n(setq b (/ 1 0))\n(setq c 3)\n", "calc.lsp"));
  EXPECT_EQ(arx::Transcript(),
            "1\n"
            "; error: divide by zero\n"
            "; script calc.lsp stopped at line 3\n");
  // What ran before the error keeps its effect: a is still 1, while c was never set.
  EXPECT_EQ(lisp::ToPrin1(lisp.EvalText("(list a c)")), "(1 nil)");
}

// A cancelled getstring raises an error in LISP, so the script fails at the expression itself.
TEST_F(ScriptRunTest, ACancelAnswerCancelsThePrompt) {
  EXPECT_FALSE(tavo::RunScript(lisp, "(getstring \"\\nName: \")\n> ^C\n", "cancel.lsp"));
  EXPECT_EQ(arx::Transcript(),
            "Name: *Cancel*\n"
            "; error: Function cancelled\n"
            "; script cancel.lsp stopped at line 1\n");
}

TEST_F(ScriptRunTest, MissingAndUnusedAnswersAreErrors) {
  // A prompt without an answer is cancelled. ssget turns that into nil, which is printed before
  // the missing answer is reported as the error.
  EXPECT_FALSE(tavo::RunScript(lisp, "(ssget)\n(setq never 1)\n", "short.lsp"));
  EXPECT_EQ(arx::Transcript(),
            "Select objects: *Cancel*\n"
            "nil\n"
            "; error: no answer left for the prompt \"Select objects: \"\n"
            "; script short.lsp stopped at line 1\n");
  arx::ClearTranscript();
  EXPECT_FALSE(tavo::RunScript(lisp, "(setq a 1)\n> one\n> two\n(setq never 1)\n", "long.lsp"));
  EXPECT_EQ(arx::Transcript(),
            "1\n"
            "; error: 2 answers were left unused, from line 2\n"
            "; script long.lsp stopped at line 1\n");
  EXPECT_EQ(lisp::ToPrin1(lisp.EvalText("never")), "nil");
}

TEST_F(ScriptRunTest, ReportsAScriptThatDoesNotRead) {
  // The whole text is read before anything runs, so the sound first expression prints nothing.
  EXPECT_FALSE(tavo::RunScript(lisp, "(princ 1)\n(princ (list 2\n", "open.lsp"));
  EXPECT_EQ(arx::Transcript(),
            "; error: malformed list on input\n"
            "; script open.lsp stopped at line 2\n");
  arx::ClearTranscript();
  EXPECT_FALSE(tavo::RunScriptFile(lisp, "/nonexistent/script.lsp"));
  EXPECT_EQ(arx::Transcript(), "; error: cannot read the script /nonexistent/script.lsp\n");
}

TEST_F(ScriptRunTest, AnswersMayBeLispExpressions) {
  // Answers can be an expression giving a selection set, a variable after "!", an entity name for
  // entsel, a list for a point or a string. The ssget calls with "X" do not prompt and so need no
  // answer. The point (1.5 2) comes back with real coordinates and a zero z.
  EXPECT_TRUE(tavo::RunScript(lisp,
                              "(entmake '((0 . \"POINT\") (10 1.0 2.0 0.0)))\n"
                              "(entmake '((0 . \"TEXT\") (10 0.0 0.0 0.0) (40 . 1.0) (1 . \"A\")))\n"
                              "(entmake '((0 . \"TEXT\") (10 5.0 0.0 0.0) (40 . 1.0) (1 . \"B\")))\n"
                              "(setq texts (sslength (ssget)))\n"
                              "> (ssget \"X\" '((0 . \"TEXT\")))\n"
                              "(setq ss (ssget \"X\" '((0 . \"POINT\"))))\n"
                              "(setq points (sslength (ssget)))\n"
                              "> !ss\n"
                              "(setq kind (cdr (assoc 1 (entget (car (entsel))))))\n"
                              "> (entlast)\n"
                              "(setq at (getpoint))\n"
                              "> (list 1.5 2)\n"
                              "(setq text (getstring))\n"
                              "> (strcat \"a\" \"b\")\n",
                              "answers.lsp"));
  EXPECT_EQ(lisp::ToPrin1(lisp.EvalText("(list texts points kind at text)")), "(2 1 \"B\" (1.5 2.0 0.0) \"ab\")");
}

TEST_F(ScriptRunTest, ALispAnswerThatFailsStopsTheScript) {
  EXPECT_FALSE(tavo::RunScript(lisp, "(ssget)\n> (car 5)\n(setq never 1)\n", "bad.lsp"));
  // The failed answer prints its own error and ssget still returns nil; only then does the script
  // stop, naming the answer's line and the expression's line.
  EXPECT_EQ(arx::Transcript(),
            "Select objects: (car 5)\n"
            "; error: bad argument type: listp: 5\n"
            "nil\n"
            "; error: the answer on line 2 failed\n"
            "; script bad.lsp stopped at line 1\n");
}

// RunScript puts its own input source in place for the run, so the caller's must be current again
// afterwards.
TEST_F(ScriptRunTest, RestoresTheInputSourceAfterwards) {
  arx::QueuedInput outer;
  arx::SetInputSource(&outer);
  tavo::RunScript(lisp, "(setq a 1)\n", "a.lsp");
  EXPECT_EQ(arx::CurrentInputSource(), &outer);
}

}  // namespace
}  // namespace tavo_test
