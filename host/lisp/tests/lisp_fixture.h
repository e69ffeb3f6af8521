// A fixture for evaluator tests: the host's fixture with a fresh document.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "arx/host.h"
#include "arx_test/host_test.h"
#include "lisp/evaluator.h"
#include "lisp/printer.h"

namespace lisp_test {

class LispTest : public arx_test::HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    arx::NewDocument();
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

  lisp::Evaluator lisp;
};

}  // namespace lisp_test
