/*
 * Plays a queue of steps against the dialogs that a program opens and records what happened. Steps
 * come from the builder methods or from a script file and are taken from the front: actions by
 * RunModalLoop or RunModelessTurn, answers by message boxes and file dialogs at the moment they
 * open. An action can open another dialog, so these methods nest, and all levels share one queue,
 * one clock, the records and the abort flag. The clock is virtual, in milliseconds, and AdvanceTo
 * moves it on. A step that fails is noted and the script continues, while a script that does not
 * fit the showing dialog aborts the run.
 */
#include "ui/scripted_driver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "mfc/dialog.h"
#include "grid/gridinput.h"
#include "mfc/userinput.h"

namespace ui {
namespace {

std::string Quote(const CString& text) { return "\"" + text.str() + "\""; }

// How long a dialog's own timers may run while the script has nothing for it.
constexpr std::uint64_t MAX_IDLE_MILLISECONDS = 60 * 60 * 1000;

}  // namespace

// ---- building ---------------------------------------------------------------------------------

ScriptedDriver& ScriptedDriver::In(UINT dialogId) {
  // Stays in force for the steps queued after it, until the next In.
  currentDialog_ = dialogId;
  return *this;
}

ScriptedDriver& ScriptedDriver::Queue(ScriptStep step) {
  // Overwrites whatever id the step came with, so each builder method gets the dialog of the last
  // In without setting it.
  step.dialogId = currentDialog_;
  steps_.push_back(std::move(step));
  return *this;
}

// Unlike Queue, keeps the step's own dialog id, which suits steps that are already complete.
void ScriptedDriver::Add(const ScriptStep& step) { steps_.push_back(step); }

ScriptedDriver& ScriptedDriver::Click(int control) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::Click;
  step.control = control;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::Type(int control, const CString& text) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::TypeText;
  step.control = control;
  step.text = text;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::Select(int control, int index, bool extend) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::SelectIndex;
  step.control = control;
  step.index = index;
  step.extend = extend;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::Select(int control, const CString& text, bool extend) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::SelectText;
  step.control = control;
  step.text = text;
  step.extend = extend;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::DoubleClickItem(int control, int index) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::DoubleClickItem;
  step.control = control;
  step.index = index;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::SelectTree(int control, const CString& path) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::SelectTree;
  step.control = control;
  step.text = path;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::ExpandTree(int control, const CString& path, bool expand) {
  ScriptStep step;
  // One method serves two kinds; Apply turns them back into the flag that
  // userinput::ExpandTreeItem takes.
  step.kind = expand ? ScriptStep::Kind::ExpandTree : ScriptStep::Kind::CollapseTree;
  step.control = control;
  step.text = path;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::ChooseMenu(const CString& path) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::ChooseMenu;
  step.text = path;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::ChooseMenuKeys(const CString& keys) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::ChooseMenuKeys;
  step.text = keys;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::Focus(int control) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::Focus;
  step.control = control;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::Key(UINT virtualKey, bool shift) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::Key;
  step.key = virtualKey;
  step.shift = shift;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::AltKey(UINT virtualKey) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::Key;
  step.key = virtualKey;
  // Apply looks at alt first and then sends a system key instead of an ordinary one. A letter is
  // given by its capital, as in the script's alt+ form.
  step.alt = true;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::Wait(unsigned milliseconds) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::Wait;
  step.milliseconds = milliseconds;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::WindowStep(ScriptStep::Kind kind) {
  ScriptStep step;
  step.kind = kind;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::Close() { return WindowStep(ScriptStep::Kind::Close); }

ScriptedDriver& ScriptedDriver::Maximize() { return WindowStep(ScriptStep::Kind::Maximize); }

ScriptedDriver& ScriptedDriver::Restore() { return WindowStep(ScriptStep::Kind::Restore); }

namespace {

// Fills what the cell steps have in common. The dialog id is left to Queue, through which the
// callers pass the result.
ScriptStep CellStep(ScriptStep::Kind kind, int grid, int col, int row) {
  ScriptStep step;
  step.kind = kind;
  step.control = grid;
  step.col = col;
  step.row = row;
  return step;
}

}  // namespace

ScriptedDriver& ScriptedDriver::TypeCell(int grid, int col, int row, const CString& text) {
  ScriptStep step = CellStep(ScriptStep::Kind::TypeCell, grid, col, row);
  step.text = text;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::PickCell(int grid, int col, int row, int index) {
  ScriptStep step = CellStep(ScriptStep::Kind::PickCellIndex, grid, col, row);
  step.index = index;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::PickCell(int grid, int col, int row, const CString& text) {
  ScriptStep step = CellStep(ScriptStep::Kind::PickCellText, grid, col, row);
  step.text = text;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::CheckCell(int grid, int col, int row) {
  return Queue(CellStep(ScriptStep::Kind::ToggleCellCheck, grid, col, row));
}

ScriptedDriver& ScriptedDriver::FocusCell(int grid, int col, int row) {
  return Queue(CellStep(ScriptStep::Kind::FocusCell, grid, col, row));
}

ScriptedDriver& ScriptedDriver::AnswerMessageBox(int answer, const CString& expectedText) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::AnswerMessageBox;
  step.answer = answer;
  // An empty text means that the box may say anything.
  step.text = expectedText;
  return Queue(step);
}

// A single path is a list of one, so both forms reach RunFileDialog the same way.
ScriptedDriver& ScriptedDriver::AnswerFile(const CString& path) { return AnswerFiles({path}); }

ScriptedDriver& ScriptedDriver::AnswerFiles(const std::vector<CString>& paths) {
  ScriptStep step;
  step.kind = ScriptStep::Kind::AnswerFileDialog;
  step.paths = paths;
  return Queue(step);
}

ScriptedDriver& ScriptedDriver::CancelFile() {
  ScriptStep step;
  step.kind = ScriptStep::Kind::AnswerFileDialog;
  step.cancel = true;
  return Queue(step);
}

bool ScriptedDriver::LoadScriptFile(const std::string& path, std::string& error) {
  // Binary, so the bytes arrive unchanged on every platform; ParseScript drops the carriage
  // returns itself.
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the UI script " + path;
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  std::vector<ScriptStep> steps;
  if (!ParseScript(text.str(), steps, error)) {
    error = path + ": " + error;
    return false;
  }
  // Goes behind the steps that are already queued. A script with an error adds none, since the
  // function has returned before this.
  steps_.insert(steps_.end(), steps.begin(), steps.end());
  return true;
}

std::string ScriptedDriver::ErrorText() const {
  std::string text;
  for (const auto& error : errors_) text += error + "\n";
  return text;
}

// ---- running ------------------------------------------------------------------------------------

void ScriptedDriver::Fail(const std::string& error) {
  // For trouble after which the rest of the script makes no sense. The flag makes the running
  // loops cancel their dialogs and keeps later message boxes and file dialogs from taking steps. A
  // mere failed step is added to errors_ without it.
  errors_.push_back(error);
  aborted_ = true;
}

// The dialog opened last is at the back, so the innermost one counts. 0 means that no dialog is
// running.
UINT ScriptedDriver::ShowingDialogId() const { return running_.empty() ? 0 : running_.back()->TemplateId(); }

void ScriptedDriver::AdvanceTo(std::uint64_t target, CDialog& dialog) {
  std::uint64_t due = 0;
  // Goes from one due time to the next instead of jumping to the target, so that timers fire in
  // order and each handler sees its own time on the clock. The end of the dialog is checked each
  // round, because a handler may have closed it.
  while (!dialog.IsModalEnded() && AfxNextTimerDue(due) && due <= target) {
    // A timer may already be overdue; max keeps the clock from running backwards.
    now_ = std::max(now_, due);
    AfxPostDueTimers(now_);
    // Posting only queues the timer messages. They must be handled before the loop asks again
    // whether the dialog has ended.
    AfxPumpPostedMessages();
  }
  now_ = std::max(now_, target);
}

// Returns an empty string when the step worked, otherwise the reason why it did not. The call may
// last through a whole inner dialog, because a click or key whose handler opens one does not
// return before that dialog closes.
CString ScriptedDriver::Apply(const ScriptStep& step, CDialog& dialog) {
  using Kind = ScriptStep::Kind;
  switch (step.kind) {
    case Kind::Click: return userinput::Click(dialog, step.control);
    case Kind::TypeText: return userinput::TypeText(dialog, step.control, step.text);
    case Kind::SelectIndex: return userinput::SelectItem(dialog, step.control, step.index, step.extend);
    case Kind::SelectText: return userinput::SelectItemText(dialog, step.control, step.text, step.extend);
    case Kind::DoubleClickItem: return userinput::DoubleClickItem(dialog, step.control, step.index);
    case Kind::SelectTree: return userinput::SelectTreeItem(dialog, step.control, step.text);
    case Kind::ExpandTree: return userinput::ExpandTreeItem(dialog, step.control, step.text, true);
    case Kind::CollapseTree: return userinput::ExpandTreeItem(dialog, step.control, step.text, false);
    case Kind::ChooseMenu: return userinput::ChooseMenuItem(dialog, step.text);
    case Kind::ChooseMenuKeys: return userinput::ChooseMenuByKeys(dialog, step.text);
    case Kind::Focus: return userinput::Focus(dialog, step.control);
    case Kind::Key:
      return step.alt ? userinput::PressSystemKey(dialog, step.key) : userinput::PressKey(dialog, step.key, step.shift);
    // Waiting cannot fail; the timers that fall due in that time run before the next step.
    case Kind::Wait: AdvanceTo(now_ + step.milliseconds, dialog); return CString();
    case Kind::Close: return userinput::Close(dialog);
    case Kind::Maximize: return userinput::Maximize(dialog);
    case Kind::Restore: return userinput::Restore(dialog);
    case Kind::TypeCell: return gridinput::TypeCellText(dialog, step.control, step.col, step.row, step.text);
    case Kind::PickCellIndex: return gridinput::PickCellItem(dialog, step.control, step.col, step.row, step.index);
    case Kind::PickCellText: return gridinput::PickCellItemText(dialog, step.control, step.col, step.row, step.text);
    case Kind::ToggleCellCheck: return gridinput::ToggleCellCheck(dialog, step.control, step.col, step.row);
    case Kind::FocusCell: return gridinput::ClickCell(dialog, step.control, step.col, step.row);
    // Answers are taken from the queue by ShowMessageBox and RunFileDialog, so there is nothing to
    // do here.
    case Kind::AnswerMessageBox:
    case Kind::AnswerFileDialog: break;
  }
  return CString();
}

// Gives the step at the front without removing it, or null when there is none to apply now. Null
// has two meanings: time has passed and the caller should look again, or Fail has set aborted_.
// The pointer is into the queue, so callers copy the step before they pop it.
const ScriptStep* ScriptedDriver::NextStepFor(CDialog& dialog, const CString& caption, std::uint64_t& idleSince) {
  if (steps_.empty() || steps_.front().IsAnswer()) {
    // Nothing for the dialog to do: time passes until one of its timers
    // fires, for a while.
    std::uint64_t due = 0;
    // The limit runs from the last moment with a step to do and includes its end: with a timer
    // each 1000 ms, the tick at 3,600,000 ms still fires and the next one does not. This ends a
    // dialog whose timer would go on for ever.
    if (AfxNextTimerDue(due, dialog.m_hWnd) && due <= idleSince + MAX_IDLE_MILLISECONDS) {
      AdvanceTo(std::max(due, now_), dialog);
      return nullptr;
    }
    std::string waiting = steps_.empty() ? "the script ended" : "the script expects " + steps_.front().Describe().str();
    Fail(waiting + " while dialog " + std::to_string(dialog.TemplateId()) + " " + Quote(caption) + " waits for input");
    return nullptr;
  }
  // A waiting action restarts the idle period, so the limit applies to each pause and not to the
  // whole run.
  idleSince = now_;
  const ScriptStep& step = steps_.front();
  // A step with id 0 fits every dialog.
  if (step.dialogId && step.dialogId != dialog.TemplateId()) {
    Fail(step.Describe().str() + " is for dialog " + std::to_string(step.dialogId) + ", but dialog " +
         std::to_string(dialog.TemplateId()) + " " + Quote(caption) + " is showing");
    return nullptr;
  }
  return &step;
}

void ScriptedDriver::RunModalLoop(CDialog& dialog) {
  CString caption;
  dialog.GetWindowText(caption);
  dialogs_.push_back(DialogRecord{dialog.TemplateId(), caption, now_, 0, 0});
  // An index, not a reference: dialogs opened inside this one add records while the loop runs and
  // may move the earlier ones.
  const size_t record = dialogs_.size() - 1;
  running_.push_back(&dialog);
  std::uint64_t idleSince = now_;
  while (!dialog.IsModalEnded()) {
    if (aborted_) {
      // Each nested loop comes here in turn as the inner one returns, so an abort closes the whole
      // stack of dialogs.
      dialog.EndDialog(IDCANCEL);
      break;
    }
    const ScriptStep* next = NextStepFor(dialog, caption, idleSince);
    if (!next) continue;
    // Copied and removed before it is applied. Applying may open another dialog whose loop takes
    // its own steps from the same queue, and it must find the following step at the front.
    ScriptStep step = *next;
    steps_.pop_front();
    CString failure = Apply(step, dialog);
    if (!failure.IsEmpty()) errors_.push_back(step.Describe().str() + ": " + failure.str());
  }
  running_.pop_back();
  // Written after the loop, so the record of an outer dialog is completed after those of the
  // dialogs inside it.
  dialogs_[record].closedAt = now_;
  dialogs_[record].result = dialog.ModalResult();
}

// Does at most one step and returns, so the state that RunModalLoop keeps in local variables has
// to live in a ModelessRun between calls. The first call for a dialog creates that entry and its
// record.
void ScriptedDriver::RunModelessTurn(CDialog& dialog) {
  CString caption;
  dialog.GetWindowText(caption);
  auto run =
      std::find_if(modeless_.begin(), modeless_.end(), [&](const ModelessRun& r) { return r.dialog == &dialog; });
  if (run == modeless_.end()) {
    dialogs_.push_back(DialogRecord{dialog.TemplateId(), caption, now_, 0, 0});
    modeless_.push_back(ModelessRun{&dialog, dialogs_.size() - 1, now_});
    running_.push_back(&dialog);
    run = modeless_.end() - 1;
  }
  // Messages posted since the last turn are handled before a step is chosen, as they may change
  // what the dialog shows.
  AfxPumpPostedMessages();
  if (aborted_) {
    // Cancelled as a person would: with the close box.
    dialog.SendMessage(WM_CLOSE);
    return;
  }
  std::uint64_t idleSince = run->idleSince;
  const ScriptStep* next = NextStepFor(dialog, caption, idleSince);
  run->idleSince = idleSince;  // the step below may end the dialog and its run
  if (!next) return;
  ScriptStep step = *next;
  steps_.pop_front();
  CString failure = Apply(step, dialog);
  if (!failure.IsEmpty()) errors_.push_back(step.Describe().str() + ": " + failure.str());
}

void ScriptedDriver::ModelessDialogDestroyed(CDialog& dialog) {
  auto run =
      std::find_if(modeless_.begin(), modeless_.end(), [&](const ModelessRun& r) { return r.dialog == &dialog; });
  // A dialog that never had a turn has no entry and no record to complete.
  if (run == modeless_.end()) return;
  dialogs_[run->record].closedAt = now_;
  dialogs_[run->record].result = dialog.ModalResult();
  // Searched for rather than popped, since a modeless dialog need not be the last one in the list.
  running_.erase(std::remove(running_.begin(), running_.end(), &dialog), running_.end());
  modeless_.erase(run);
}

int ScriptedDriver::ShowMessageBox(const MessageBoxRequest& request) {
  MessageBoxRecord record;
  record.caption = request.caption;
  record.text = request.text;
  record.flags = request.flags;
  record.dialogId = ShowingDialogId();
  record.ownedByDialog = !running_.empty() && request.owner == running_.back();
  // Holds unless a scripted answer replaces it below. An unexpected message box is therefore no
  // error, only a record with scripted left unset.
  record.answer = DefaultMessageBoxAnswer(request.flags);
  // Only the front of the queue counts. An answer further back waits, and a step of another kind
  // stays for its dialog.
  if (!aborted_ && !steps_.empty() && steps_.front().kind == ScriptStep::Kind::AnswerMessageBox) {
    ScriptStep step = steps_.front();
    steps_.pop_front();
    // A wrong text is noted, but the answer is given all the same, so the script keeps its place.
    if (!step.text.IsEmpty() && step.text != request.text) {
      errors_.push_back(step.Describe().str() + ": the message box says " + Quote(request.text) + ", not " +
                        Quote(step.text));
    }
    record.answer = step.answer;
    record.scripted = true;
  }
  messageBoxes_.push_back(record);
  return record.answer;
}

bool ScriptedDriver::RunFileDialog(const FileDialogRequest& request, std::vector<CString>& paths) {
  FileDialogRecord record;
  record.request = request;
  // Without an answer the dialog is cancelled and, unlike a message box, the run aborted: no
  // default path could stand in. After an abort it is cancelled without a further error.
  const bool answered = !aborted_ && !steps_.empty() && steps_.front().kind == ScriptStep::Kind::AnswerFileDialog;
  if (!answered) {
    fileDialogs_.push_back(record);
    if (!aborted_)
      Fail("a file dialog opened (" + Quote(request.title) + " in " + Quote(request.initialFolder) +
           ") but the script has no answer for it");
    return false;
  }
  ScriptStep step = steps_.front();
  steps_.pop_front();
  record.answered = true;
  if (step.cancel) {
    fileDialogs_.push_back(record);
    return false;
  }
  namespace fs = std::filesystem;
  for (const CString& path : step.paths) {
    std::error_code error;
    // The form with an error code does not throw; a path that cannot be looked up counts as
    // missing.
    bool exists = fs::exists(fs::path(path.GetString()), error);
    // One missing file refuses the whole answer, and paths is left untouched. The step is used up,
    // so the next file dialog gets the next answer.
    if (request.open && (request.flags & OFN_FILEMUSTEXIST) && !exists) {
      errors_.push_back(step.Describe().str() + ": " + Quote(path) +
                        " does not exist, and the dialog wants an existing file");
      fileDialogs_.push_back(record);
      return false;
    }
    // Only records that the question would have come up; the file is then accepted as if the
    // answer had been yes.
    if (!request.open && (request.flags & OFN_OVERWRITEPROMPT) && exists) record.overwriteAsked = true;
  }
  record.paths = step.paths;
  paths = step.paths;
  fileDialogs_.push_back(record);
  return true;
}

}  // namespace ui
