/*
 * Shows a CDialog's window model as Qt widgets and turns a person's keys, clicks and typing into
 * userinput and gridinput calls on that dialog. Refresh carries the model to the screen: title,
 * size, menu bar, icon, one Control per child window, then focus and grid editing. Input comes
 * back through an event filter on the whole application and through widget signals, and is handed
 * to Act as a function that returns an empty string or the text of a failure. While refreshing_ is
 * set, the event filter stands aside, so that writes to the widgets are not taken for input. A
 * widget finds its Control through an index property, which therefore has to agree with the order
 * of controls_. Selection, focus and open branches are decided by the model, and the widgets are
 * set to follow it.
 */
#include "dialog_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextCursor>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "grid/gridinput.h"
#include "grid_table.h"
#include "icons.h"
#include "mfc/menu.h"
#include "mfc/userinput.h"
#include "painted_view.h"
#include "qt_fonts.h"

namespace ui::qt {
namespace {

// Compared whole with the style under SS_TYPEMASK, because the static types are values of one
// field and not separate bits.
constexpr DWORD SS_ETCHEDVERT = 0x11;
// Tested as a single bit; a scroll bar without it is made horizontal.
constexpr DWORD SBS_VERT = 0x1;

// The model's text is UTF-8, and its length is passed along, so the conversion does not search for
// a terminator.
QString Text(const CString& text) { return QString::fromUtf8(text.GetString(), text.GetLength()); }
// The UTF-8 bytes are a temporary that lives to the end of this expression, so the pointer must
// not be kept for later use.
CString FromText(const QString& text) { return CString(text.toUtf8().constData()); }

// A static text shows "&" marks as a person reads them: "&&" is an "&", a
// single "&" underlines the next letter and is not shown.
QString LabelText(const WindowModel& model) {
  const QString text = Text(model.text);
  // With SS_NOPREFIX an "&" is an ordinary character and stays in the text.
  if (model.style & SS_NOPREFIX) return text;
  QString shown;
  for (int i = 0; i < text.size(); ++i) {
    // Steps over the mark and lets the next line add whatever follows it, so "Save && &Exit"
    // becomes "Save & Exit". A mark at the very end has nothing after it and is shown as it is.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

// A read-only edit has the dialog's face behind its text, as the platform
// draws it, and an editable one the window colour.
void ShowReadOnly(QWidget& edit, bool readOnly) {
  // The colours come from the parent, because the edit's own palette may still hold the base
  // colour set by an earlier call.
  const QPalette defaults = edit.parentWidget() ? edit.parentWidget()->palette() : QApplication::palette();
  const QColor base = readOnly ? defaults.color(QPalette::Window) : defaults.color(QPalette::Base);
  // This runs at each refresh of an edit; leaving early spares the widget a palette change that
  // would alter nothing.
  if (edit.palette().color(QPalette::Base) == base) return;
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Base, base);
  edit.setPalette(palette);
}

// Multi-line edits keep "\r\n" line ends in their model.
QString EditText(const CString& text) { return Text(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// The reverse of EditText: "a\nb" becomes "a\r\nb". It expects the bare "\n" ends that the Qt
// editor gives; text that already had "\r\n" would gain a second "\r".
CString ModelText(const QString& text) {
  QString lines = text;
  return FromText(lines.replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
}

// The button types are numbers in one field, so callers compare the masked value for equality and
// do not test bits.
DWORD ButtonType(const WindowModel& model) { return model.style & BS_TYPEMASK; }
bool IsCheckBox(DWORD type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}
bool IsRadioButton(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }
// Alt with a letter or digit: a mnemonic of the dialog.
bool IsAltMnemonic(int key, Qt::KeyboardModifiers modifiers) {
  // Relies on Qt's key codes for A to Z and 0 to 9 being two unbroken ranges. The event filter and
  // OnKey both ask this function, so a key claimed as a shortcut override is the same key that is
  // later treated as a mnemonic.
  return (modifiers & Qt::AltModifier) &&
         ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9));
}
// Tells which controls may carry the default frame while they have the focus; check boxes, radio
// buttons and group boxes do not.
bool IsPushButton(const WindowModel& model) {
  return model.kind == ControlKind::Button &&
         (ButtonType(model) == BS_PUSHBUTTON || ButtonType(model) == BS_DEFPUSHBUTTON);
}
bool IsArrowKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}
// The type is masked out first, so flags beside it, such as SS_NOTIFY or SS_SUNKEN, do not disturb
// the comparison.
bool IsIconStatic(const WindowModel& model) {
  return model.kind == ControlKind::Static && (model.style & SS_TYPEMASK) == SS_ICON;
}
bool IsMultiLineEdit(const WindowModel& model) {
  return model.kind == ControlKind::Edit && (model.style & ES_MULTILINE);
}
// The combo type is a value in the two lowest bits; every type but the plain drop-down list gets a
// line edit to type in.
bool IsEditableCombo(const WindowModel& model) {
  return model.kind == ControlKind::ComboBox && (model.style & 0x3) != CBS_DROPDOWNLIST;
}

Qt::Alignment EditAlignment(DWORD style) {
  // Right is tested before centre, so a style with both bits set is aligned right.
  if (style & ES_RIGHT) return Qt::AlignRight | Qt::AlignVCenter;
  if (style & ES_CENTER) return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

Qt::Alignment StaticAlignment(DWORD style) {
  switch (style & SS_TYPEMASK) {
    case SS_CENTER: return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT: return Qt::AlignRight | Qt::AlignTop;
    default: return Qt::AlignLeft | Qt::AlignTop;
  }
}

// SS_LEFTNOWORDWRAP counts as text here, but MakeStatic takes it out again when it decides on word
// wrap.
bool IsStaticText(DWORD type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP;
}

// Picks the widget class from the button type. ButtonControl::Refresh later casts back to find
// which class it got, so a new class here needs a branch there.
QWidget* MakeButton(const WindowModel& model) {
  const DWORD type = ButtonType(model);
  if (type == BS_GROUPBOX) {
    auto* box = new QGroupBox;
    box->setAttribute(Qt::WA_TransparentForMouseEvents);  // the controls inside it take the clicks
    return box;
  }
  if (IsCheckBox(type)) {
    auto* box = new QCheckBox;
    box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
    // A right-to-left layout puts the mark on the right of its text, which is what BS_LEFTTEXT
    // asks for.
    if (model.style & BS_LEFTTEXT) box->setLayoutDirection(Qt::RightToLeft);
    return box;
  }
  if (IsRadioButton(type)) {
    auto* radio = new QRadioButton;
    radio->setAutoExclusive(false);  // the model keeps its group
    if (model.style & BS_LEFTTEXT) radio->setLayoutDirection(Qt::RightToLeft);
    return radio;
  }
  auto* button = new QPushButton;
  // Keeps Qt from giving out the default frame by itself; ButtonControl::Refresh sets it from the
  // model's focus.
  button->setAutoDefault(false);
  return button;
}

// A static text drawn over its frame's inner edge where its descenders need
// it (an underscore at the foot of a one-line text), as the platform draws it.
class StaticLabel : public QLabel {
 protected:
  void paintEvent(QPaintEvent* event) override {
    // Pictures and empty labels need no special drawing and take QLabel's own path.
    if (!pixmap().isNull() || text().isEmpty()) {
      QLabel::paintEvent(event);
      return;
    }
    // Calls QFrame's painting and not QLabel's, so the frame is drawn without the text; QLabel
    // would draw the text a second time.
    QFrame::paintEvent(event);
    QPainter painter(this);
    // TextDontClip lets glyphs reach past the contents rectangle onto the frame's inner edge. The
    // label is set to plain text in MakeStatic, so drawing it as a simple string loses no
    // formatting.
    const int flags = static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0) | Qt::TextDontClip;
    style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), text(), foregroundRole());
  }
};

// Makes a line, a filled or hollow box, or a label. Only the label has content to refresh;
// StaticControl::Refresh sees that the others are not labels and leaves them as they were made
// here.
QWidget* MakeStatic(const WindowModel& model) {
  const DWORD type = model.style & SS_TYPEMASK;
  if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT) {
    auto* line = new QFrame;
    line->setFrameShape(type == SS_ETCHEDHORZ ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
  }
  // Relies on the numbering of the types: the black, grey and white rectangles come first,
  // directly followed by the three frames. That is also why one comparison with SS_WHITERECT tells
  // the filled ones apart.
  if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Plain);
    const bool filled = type <= SS_WHITERECT;
    const QPalette::ColorRole role = (type == SS_BLACKRECT || type == SS_BLACKFRAME) ? QPalette::WindowText
                                     : (type == SS_GRAYRECT || type == SS_GRAYFRAME) ? QPalette::Mid
                                                                                     : QPalette::Light;
    QPalette palette = frame->palette();
    // A plain box frame is drawn in the WindowText colour, so that role is overwritten with the
    // wanted colour. For black the role is WindowText itself; the write changes nothing and the
    // fill below still reads the right colour.
    palette.setColor(QPalette::WindowText, palette.color(role));
    if (filled) {
      palette.setColor(QPalette::Window, palette.color(role));
      // Without this a child widget does not paint its Window colour, and the rectangle would be
      // an outline.
      frame->setAutoFillBackground(true);
    }
    frame->setPalette(palette);
    return frame;
  }
  auto* label = new StaticLabel;
  // Keeps a text such as "<b>" from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(StaticAlignment(model.style));
  // Wraps left, centred and right texts; the no-wrap type, and types that are not text such as
  // icons, stay unwrapped.
  label->setWordWrap(IsStaticText(type) && type != SS_LEFTNOWORDWRAP);
  label->setIndent(0);  // the text starts at the frame, as the template measured it
  if (model.style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  else if (model.style & WS_BORDER) label->setFrameStyle(QFrame::Box | QFrame::Plain);
  return label;
}

