// What the coordinate-file tests share: a scratch folder, a host document, and
// small file builders.
#pragma once

#include <string>
#include <vector>

#include "arx/ads.h"
#include "arx/host.h"
#include "test_support/scratch_folder.h"

using test_support::ReadBytes;
using test_support::ScratchFolder;
using test_support::WriteBytes;

// The ids that the current file's walk gives for `range` (null: every
// point), in walk order; a walk that never ends stops after 10000.
std::vector<std::string> WalkRange(const char* range);

// A host with one empty drawing, quiet output, a clean transcript and the
// subsystem's settings at their initial values.
class HostSession {
 public:
  HostSession();
  ~HostSession();
  std::string Output() const { return arx::Transcript(); }
  void SetLispShort(const char* name, short value);
  void SetLispString(const char* name, const char* value);

 private:
  arx::Document* document_ = nullptr;
};
