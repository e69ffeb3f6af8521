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
// Answers: typed text; a keyword of the acedInitGet list (whole, its capital
// letters, or a prefix only it has; any case); a point "x,y", "x,y,z" or
// "@dx,dy" relative to the base point; an entity by its handle, "L" for the
// last one, or a point within APERTURE pixels of it; an empty line is Enter.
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
  struct Answer {
    std::string text;
    bool cancel;
  };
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

// ---- the document manager, as modules see it ------------------------------------------
// Every open document (arx::Document) is an AcApDocument.
class AcApDocument {
 public:
  virtual ~AcApDocument() = default;
  virtual AcDbDatabase* database() const = 0;
  virtual const char* fileName() const = 0;  // the full path; the name until saved
};

class AcApDocManager {
 public:
  AcApDocument* curDocument() const;
  AcApDocument* mdiActiveDocument() const;
  int documentCount() const;
};
AcApDocManager* acDocManagerPtr();

namespace arx {
// ---- documents -------------------------------------------------------------------
// Each open document has its own drawing, LISP functions and LISP variables.
// Opening a document sends every loaded module kLoadDwgMsg with that document
// current; saving sends kSaveMsg, closing kUnloadDwgMsg. The new or opened
// document becomes current; closing the current one makes the last open one
// current.
class Document;
Document* NewDocument();  // an empty drawing
Document* OpenDocument(const std::string& dxfPath, std::string* error);
bool SaveDocument(Document* document, const std::string& dxfPath, std::string* error);
void CloseDocument(Document* document);
void CloseAllDocuments();
Document* CurrentDocument();
void ActivateDocument(Document* document);
AcDbDatabase* DocumentDatabase(Document* document);
const std::string& DocumentPath(Document* document);  // empty until opened or saved
const std::string& DocumentName(Document* document);  // its file name (DWGNAME)
std::vector<Document*> OpenDocuments();

// ---- modules ---------------------------------------------------------------------
// A module is a shared library exporting acrxEntryPoint, or an entry point
// given directly (tests, built-in companions). Loading sends kInitAppMsg, then
// kLoadDwgMsg for each open document (each current in turn). The application
// id is the same for every message to a module. A module stays locked until it
// calls acrxUnlockApplication; UnloadModule refuses a locked module or one whose
// code is running, and sends kUnloadDwgMsg per document, then kUnloadAppMsg.
// UnloadAllModules (the host's exit) sends kQuitMsg first and ignores locks.
// Names are file names ("geoatt.arx"); they compare without regard to case, and
// a name without extension also means the name with ".arx".
bool LoadModule(const std::string& path, std::string* error);
bool LoadModuleEntry(const std::string& name, AcRxEntryPoint entry, std::string* error);
bool UnloadModule(const std::string& name);
void UnloadAllModules();
std::vector<std::string> LoadedModules();

// ---- calling LISP functions ------------------------------------------------------
// Calls a function that a module defined in the current document (acedDefun),
// with its arguments as a result-buffer list; on RTNORM *result holds the value
// the function returned (acedRet*), owned by the caller (acutRelRb). A function
// that returned nothing gives RTNONE as the single value. A value is one LISP
// value: an atom is one buffer, a list is RTLB ... RTLE (nil is RTNIL).
// The callee's acedGetArgs gives a copy of `args` that the host owns and frees
// after the call (releasing it early with acutRelRb is harmless).
bool IsModuleFunction(const std::string& name);
int CallModuleFunction(const std::string& name, const resbuf* args, resbuf** result);

// The host program's own evaluator, so that acedInvoke reaches functions defined
// in LISP (defun) too. Returns RTNORM with *result, or RTERROR when unknown.
using LispEvaluatorHook = std::function<int(const std::string& name, const resbuf* args, resbuf** result)>;
void SetLispEvaluatorHook(LispEvaluatorHook hook);

// ---- host commands ---------------------------------------------------------------
// acedCommand/acedCmd run registered commands; names compare without regard to
// case and without the "_" and "." prefixes. The arguments follow the name.
// Built in: REGEN, and ZOOM ("_C" centre [height] moves the document's view;
// other forms change nothing), INSERT of a drawing file (see
// command_insert.cpp), and LAYER with "_M", "_S", "_T" and "_C" (see
// command_layer.cpp). An unknown command prints a message, RTERROR.
using HostCommand = std::function<int(const resbuf* args)>;
void RegisterHostCommand(const std::string& name, HostCommand command);
bool IsHostCommand(const std::string& name);
}  // namespace arx

namespace arx {
// ---- result-buffer lists -----------------------------------------------------------
// A deep copy from the host allocator (strings and binary chunks copied too).
resbuf* CopyResbufList(const resbuf* list);

// ---- system variables ---------------------------------------------------------------
// ERRNO of the current document, for the interface functions that report a
// failure through it.
void SetErrno(int code);

// ---- the view and the user coordinate system of a document --------------------
// One viewport showing `height` drawing units around `centre` on a window of
// pixelWidth x pixelHeight pixels (pixel 0,0 at the top left).
struct View {
  double centre[2] = {0.0, 0.0};
  double height = 100.0;
  int pixelWidth = 1000;
  int pixelHeight = 1000;
};
View DocumentView(Document* document);
void SetDocumentView(Document* document, const View& view);
// The current document's UCS: origin and X and Y axis directions in WCS;
// ResetUcs makes it the WCS again.
bool SetUcs(const ads_point origin, const ads_point xAxis, const ads_point yAxis);
void ResetUcs();

// ---- the status-bar progress meter --------------------------------------------------
struct ProgressMeter {
  bool active = false;
  std::string label;
  int minimum = 0;
  int maximum = 0;
  int position = 0;
};
const ProgressMeter& ProgressMeterState();
// Called after every change of the meter (the console draws its bar here).
void SetProgressMeterHook(std::function<void(const ProgressMeter&)> hook);

// ---- windows ------------------------------------------------------------------------
// Opaque handles that adsw_acadMainWnd/adsw_acadDocWnd/acedGetAcadDockCmdLine
// return; a UI layer may put its own window objects here.
void SetHostWindows(void* mainWindow, void* documentWindow, void* commandLineWindow);

// ---- alerts -------------------------------------------------------------------------
// Shows an alert (after it was recorded); the default prints it on the output sink.
void SetAlertHandler(std::function<void(const std::string&)> handler);
}  // namespace arx