QWidget* MakeEdit(const WindowModel& model) {
  if (model.style & ES_MULTILINE) {
    auto* edit = new QPlainTextEdit;
    // An edit that may scroll sideways keeps its long lines whole; the others wrap at the widget's
    // width.
    edit->setLineWrapMode((model.style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    edit->setTabChangesFocus(true);
    return edit;
  }
  auto* edit = new QLineEdit;
  edit->setAlignment(EditAlignment(model.style));
  edit->setFrame(true);
  return edit;
}

// The selection mode must allow several rows, because ListViewControl::Refresh marks each row
// whose state says it is selected.
QWidget* MakeListView(const WindowModel& model) {
  auto* view = new QTreeWidget;
  view->setRootIsDecorated(false);
  view->setUniformRowHeights(true);
  view->setSelectionMode(QAbstractItemView::MultiSelection);  // the model decides; clicks come to us
  // The view type is a value in the two lowest bits, and the report view is the one that shows
  // column headings.
  view->setHeaderHidden((model.style & 0x3) != LVS_REPORT);
  // A stretched last section would override the width that Refresh copies from the model.
  view->header()->setStretchLastSection(false);
  return view;
}

QWidget* MakeTreeView(const WindowModel& model) {
  auto* view = new QTreeWidget;
  view->setHeaderHidden(true);
  view->setColumnCount(1);
  view->setRootIsDecorated((model.style & TVS_LINESATROOT) != 0);
  // This stops the person's own opening and closing of branches in the widget; setExpanded, which
  // TreeControl::Refresh calls, still works.
  view->setItemsExpandable(false);  // branches open and close through the model
  view->setExpandsOnDoubleClick(false);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  return view;
}

QWidget* MakeListBox() {
  auto* list = new QListWidget;
  list->setSelectionMode(QAbstractItemView::MultiSelection);  // the model decides; clicks come to us
  list->setUniformItemSizes(true);
  return list;
}

QWidget* MakeCombo(const WindowModel& model) {
  auto* combo = new QComboBox;
  combo->setEditable(IsEditableCombo(model));
  // Otherwise Enter in the line edit could add the typed text as an item, and the widget would
  // hold a row that shownRows does not know of.
  combo->setInsertPolicy(QComboBox::NoInsert);
  if (QLineEdit* edit = combo->lineEdit()) edit->setFocusPolicy(Qt::NoFocus);  // the model moves the focus
  return combo;
}

QWidget* MakeProgress() {
  auto* bar = new QProgressBar;
  bar->setTextVisible(false);
  return bar;
}

QWidget* MakeFrame() {
  auto* frame = new QFrame;
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  return frame;
}

// Gives 0 for a key without an entry, letters and digits among them, so callers must treat 0 as
// "no code". Shift+Tab arrives as Backtab and maps to VK_TAB as well; the shift is passed
// separately by OnKey.
UINT VirtualKeyOf(int key) {
  // Both sets of function keys are numbered without gaps: F5 is four past F1 in Qt and becomes
  // VK_F1 + 4.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<UINT>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

// Left and Right are not among these keys: lists leave them to Qt, and the tree handles them
// before it asks here.
bool IsNavigationKey(int key) {
  return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End ||
         key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// The path of texts that userinput names a tree item by.
CString TreePath(const TreeNode* node) {
  CString path = node->text;
  // Walks up to the root and puts each parent in front: from "C" under "B" under "A" the path
  // grows from "C" to "B/C" to "A/B/C".
  for (const TreeNode* up = node->parent; up; up = up->parent) path = up->text + "/" + path;
  return path;
}

// The icon a template's ICON control names when the module's resources do
// not hold it: a standard icon of the system.
UINT TemplateStandardIcon(const CDialog& dialog, const WindowModel& child, size_t index) {
  const DialogTemplate* dialogTemplate = dialog.Template();
  // The index is a place in the template's list, which can be shorter than the dialog's children
  // when code has added controls of its own.
  if (!dialogTemplate || index >= dialogTemplate->controls.size() || !IsIconStatic(child)) return 0;
  const ControlTemplate& control = dialogTemplate->controls[index];
  // Equal id and kind confirm that the child at this place still is the one the template
  // describes; if the lists no longer line up there is no icon.
  if (control.id != child.id || control.kind != child.kind) return 0;
  // The control's text is read as a decimal number; atoi gives 0 for text that does not start with
  // one. A result of 0 from this function means that there is no icon to fall back on.
  const UINT id = static_cast<UINT>(std::atoi(control.text));
  return IsStandardIcon(id) ? id : 0;
}

// What code drew on a window, over `widget`; the view is made once there is
// something to show.
void ShowPainting(QPointer<PaintedView>& view, QWidget& widget, const WindowModel& model, const QFont& font) {
  if (!view) {
    // An empty list also counts as nothing to show, so a control nobody draws on costs no extra
    // widget.
    if (std::none_of(model.painted.begin(), model.painted.end(), PaintedView::IsShownDrawing)) return;
    view = new PaintedView(&widget);
  }
  // Runs even when the list has become empty, so that a view made earlier drops drawings that are
  // gone. The view is a child of the widget and is destroyed with it; the QPointer then turns
  // null.
  view->Show(model.painted, font);
}

}  // namespace

// ---- the controls, one kind each --------------------------------------------------------------

// A control of the dialog: its model and its widget. What is the same for
// every kind is here; each kind shows its model and hears the person in its
// own way.
struct DialogWindow::Control {
  // Copies the id, kind and class name out of the model, so that Matches can compare them later
  // even if the model behind the pointer has been replaced. The widget is not owned here: once
  // RefreshControls has given it a parent, the parent or deleteLater destroys it.
  Control(WindowModel& shownModel, QWidget* made)
      : model(&shownModel), id(shownModel.id), kind(shownModel.kind), className(shownModel.className), widget(made) {}
  virtual ~Control() = default;

  WindowModel* model;
  // The control's place both in the model's children and in controls_, renewed at each refresh.
  int index = 0;
  int id;
  ControlKind kind;
  CString className;
  QPointer<QWidget> widget;
  bool typing = false;                // its own typing is being handed to the model
  QPointer<PaintedView> paintedView;  // what code drew on it, once it drew something

  // The address alone is not enough, since a new child may be allocated where an old one was; the
  // copied id, kind and class name tell them apart. The style is not compared, so a change of
  // style is shown on the same widget.
  bool Matches(const WindowModel& other) const {
    return &other == model && other.id == id && other.kind == kind && other.className == className;
  }
  void RefreshState();

  virtual QRect ShownRect() const {
    // CRect's right and bottom lie one past the rectangle, so its width and height are handed over
    // instead of its corners: left 10 and right 60 give a width of 50.
    const CRect& rect = model->rect;
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
  }
  // The model's content on the widget.
  virtual void Refresh() {}
  // The widget's signals to the dialog.
  virtual void Connect(DialogWindow&) {}
  // Enter stays with the control instead of reaching the dialog.
  virtual bool KeepsEnter() const { return false; }
  // The space bar reaches the dialog's key handling.
  virtual bool PassesSpace() const { return false; }
  // A key that is not the dialog's own; true when it was taken.
  virtual bool OnKey(DialogWindow&, int /*key*/, UINT /*virtualKey*/) { return false; }
  // Called with the widget that received the key. The default goes to the dialog's key handling,
  // which asks the control that has the model's focus, and this need not be the control the key
  // arrived at.
  virtual bool OnKeyPress(DialogWindow& window, QWidget&, const QKeyEvent& key) {
    return window.OnKey(key.key(), key.modifiers());
  }
  // True means the event is used up and the Qt widget never sees it; false lets Qt handle the same
  // press too. The same holds for double clicks and keys.
  virtual bool OnMousePress(DialogWindow&, QObject* /*watched*/, QPoint, Qt::KeyboardModifiers) { return false; }
  virtual bool OnDoubleClick(DialogWindow&, QObject* /*watched*/, QPoint) { return false; }
};

// Brings one widget in line with its model. The widget must already have its parent, whose font is
// used for the drawing, and visibility comes last so that a control appears with its content in
// place.
void DialogWindow::Control::RefreshState() {
  // Silences the signals of this widget but not those of its child widgets, such as a combo box's
  // line edit.
  QSignalBlocker blocker(widget.data());
  // A control without a font of its own keeps the one it inherits from the client area.
  if (model->font) {
    QFont font = FontOf(*model->font);
    if (widget->font() != font) widget->setFont(font);
  }
  // Asked for after the font is set, because a combo box limits its height to its size hint, which
  // follows the font.
  const QRect rect = ShownRect();
  if (widget->geometry() != rect) widget->setGeometry(rect);
  widget->setEnabled(model->IsEnabled());
  Refresh();
  // Over the control's own look; texts in its dialog's font.
  ShowPainting(paintedView, *widget, *model, widget->parentWidget()->font());
  widget->setVisible(model->IsVisible());
}

// Covers push buttons, check boxes, radio buttons and group boxes. It has no mouse handling of its
// own, so Qt tracks press and release and reports a finished click through the clicked signal.
struct DialogWindow::ButtonControl : Control {
  explicit ButtonControl(WindowModel& shownModel) : Control(shownModel, MakeButton(shownModel)) {}

  void Refresh() override {
    const QString text = Text(model->text);
    // Group boxes come first because QGroupBox is not a QAbstractButton; the cast below would give
    // null for one.
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      box->setTitle(text);
      return;
    }
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (button->text() != text) button->setText(text);
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
      // Any check value other than the two named ones is shown as unchecked.
      check->setCheckState(model->check == BST_CHECKED         ? Qt::Checked
                           : model->check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                               : Qt::Unchecked);
    } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
      radio->setChecked(model->check == BST_CHECKED);
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
      // The frame of the default button is on the push button that has the
      // focus, which Enter presses, and on the dialog's default otherwise.
      const WindowModel* focus = ModelOf(::GetFocus());
      // A push button counts only if it belongs to the same dialog. With the focus on Cancel,
      // Cancel gets the frame and OK loses it; with the focus in an edit field, the branch below
      // gives the frame to the dialog's default button.
      if (focus && focus->parent == model->parent && IsPushButton(*focus)) {
        push->setDefault(focus == model);
      } else {
        CWnd* dialog = model->parent ? model->parent->Wnd() : nullptr;
        auto* owner = dynamic_cast<CDialog*>(dialog);
        // The id is in the low word of GetDefID's result; the high word carries a flag and would
        // spoil the comparison.
        push->setDefault(owner && LOWORD(owner->GetDefID()) == model->id);
      }
    }
  }

  void Connect(DialogWindow& window) override {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    if (!button) return;  // a group box
    // Captures the id by value and not the control, because the click may lead to a refresh that
    // drops this control while the handler is still running.
    QObject::connect(button, &QAbstractButton::clicked, &window, [&window, id = id] {
      if (!window.refreshing_) window.Click(id);
    });
  }

  bool PassesSpace() const override { return true; }

  // The dialog manager moves between the radio buttons of a group.
  bool OnKey(DialogWindow& window, int key, UINT virtualKey) override {
    // Arrow keys on other buttons are not taken, and so go on to the Qt widget.
    return IsRadioButton(ButtonType(*model)) && IsArrowKey(key) && window.Press(virtualKey, false);
  }
};

