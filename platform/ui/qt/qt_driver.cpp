#include "ui/qt_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "dialog_window.h"
#include "file_filter.h"
#include "mfc/dialog.h"
#include "qt_fonts.h"

namespace ui {
namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The one application object of the process; Qt wants it to outlive every
// widget, so it stays until the process ends.
void EnsureApplication() {
  if (QApplication::instance()) return;
  static int argc = 1;
  static char name[] = "tavo";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  (void)application;
}

QString Text(const CString& text) { return QString::fromUtf8(text.GetString(), text.GetLength()); }

QMessageBox::Icon IconOf(UINT flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// The buttons of a message box type, in the order the flags count them.
std::vector<std::pair<QMessageBox::StandardButton, int>> ButtonsOf(UINT flags) {
  using B = QMessageBox;
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE: return {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL: return {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}};
    case MB_YESNO: return {{B::Yes, IDYES}, {B::No, IDNO}};
    case MB_RETRYCANCEL: return {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}};
    default: return {{B::Ok, IDOK}};
  }
}

}  // namespace

// Qt stops the program when its platform finds no display, so the choice is
// made before: X and Wayland need their display, other platforms (offscreen,
// a frame buffer) none.
std::string WindowSystemUnavailable() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  const std::string platform = chosen ? chosen : "";
  const bool x = IsSet("DISPLAY");
  const bool wayland = IsSet("WAYLAND_DISPLAY");
  bool available = x || wayland;
  if (platform.rfind("xcb", 0) == 0) available = x;
  else if (platform.rfind("wayland", 0) == 0) available = wayland;
  else if (!platform.empty()) available = true;
  if (available) return std::string();
  return "no display (DISPLAY and WAYLAND_DISPLAY are not set, nor a QT_QPA_PLATFORM that needs none)";
}

struct QtDriver::State : qt::ActionSink {
  State() {
    EnsureApplication();
    clock.start();
    timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    QObject::connect(timer.get(), &QTimer::timeout, [this] { FireTimers(); });
  }

  std::uint64_t Now() const { return static_cast<std::uint64_t>(clock.elapsed()); }

  // A grid measures every cell in one font: its metrics are made once, not per text.
  const QFontMetrics& MetricsOf(const LOGFONT& font) {
    if (!measured || !SameFont(measuredFont, font)) {
      measuredFont = font;
      measured.emplace(qt::FontOf(font));
    }
    return *measured;
  }
  static bool SameFont(const LOGFONT& a, const LOGFONT& b) {
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut &&
           a.lfPitchAndFamily == b.lfPitchAndFamily && std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
  }
  LOGFONT measuredFont;
  std::optional<QFontMetrics> measured;

  void Act(const std::function<CString()>& action) override {
    // A person's action that cannot be done (a letter in a digits-only edit,
    // say) changes nothing; the refresh shows the model as it stays.
    if (!action().IsEmpty()) QApplication::beep();
    Refresh();
  }

  // Every open window shows its model again; loops whose dialogs ended stop.
  void Refresh() {
    for (qt::DialogWindow* window : windows) window->Refresh();
    for (size_t i = 0; i < windows.size(); ++i) {
      if (loops[i] && windows[i]->Dialog().IsModalEnded()) loops[i]->quit();
    }
    ArmTimer();
  }

  void ArmTimer() {
    std::uint64_t due = 0;
    if (!AfxNextTimerDue(due)) {
      timer->stop();
      return;
    }
    const std::uint64_t now = Now();
    timer->start(static_cast<int>(due > now ? std::min<std::uint64_t>(due - now, 1u << 30) : 0));
  }

  void FireTimers() {
    AfxPostDueTimers(Now());
    AfxPumpPostedMessages();
    Refresh();
  }

  QWidget* TopWindow() { return windows.empty() ? nullptr : &windows.back()->Window(); }

  QElapsedTimer clock;
  std::unique_ptr<QTimer> timer;
  std::vector<qt::DialogWindow*> windows;                   // open, the innermost last
  std::vector<QEventLoop*> loops;                           // one per window; null for a modeless dialog
  std::vector<std::unique_ptr<qt::DialogWindow>> modeless;  // the windows of the modeless dialogs
  std::vector<std::unique_ptr<qt::DialogWindow>> retired;   // gone, freed at the next turn
  ShownHook shownHook;
};

QtDriver::QtDriver() : state_(std::make_unique<State>()) {}
QtDriver::~QtDriver() = default;

void QtDriver::SetShownHook(ShownHook hook) { state_->shownHook = std::move(hook); }

std::uint64_t QtDriver::Now() { return state_->Now(); }

void QtDriver::RunModalLoop(CDialog& dialog) {
  qt::DialogWindow window(dialog, *state_);
  QEventLoop loop;
  state_->windows.push_back(&window);
  state_->loops.push_back(&loop);
  AfxPumpPostedMessages();  // what the dialog posted while it opened
  state_->Refresh();        // the windows behind it too
  window.Show();
  if (state_->shownHook && !dialog.IsModalEnded()) state_->shownHook(window.Window(), dialog);
  if (!dialog.IsModalEnded()) loop.exec();
  state_->windows.pop_back();
  state_->loops.pop_back();
  state_->ArmTimer();
}

