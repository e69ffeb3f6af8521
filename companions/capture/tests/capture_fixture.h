// The capture module loaded the way the prompting dialog loads it, into a
// document of its own, with the key store and files in a folder of the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "arx/host.h"

class CaptureModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "capture-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    setenv("GEOATT_REGISTRY_FILE", (folder_ / "registry.reg").c_str(), 1);
    arx::SetOutputSink([](const std::string&) {});
    arx::SetInputSource(&input_);
    document_ = arx::NewDocument();
    arx::ActivateDocument(document_);
    ASSERT_EQ(acedArxLoad((std::string(COMPANION_DIR) + "/capture.arx").c_str()), RTNORM);
    arx::ClearTranscript();
  }
  void TearDown() override {
    arx::CloseDocument(document_);
    arx::UnloadAllModules();
    arx::SetInputSource(nullptr);
    unsetenv("GEOATT_REGISTRY_FILE");
    std::filesystem::remove_all(folder_);
  }

  arx::QueuedInput input_;
  arx::Document* document_ = nullptr;
  std::filesystem::path folder_;
};