// Shows the model's text without disturbing the person who types: text, cursor and selection are
// written only where they differ from what is shown. Typing goes the other way through
// DialogWindow::Type, which marks this control as typing while the action runs.
struct DialogWindow::EditControl : Control {
  explicit EditControl(WindowModel& shownModel) : Control(shownModel, MakeEdit(shownModel)) {}

  int shownSelStart = -1;  // the model's selection when last shown
  int shownSelEnd = -1;

  void Refresh() override {
    const bool readOnly = (model->style & ES_READONLY) != 0;
    const bool selectionMoved = model->selStart != shownSelStart || model->selEnd != shownSelEnd;
    // Remembered even while typing, so that a selection the model changed during typing counts as
    // shown and is not applied at some later refresh.
    shownSelStart = model->selStart;
    shownSelEnd = model->selEnd;
    // During typing the widget's cursor is already where the person expects it, and setting a
    // selection would move it.
    const bool showSelection = selectionMoved && !typing;
    ShowReadOnly(*widget, readOnly);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(widget)) {
      edit->setReadOnly(readOnly);
      const QString text = EditText(model->text);
      // Setting the text resets the cursor and the undo history, so it is done only for a real
      // difference.
      if (edit->toPlainText() != text) {
        const int cursor = edit->textCursor().position();
        edit->setPlainText(text);
        QTextCursor moved = edit->textCursor();
        // Keeps the cursor inside the new text: a cursor at 10 goes to 4 when the text is now four
        // characters long.
        moved.setPosition(std::min(cursor, static_cast<int>(text.size())));
        edit->setTextCursor(moved);
      }
      return;
    }
    auto* edit = qobject_cast<QLineEdit*>(widget);
    edit->setReadOnly(readOnly);
    edit->setEchoMode((model->style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    // A limit of 0 or less is not passed on, because Qt would then accept no characters; Qt's own
    // limit stays in force.
    if (model->limitText > 0) edit->setMaxLength(model->limitText);
    const QString text = Text(model->text);
    if (edit->text() != text) {
      const int cursor = edit->cursorPosition();
      edit->setText(text);
      edit->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    }
    if (showSelection) {
      const int length = static_cast<int>(text.size());
      const int start = std::clamp(model->selStart, 0, length);
      // A negative end stands for the end of the text. With five characters, 0 and -1 select all
      // five, while 2 and 9 give start 2 and end 5, a selection of three.
      const int end = model->selEnd < 0 ? length : std::clamp(model->selEnd, start, length);
      edit->setSelection(start, end - start);
    }
  }

  void Connect(DialogWindow& window) override {
    // The model's address tells Type which control the text came from.
    WindowModel* typed = model;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
      // textEdited is sent for the person's edits and not for setText, so this handler needs no
      // test of refreshing_.
      QObject::connect(line, &QLineEdit::textEdited, &window,
                       [&window, typed, id = id](const QString& text) { window.Type(typed, id, FromText(text)); });
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
      // The multi-line editor has only textChanged, which programmed changes send too, hence the
      // test of refreshing_ inside.
      QObject::connect(text, &QPlainTextEdit::textChanged, &window, [&window, text, typed, id = id] {
        if (!window.refreshing_) window.Type(typed, id, ModelText(text->toPlainText()));
      });
    }
  }

  // A multi-line edit without ES_WANTRETURN gives Enter up to the dialog, as a single-line edit
  // does.
  bool KeepsEnter() const override { return IsMultiLineEdit(*model) && (model->style & ES_WANTRETURN); }

  // The cursor goes where the person clicked.
  bool OnMousePress(DialogWindow& window, QObject*, QPoint, Qt::KeyboardModifiers) override {
    // The model hears of the click first; the false below then lets Qt handle the same press and
    // place the cursor.
    window.Click(id);
    return false;
  }
};

struct DialogWindow::StaticControl : Control {
  StaticControl(WindowModel& shownModel, UINT standardIcon)
      : Control(shownModel, MakeStatic(shownModel)), templateIcon(standardIcon) {
    // Without SS_NOTIFY a static takes no clicks, so they fall through to whatever lies under it.
    if (!(shownModel.style & SS_NOTIFY)) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  UINT templateIcon;  // icons: the standard icon its template names
  // The icon id on the label now; 0 means none, which is also how a new label starts.
  UINT shownIcon = 0;

  QRect ShownRect() const override {
    QRect shown = Control::ShownRect();
    // An icon control may have no size of its own in the model; it then gets the square of an
    // icon, as an empty widget would show nothing.
    if (IsIconStatic(*model) && shown.isEmpty()) shown.setSize(QSize(ICON_SIZE, ICON_SIZE));
    return shown;
  }

  void Refresh() override {
    // Null for the lines and rectangles that MakeStatic builds from QFrame; they have no content
    // to show.
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label) return;
    if (IsIconStatic(*model)) {
      // An icon set in the model goes before the one the template names.
      const UINT icon = model->bigIcon ? IconIdOf(model->bigIcon) : templateIcon;
      if (icon == shownIcon) return;
      shownIcon = icon;
      if (icon) label->setPixmap(IconOf(icon).pixmap(ICON_SIZE));
      else label->clear();
      return;
    }
    const QString text = LabelText(*model);
    if (label->text() != text) label->setText(text);
  }

  bool OnMousePress(DialogWindow& window, QObject*, QPoint, Qt::KeyboardModifiers) override {
    window.Click(id);
    return true;
  }
};

// List boxes, combo boxes and list views: rows that the arrow and page keys
// move through.
struct DialogWindow::RowsControl : Control {
  using Control::Control;

  // The rows the widget holds now. Refresh compares them with the model's and rebuilds only on a
  // difference, since clearing a list also loses its scroll position.
  std::vector<QStringList> shownRows;

  virtual int RowCount() const { return static_cast<int>(model->items.size()); }
  virtual int CurrentRow() const { return model->curSel; }

  // Works out the row a key leads to from the model's current row, not from the widget's, and asks
  // userinput to select it; the widget follows at the next refresh.
  bool OnKey(DialogWindow& window, int key, UINT) override {
    if (!IsNavigationKey(key)) return false;
    const int count = RowCount();
    // The key is still taken, so that Qt does not act on an empty list by itself.
    if (count == 0) return true;
    // A page is the number of text lines that fit, less one kept for orientation: height 200 with
    // a font of 16 gives 12 - 1 = 11. The inner max prevents a division by zero, and the outer one
    // makes a low widget, such as a combo box, move by at least one row.
    const int page = std::max(1, widget->height() / std::max(1, widget->fontMetrics().height()) - 1);
    const int current = CurrentRow();
    int next = current;
    switch (key) {
      case Qt::Key_Up: next = current - 1; break;
      case Qt::Key_Down: next = current + 1; break;
      case Qt::Key_PageUp: next = current - page; break;
      case Qt::Key_PageDown: next = current + page; break;
      case Qt::Key_Home: next = 0; break;
      case Qt::Key_End: next = count - 1; break;
      default: break;
    }
    // Also settles the case without a current row, where current is -1: Down gives 0, and Up gives
    // -2, which becomes 0. On the last of five rows Down gives 5, is cut back to 4 and so does
    // nothing.
    next = std::clamp(next, 0, count - 1);
    if (next != current) {
      window.Act([&window, id = id, next] { return userinput::SelectItem(window.dialog_, id, next); });
    }
    return true;
  }

