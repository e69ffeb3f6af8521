/*
 * Keeps one process-wide callback that reports of durable steps go to, and turns the library's
 * error codes into fixed texts. SetStepObserver replaces the callback held by Observer();
 * NotifyStep calls it with the step's name and does nothing while it is empty.
 */
#include <utility>

#include "isam/isam.h"

namespace isam {
namespace {
// Built on first use, so it is ready even for a call made while other statics are still being
// constructed.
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
    case OK: return "no error";
    case BAD_KEY: return "key of the wrong width";
    case NOT_FOUND: return "key not found";
    case DUPLICATE_KEY: return "key already in the index";
    case BAD_POSITION: return "record position not in use";
    case IO_ERROR: return "read or write failed";
    case CORRUPT: return "file damaged or of another kind";
    case LOCKED: return "file in use by another writer";
    case CANNOT_CREATE: return "file cannot be created";
    case CANNOT_OPEN: return "file cannot be opened";
    case NOT_OPEN: return "file not open";
    case BAD_LENGTH: return "record of the wrong length";
    case FULL: return "index full";
  }
  return "unknown error";
}
}  // namespace isam
