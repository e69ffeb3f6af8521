// A fixture for evaluator tests: a fresh document, quiet output kept in the
// transcript, answers from a queue, and a check that every host buffer taken
// during the test was released.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "arx/host.h"
#include "lisp/evaluator.h"
#include "lisp/printer.h"

namespace lisp_test {

class LispTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arx::SetOutputSink(nullptr);
    arx::SetAlertHandler(nullptr);
    arx::ClearTranscript();
    arx::ClearAlerts();
    arx::SetInputSource(&input);
    liveBefore = arx::LiveAllocationCount();
    arx::NewDocument();
  }

  void TearDown() override {
    arx::SetInputSource(nullptr);
    arx::CloseAllDocuments();
    arx::UnloadAllModules();
    EXPECT_EQ(arx::LiveAllocationCount(), liveBefore) << "host buffers were not released";
  }

  // The value of the text's last form, as the prompt prints it.
  std::string Eval(const std::string& text) { return lisp::ToPrin1(lisp.EvalText(text)); }

  // The message of the error the text raises, or "no error".
  std::string ErrorOf(const std::string& text) {
    try {
      lisp.EvalText(text);
    } catch (const lisp::LispError& error) {
      return error.what();
    }
    return "no error";
  }

  arx::QueuedInput input;
  lisp::Evaluator lisp;
  long liveBefore = 0;
};

}  // namespace lisp_test