  // The model's item texts as rows, shown again when they changed.
  std::vector<QStringList> ItemRows() const {
    std::vector<QStringList> rows;
    for (const ListItem& item : model->items) rows.push_back({Text(item.text)});
    return rows;
  }
};

struct DialogWindow::ComboControl : RowsControl {
  explicit ComboControl(WindowModel& shownModel) : RowsControl(shownModel, MakeCombo(shownModel)) {}

  // The template's height includes the dropped list.
  QRect ShownRect() const override {
    QRect shown = Control::ShownRect();
    // Takes the smaller of the template's height and the height Qt needs for the closed box.
    shown.setHeight(std::min(shown.height(), widget->sizeHint().height()));
    return shown;
  }

  void Refresh() override {
    auto* combo = qobject_cast<QComboBox*>(widget);
    std::vector<QStringList> rows = ItemRows();
    if (rows != shownRows) {
      combo->clear();
      for (const QStringList& row : rows) combo->addItem(row.front());
      shownRows = rows;
    }
    // A selection past the end of the items is shown as no selection; -1 passes through unchanged.
    combo->setCurrentIndex(model->curSel < combo->count() ? model->curSel : -1);
    if (QLineEdit* edit = combo->lineEdit()) {
      // The blocker in RefreshState covers the combo box but not this child widget, so the line
      // edit needs its own. This part has to follow setCurrentIndex, which puts the item's text in
      // the line edit; the model's text has the last word.
      QSignalBlocker blocker(edit);
      const QString text = Text(model->text);
      if (edit->text() != text) {
        const int cursor = edit->cursorPosition();
        edit->setText(text);
        // While the person types, the cursor stays where it is, within the new text; after any
        // other change it goes to the end.
        edit->setCursorPosition(typing ? std::min(cursor, static_cast<int>(text.size()))
                                       : static_cast<int>(text.size()));
      }
    }
  }

  void Connect(DialogWindow& window) override {
    auto* combo = qobject_cast<QComboBox*>(widget);
    // activated is sent when the person picks an item, even the one already chosen, and not when
    // setCurrentIndex is called.
    QObject::connect(combo, &QComboBox::activated, &window, [&window, id = id](int index) {
      if (!window.refreshing_) {
        window.Act([&window, id, index] { return userinput::SelectItem(window.dialog_, id, index); });
      }
    });
    if (QLineEdit* edit = combo->lineEdit()) {
      QObject::connect(edit, &QLineEdit::textEdited, &window, [&window, typed = model, id = id](const QString& text) {
        window.Type(typed, id, FromText(text));
      });
    }
  }

  // The list drops down.
  bool OnMousePress(DialogWindow& window, QObject*, QPoint, Qt::KeyboardModifiers) override {
    window.Click(id);
    return false;
  }
};

// List boxes and list views: a click selects the row under it, a double click
// opens it, and Delete reaches the dialog's key handling, as every key-down does.
struct DialogWindow::RowListControl : RowsControl {
  using RowsControl::RowsControl;

  // The inner widget that shows the rows. Mouse events arrive there with positions in its own
  // coordinates, so presses on scroll bars or headings can be told apart and left to Qt.
  virtual QWidget* Viewport() const = 0;
  // The row at `position` of the viewport, or -1.
  virtual int RowAt(QPoint position) const = 0;

  bool OnKey(DialogWindow& window, int key, UINT virtualKey) override {
    // Handled before the base class, which takes navigation keys only and would refuse it.
    if (key == Qt::Key_Delete) return window.Press(virtualKey, false);
    return RowsControl::OnKey(window, key, virtualKey);
  }

  bool OnMousePress(DialogWindow& window, QObject* watched, QPoint position, Qt::KeyboardModifiers modifiers) override {
    if (watched != Viewport()) return false;
    const int row = RowAt(position);
    // Ctrl is passed on as the request to extend the selection; what that means for this list is
    // up to userinput.
    const bool extend = (modifiers & Qt::ControlModifier) != 0;
    // A click on the empty part below the rows still counts as a click on the control, but selects
    // nothing.
    if (row < 0) window.Click(id);
    else window.Act([&window, id = id, row, extend] { return userinput::SelectItem(window.dialog_, id, row, extend); });
    // Taken in both cases, so that Qt's own selection does not compete with the model's.
    return true;
  }

  // Qt sends an ordinary press before the double click, so the row has already been through
  // OnMousePress when this runs.
  bool OnDoubleClick(DialogWindow& window, QObject* watched, QPoint position) override {
    if (watched != Viewport()) return false;
    const int row = RowAt(position);
    if (row >= 0) window.Act([&window, id = id, row] { return userinput::DoubleClickItem(window.dialog_, id, row); });
    return true;
  }
};

struct DialogWindow::ListBoxControl : RowListControl {
  explicit ListBoxControl(WindowModel& shownModel) : RowListControl(shownModel, MakeListBox()) {}

  QListWidget* List() const { return qobject_cast<QListWidget*>(widget); }
  QWidget* Viewport() const override { return List()->viewport(); }
  // An invalid index, for a position without a row, has row -1, which is what callers test for.
  int RowAt(QPoint position) const override { return List()->indexAt(position).row(); }

  void Refresh() override {
    QListWidget* list = List();
    // Uniform sizes cut every row to the list's width; a list with an
    // extent scrolls sideways to show its rows whole.
    list->setUniformItemSizes(model->horizontalExtent == 0);
    std::vector<QStringList> rows = ItemRows();
    if (rows != shownRows) {
      list->clear();
      for (const QStringList& row : rows) list->addItem(row.front());
      shownRows = rows;
    }
    // Lists that allow several rows keep a mark on each item, the others just one current index;
    // the loop reads whichever of the two applies.
    const bool multiple = (model->style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    for (int i = 0; i < list->count(); ++i) {
      const bool selected = multiple ? model->items[static_cast<size_t>(i)].selected : i == model->curSel;
      list->item(i)->setSelected(selected);
    }
    if (model->curSel >= 0 && model->curSel < list->count()) {
      // NoUpdate moves the current row without touching the selection that the loop above has just
      // set.
      list->setCurrentRow(model->curSel, QItemSelectionModel::NoUpdate);
      list->scrollToItem(list->item(model->curSel));
    }
  }
};

struct DialogWindow::ListViewControl : RowListControl {
  explicit ListViewControl(WindowModel& shownModel) : RowListControl(shownModel, MakeListView(shownModel)) {}

  QTreeWidget* View() const { return qobject_cast<QTreeWidget*>(widget); }
  QWidget* Viewport() const override { return View()->viewport(); }
  // itemAt gives null beside the rows, and the index of null is -1.
  int RowAt(QPoint position) const override { return View()->indexOfTopLevelItem(View()->itemAt(position)); }
  int RowCount() const override { return static_cast<int>(model->rows.size()); }
  // The arrow keys start from the focused row, since several rows can be selected at once. Without
  // one the result is -1, and Down leads to the first row.
  int CurrentRow() const override {
    for (size_t r = 0; r < model->rows.size(); ++r) {
      if (model->rows[r].state & LVIS_FOCUSED) return static_cast<int>(r);
    }
    return -1;
  }

  void Refresh() override {
    QTreeWidget* view = View();
    QStringList headings;
    for (const ListViewColumn& column : model->columns) headings << Text(column.heading);
    // The headings stand in front as row 0, so a changed heading also causes a rebuild. The
    // model's row 0 is therefore rows[1], and the loop that adds items starts at 1. The view owns
    // the items added to it.
    std::vector<QStringList> rows{headings};
    for (const ListViewRow& row : model->rows) {
      QStringList cells;
      for (const CString& cell : row.cells) cells << Text(cell);
      rows.push_back(cells);
    }
    if (rows != shownRows) {
      view->clear();
      view->setColumnCount(std::max<int>(1, static_cast<int>(headings.size())));
      view->setHeaderLabels(headings);
      for (size_t r = 1; r < rows.size(); ++r) view->addTopLevelItem(new QTreeWidgetItem(rows[r]));
      shownRows = rows;
    }
    for (int c = 0; c < static_cast<int>(model->columns.size()); ++c) {
      const int width = model->columns[static_cast<size_t>(c)].width;
      // A width of 0 or less leaves the column as Qt made it.
      if (width > 0 && view->columnWidth(c) != width) view->setColumnWidth(c, width);
      const int format = model->columns[static_cast<size_t>(c)].format;
      const Qt::Alignment alignment = format == LVCFMT_RIGHT    ? Qt::AlignRight
                                      : format == LVCFMT_CENTER ? Qt::AlignHCenter
                                                                : Qt::AlignLeft;
      for (int r = 0; r < view->topLevelItemCount(); ++r)
        view->topLevelItem(r)->setTextAlignment(c, alignment | Qt::AlignVCenter);
    }
    const bool checkBoxes = (model->listViewExStyle & LVS_EX_CHECKBOXES) != 0;
    for (int r = 0; r < view->topLevelItemCount(); ++r) {
      QTreeWidgetItem* item = view->topLevelItem(r);
      // The index is valid because the items were rebuilt above whenever their number differed
      // from the model's rows.
      const ListViewRow& row = model->rows[static_cast<size_t>(r)];
      item->setSelected((row.state & LVIS_SELECTED) != 0);
      // Setting a check state is what makes the box appear, so it is done only when the list has
      // the check box style.
      if (checkBoxes) item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
  }
};

// Keeps a map from the model's nodes to the widget's items, so that clicks and keys on items can
// be turned back into nodes. userinput is then told the node's path of texts, not its address.
struct DialogWindow::TreeControl : Control {
  explicit TreeControl(WindowModel& shownModel) : Control(shownModel, MakeTreeView(shownModel)) {}

