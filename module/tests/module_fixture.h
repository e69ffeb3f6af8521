// The module loaded in-process into a fresh document, with an empty command
// table that a test fills with its own commands.
#pragma once

#include <string>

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

  arx::QueuedInput input_;
  long allocationsBefore_ = 0;
};
