// One modal dialog in a Qt window: the widgets are built from the dialog's
// model (children in tab order, rectangles in pixels), refreshed from it
// after every action, and a person's clicks, typing, choices, keys and menu
// picks go back to the dialog as userinput calls through the driver.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "mfc/dialog.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace ui::qt {

class PaintedView;

// What a window asks of its driver: run one action of the person, then
// refresh every open window from the models.
class ActionSink {
 public:
  virtual ~ActionSink() = default;
  virtual void Act(const std::function<CString()>& action) = 0;
};

// The property every control's widget carries: its place among the dialog's
// children.
inline constexpr const char* CONTROL_INDEX_PROPERTY = "controlIndex";

class DialogWindow : public QObject {
 public:
  DialogWindow(CDialog& dialog, ActionSink& sink);
  ~DialogWindow() override;

  CDialog& Dialog() { return dialog_; }
  QWidget& Window() { return *window_; }
  void Show();
  void Refresh();
  // The dialog's window went (a modeless dialog): the window hides and hears
  // nothing more; the object may still be on the stack of its own event.
  void Retire();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A control of the dialog, and one kind each.
  struct Control;
  struct ButtonControl;
  struct EditControl;
  struct StaticControl;
  struct RowsControl;
  struct ComboControl;
  struct RowListControl;
  struct ListBoxControl;
  struct ListViewControl;
  struct TreeControl;
  struct ProgressControl;
  struct CustomControl;
  struct GridControl;
  static std::unique_ptr<Control> MakeControl(WindowModel& model, UINT templateIcon);

  void RefreshControls();
  void RefreshWindowIcon(const WindowModel& model);
  void RefreshFocus();
  void RefreshMenuBar();
  void FillMenuBar();
  void FillMenu(QMenu& menu, const std::vector<int>& positions);
  CMenu* MenuAt(const std::vector<int>& positions);
  void OpenPopup(QMenu& menu, const std::vector<int>& positions);
  void ChooseCommand(UINT id, const std::vector<int>& positions);

  Control* ControlOf(QObject* object);
  Control* FocusedControl();
  bool OnKey(int key, Qt::KeyboardModifiers modifiers);
  void FollowGridEditing();
  void FollowWindowState();
  // What a person does to a control, handed to the dialog.
  void Click(int id);
  bool Press(UINT virtualKey, bool shift);
  void Type(WindowModel* model, int id, const CString& text);
  void Act(const std::function<CString()>& action) { sink_.Act(action); }

  CDialog& dialog_;
  ActionSink& sink_;
  std::unique_ptr<QWidget> window_;
  QWidget* client_ = nullptr;
  QMenuBar* menuBar_ = nullptr;
  HMENU shownMenu_ = nullptr;
  UINT shownWindowIcon_ = 0;
  QPointer<PaintedView> paintedView_;  // what code drew on the dialog itself
  std::vector<std::unique_ptr<Control>> controls_;
  bool refreshing_ = false;
  bool shown_ = false;
  WindowModel* typingModel_ = nullptr;  // the edit whose keystrokes are being handed to the model
};

}  // namespace ui::qt