  // Node addresses are kept beside the texts, so a node that was replaced by another with the same
  // text still causes a rebuild.
  std::vector<std::pair<const TreeNode*, QString>> shownNodes;  // in display order
  std::map<const TreeNode*, QTreeWidgetItem*> treeItems;

  QTreeWidget* View() const { return qobject_cast<QTreeWidget*>(widget); }

  // Searches the map backwards, one entry after the other. Null or an unknown item gives null, so
  // callers can pass the result of itemAt or itemBelow straight in.
  const TreeNode* NodeOf(const QTreeWidgetItem* item) const {
    if (!item) return nullptr;
    for (const auto& [node, shown] : treeItems) {
      if (shown == item) return node;
    }
    return nullptr;
  }

  void Refresh() override {
    QTreeWidget* view = View();
    std::vector<std::pair<const TreeNode*, QString>> nodes;
    // Lists parents before their children, depth first. Closed branches are included too, so
    // opening or closing a branch does not cause a rebuild.
    std::function<void(const std::vector<std::unique_ptr<TreeNode>>&)> collect = [&](const auto& level) {
      for (const auto& node : level) {
        nodes.emplace_back(node.get(), Text(node->text));
        collect(node->children);
      }
    };
    collect(model->roots);
    if (nodes != shownNodes) {
      view->clear();
      // clear() has just deleted the items, so the addresses in the map must go with them.
      treeItems.clear();
      std::function<void(const std::vector<std::unique_ptr<TreeNode>>&, QTreeWidgetItem*)> build =
          [&](const auto& level, QTreeWidgetItem* parent) {
            for (const auto& node : level) {
              auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
              item->setText(0, Text(node->text));
              treeItems[node.get()] = item;
              build(node->children, item);
            }
          };
      build(model->roots, nullptr);
      shownNodes = nodes;
    }
    for (const auto& [node, item] : treeItems) {
      if (item->isExpanded() != node->expanded) item->setExpanded(node->expanded);
    }
    view->clearSelection();
    // With no selected node the search is for null, which is not in the map, and nothing is
    // selected.
    auto selected = treeItems.find(model->selectedNode);
    if (selected != treeItems.end()) {
      // The current item is also where Up and Down start from in OnKey, so it has to follow the
      // model's selection.
      view->setCurrentItem(selected->second);
      selected->second->setSelected(true);
    }
  }

  void Select(DialogWindow& window, const TreeNode& node) {
    // The path is taken now, as text, so the action holds no pointer into a tree that it may
    // change.
    const CString path = TreePath(&node);
    window.Act([&window, id = id, path] { return userinput::SelectTreeItem(window.dialog_, id, path); });
  }

  void ToggleBranch(DialogWindow& window, const TreeNode& node) {
    const CString path = TreePath(&node);
    const bool expand = !node.expanded;
    window.Act(
        [&window, id = id, path, expand] { return userinput::ExpandTreeItem(window.dialog_, id, path, expand); });
  }

  // Right opens the selected item's branch or goes into it; Left closes the
  // branch or goes up to the item's parent.
  void OnSideKey(DialogWindow& window, bool right) {
    const TreeNode* node = model->selectedNode;
    if (!node) return;
    if (right && !node->children.empty()) {
      if (node->expanded) Select(window, *node->children.front());
      else ToggleBranch(window, *node);
    } else if (!right) {
      if (node->expanded && !node->children.empty()) ToggleBranch(window, *node);
      else if (node->parent) Select(window, *node->parent);
    }
  }

  bool OnKey(DialogWindow& window, int key, UINT) override {
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      OnSideKey(window, key == Qt::Key_Right);
      // Taken even when nothing moved, so that Qt does not open branches or scroll on its own.
      return true;
    }
    if (!IsNavigationKey(key)) return false;
    QTreeWidget* view = View();
    QTreeWidgetItem* current = view->currentItem();
    // Without a current item the first root is selected. itemAbove and itemBelow step through the
    // rows on show and so pass over closed branches; at either end they give null and nothing is
    // selected.
    QTreeWidgetItem* next = !current              ? view->topLevelItem(0)
                            : key == Qt::Key_Up   ? view->itemAbove(current)
                            : key == Qt::Key_Down ? view->itemBelow(current)
                                                  : nullptr;
    if (const TreeNode* node = NodeOf(next)) Select(window, *node);
    return true;
  }

  bool OnMousePress(DialogWindow& window, QObject* watched, QPoint position, Qt::KeyboardModifiers) override {
    QTreeWidget* view = View();
    if (watched != view->viewport()) return false;
    QTreeWidgetItem* item = view->itemAt(position);
    if (!item) {
      window.Click(id);
      return true;
    }
    const TreeNode* node = NodeOf(item);
    if (!node) return true;
    // The item's rectangle begins after its indentation, where the branch button is drawn. If it
    // begins at 40, a press at 45 selects the item and a press at 30 opens or closes its branch.
    if (position.x() >= view->visualItemRect(item).left()) Select(window, *node);
    else if (!node->children.empty()) ToggleBranch(window, *node);  // the branch's button
    return true;
  }

  bool OnDoubleClick(DialogWindow& window, QObject* watched, QPoint position) override {
    QTreeWidget* view = View();
    if (watched != view->viewport()) return false;
    const TreeNode* node = NodeOf(view->itemAt(position));
    // The press that came before has already selected the item; this adds the opening or closing.
    // An item without children has nothing to open.
    if (node && !node->children.empty()) ToggleBranch(window, *node);
    return true;
  }
};

struct DialogWindow::ProgressControl : Control {
  explicit ProgressControl(WindowModel& shownModel) : Control(shownModel, MakeProgress()) {}

  void Refresh() override {
    auto* bar = qobject_cast<QProgressBar*>(widget);
    // Keeps the range in order when the model's upper end is below the lower: 10 and 0 become 10
    // to 10.
    bar->setRange(model->rangeLow, std::max(model->rangeLow, model->rangeHigh));
    // Qt ignores a value outside the range, so it is cut to fit: 150 in a range of 0 to 100 shows
    // as full.
    bar->setValue(std::clamp(model->position, bar->minimum(), bar->maximum()));
  }
};

// A window of a class of the module's own: every key with a key code reaches
// the dialog's key handling.
struct DialogWindow::CustomControl : Control {
  using Control::Control;
  // The inherited constructor above stays available as well, because GridControl passes in a table
  // in place of this frame.
  explicit CustomControl(WindowModel& shownModel) : Control(shownModel, MakeFrame()) {}

  bool PassesSpace() const override { return true; }
  bool OnKey(DialogWindow& window, int, UINT virtualKey) override {
    // A key without a code, such as a plain letter, is not taken and goes on to Qt.
    return virtualKey && window.Press(virtualKey, false);
  }
  bool OnMousePress(DialogWindow& window, QObject*, QPoint, Qt::KeyboardModifiers) override {
    window.Click(id);
    return true;
  }
};

// The grid: a table whose cells open editors of their own.
struct DialogWindow::GridControl : CustomControl {
  explicit GridControl(WindowModel& shownModel) : CustomControl(shownModel, MakeGridTable()) {}

  // Set by Connect, which RefreshControls calls before the first refresh; the editing methods use
  // it without a test.
  GridCellDelegate* gridDelegate = nullptr;  // the editors of its cells
  bool gridEditing = false;                  // editing at the last refresh, by the grid or an editor

  QTableView* Table() const { return qobject_cast<QTableView*>(widget); }
  CGridCtrl* Grid() const { return GridOf(*model); }

  void Refresh() override {
    if (CGridCtrl* grid = Grid()) RefreshGridTable(*Table(), grid->Grid(), gridDelegate && gridDelegate->Editing());
  }

  void Connect(DialogWindow& window) override {
    // Grid() may be dereferenced here because MakeControl makes this type only for a model that
    // GridOf finds a grid for.
    auto* delegate = new GridCellDelegate(*Grid(), Table());
    Table()->setItemDelegate(delegate);
    gridDelegate = delegate;
    delegate->typed = [&window, id = id](int col, int row, const CString& text) {
      window.Act([&window, id, col, row, text] { return gridinput::TypeCellText(window.dialog_, id, col, row, text); });
    };
    delegate->picked = [&window, id = id](int col, int row, int index) {
      window.Act(
          [&window, id, col, row, index] { return gridinput::PickCellItem(window.dialog_, id, col, row, index); });
    };
    // The table shows the grid again once the editor has gone.
    QObject::connect(delegate, &QAbstractItemDelegate::closeEditor, &window,
                     [&window] { window.sink_.Act([] { return CString(); }); });
  }

