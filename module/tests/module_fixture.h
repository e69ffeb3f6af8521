// The module loaded in-process into a fresh document, with an empty command
// table that a test fills with its own commands.
#pragma once

#include <string>

#include "action_driver.h"
#include "arx/host.h"
#include "commands.h"
#include "core/dispatch.h"
#include "entry.h"
#include "host_fixture.h"

// A LISP value as text: (1 "two" 2.5 nil), names as <ename 7 8>.
std::string DescribeLisp(const resbuf* value);

class ModuleFixture : public HostFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Calls kf:gis_smart_prompting with `arguments` (released here); the value
  // returned, as text.
  std::string Call(resbuf* arguments);

  // Operation 1's arguments for the point `key` of `feature` at (1, 2, 3),
  // linked to `entity`; `folder` is the module's folder and `showsForm` the
  // last argument.
  static resbuf* PromptingArguments(const char* folder, const std::string& templatePath, const std::string& outputPath,
                                    const char* key, const ads_name entity, const char* feature, short showsForm);

  // A line on layer 0 from (0, 0) to (1, 1).
  static void MakeLine(ads_name line);

  arx::QueuedInput input_;
  long allocationsBefore_ = 0;
};

// Operation 1 with the real prompting dialog, driven by `driver_`, on a line,
// over the template and output databases the test makes at its paths.
class PromptingOperationFixture : public ModuleFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Prompt(const char* key, const char* feature, short showsForm) {
    return Call(PromptingArguments("/module/", templatePath_, outputPath_, key, line_, feature, showsForm));
  }

  ActionDriver driver_;
  CUiDriverScope driverScope_{driver_};
  std::string templatePath_, outputPath_;
  ads_name line_ = {0, 0};
};