// The first turn builds and shows the window; every turn shows what the
// dialog's code changed since, then lets the person's events through.
void QtDriver::RunModelessTurn(CDialog& dialog) {
  state_->retired.clear();
  auto& modeless = state_->modeless;
  auto own = std::find_if(modeless.begin(), modeless.end(), [&](const auto& w) { return &w->Dialog() == &dialog; });
  if (own == modeless.end()) {
    modeless.push_back(std::make_unique<qt::DialogWindow>(dialog, *state_));
    qt::DialogWindow& window = *modeless.back();
    state_->windows.push_back(&window);
    state_->loops.push_back(nullptr);
    AfxPumpPostedMessages();
    state_->Refresh();
    window.Show();
    // The window becomes active and takes the model's focus before anyone looks.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    state_->Refresh();
    if (state_->shownHook) state_->shownHook(window.Window(), dialog);
    return;
  }
  AfxPumpPostedMessages();
  state_->Refresh();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtDriver::ModelessDialogDestroyed(CDialog& dialog) {
  auto& modeless = state_->modeless;
  auto own = std::find_if(modeless.begin(), modeless.end(), [&](const auto& w) { return &w->Dialog() == &dialog; });
  if (own == modeless.end()) return;
  auto& windows = state_->windows;
  const auto at = std::find(windows.begin(), windows.end(), own->get());
  state_->loops.erase(state_->loops.begin() + (at - windows.begin()));
  windows.erase(at);
  (*own)->Retire();
  state_->retired.push_back(std::move(*own));
  modeless.erase(own);
}

int QtDriver::ShowMessageBox(const MessageBoxRequest& request) {
  QMessageBox box(IconOf(request.flags), Text(request.caption), Text(request.text), QMessageBox::NoButton,
                  state_->TopWindow());
  const int defaultAnswer = DefaultMessageBoxAnswer(request.flags);
  std::vector<std::pair<QAbstractButton*, int>> answers;
  for (const auto& [standard, answer] : ButtonsOf(request.flags)) {
    QPushButton* button = box.addButton(standard);
    answers.emplace_back(button, answer);
    if (answer == defaultAnswer) box.setDefaultButton(button);
    // Escape and the close box answer Cancel, or OK when that is the only button.
    if (answer == IDCANCEL || (request.flags & MB_TYPEMASK) == MB_OK) box.setEscapeButton(button);
  }
  box.exec();
  for (const auto& [button, answer] : answers) {
    if (box.clickedButton() == button) return answer;
  }
  return defaultAnswer;
}

bool QtDriver::RunFileDialog(const FileDialogRequest& request, std::vector<CString>& paths) {
  QFileDialog dialog(state_->TopWindow());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setWindowTitle(request.title.IsEmpty() ? (request.open ? QStringLiteral("Open") : QStringLiteral("Save As"))
                                                : Text(request.title));
  dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  if (request.open) {
    const bool existing = (request.flags & OFN_FILEMUSTEXIST) != 0;
    dialog.setFileMode((request.flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                       : existing                             ? QFileDialog::ExistingFile
                                                              : QFileDialog::AnyFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, (request.flags & OFN_OVERWRITEPROMPT) == 0);
  }
  const QStringList filters = qt::NameFilters(request.filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = request.filterIndex >= 1 && request.filterIndex <= filters.size() ? request.filterIndex - 1 : 0;
    dialog.selectNameFilter(filters[index]);
  }
  dialog.setDefaultSuffix(qt::DefaultSuffix(request.defaultExtension));
  if (!request.initialFolder.IsEmpty()) dialog.setDirectory(Text(request.initialFolder));
  if (!request.fileName.IsEmpty()) dialog.selectFile(Text(request.fileName));
  if (dialog.exec() != QDialog::Accepted) return false;
  paths.clear();
  for (const QString& file : dialog.selectedFiles()) paths.emplace_back(file.toUtf8().constData());
  return !paths.empty();
}

CSize QtDriver::DialogBaseUnits(const CString& fontName, int pointSize) {
  return qt::BaseUnitsOf(qt::TemplateFont(fontName, pointSize));
}

CSize QtDriver::TextExtent(const CString& fontName, int pointSize, const CString& text) {
  QFontMetrics metrics(qt::TemplateFont(fontName, pointSize));
  return CSize(metrics.horizontalAdvance(Text(text)), metrics.height());
}

CSize QtDriver::FontTextExtent(const LOGFONT& font, const CString& text) {
  const QFontMetrics& metrics = state_->MetricsOf(font);
  return CSize(metrics.horizontalAdvance(Text(text)), metrics.height());
}

CRect QtDriver::ScreenWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return CUiDriver::ScreenWorkArea();
  const QRect area = screen->availableGeometry();
  return CRect(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

}  // namespace ui

// The entry point by which the headless UI library loads this one when a run
// asks for windows: null with the reason when no window can show.
extern "C" __attribute__((visibility("default"))) CUiDriver* GeoattMakeQtDriver(std::string* unavailable) {
  *unavailable = ui::WindowSystemUnavailable();
  return unavailable->empty() ? new ui::QtDriver() : nullptr;
}
