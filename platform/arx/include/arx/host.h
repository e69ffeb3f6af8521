// The host behind the programming interface: documents, loaded modules, the
// source of user input, the command line and the progress meter. The host
// program (tavo) and the tests drive the host through these.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AcDbDatabase;

namespace arx {

// ---- user input ---------------------------------------------------------------
// Every prompt of the interface (acedGetString, acedGetKword, acedGetPoint,
// acedEntSel, interactive acedSSGet, ...) is answered by one line of text from
// the current input source. A source returns false for a cancel (Esc).
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual bool ReadLine(const std::string& prompt, std::string& answer) = 0;
};

// Answers from a queue, for tests and scripts; an empty queue answers cancel.
class QueuedInput : public InputSource {
 public:
  void Push(std::string answer);
  void PushCancel();
  bool ReadLine(const std::string& prompt, std::string& answer) override;
  size_t Pending() const;
  const std::vector<std::string>& Prompts() const { return prompts_; }

 private:
  struct Answer { std::string text; bool cancel; };
  std::vector<Answer> queue_;
  size_t next_ = 0;
  std::vector<std::string> prompts_;
};

void SetInputSource(InputSource* source);  // nullptr: every prompt is cancelled
InputSource* CurrentInputSource();
// One line from the current source; false for a cancel.
bool ReadInputLine(const std::string& prompt, std::string& answer);

// ---- command-line output ------------------------------------------------------
// Text printed by acutPrintf/acedPrompt goes to the sink (stdout by default)
// and is kept in a transcript that tests read and clear.
void SetOutputSink(std::function<void(const std::string&)> sink);
const std::string& Transcript();
void ClearTranscript();
// Alerts (acedAlert) are recorded and, by default, printed.
const std::vector<std::string>& Alerts();
void ClearAlerts();

}  // namespace arx

namespace arx {
// ---- the drawing of the current document --------------------------------------
// Every acdb function works on it; a document sets it when it becomes current.
AcDbDatabase* CurrentDatabase();
void SetCurrentDatabase(AcDbDatabase* database);
}  // namespace arx
