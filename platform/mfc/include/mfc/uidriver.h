// The UI driver: what stands between the framework and a person. The
// framework creates dialogs, runs their code and keeps every control's state
// in its model; the driver shows the modal dialog, turns actions into input
// (mfc/userinput.h), answers message boxes and file dialogs, and keeps the
// clock of the timers. One driver is installed at a time; without one, the
// headless driver cancels every dialog and answers every box with its
// default button.
#pragma once

#include <cstdint>
#include <vector>

#include "mfc/cstring.h"
#include "mfc/wintypes.h"

class CWnd;
class CDialog;
struct LOGFONT;

struct MessageBoxRequest {
  CWnd* owner = nullptr;
  CString caption;
  CString text;
  UINT flags = MB_OK;
};

struct FileDialogRequest {
  bool open = true;  // an open-file dialog, else a save-file dialog
  CString title;
  CString defaultExtension;
  CString fileName;  // the name it starts with
  CString filter;    // "Name (*.x)|*.x|...||"
  int filterIndex = 1;
  CString initialFolder;
  DWORD flags = 0;
  DWORD structSize = 0;
  CWnd* parent = nullptr;
};

class CUiDriver {
 public:
  virtual ~CUiDriver() = default;

  // Runs the modal loop of `dialog`, which is created, initialised and
  // showing; returns once the dialog has ended (CDialog::IsModalEnded).
  virtual void RunModalLoop(CDialog& dialog) = 0;
  // One turn of a modeless dialog (CDialog::CreateIndirect) whose code runs
  // its own loop: delivers what waits for it (a person's action, posted
  // messages, timers due) and returns without waiting for more. The default
  // delivers the posted messages and the timers due.
  virtual void RunModelessTurn(CDialog& dialog);
  // A modeless dialog's window went; the dialog object may go next.
  virtual void ModelessDialogDestroyed(CDialog& dialog) {}
  // The button that answered (IDOK, IDYES, ...).
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;
  // True with the chosen full paths (one unless several were allowed).
  virtual bool RunFileDialog(const FileDialogRequest& request, std::vector<CString>& paths) = 0;
  // Milliseconds on the driver's clock, for timers.
  virtual std::uint64_t Now() = 0;
  // Pixels per 4 horizontal and per 8 vertical dialog units in a font.
  virtual CSize DialogBaseUnits(const CString& fontName, int pointSize);
  // The size of a text in a font, in pixels.
  virtual CSize TextExtent(const CString& fontName, int pointSize, const CString& text);
  // The size of a text in a font that code made (its face, pixel height,
  // width, weight and pitch), in pixels.
  virtual CSize FontTextExtent(const LOGFONT& font, const CString& text);
  // The part of the screen a maximised window fills, in pixels.
  virtual CRect ScreenWorkArea();
};

// The answer a message box gives without a person: its default button.
int DefaultMessageBoxAnswer(UINT flags);

void AfxSetUiDriver(CUiDriver* driver);  // null: the headless driver
CUiDriver& AfxGetUiDriver();

// Installs a driver for a scope and restores the one before it.
class CUiDriverScope {
 public:
  explicit CUiDriverScope(CUiDriver& driver);
  ~CUiDriverScope();
  CUiDriverScope(const CUiDriverScope&) = delete;
  CUiDriverScope& operator=(const CUiDriverScope&) = delete;

 private:
  CUiDriver* previous_;
};

CUiDriver* AfxGetInstalledUiDriver();  // null when the headless driver stands in

// Message boxes of the application; the caption is the application's name.
int AfxMessageBox(const char* text, UINT type = MB_OK, UINT helpId = 0);
