// A fixture for tests of the host program's parts: the host's fixture with a
// fresh document and the evaluator answering the modules' LISP calls.
#pragma once

#include <gtest/gtest.h>

#include "arx/host.h"
#include "arx_test/host_test.h"
#include "lisp/evaluator.h"

namespace tavo_test {

class HostTest : public arx_test::HostTest {
 protected:
  void SetUp() override {
    arx_test::HostTest::SetUp();
    arx::NewDocument();
    lisp.InstallInvokeHook();
  }

  lisp::Evaluator lisp;
};

}  // namespace tavo_test
