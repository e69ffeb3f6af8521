// The host behind the programming interface: documents, loaded modules, the
// source of user input, the command line and the progress meter. The host
// program (tavo) and the tests drive the host through these.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arx/ads.h"
#include "arx/rx.h"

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

namespace arx {
// ---- documents -------------------------------------------------------------------
// Each open document has its own drawing, LISP functions and LISP variables.
// Opening a document sends every loaded module kLoadDwgMsg with that document
// current; closing one sends kUnloadDwgMsg.
class Document;
Document* NewDocument();                                   // an empty drawing
Document* OpenDocument(const std::string& dxfPath, std::string* error);
bool SaveDocument(Document* document, const std::string& dxfPath, std::string* error);
void CloseDocument(Document* document);
void CloseAllDocuments();
Document* CurrentDocument();
void ActivateDocument(Document* document);
AcDbDatabase* DocumentDatabase(Document* document);
const std::string& DocumentPath(Document* document);
std::vector<Document*> OpenDocuments();

// ---- modules ---------------------------------------------------------------------
// A module is a shared library exporting acrxEntryPoint, or an entry point
// given directly (tests, built-in companions). Loading sends kInitAppMsg, then
// kLoadDwgMsg for each open document. Names compare without regard to case.
bool LoadModule(const std::string& path, std::string* error);
bool LoadModuleEntry(const std::string& name, AcRxEntryPoint entry, std::string* error);
bool UnloadModule(const std::string& name);
void UnloadAllModules();
std::vector<std::string> LoadedModules();

// ---- calling LISP functions ------------------------------------------------------
// Calls a function that a module defined in the current document (acedDefun),
// with its arguments as a result-buffer list; on RTNORM *result holds the value
// the function returned (acedRet*), owned by the caller (acutRelRb). A function
// that returned nothing gives RTNONE as the single value.
bool IsModuleFunction(const std::string& name);
int CallModuleFunction(const std::string& name, const resbuf* args, resbuf** result);

// The host program's own evaluator, so that acedInvoke reaches functions defined
// in LISP (defun) too. Returns RTNORM with *result, or RTERROR when unknown.
using LispEvaluatorHook = std::function<int(const std::string& name, const resbuf* args, resbuf** result)>;
void SetLispEvaluatorHook(LispEvaluatorHook hook);

// ---- host commands ---------------------------------------------------------------
// acedCommand/acedCmd run registered commands; names compare without regard to
// case and without the "_" and "." prefixes. The arguments follow the name.
using HostCommand = std::function<int(const resbuf* args)>;
void RegisterHostCommand(const std::string& name, HostCommand command);
}  // namespace arx