  // Opens the editor of the grid's active cell, with `text` typed when given.
  bool EditActiveCell(const QString& text) {
    CGridCtrl* grid = Grid();
    QTableView* table = Table();
    if (!grid || !table || !grid->Grid().HasActiveCell()) return false;
    const GridModel& cells = grid->Grid();
    if (!cells.Editable(cells.ActiveCol(), cells.ActiveRow())) return false;
    // The text is set just for the call to edit(), during which the editor is made, and cleared
    // afterwards so that the next editor does not start with it.
    gridDelegate->startText = text;
    // index() takes the row first and the grid's methods take the column first, and both numbers
    // drop by one: column 3, row 2 becomes index(1, 2).
    table->edit(table->model()->index(cells.ActiveRow() - 1, cells.ActiveCol() - 1));
    gridDelegate->startText.clear();
    // The key typed starts the text; the view selected it all.
    QWidget* editor = gridDelegate->OpenEditor();
    auto* line = qobject_cast<QLineEdit*>(editor);
    // For a combo box the text is in its line edit, which is null when the box is a pure pick
    // list.
    if (auto* combo = qobject_cast<QComboBox*>(editor)) line = combo->lineEdit();
    if (line && !text.isEmpty()) line->deselect();
    return true;
  }

  // Opens the active cell's editor and, for a pick list, drops its list.
  bool DropActiveCell() {
    if (!EditActiveCell(QString())) return false;
    // Other editors are not combo boxes, and for them this ends with the editor open.
    if (auto* combo = qobject_cast<QComboBox*>(gridDelegate->OpenEditor())) combo->showPopup();
    return true;
  }

  // Keys in an open cell editor: Enter commits and, the grid still editing,
  // reaches the dialog, which moves on; Tab and the function keys commit and
  // reach the grid as keys; Escape drops the edit; the rest edit the text.
  bool OnCellEditorKey(DialogWindow& window, QWidget& editor, int key, Qt::KeyboardModifiers modifiers) {
    // The key may arrive at a child of the editor, such as a combo box's line edit. The delegate's
    // signals need the editor itself, which is the direct child of the table's viewport, so the
    // loop climbs to it.
    QWidget* cellEditor = &editor;
    while (cellEditor->parentWidget() && cellEditor->parentWidget() != Table()->viewport()) {
      cellEditor = cellEditor->parentWidget();
    }
    CGridCtrl* grid = Grid();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (key == Qt::Key_Escape) {
      emit gridDelegate->closeEditor(cellEditor, QAbstractItemDelegate::RevertModelCache);
      // When the grid itself is in edit mode, Escape has to reach it as a key too; dropping the
      // editor alone would leave that mode on.
      if (grid->Grid().Editing()) return window.OnKey(key, modifiers);
      return true;
    }
    if (!enter && key != Qt::Key_Tab && key != Qt::Key_Backtab && !(key >= Qt::Key_F1 && key <= Qt::Key_F12))
      return false;
    // Commit has to come before close, because the text is read out of the editor that closing
    // takes away.
    emit gridDelegate->commitData(cellEditor);
    emit gridDelegate->closeEditor(cellEditor, QAbstractItemDelegate::NoHint);
    if (!enter) return window.OnKey(key, modifiers);
    window.Act([&window, grid] {
      // Edit mode is set and Enter pressed within one action, so the dialog gets the key while the
      // grid counts as editing.
      GridSetEditMode(grid->m_hWnd, TRUE);
      return userinput::PressKey(window.dialog_, VK_RETURN);
    });
    return true;
  }

  // A letter on a pick list's cell picks the next item that starts with it.
  bool PickByLetter(DialogWindow& window, const QString& letter) {
    const GridModel& cells = Grid()->Grid();
    if (!cells.HasActiveCell()) return false;
    const int col = cells.ActiveCol();
    const int row = cells.ActiveRow();
    const GridCell& cell = cells.Cell(col, row);
    // A combo cell that also accepts typing is left to EditActiveCell, where the letter starts the
    // text.
    if (cell.type.kind != GRID_KIND_COMBO || (cell.type.style & GRID_COMBO_EDITABLE)) return false;
    const int count = cell.type.ItemCount();
    for (int step = 1; step <= count; ++step) {
      // Starts after the current item and ends with that item itself. With four items and index 2
      // the steps give 3, 0, 1, 2; with no item chosen, -1, they give 0, 1, 2, 3. Adding count
      // keeps the number from being negative.
      const int index = (std::max(cell.comboIndex, -1) + step + count) % count;
      if (!Text(cell.type.items[static_cast<size_t>(index)]).startsWith(letter, Qt::CaseInsensitive)) continue;
      window.Act(
          [&window, id = id, col, row, index] { return gridinput::PickCellItem(window.dialog_, id, col, row, index); });
      return true;
    }
    // No item starts with the letter, or there are no items. The key is still taken, so it does
    // not open an editor.
    QApplication::beep();
    return true;
  }

  bool OnKeyPress(DialogWindow& window, QWidget& target, const QKeyEvent& key) override {
    QTableView* table = Table();
    // A key that arrives neither at the table nor at its viewport belongs to an open cell editor
    // inside it.
    if (&target != table && &target != table->viewport())
      return OnCellEditorKey(window, target, key.key(), key.modifiers());
    const QString text = key.text();
    // Enter, Tab and Escape carry control characters as their text, which isPrint rejects. Ctrl
    // and Alt are ruled out so that mnemonics and commands still reach the dialog.
    const bool letter =
        !text.isEmpty() && text[0].isPrint() && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // The order matters: a pick list cell uses the letter to choose an item, and only a cell that
    // refuses it there opens an editor with the letter typed.
    if (letter && (PickByLetter(window, text) || EditActiveCell(text))) return true;
    if (key.key() == Qt::Key_Down && (key.modifiers() & Qt::AltModifier) && DropActiveCell()) return true;
    return window.OnKey(key.key(), key.modifiers());
  }

  bool OnMousePress(DialogWindow& window, QObject* watched, QPoint position, Qt::KeyboardModifiers) override {
    QTableView* table = Table();
    if (watched != table->viewport()) return false;
    const QModelIndex index = table->indexAt(position);
    if (!index.isValid()) {
      window.Click(id);
      return true;
    }
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    // Read before the action, since the click may run code that changes the grid.
    const bool checkBox = Grid()->Grid().Cell(col, row).type.kind == GRID_KIND_CHECKBOX;
    window.Act([&window, id = id, col, row, checkBox] {
      CString failure = gridinput::ClickCell(window.dialog_, id, col, row);
      // The check is toggled only if the click went through; a failure text from the click is
      // returned as it is.
      if (failure.IsEmpty() && checkBox) failure = gridinput::ToggleCellCheck(window.dialog_, id, col, row);
      return failure;
    });
    return true;
  }

  bool OnDoubleClick(DialogWindow&, QObject* watched, QPoint) override {
    if (watched != Table()->viewport()) return false;
    // Opens the active cell and not the cell at the position; it relies on the press before it
    // having been handed to ClickCell.
    EditActiveCell(QString());
    return true;
  }

