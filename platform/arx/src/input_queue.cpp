// Sources of user input: every prompt is answered by one line.
#include "arx/host.h"

namespace {
arx::InputSource* g_source = nullptr;
}

namespace arx {

void QueuedInput::Push(std::string answer) { queue_.push_back({std::move(answer), false}); }

void QueuedInput::PushCancel() { queue_.push_back({{}, true}); }

bool QueuedInput::ReadLine(const std::string& prompt, std::string& answer) {
  prompts_.push_back(prompt);
  answer.clear();
  if (next_ >= queue_.size()) return false;
  const Answer& next = queue_[next_++];
  answer = next.text;
  return !next.cancel;
}

size_t QueuedInput::Pending() const { return queue_.size() - next_; }

void SetInputSource(InputSource* source) { g_source = source; }

InputSource* CurrentInputSource() { return g_source; }

bool ReadInputLine(const std::string& prompt, std::string& answer) {
  answer.clear();
  if (!g_source || !g_source->ReadLine(prompt, answer)) {
    answer.clear();
    return false;
  }
  // Lines from files may keep their line ends.
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
  return true;
}

}  // namespace arx
