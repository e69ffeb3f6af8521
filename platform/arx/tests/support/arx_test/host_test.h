// The fixture of every test that drives the host: quiet output kept in the
// transcript, answers from a queue, and a check that every buffer taken
// during the test was released.
#pragma once

#include <gtest/gtest.h>

#include "arx/host.h"

namespace arx_test {

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    arx::SetOutputSink(nullptr);
    arx::SetAlertHandler(nullptr);
    arx::ClearTranscript();
    arx::ClearAlerts();
    arx::SetInputSource(&input);
    liveBefore = arx::LiveAllocationCount();
  }

  void TearDown() override {
    arx::SetInputSource(nullptr);
    arx::SetLispEvaluatorHook(nullptr);
    arx::CloseAllDocuments();
    arx::UnloadAllModules();
    EXPECT_EQ(arx::LiveAllocationCount(), liveBefore) << "host buffers were not released";
  }

  arx::QueuedInput input;
  long liveBefore = 0;
};

}  // namespace arx_test
