// The scripted UI driver: runs modal dialogs from a queue of steps (see
// ui/script.h) on a virtual clock, and records every dialog, message box and
// file dialog it meets. While the next step is not for the showing dialog,
// time passes for the dialog's own timers (up to an hour of virtual time). When the steps and the dialogs disagree
// (another dialog shows than the one the next step names, a file dialog opens without an answer queued, the steps run
// out while a dialog waits) it records the error and cancels everything still open, so a test never hangs.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "mfc/uidriver.h"
#include "ui/script.h"

namespace ui {

struct DialogRecord {
  UINT templateId = 0;
  CString caption;
  std::uint64_t openedAt = 0;
  std::uint64_t closedAt = 0;
  int result = 0;
};

struct MessageBoxRecord {
  CString caption;
  CString text;
  UINT flags = 0;
  int answer = 0;
  bool scripted = false;       // answered by a queued step, else by its default button
  UINT dialogId = 0;           // the dialog showing beneath it, 0 for none
  bool ownedByDialog = false;  // its owner is that dialog
};

struct FileDialogRecord {
  FileDialogRequest request;
  bool answered = false;
  std::vector<CString> paths;
  bool overwriteAsked = false;  // a save dialog's replace question for an existing file
};

class ScriptedDriver : public CUiDriver {
 public:
  ScriptedDriver() = default;

  // ---- building the queue; each step is for the dialog named last by In() --------
  ScriptedDriver& In(UINT dialogId);
  ScriptedDriver& Click(int control);
  ScriptedDriver& Type(int control, const CString& text);
  ScriptedDriver& Select(int control, int index, bool extend = false);
  ScriptedDriver& Select(int control, const CString& text, bool extend = false);
  ScriptedDriver& DoubleClickItem(int control, int index);
  ScriptedDriver& SelectTree(int control, const CString& path);
  ScriptedDriver& ExpandTree(int control, const CString& path, bool expand = true);
  ScriptedDriver& ChooseMenu(const CString& path);
  ScriptedDriver& ChooseMenuKeys(const CString& keys);  // by mnemonics, one key a level
  ScriptedDriver& Focus(int control);
  ScriptedDriver& Key(UINT virtualKey, bool shift = false);
  ScriptedDriver& AltKey(UINT virtualKey);  // 'A' for Alt+A
  ScriptedDriver& Wait(unsigned milliseconds);
  ScriptedDriver& Close();
  // The maximise box; a maximised dialog fills the screen's work area.
  ScriptedDriver& Maximize();
  ScriptedDriver& Restore();
  // Grid cells: type over a cell, pick a combo cell's item, click a check
  // box cell, make a cell the active one.
  ScriptedDriver& TypeCell(int grid, int col, int row, const CString& text);
  ScriptedDriver& PickCell(int grid, int col, int row, int index);
  ScriptedDriver& PickCell(int grid, int col, int row, const CString& text);
  ScriptedDriver& CheckCell(int grid, int col, int row);
  ScriptedDriver& FocusCell(int grid, int col, int row);
  // Answers the next message box; with `expectedText` its text must be that.
  ScriptedDriver& AnswerMessageBox(int answer, const CString& expectedText = CString());
  ScriptedDriver& AnswerFile(const CString& path);
  ScriptedDriver& AnswerFiles(const std::vector<CString>& paths);
  ScriptedDriver& CancelFile();
  void Add(const ScriptStep& step);
  // Queues the steps of a batch file; false with the reason in `error`.
  bool LoadScriptFile(const std::string& path, std::string& error);

  // ---- what happened --------------------------------------------------------------------
  const std::vector<DialogRecord>& Dialogs() const { return dialogs_; }
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }
  const std::vector<FileDialogRecord>& FileDialogs() const { return fileDialogs_; }
  const std::vector<std::string>& Errors() const { return errors_; }
  std::string ErrorText() const;  // every error, one per line
  size_t PendingSteps() const { return steps_.size(); }

  // ---- CUiDriver ---------------------------------------------------------------------------
  void RunModalLoop(CDialog& dialog) override;
  // A modeless dialog takes one step a turn, or lets time pass for its timers.
  void RunModelessTurn(CDialog& dialog) override;
  void ModelessDialogDestroyed(CDialog& dialog) override;
  int ShowMessageBox(const MessageBoxRequest& request) override;
  bool RunFileDialog(const FileDialogRequest& request, std::vector<CString>& paths) override;
  std::uint64_t Now() override { return now_; }

 private:
  ScriptedDriver& Queue(ScriptStep step);
  ScriptedDriver& WindowStep(ScriptStep::Kind kind);
  void Fail(const std::string& error);
  CString Apply(const ScriptStep& step, CDialog& dialog);
  void AdvanceTo(std::uint64_t target, CDialog& dialog);
  UINT ShowingDialogId() const;
  // The next step for `dialog`, or null (after recording why) when it has
  // none; `idleSince` is when it last had one, for its timers.
  const ScriptStep* NextStepFor(CDialog& dialog, const CString& caption, std::uint64_t& idleSince);

  struct ModelessRun {
    CDialog* dialog = nullptr;
    size_t record = 0;
    std::uint64_t idleSince = 0;
  };

  std::deque<ScriptStep> steps_;
  UINT currentDialog_ = 0;
  std::uint64_t now_ = 0;
  bool aborted_ = false;
  std::vector<CDialog*> running_;
  std::vector<ModelessRun> modeless_;
  std::vector<DialogRecord> dialogs_;
  std::vector<MessageBoxRecord> messageBoxes_;
  std::vector<FileDialogRecord> fileDialogs_;
  std::vector<std::string> errors_;
};

}  // namespace ui
