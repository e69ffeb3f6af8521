/*
 * Drives the console loop with typed text from a string stream and compares the transcript, which
 * holds prompts, echoed input and results as a user would see them. Running out of text ends the
 * loop, so a run needs no (quit).
 */
#include "tavo/console.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host_fixture.h"
#include "lisp/printer.h"

namespace tavo_test {
namespace {

class ConsoleTest : public HostTest {
 protected:
  void Run(const std::string& typed) {
    // Commands and the prompts inside them read from this one stream, so lines are used up in the
    // order they are asked for.
    std::istringstream in(typed);
    tavo::StreamLineReader reader(in);
    tavo::RunConsole(lisp, reader);
  }
};

// The unfinished first line gets no new "Command: " for its continuation, and the stray
// parenthesis is dropped with its line, so that !a still finds the 5 set at the start.
TEST_F(ConsoleTest, EvaluatesLinesAndGoesOnAfterErrors) {
  Run("(setq a\n"
      "  5)\n"
      "(car 1)\n"
      "(+ 1 2) (* 2 3)\n"
      ")\n"
      "!a\n");
  EXPECT_EQ(arx::Transcript(),
            "Command: (setq a\n"
            "  5)\n"
            "5\n"
            "Command: (car 1)\n"
            "; error: bad argument type: listp: 1\n"
            "Command: (+ 1 2) (* 2 3)\n"
            "3\n"
            "6\n"
            "Command: )\n"
            "; error: extra right paren on input\n"
            "Command: !a\n"
            "5\n"
            "Command: \n");
}

TEST_F(ConsoleTest, PromptsTakeTheNextLines) {
  Run("(list (getstring \"\\nName: \") (getint \"\\nNumber: \"))\n"
      "Ann\n"
      "x\n"
      "7\n");
  const std::string& transcript = arx::Transcript();
  EXPECT_EQ(transcript.substr(0, transcript.find("Number: x\n")),
            "Command: (list (getstring \"\\nName: \") (getint \"\\nNumber: \"))\n"
            "Name: Ann\n");
  // the host refuses "x" and asks again
  EXPECT_EQ(transcript.substr(transcript.rfind("Number: ")),
            "Number: 7\n"
            "(\"Ann\" 7)\n"
            "Command: \n");
}

TEST_F(ConsoleTest, ALispAnswerThatFailsAsksAgain) {
  Run("(getstring \"\\nName: \")\n"
      "(car 5)\n"
      "(strcat \"A\" \"nn\")\n");
  EXPECT_EQ(arx::Transcript(),
            "Command: (getstring \"\\nName: \")\n"
            "Name: (car 5)\n"
            "; error: bad argument type: listp: 5\n"
            "Name: (strcat \"A\" \"nn\")\n"
            "\"Ann\"\n"
            "Command: \n");
}

TEST_F(ConsoleTest, TheEndOfInputCancelsAPromptAndQuitEndsTheSession) {
  // No line is left for the prompt, which is cancelled instead of waiting.
  Run("(getstring \"\\nName: \")\n");
  EXPECT_NE(arx::Transcript().find("; error: Function cancelled"), std::string::npos);
  arx::ClearTranscript();
  Run("(setq a 1) (quit) (setq a 2)\n(setq a 3)\n");
  // (quit) drops the rest of its line and the lines after it, so neither 2 nor 3 is assigned.
  EXPECT_EQ(lisp::ToPrin1(lisp.EvalText("a")), "1");
}

}  // namespace
}  // namespace tavo_test