  // The editor opens whenever the grid is editing a cell that has none open:
  // Enter and F2 switch editing on, and a pick list then drops.
  void FollowEditing(bool focused) {
    const bool editing = Grid()->Grid().Editing();
    // Acts on the change from not editing to editing and not on the state, so that an editor the
    // person has closed does not open again at the next refresh.
    const bool started = editing && !gridEditing;
    // An open editor counts as editing as well, so a grid that enters edit mode because of that
    // editor is not taken for a new start. The flag is stored before the tests below, and a start
    // that is passed over there is not made up for later.
    gridEditing = editing || gridDelegate->Editing();
    if (!started || gridDelegate->Editing()) return;
    if (!widget->isVisible() || !focused) return;
    DropActiveCell();
  }
};

// Chooses the Control type for a model; a widget then keeps it until the child goes or stops
// matching. The standard icon matters for statics alone.
std::unique_ptr<DialogWindow::Control> DialogWindow::MakeControl(WindowModel& model, UINT templateIcon) {
  switch (model.kind) {
    case ControlKind::Button: return std::make_unique<ButtonControl>(model);
    case ControlKind::Static: return std::make_unique<StaticControl>(model, templateIcon);
    case ControlKind::Edit: return std::make_unique<EditControl>(model);
    case ControlKind::ListBox: return std::make_unique<ListBoxControl>(model);
    case ControlKind::ComboBox: return std::make_unique<ComboControl>(model);
    case ControlKind::ListView: return std::make_unique<ListViewControl>(model);
    case ControlKind::TreeView: return std::make_unique<TreeControl>(model);
    case ControlKind::Progress: return std::make_unique<ProgressControl>(model);
    case ControlKind::ScrollBar:
      // A plain Control shows place, font, state and visibility, and leaves keys and mouse presses
      // to Qt or the dialog.
      return std::make_unique<Control>(model, new QScrollBar((model.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal));
    case ControlKind::Custom:
      // What makes a window a grid is the grid found behind its model, not its class name.
      if (GridOf(model)) return std::make_unique<GridControl>(model);
      return std::make_unique<CustomControl>(model);
  }
  return std::make_unique<Control>(model, new QWidget);
}

// ---- the window ------------------------------------------------------------------------------------

DialogWindow::DialogWindow(CDialog& dialog, ActionSink& sink) : dialog_(dialog), sink_(sink) {
  WindowModel& model = *dialog.Model();
  // CustomizeWindowHint turns off the default title bar buttons, so that just those added from the
  // style appear.
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (model.style & WS_SYSMENU) flags |= Qt::WindowCloseButtonHint;
  if (model.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  window_ = std::make_unique<QWidget>(nullptr, flags);
  window_->setWindowModality(Qt::ApplicationModal);
  // The focus is always shown, as a keyboard user of a dialog expects.
  window_->setAttribute(Qt::WA_KeyboardFocusChange);
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The window takes its size from its content: when Refresh gives the client area a new fixed
  // size, the window follows.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The layout gives the client area to window_, which destroys it along with the controls in it.
  client_ = new QWidget;
  client_->setObjectName(QStringLiteral("client"));
  client_->setFont(TemplateFont(model.fontName, model.fontSize));
  layout->addWidget(client_);
  // The filter is set on the application because it must also see events for widgets made later,
  // such as viewports and cell editors, before those widgets do.
  qApp->installEventFilter(this);
  Refresh();
}

// After Retire the filter is already gone, and removing it again does nothing.
DialogWindow::~DialogWindow() { qApp->removeEventFilter(this); }

// Stops listening and hides the window but leaves the object and its widgets alive.
void DialogWindow::Retire() {
  qApp->removeEventFilter(this);
  window_->hide();
}

void DialogWindow::Show() {
  // From here on Refresh may show and hide the window to follow the model; before this it leaves
  // the window hidden.
  shown_ = true;
  window_->show();
  window_->activateWindow();
  // Has to follow show(), because RefreshFocus passes over a widget that is not visible.
  RefreshFocus();
}

// Copies the whole model to the screen and can be called at any time. The order counts: the
// controls exist before the drawing is put under them, and visibility is settled before the focus
// is set.
void DialogWindow::Refresh() {
  WindowModel* model = dialog_.Model();
  // Without a model there is no window left to show. A call made during a refresh returns at once
  // and leaves the work to the one that is running.
  if (!model || refreshing_) return;
  refreshing_ = true;
  window_->setWindowTitle(Text(model->text));
  CRect client;
  dialog_.GetClientRect(&client);
  client_->setFixedSize(client.Width(), client.Height());
  RefreshMenuBar();
  RefreshWindowIcon(*model);
  RefreshControls();
  // The dialog's own drawing lies under its controls.
  ShowPainting(paintedView_, *client_, *model, client_->font());
  // New controls and group boxes are lowered too, so the drawing has to be lowered after them to
  // end up at the bottom.
  if (paintedView_) paintedView_->lower();
  // Code hides its dialog while the person picks in the drawing, and shows it again.
  if (shown_ && window_->isVisible() != model->IsVisible()) window_->setVisible(model->IsVisible());
  // Cleared before the last two steps, which move the Qt focus and may open a cell editor, so that
  // the event filter is listening again by then.
  refreshing_ = false;
  RefreshFocus();
  FollowGridEditing();
}

// Keeps the controls whose model is still there, makes new ones for new children and discards the
// rest, in the order of the model's children. Reusing widgets preserves cursor, scroll position
// and open editors.
void DialogWindow::RefreshControls() {
  WindowModel& model = *dialog_.Model();
  // While the loop runs, controls_ has empty places where controls were moved out, which
  // FocusedControl does not expect. refreshing_ keeps the event filter out until the lists are
  // exchanged at the end.
  std::vector<std::unique_ptr<Control>> kept;
  for (size_t i = 0; i < model.children.size(); ++i) {
    WindowModel& child = *model.children[i];
    auto found = std::find_if(controls_.begin(), controls_.end(), [&](const std::unique_ptr<Control>& control) {
      // The null test skips entries that an earlier child has already taken.
      return control && control->Matches(child);
    });
    std::unique_ptr<Control> control;
    if (found != controls_.end()) {
      control = std::move(*found);
    } else {
      control = MakeControl(child, TemplateStandardIcon(dialog_, child, i));
      // The parent must be set before RefreshState, which uses the parent's font.
      control->widget->setParent(client_);
      control->widget->setFocusPolicy(Qt::NoFocus);  // the model moves the focus
      control->Connect(*this);
      // A new child goes under its siblings, so the first in tab order lies on top.
      control->widget->lower();
    }
    control->index = static_cast<int>(i);
    // True for the control whose text is being handed over by Type, so that its refresh leaves the
    // cursor alone.
    control->typing = control->model == typingModel_;
    // Must equal the place in the new list; ControlOf goes from a widget to its control by this
    // number.
    control->widget->setProperty(CONTROL_INDEX_PROPERTY, control->index);
    control->widget->setObjectName(QString::number(child.id));
    control->RefreshState();
    // Repeated at each refresh, so that a group box stays beneath the controls it surrounds.
    if (qobject_cast<QGroupBox*>(control->widget)) control->widget->lower();
    kept.push_back(std::move(control));
  }
  // What is left in the old list matched no child. Its signals to this window are cut first, so
  // that nothing is heard from it while it waits to be deleted.
  for (auto& gone : controls_) {
    if (gone && gone->widget) {
      QObject::disconnect(gone->widget, nullptr, this, nullptr);
      gone->widget->hide();
      gone->widget->deleteLater();  // its own signal may be running
    }
  }
  controls_ = std::move(kept);
}

void DialogWindow::RefreshWindowIcon(const WindowModel& model) {
  // The small icon is preferred, the big one stands in for it, and an id of 0 clears the icon.
  HICON icon = model.smallIcon ? model.smallIcon : model.bigIcon;
  const UINT id = icon ? IconIdOf(icon) : 0;
  if (id == shownWindowIcon_) return;
  shownWindowIcon_ = id;
  window_->setWindowIcon(id ? IconOf(id) : QIcon());
}

void DialogWindow::RefreshFocus() {
  Control* focused = FocusedControl();
  // Nothing is done when the model's focus is not on a visible control of this dialog.
  if (!focused || !focused->widget || !focused->widget->isVisible()) return;
  QWidget* target = focused->widget->focusProxy() ? focused->widget->focusProxy() : focused->widget.data();
  // Qt's focus is moved only if it is elsewhere, so a refresh sends no needless focus events. The
  // controls' NoFocus policy does not prevent this, as it applies to clicks and Tab and not to
  // setFocus.
  if (QApplication::focusWidget() != target) target->setFocus(Qt::OtherFocusReason);
  // The model's focus moves by keys and by the dialog's code, never by Qt's
  // own clicks: the style shows it as it shows a focus moved with Tab.
  window_->setAttribute(Qt::WA_KeyboardFocusChange);
}

// ---- menus ------------------------------------------------------------------------------------------

CMenu* DialogWindow::MenuAt(const std::vector<int>& positions) {
  CMenu* menu = dialog_.GetMenu();
  for (int position : positions) {
    if (!menu) return nullptr;
    menu = menu->GetSubMenu(position);
  }
  return menu;
}

void DialogWindow::RefreshMenuBar() {
  HMENU menu = dialog_.Model()->menu;
  if (menu == shownMenu_) {
    // The same menu handle may have new texts or states, so the existing bar is checked again.
    if (menuBar_) FillMenuBar();
    return;
  }
  shownMenu_ = menu;
  // A menu command may take the menu away: the bar goes once its event ends.
  if (menuBar_) {
    menuBar_->hide();
    menuBar_->deleteLater();
  }
  menuBar_ = nullptr;
  if (!menu) return;
  menuBar_ = new QMenuBar;
  static_cast<QVBoxLayout*>(window_->layout())->setMenuBar(menuBar_);
  FillMenuBar();
}

void DialogWindow::FillMenuBar() {
  CMenu* bar = dialog_.GetMenu();
  MenuModel* model = bar ? bar->Model() : nullptr;
  if (!model) return;
  QList<QAction*> actions = menuBar_->actions();
  // The bar is rebuilt only if the number of entries, a text or the presence of a popup has
  // changed. Otherwise the actions stay, and a menu that is open is not torn down by a refresh.
  bool same = actions.size() == static_cast<int>(model->items.size());
  for (int p = 0; same && p < actions.size(); ++p) {
    same = actions[p]->text() == Text(model->items[static_cast<size_t>(p)].text) &&
           (actions[p]->menu() != nullptr) == (model->items[static_cast<size_t>(p)].popup != nullptr);
  }
  if (!same) {
    menuBar_->clear();
    // clear() removes the actions but not the popup menus, which are children of the bar. They are
    // deleted later, because one of them may be in the middle of a signal.
    for (QMenu* old : menuBar_->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
    for (size_t p = 0; p < model->items.size(); ++p) {
      const MenuItem& item = model->items[p];
      const std::vector<int> positions{static_cast<int>(p)};
      if (item.popup) {
        QMenu* popup = menuBar_->addMenu(Text(item.text));
        // The popup is left empty here and filled each time it is about to open. The path is
        // captured by value, since the local one ends with this loop pass.
        connect(popup, &QMenu::aboutToShow, this, [this, popup, positions] { OpenPopup(*popup, positions); });
      } else if (!item.separator) {
        QAction* action = menuBar_->addAction(Text(item.text));
        const UINT id = item.id;
        connect(action, &QAction::triggered, this, [this, id, positions] { ChooseCommand(id, positions); });
      }
    }
    actions = menuBar_->actions();
  }
  // States are renewed even when the entries were kept, as code can enable or disable them without
  // changing their texts.
  for (int p = 0; p < actions.size() && p < static_cast<int>(model->items.size()); ++p) {
    actions[p]->setEnabled(!(model->items[static_cast<size_t>(p)].state & (MF_GRAYED | MF_DISABLED)));
  }
}

// A popup opens the way the window system opens it: the menu bar hears
// WM_INITMENU, the popup WM_INITMENUPOPUP, and the items show their states
// after that.
void DialogWindow::OpenPopup(QMenu& menu, const std::vector<int>& positions) {
  CMenu* popup = MenuAt(positions);
  if (!popup) return;
  // Only a popup directly on the bar, with a path of length one, announces the menu as a whole;
  // deeper ones send just their own message.
  if (positions.size() == 1) dialog_.SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(dialog_.GetMenu()->m_hMenu), 0);
  dialog_.SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), static_cast<LPARAM>(positions.back()));
  // Work that the handlers posted is done before the items are read. FillMenu then looks the menu
  // up again by its path, because the handlers may have changed it.
  AfxPumpPostedMessages();
  FillMenu(menu, positions);
}

void DialogWindow::FillMenu(QMenu& menu, const std::vector<int>& positions) {
  menu.clear();
  for (QMenu* old : menu.findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) old->deleteLater();
  CMenu* popup = MenuAt(positions);
  MenuModel* model = popup ? popup->Model() : nullptr;
  if (!model) return;
  for (size_t p = 0; p < model->items.size(); ++p) {
    const MenuItem& item = model->items[p];
    std::vector<int> path = positions;
    // Separators count as places too, so the path agrees with the model's numbering: place 3 of
    // the popup {1} becomes {1, 3}.
    path.push_back(static_cast<int>(p));
    const bool enabled = !(item.state & (MF_GRAYED | MF_DISABLED));
    if (item.separator) {
      menu.addSeparator();
    } else if (item.popup) {
      QMenu* sub = menu.addMenu(Text(item.text));
      sub->setEnabled(enabled);
      connect(sub, &QMenu::aboutToShow, this, [this, sub, path] { OpenPopup(*sub, path); });
    } else {
      QAction* action = menu.addAction(Text(item.text));
      action->setEnabled(enabled);
      // Only a checked item is made checkable, so an unchecked one shows no empty box.
      action->setCheckable((item.state & MF_CHECKED) != 0);
      action->setChecked((item.state & MF_CHECKED) != 0);
      // Copied out, because the item may be gone from the model by the time the action is
      // triggered.
      const UINT id = item.id;
      connect(action, &QAction::triggered, this, [this, id, path] { ChooseCommand(id, path); });
    }
  }
}

// The path must have at least one position. A text returned from the action says why the command
// was not sent; an empty string means it was.
void DialogWindow::ChooseCommand(UINT id, const std::vector<int>& positions) {
  Act([this, id, positions]() -> CString {
    // An item directly on the bar opens no popup, so the message that OpenPopup would have sent is
    // sent here.
    if (positions.size() == 1)
      dialog_.SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(dialog_.GetMenu()->m_hMenu), 0);
    // Drops the last position to get the menu that holds the item: {1, 3} gives {1}, and {2} gives
    // the empty path, which is the bar.
    std::vector<int> parent(positions.begin(), positions.end() - 1);
    CMenu* menu = MenuAt(parent);
    if (!menu) return "the menu is gone";
    // Asked again at this point, because handlers may have disabled or removed the item since it
    // was shown.
    const UINT state = menu->GetMenuState(static_cast<UINT>(positions.back()), MF_BYPOSITION);
    if (state == MENU_ITEM_NOT_FOUND || (state & (MF_GRAYED | MF_DISABLED))) return "the menu item is disabled";
    // A high word of 0 marks the command as coming from a menu.
    dialog_.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    AfxPumpPostedMessages();
    return CString();
  });
}

