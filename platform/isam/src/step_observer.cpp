#include <utility>

#include "isam/isam.h"

namespace isam {
namespace {
StepObserver& Observer() {
  static StepObserver observer;
  return observer;
}
}  // namespace

void SetStepObserver(StepObserver observer) { Observer() = std::move(observer); }

void NotifyStep(const char* step) {
  if (Observer()) Observer()(step);
}

const char* ErrorText(int error) {
  switch (error) {
    case kOk: return "no error";
    case kBadKey: return "key of the wrong width";
    case kNotFound: return "key not found";
    case kDuplicateKey: return "key already in the index";
    case kBadPosition: return "record position not in use";
    case kIoError: return "read or write failed";
    case kCorrupt: return "file damaged or of another kind";
    case kLocked: return "file in use by another writer";
    case kCannotCreate: return "file cannot be created";
    case kCannotOpen: return "file cannot be opened";
    case kNotOpen: return "file not open";
    case kBadLength: return "record of the wrong length";
    case kFull: return "index full";
  }
  return "unknown error";
}
}  // namespace isam
