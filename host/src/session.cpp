#include "tavo/session.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>

#include "arx/ads.h"
#include "arx/host.h"
#include "lisp/evaluator.h"
#include "tavo/progress_bar.h"
#include "tavo/prompt_output.h"
#include "tavo/script.h"
#include "ui/driver.h"
#include "ui/scripted_driver.h"

namespace tavo {

namespace {

namespace fs = std::filesystem;

std::string AsFolder(const fs::path& path) {
  std::string text = path.string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

fs::path ProgramFolder() {
  std::error_code error;
  fs::path program = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::current_path() : program.parent_path();
}

void PutString(const char* name, const std::string& value) {
  resbuf* text = acutNewString(value.c_str());
  acedPutSym(name, text);
  acutRelRb(text);
}

// Makes the host's modules and commands and the progress bar part of the run,
// and takes them away again at its end.
class HostScope {
 public:
  HostScope() : bar_([](const std::string& text) { acutPrintf("%s", text.c_str()); }) {
    arx::SetProgressMeterHook([this](const arx::ProgressMeter& meter) { bar_.Update(meter); });
  }
  ~HostScope() {
    arx::SetProgressMeterHook(nullptr);
    arx::CloseAllDocuments();
    arx::UnloadAllModules();
  }
  HostScope(const HostScope&) = delete;
  HostScope& operator=(const HostScope&) = delete;

 private:
  ConsoleProgressBar bar_;
};

arx::Document* OpenDrawing(const std::string& path) {
  if (path.empty()) return arx::NewDocument();
  std::string error;
  arx::Document* document = arx::OpenDocument(path, &error);
  if (!document) PrintError(error);
  return document;
}

bool LoadModules(const std::vector<std::string>& modules) {
  for (const std::string& module : modules) {
    std::string error;
    if (!arx::LoadModule(module, &error)) {
      PrintError("cannot load the module " + module + ": " + error);
      return false;
    }
  }
  return true;
}

// True when the script ran to its end or called (quit).
bool RunScriptOrQuit(lisp::Evaluator& evaluator, const std::string& path) {
  try {
    return RunScriptFile(evaluator, path);
  } catch (const lisp::QuitRequest&) {
    return true;
  }
}

}  // namespace

std::string UserFolder() {
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty() && !Environment("HOME").empty()) config = Environment("HOME") + "/.config";
  // Without a home the user has no folder of their own, and none is made
  // elsewhere (such as at the root).
  if (config.empty()) return {};
  fs::path folder = fs::path(config) / "tavo";
  std::error_code error;
  fs::create_directories(folder, error);
  return AsFolder(folder);
}

void SetHostVariables() {
  std::string programFolder = AsFolder(ProgramFolder());
  std::string temporary = Environment("TMPDIR");
  PutString("exedir$", programFolder);
  PutString("lspdir$", programFolder);
  if (std::string userFolder = UserFolder(); !userFolder.empty()) PutString("usrdir$", userFolder);
  PutString("tmpdir$", AsFolder(temporary.empty() ? "/tmp" : temporary));
}

// Dialogs run in the driver that --ui names while the session lasts; without
// one (or with windows where no display is) they run headless.
class UiDriverScope {
 public:
  bool Install(const std::string& choice) {
    if (choice.empty()) return true;
    std::string error;
    std::string notice;
    driver_ = ui::MakeUiDriver(choice, error, &notice);
    if (!error.empty()) {
      PrintError("--ui " + choice + ": " + error);
      return false;
    }
    if (!notice.empty()) acutPrintf("; --ui %s: %s\n", choice.c_str(), notice.c_str());
    AfxSetUiDriver(driver_.get());
    return true;
  }
  ~UiDriverScope() {
    if (driver_) AfxSetUiDriver(nullptr);
  }

  // A dialog script that went wrong or was not used up fails the session, as a
  // LISP script error does; false after printing why.
  bool CheckScriptFinished() const {
    auto* scripted = dynamic_cast<const ui::ScriptedDriver*>(driver_.get());
    if (!scripted) return true;
    for (const std::string& error : scripted->Errors()) PrintError("dialog script: " + error);
    if (scripted->PendingSteps() > 0)
      PrintError("dialog script: steps left unused: " + std::to_string(scripted->PendingSteps()));
    return scripted->Errors().empty() && scripted->PendingSteps() == 0;
  }

 private:
  std::unique_ptr<CUiDriver> driver_;
};

int RunSession(const HostOptions& options, LineReader& console) {
  HostScope host;
  arx::Document* document = OpenDrawing(options.drawing);
  if (!document) return 1;
  SetHostVariables();
  lisp::Evaluator evaluator;
  evaluator.InstallInvokeHook();
  if (!LoadModules(options.modules)) return 1;
  UiDriverScope uiDriver;
  if (!uiDriver.Install(options.ui)) return 1;
  if (!options.script.empty()) {
    if (!RunScriptOrQuit(evaluator, options.script)) {
      if (!options.saveAs.empty()) acutPrintf("; the drawing was not saved\n");
      return 1;
    }
  } else {
    RunConsole(evaluator, console);
  }
  if (!uiDriver.CheckScriptFinished()) {
    if (!options.saveAs.empty()) acutPrintf("; the drawing was not saved\n");
    return 1;
  }
  if (options.saveAs.empty()) return 0;
  std::string error;
  if (!arx::SaveDocument(document, options.saveAs, &error)) {
    PrintError(error);
    return 1;
  }
  return 0;
}

}  // namespace tavo