// ---- a person's actions ------------------------------------------------------------------------------

void DialogWindow::Click(int id) {
  Act([this, id] { return userinput::Click(dialog_, id); });
}

// Returns true whatever the action answers: the key counts as taken once it was handed over, which
// lets callers end a chain of conditions with it.
bool DialogWindow::Press(UINT virtualKey, bool shift) {
  Act([this, virtualKey, shift] { return userinput::PressKey(dialog_, virtualKey, shift); });
  return true;
}

void DialogWindow::Type(WindowModel* model, int id, const CString& text) {
  // Set for the length of the action, so that a refresh during it finds the control that is
  // typing. RefreshControls only compares this address and never follows it, so it does no harm if
  // the action removes the control.
  typingModel_ = model;
  Act([this, id, text] { return userinput::TypeText(dialog_, id, text); });
  typingModel_ = nullptr;
}

void DialogWindow::FollowGridEditing() {
  for (auto& control : controls_) {
    // The grid is told whether it has the focus, because an editor is opened only in a focused
    // grid.
    if (auto* grid = dynamic_cast<GridControl*>(control.get())) grid->FollowEditing(FocusedControl() == grid);
  }
}

// Climbs from the widget that got an event, perhaps a viewport or a cell editor, to the control it
// is part of. Null means the client area itself or something outside it.
DialogWindow::Control* DialogWindow::ControlOf(QObject* object) {
  for (auto* widget = qobject_cast<QWidget*>(object); widget && widget != client_; widget = widget->parentWidget()) {
    const QVariant index = widget->property(CONTROL_INDEX_PROPERTY);
    if (!index.isValid()) continue;
    const int at = index.toInt();
    // A discarded widget that still waits for its deletion carries its old number, which may now
    // belong to another control; comparing the widgets rules that out.
    if (at >= 0 && at < static_cast<int>(controls_.size()) && controls_[static_cast<size_t>(at)]->widget == widget) {
      return controls_[static_cast<size_t>(at)].get();
    }
    return nullptr;
  }
  return nullptr;
}

// Goes by the model's focus and not by Qt's. Null when the focus is on no child of this dialog.
DialogWindow::Control* DialogWindow::FocusedControl() {
  WindowModel* focus = ModelOf(::GetFocus());
  for (auto& control : controls_) {
    if (control->model == focus) return control.get();
  }
  return nullptr;
}

// The window's maximise button (or restore) resizes the dialog's model; the
// dialog moves its controls, and the refresh after the action shows them.
void DialogWindow::FollowWindowState() {
  if (refreshing_ || dialog_.IsModalEnded()) return;
  const bool maximised = window_->isMaximized();
  // The event also comes when the model already agrees, for instance after minimising; acting only
  // on a difference avoids a needless resize.
  if (maximised == static_cast<bool>(dialog_.IsZoomed())) return;
  if (maximised) Act([this] { return userinput::Maximize(dialog_); });
  else Act([this] { return userinput::Restore(dialog_); });
}

// Sees the events of the whole application, so it turns away other event types first and then
// other windows. True ends the event here; false passes it on to the widget.
bool DialogWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::WindowStateChange && watched == window_.get()) {
    FollowWindowState();
    return false;
  }
  if (type != QEvent::KeyPress && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
      type != QEvent::Close && type != QEvent::ShortcutOverride) {
    return false;
  }
  auto* widget = qobject_cast<QWidget*>(watched);
  // Open menus and the dropped list of a combo box are windows of their own, so their events are
  // left to Qt.
  if (!widget || widget->window() != window_.get() || refreshing_) return false;
  if (type == QEvent::ShortcutOverride) {
    // A modeless dialog keeps its own mnemonics: Alt with a letter is its,
    // not the shortcut of a button's "&", and comes back as the key press
    // below. A modal dialog's buttons keep their shortcuts.
    auto* key = static_cast<QKeyEvent*>(event);
    if (!dialog_.IsModeless() || !IsAltMnemonic(key->key(), key->modifiers())) return false;
    event->accept();
    return true;
  }
  if (type == QEvent::Close) {
    // Once the modal loop has ended, the close event goes through to Qt unhindered.
    if (widget != window_.get() || dialog_.IsModalEnded()) return false;
    event->ignore();  // the dialog decides whether it closes
    Act([this] { return userinput::Close(dialog_); });
    return true;
  }
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (Control* control = ControlOf(watched)) return control->OnKeyPress(*this, *widget, *key);
    return OnKey(key->key(), key->modifiers());
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  Control* control = ControlOf(watched);
  // Other mouse buttons, and presses on the bare client area, are left to Qt.
  if (!control || mouse->button() != Qt::LeftButton) return false;
  // The position is relative to the widget that was pressed, which is why the controls check that
  // this is their viewport before they look for a row.
  const QPoint position = mouse->position().toPoint();
  return type == QEvent::MouseButtonPress ? control->OnMousePress(*this, watched, position, mouse->modifiers())
                                          : control->OnDoubleClick(*this, watched, position);
}

// The keys of the dialog itself, whatever has the focus; the focused control
// takes the others.
bool DialogWindow::OnKey(int key, Qt::KeyboardModifiers modifiers) {
  Control* focused = FocusedControl();
  const UINT virtualKey = VirtualKeyOf(key);
  switch (key) {
    case Qt::Key_Tab: return Press(virtualKey, (modifiers & Qt::ShiftModifier) != 0);
    case Qt::Key_Backtab: return Press(virtualKey, true);
    case Qt::Key_Escape: return Press(virtualKey, false);
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Not taken, so Qt adds the new line to the text, and the editor's textChanged signal brings
      // it to the model.
      if (focused && focused->KeepsEnter()) return false;
      return Press(virtualKey, false);
    // For an edit or a list this is false, and the space goes on to the Qt widget, which can type
    // it; for buttons and custom windows it becomes a key press of the dialog.
    case Qt::Key_Space: return focused && focused->PassesSpace() && Press(virtualKey, false);
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return Press(virtualKey, false);
  // Alt with a letter or digit: the dialog's mnemonics (the key code of a letter is its capital).
  if (IsAltMnemonic(key, modifiers)) {
    Act([this, key] { return userinput::PressSystemKey(dialog_, static_cast<UINT>(key)); });
    return true;
  }
  // The remaining keys are offered to the focused control. With none, or if it declines, the
  // result is false and Qt delivers the key as usual.
  return focused && focused->OnKey(*this, key, virtualKey);
}

}  // namespace ui::qt
