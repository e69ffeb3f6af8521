// The window driver: every modal dialog in a Qt Widgets window built from its
// model, message boxes and file dialogs as Qt dialogs, timers on the wall
// clock. A person's clicks, typing, choices and keys become the same
// userinput calls the scripted driver makes; after each one the widgets are
// refreshed from the models, which stay the source of truth.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "mfc/uidriver.h"

class QWidget;

namespace ui {

// Why no window can show here (no display, and QT_QPA_PLATFORM names no
// platform that needs none), or empty when windows can show.
std::string WindowSystemUnavailable();

class QtDriver : public CUiDriver {
 public:
  QtDriver();
  ~QtDriver() override;
  QtDriver(const QtDriver&) = delete;
  QtDriver& operator=(const QtDriver&) = delete;

  // Called once each dialog's window is built, refreshed and showing, before
  // its loop waits for the person (tests act as the person from here).
  using ShownHook = std::function<void(QWidget& window, CDialog& dialog)>;
  void SetShownHook(ShownHook hook);

  void RunModalLoop(CDialog& dialog) override;
  void RunModelessTurn(CDialog& dialog) override;
  void ModelessDialogDestroyed(CDialog& dialog) override;
  int ShowMessageBox(const MessageBoxRequest& request) override;
  bool RunFileDialog(const FileDialogRequest& request, std::vector<CString>& paths) override;
  std::uint64_t Now() override;
  CSize DialogBaseUnits(const CString& fontName, int pointSize) override;
  CSize TextExtent(const CString& fontName, int pointSize, const CString& text) override;
  CSize FontTextExtent(const LOGFONT& font, const CString& text) override;
  CRect ScreenWorkArea() override;  // the primary screen's available part

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace ui
