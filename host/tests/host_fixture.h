// A fixture for tests of the host program's parts: a fresh document, output
// kept in the transcript only, and a check that every host buffer taken during
// the test was released.
#pragma once

#include <gtest/gtest.h>

#include "arx/host.h"
#include "lisp/evaluator.h"

namespace tavo_test {

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arx::SetOutputSink(nullptr);
    arx::SetAlertHandler(nullptr);
    arx::ClearTranscript();
    arx::ClearAlerts();
    liveBefore = arx::LiveAllocationCount();
    arx::NewDocument();
    lisp.InstallInvokeHook();
  }

  void TearDown() override {
    arx::SetInputSource(nullptr);
    arx::CloseAllDocuments();
    arx::UnloadAllModules();
    EXPECT_EQ(arx::LiveAllocationCount(), liveBefore) << "host buffers were not released";
  }

  lisp::Evaluator lisp;
  long liveBefore = 0;
};

}  // namespace tavo_test
