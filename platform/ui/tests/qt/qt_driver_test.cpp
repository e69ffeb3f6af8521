// The window driver off-screen: every dialog of res/ shown, photographed and
// measured, and a person's typing and clicks compared with the scripted
// driver's steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QTableView>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <unistd.h>

#include "dialog_window.h"
#include "icons.h"
#include "grid/grid.h"
#include "grid/gridinput.h"
#include "mfc/afxwin.h"
#include "mfc/menu.h"
#include "mfc/userinput.h"
#include "qt_fonts.h"
#include "ui/driver.h"
#include "ui/qt_driver.h"
#include "ui/scripted_driver.h"

namespace {

namespace fs = std::filesystem;

// Runs dialogs modally under the Qt driver with no person present. A hook given to WhenShown does
// the clicking and typing from inside DoModal, while zero-delay timers do it for message boxes and
// file dialogs, and the test reads the outcome after the modal call returns. Several dialog
// classes write each handler call into an `events` list; they run once through the widgets and
// once through scripted steps or direct input calls, and both lists must match. Tests that need
// templates of their own add a resource script before they make the dialog. Pictures for viewing
// go to GEOATT_SHOT_DIR.
std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The module's scripts in the order the module reads them: the ids first.
void LoadModuleResources(CResourceSet& resources) {
  // The header goes in by hand because the loop below picks up nothing but ".rc" files.
  std::vector<fs::path> scripts{fs::path(GEOATT_RES_DIR) / "resource.h"};
  for (const auto& entry : fs::directory_iterator(GEOATT_RES_DIR)) {
    if (entry.path().extension() == ".rc") scripts.push_back(entry.path());
  }
  // A directory iterator promises no order, so the sort makes the load order the same on each
  // machine. It starts at the second element to leave resource.h in front.
  std::sort(scripts.begin() + 1, scripts.end());
  for (const fs::path& script : scripts) {
    std::string error;
    ASSERT_TRUE(resources.AddScript(ReadFile(script), script.filename().string(), error)) << error;
  }
  for (const auto& entry : fs::directory_iterator(fs::path(GEOATT_RES_DIR) / "icons")) {
    // Images are registered under their path relative to the resource folder: geoatt.png becomes
    // "icons/geoatt.png". Their bytes are passed on unread, without decoding.
    if (entry.path().extension() == ".png")
      resources.AddIconImage("icons/" + entry.path().filename().string(), ReadFile(entry.path()));
  }
}

// Gives each test a fresh resource set, makes that set the current one and installs a Qt driver.
// As the set belongs to one test, two tests may add different scripts that use the same dialog id,
// as the two scripts for 910 do.
class QtDriverTest : public ::testing::Test {
 protected:
  // The order matters. The platform variable has to be set before the driver is made, because Qt
  // picks its platform when the application object is created. The resources are loaded before
  // they become current, and the driver must exist before the scope can install it.
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    LoadModuleResources(resources);
    guard.emplace(&resources);
    driver = std::make_unique<ui::QtDriver>();
    scope.emplace(*driver);
  }
  // Acts as the person once each dialog shows; a dialog the steps leave open
  // is a failure and is cancelled, so that no test waits for a person.
  void WhenShown(ui::QtDriver::ShownHook hook) {
    // The hook is copied into the inner lambda, so it may outlive this call. Whatever it captures
    // by reference has to live until DoModal returns, which holds for locals of the test body.
    driver->SetShownHook([hook](QWidget& window, CDialog& dialog) {
      hook(window, dialog);
      // The steps have already ended the dialog, by a click on OK for example, so its result must
      // stay as it is. Otherwise the failure is recorded without leaving the lambda, and the
      // EndDialog below still runs.
      if (dialog.IsModalEnded()) return;
      ADD_FAILURE() << "dialog " << dialog.TemplateId() << " is still open";
      dialog.EndDialog(IDCANCEL);
    });
  }
  // Uninstalls the driver while it still exists, then drops the override while the resources it
  // points to still exist. The driver and the resources themselves go with the fixture.
  void TearDown() override {
    scope.reset();
    guard.reset();
  }

  CResourceSet resources;
  // Optional, as `scope` is, so that it can be built halfway through SetUp and ended at a chosen
  // moment in TearDown.
  std::optional<CResourceHandleOverride> guard;
  std::unique_ptr<ui::QtDriver> driver;
  std::optional<CUiDriverScope> scope;
};

// ---- every dialog, as the person sees it --------------------------------------------------------

// A dialog of res/ with something in each of its lists, so the picture shows
// what the controls look like in use; the template editor gets its menu bar.
class CSampleDialog : public CDialog {
 public:
  explicit CSampleDialog(UINT id) : CDialog(id) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    long menuId = 0;
    // FindSymbol fills in the id, so a resource set without that symbol leaves the dialog without
    // a menu instead of loading menu 0.
    if (TemplateId() == 151 && AfxGetResourceHandle()->FindSymbol("IDR_TEMPLATE_MENU", menuId)) {
      menu_.LoadMenu(static_cast<UINT>(menuId));
      // The dialog is handed a pointer, so the menu is a member and lives as long as the dialog
      // does.
      SetMenu(&menu_);
    }
    for (auto& child : Model()->children) Fill(*child);
    return TRUE;
  }

 private:
  // Picks the sample content by control kind. The static_cast in each case is unchecked, so a case
  // must cast to the class that belongs to its kind. Kinds without a case keep what the template
  // gave them.
  static void Fill(WindowModel& control) {
    CWnd* wnd = control.Wnd();
    switch (control.kind) {
      case ControlKind::ListBox:
        for (const char* item : {"CATCH BASIN", "MANHOLE", "HYDRANT"}) static_cast<CListBox*>(wnd)->AddString(item);
        // Row 1 is MANHOLE, so the picture has a selected row between two plain ones.
        static_cast<CListBox*>(wnd)->SetCurSel(1);
        break;
      case ControlKind::ComboBox:
        for (const char* item : {"POINTS", "LINES"}) static_cast<CComboBox*>(wnd)->AddString(item);
        static_cast<CComboBox*>(wnd)->SetCurSel(0);
        break;
      case ControlKind::ListView: {
        auto* list = static_cast<CListCtrl*>(wnd);
        list->InsertColumn(0, "Block", LVCFMT_LEFT, 120);
        list->InsertColumn(1, "Attribute", LVCFMT_LEFT, 120);
        list->InsertColumn(2, "Field", LVCFMT_LEFT, 120);
        // The text given here fills column 0; the returned row number is what the other two
        // columns are set by.
        int row = list->InsertItem(0, "TITLE");
        list->SetItemText(row, 1, "DRAWN_BY");
        list->SetItemText(row, 2, "AUTHOR");
        break;
      }
      case ControlKind::TreeView: {
        auto* tree = static_cast<CTreeCtrl*>(wnd);
        HTREEITEM category = tree->InsertItem("STORM");
        tree->InsertItem("CATCH BASIN", category);
        tree->InsertItem("MANHOLE", category);
        // Expanded after its children are in, since a branch without children has nothing to open.
        // WATER stays a leaf, so the picture has both forms.
        tree->Expand(category, TVE_EXPAND);
        tree->InsertItem("WATER");
        break;
      }
      case ControlKind::Progress: static_cast<CProgressCtrl*>(wnd)->SetPos(40); break;
      default: break;
    }
  }
  CMenu menu_;
};

// Turns dialog units into pixels: a horizontal unit is a quarter of the base width, a vertical one
// an eighth of the base height. Edges are rounded, not sizes. With a base of 6 by 13, the
// rectangle 4,4 to 84,64 has its edges at 6, 7, 126 and 104, so it is 120 wide and 97 high. The 1
// is taken off because QRect counts its bottom right corner as inside.
QRect PixelRect(const RECT& units, CSize base) {
  auto x = [&](LONG value) { return static_cast<int>(std::lround(value * base.cx / 4.0)); };
  auto y = [&](LONG value) { return static_cast<int>(std::lround(value * base.cy / 8.0)); };
  return QRect(QPoint(x(units.left), y(units.top)), QPoint(x(units.right) - 1, y(units.bottom) - 1));
}

// The static types are numbers in the low bits of the style, not separate flags, so the type is
// masked out and compared whole. One side of zero or less is enough to count as empty.
bool IsEmptyIcon(const ControlTemplate& control) {
  return control.kind == ControlKind::Static && (control.style & SS_TYPEMASK) == SS_ICON &&
         (control.rect.right <= control.rect.left || control.rect.bottom <= control.rect.top);
}

// Kept at the control's index in its template. An entry whose widget was not found keeps two null
// rectangles, and a null rectangle intersects nothing, so the overlap check passes over it.
struct Shown {
  QRect geometry;
  QRect templateRect;  // the template's rectangle in pixels
};

// Where each control of the window lies, checked against its template.
std::vector<Shown> MeasureControls(QWidget& window, CDialog& dialog) {
  QWidget* client = window.findChild<QWidget*>(QStringLiteral("client"));
  // ASSERT_NE needs a function that returns void, so the failure is recorded here and the next
  // line leaves before the pointer is used.
  EXPECT_NE(client, nullptr);
  if (!client) return {};
  const DialogTemplate& dialogTemplate = *dialog.Template();
  const CSize base = dialog.Model()->baseUnits;
  // The dialog units come from the font the window shows.
  EXPECT_EQ(base.cx, ui::qt::BaseUnitsOf(client->font()).cx);
  EXPECT_EQ(base.cy, ui::qt::BaseUnitsOf(client->font()).cy);
  // Both sides come from the same base units, so this holds whatever font the machine supplies.
  EXPECT_EQ(client->size(), PixelRect(dialogTemplate.rect, base).size()) << dialogTemplate.caption.str();

  std::vector<Shown> shown(dialogTemplate.controls.size());
  // Marks the template controls that have a widget, so that the last loop can name the ones that
  // were not created.
  std::vector<bool> found(shown.size(), false);
  for (QWidget* widget : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    // A direct child without this property stands for no template control and is not measured.
    const QVariant index = widget->property(ui::qt::CONTROL_INDEX_PROPERTY);
    if (!index.isValid()) continue;
    const size_t at = static_cast<size_t>(index.toInt());
    EXPECT_LT(at, shown.size());
    // EXPECT_LT records a failure but goes on, so the index is tested again before it is used. A
    // negative index becomes a huge size_t and is caught here too.
    if (at >= shown.size()) continue;
    const ControlTemplate& control = dialogTemplate.controls[at];
    QRect expected = PixelRect(control.rect, base);
    // An icon without a size shows at the icon's own size.
    if (IsEmptyIcon(control)) expected.setSize(widget->size());
    found[at] = true;
    shown[at] = Shown{widget->geometry(), expected};
    const std::string what = dialogTemplate.caption.str() + ", control " + std::to_string(control.id) + " (line " +
                             std::to_string(control.line) + ")";
    EXPECT_EQ(widget->pos(), expected.topLeft()) << what;
    EXPECT_EQ(widget->width(), expected.width()) << what;
    if (control.kind == ControlKind::ComboBox) {
      EXPECT_LE(widget->height(), expected.height()) << what;  // the template's height holds the dropped list
    } else {
      EXPECT_EQ(widget->height(), expected.height()) << what;
    }
    EXPECT_TRUE(client->rect().contains(widget->geometry())) << what << " lies outside its dialog";
    // isVisibleTo asks whether the widget would show if the client area did, so the result depends
    // on the control's own visible style and not on the state of the window.
    EXPECT_EQ(widget->isVisibleTo(client), (control.style & WS_VISIBLE) != 0) << what;
  }
  for (size_t i = 0; i < found.size(); ++i) EXPECT_TRUE(found[i]) << "control " << dialogTemplate.controls[i].id;
  return shown;
}

// Opens each dialog of the module in turn; the hook measures it, saves its picture and closes it.
// The hook notes the ids it was called with, and comparing them with the full list at the end
// proves that it ran exactly once for each dialog, in order.
TEST_F(QtDriverTest, EveryDialogShowsItsControlsWhereTheTemplatePutsThem) {
  const fs::path shots(GEOATT_SHOT_DIR);
  fs::create_directories(shots);
  std::vector<UINT> seen;
  WhenShown([&](QWidget& window, CDialog& dialog) {
    seen.push_back(dialog.TemplateId());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), dialog.Template()->caption.str());
    const std::vector<Shown> shown = MeasureControls(window, dialog);
    const DialogTemplate& dialogTemplate = *dialog.Template();
    for (size_t i = 0; i < shown.size(); ++i) {
      // Starting at i + 1 looks at each pair once and does not compare a control with itself.
      for (size_t j = i + 1; j < shown.size(); ++j) {
        if (!shown[i].geometry.intersects(shown[j].geometry)) continue;
        // Overlap alone is no failure: a frame around other controls overlaps them in the template
        // as well. It fails when two widgets touch although their template rectangles do not, for
        // instance because one grew beyond its place.
        EXPECT_TRUE(shown[i].templateRect.intersects(shown[j].templateRect))
            << dialogTemplate.caption.str() << ": controls " << dialogTemplate.controls[i].id << " and "
            << dialogTemplate.controls[j].id << " overlap, the template keeps them apart";
      }
    }
    const QString file = QString::fromStdString((shots / (std::to_string(dialog.TemplateId()) + ".png")).string());
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    dialog.EndDialog(IDCANCEL);
  });
  const std::vector<UINT> ids = resources.DialogIds();
  // With no dialogs the loop below would do nothing and the test would pass without having looked
  // at one.
  ASSERT_FALSE(ids.empty());
  for (UINT id : ids) {
    CSampleDialog dialog(id);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << id;
    EXPECT_TRUE(fs::exists(shots / (std::to_string(id) + ".png"))) << id;
  }
  EXPECT_EQ(seen, ids);
}

// What a text needs of its widget, against the room the widget gives it.
void ExpectWhole(const QWidget& widget, const QRect& room, const QString& text, int flags, const std::string& what) {
  // Lays the text out in a strip as wide as the room and practically endless downwards. Wrapped
  // text thus breaks where the widget would break it, and its height grows freely. A text that
  // wraps to three lines of 13 pixels needs 39 and fails in a room 30 high, while a single word
  // that is too long fails on width.
  const QRect needed = widget.fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000), flags, text);
  EXPECT_LE(needed.width(), room.width()) << what << " is cut at its side: " << needed.width() << " in " << room.width()
                                          << ", " << needed.height() << " in " << room.height();
  EXPECT_LE(needed.height(), room.height()) << what << " is cut below";
}

// The room a button's face leaves its text: a push button's bevel, a box's
// or radio's indicator and its spacing.
QRect ButtonTextRoom(const QAbstractButton& button) {
  // The style is asked for its measures with an option filled from this very button, so the room
  // follows the style in use and not fixed numbers.
  QStyleOptionButton option;
  option.initFrom(&button);
  QStyle* style = button.style();
  if (qobject_cast<const QPushButton*>(&button)) {
    // The style's margin covers both sides together, so half comes off each: a margin of 6 takes 3
    // from the left and 3 from the right.
    const int margin = style->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) / 2;
    return button.rect().adjusted(margin, 0, -margin, 0);
  }
  // Radio buttons and check boxes have their own indicator and spacing measures. Whatever is
  // neither a push button nor a radio button is measured as a check box.
  const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
  const int indicator =
      style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, &option, &button);
  const int spacing = style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing,
                                         &option, &button);
  // The indicator stands on the left, so the room shrinks from that side. An indicator of 13 and a
  // spacing of 6 leave 81 pixels of a box 100 wide.
  return button.rect().adjusted(indicator + spacing, 0, 0, 0);
}

TEST_F(QtDriverTest, NoStaticTextOrButtonTextOfAnyDialogIsCut) {
  WhenShown([&](QWidget& window, CDialog& dialog) {
    const std::string caption = dialog.Template()->caption.str() + " (" + std::to_string(dialog.TemplateId()) + ")";
    for (QLabel* label : window.findChildren<QLabel*>()) {
      // Hidden labels cannot be cut, and a label that holds a picture has no text to measure.
      if (!label->isVisibleTo(&window) || label->text().isEmpty()) continue;
      // The label's own alignment and wrapping are used for measuring. Without the wrap flag a
      // long text stays on one line and has to fit the width as it is.
      const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
      QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
      // A label's indent: a negative one is half an "x" once it has a frame.
      const int indent = label->indent() >= 0      ? label->indent()
                         : label->frameWidth() > 0 ? label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2
                                                   : 0;
      // The indent narrows the room in which the label lays out its text, so text that fits the
      // bare contents can still be cut.
      room.setWidth(room.width() - indent);
      ExpectWhole(*label, room, label->text(), flags, caption + ": \"" + label->text().toStdString() + "\"");
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
      if (!button->isVisibleTo(&window) || button->text().isEmpty()) continue;
      // A button too small for a line of text is a key's stand-in, not a caption.
      if (button->height() < button->fontMetrics().height()) continue;
      QString shown = button->text();
      // The ampersand marks the access key and is not drawn: "&Check" is measured as "Check".
      // Leaving it in would ask for more width than the button needs.
      shown.remove(QLatin1Char('&'));
      ExpectWhole(*button, ButtonTextRoom(*button), shown, Qt::AlignLeft,
                  caption + ": button \"" + shown.toStdString() + "\"");
    }
    dialog.EndDialog(IDCANCEL);
  });
  for (UINT id : resources.DialogIds()) {
    CSampleDialog dialog(id);
    dialog.DoModal();
  }
}

// ---- a person at the window ---------------------------------------------------------------------------

// The name box: what its code hears, in order.
class CNameDialog : public CDialog {
 public:
  // Template 165 holds the edit 1107 that the message map and the data exchange below refer to.
  CNameDialog() : CDialog(165) {}
  CString m_name;
  std::vector<std::string> events;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 1107, m_name); }
  // Reads the edit itself and not m_name, because the member is filled by the data exchange when
  // the dialog is accepted and would still be empty while the person types.
  void OnNameChange() {
    CString text;
    GetDlgItemText(1107, text);
    events.push_back("change " + text.str());
  }
  void OnNameKillFocus() { events.push_back("killfocus"); }
  void OnNameSetFocus() { events.push_back("setfocus"); }
  // Recorded before the base class ends the dialog. A click on OK takes the focus from the edit
  // first, so "killfocus" stands ahead of "ok" in the list.
  void OnOK() override {
    events.push_back("ok");
    CDialog::OnOK();
  }
};

BEGIN_MESSAGE_MAP(CNameDialog, CDialog)
  ON_EN_CHANGE(1107, &CNameDialog::OnNameChange)
  ON_EN_KILLFOCUS(1107, &CNameDialog::OnNameKillFocus)
  ON_EN_SETFOCUS(1107, &CNameDialog::OnNameSetFocus)
END_MESSAGE_MAP()

template <class T>
T* Control(QWidget& window, int id) {
  // Widgets carry their control id in decimal as object name, so id 1107 is looked up as "1107".
  // The widget type has to match too: a control shown by another class gives null. The failure is
  // recorded and the null returned, so a test that wants to stop asserts on the result itself.
  T* widget = window.findChild<T*>(QString::number(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

TEST_F(QtDriverTest, TypingAValueAndClickingOkGivesWhatTheScriptedStepsGive) {
  WhenShown([](QWidget& window, CDialog&) {
    auto* edit = Control<QLineEdit>(window, 1107);
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClicks(edit, "n1");
    EXPECT_EQ(edit->text(), "N1");  // the edit's upper-case style, shown back from the model
    QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
  });
  CNameDialog byHand;
  EXPECT_EQ(byHand.DoModal(), IDOK);

  // A person's keystrokes are the scripted steps that type the text so far.
  ui::ScriptedDriver scripted;
  // Type states the whole text of the edit, not the added key. The second step is therefore "N1":
  // the "N" that the edit had already raised, plus the new digit.
  scripted.In(165).Click(1107).Type(1107, "n").Type(1107, "N1").Click(IDOK);
  // From here to the end of the test the scripted driver runs the dialogs, so the run by hand has
  // to come first. This scope ends before TearDown ends the fixture's, which keeps the two
  // properly nested.
  CUiDriverScope scriptedScope(scripted);
  CNameDialog byScript;
  EXPECT_EQ(byScript.DoModal(), IDOK);
  EXPECT_TRUE(scripted.Errors().empty()) << scripted.ErrorText();

  EXPECT_EQ(byHand.m_name, "N1");
  EXPECT_EQ(byHand.m_name, byScript.m_name);
  EXPECT_EQ(byHand.events, byScript.events);
  // Spelled out as well, because two lists that are empty or wrong in the same way would still be
  // equal to each other.
  EXPECT_EQ(byHand.events, (std::vector<std::string>{"setfocus", "change N", "change N1", "killfocus", "ok"}));
}

TEST_F(QtDriverTest, KeysGoThroughTheDialogManager) {
  // Tab from the edit to OK, Enter presses it; Escape in a second dialog cancels.
  WhenShown([](QWidget& window, CDialog&) {
    // No click comes first. The expected list still begins with "setfocus", as the dialog opens
    // with the focus on this edit.
    auto* edit = Control<QLineEdit>(window, 1107);
    QTest::keyClicks(edit, "x");
    QTest::keyClick(edit, Qt::Key_Tab);
    // Sent to the window and not to the OK button, so it is the dialog's own record of the focus
    // that decides what Enter presses.
    QTest::keyClick(&window, Qt::Key_Return);
  });
  CNameDialog tabbed;
  EXPECT_EQ(tabbed.DoModal(), IDOK);
  EXPECT_EQ(tabbed.m_name, "X");
  EXPECT_EQ(tabbed.events, (std::vector<std::string>{"setfocus", "change X", "killfocus", "ok"}));

  // Code that hides its dialog (to let the person pick in the drawing) hides
  // the window until it shows the dialog again.
  WhenShown([](QWidget& window, CDialog& dialog) {
    dialog.ShowWindow(SW_HIDE);
    // A key goes through before the visibility is read, so the check does not rely on the window
    // changing inside ShowWindow itself.
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_FALSE(window.isVisible());
    dialog.ShowWindow(SW_SHOW);
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
  });
  CNameDialog cancelled;
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

// The Alert as its code opens it: the focus on No.
class CQuestionDialog : public CDialog {
 public:
  CQuestionDialog() : CDialog(152) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // OnInitDialog returns FALSE to say that the code has placed the focus. With TRUE the dialog
    // manager would put it on the first control with a tab stop, and Enter would answer something
    // else.
    GetDlgItem(IDCANCEL)->SetFocus();
    return FALSE;
  }
};

TEST_F(QtDriverTest, TheFocusedButtonShowsItsFocusAndTheDefaultFrameMovesWithIt) {
  // The name box: the focus on the edit leaves the frame on OK; Tab to OK and
  // to Cancel shows the focus and moves the frame there.
  WhenShown([](QWidget& window, CDialog&) {
    // Qt reports hasFocus just for widgets of the active window, so the window is activated and
    // given up to two seconds before the focus is looked at.
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    auto* ok = Control<QPushButton>(window, IDOK);
    auto* cancel = Control<QPushButton>(window, IDCANCEL);
    EXPECT_TRUE(ok->isDefault());
    EXPECT_FALSE(cancel->isDefault());
    // Two pixels wider on each side, to take in a frame that is drawn around the button and not
    // inside it.
    const QRect okRect = ok->geometry().adjusted(-2, -2, 2, 2);
    const QRect cancelRect = cancel->geometry().adjusted(-2, -2, 2, 2);
    QWidget* client = ok->parentWidget();
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(ok->hasFocus());
    // The client area is grabbed and not the window, because the button rectangles are in the
    // coordinates of their parent and can then cut the picture directly.
    const QImage onOk = client->grab().toImage();
    QTest::keyClick(&window, Qt::Key_Tab);
    EXPECT_TRUE(cancel->hasFocus());
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_FALSE(ok->isDefault());
    const QImage onCancel = client->grab().toImage();
    fs::create_directories(GEOATT_SHOT_DIR);
    onOk.save(QString::fromStdString((fs::path(GEOATT_SHOT_DIR) / "165_focus_ok.png").string()));
    onCancel.save(QString::fromStdString((fs::path(GEOATT_SHOT_DIR) / "165_focus_cancel.png").string()));
    // The same area is compared between two pictures, one with the focus on OK and one with it on
    // Cancel. If the style drew no focus and no frame, the two cuts would be equal.
    EXPECT_NE(onOk.copy(okRect), onCancel.copy(okRect)) << "the focus and frame on OK are not visible";
    EXPECT_NE(onOk.copy(cancelRect), onCancel.copy(cancelRect)) << "the focus and frame on Cancel are not visible";
    // The focus is on Cancel by now, so Enter presses Cancel although OK was the default when the
    // dialog opened. DoModal below confirms it.
    QTest::keyClick(&window, Qt::Key_Return);
  });
  CNameDialog named;
  EXPECT_EQ(named.DoModal(), IDCANCEL);

  // The Alert opens on No: No shows the frame, and Enter answers No.
  WhenShown([](QWidget& window, CDialog&) {
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    // Checked without pressing a key first: the focus that OnInitDialog set has to move the
    // default frame by itself.
    EXPECT_TRUE(Control<QPushButton>(window, IDCANCEL)->isDefault());
    EXPECT_FALSE(Control<QPushButton>(window, IDOK)->isDefault());
    EXPECT_TRUE(Control<QPushButton>(window, IDCANCEL)->hasFocus());
    QTest::keyClick(&window, Qt::Key_Return);
  });
  CQuestionDialog question;
  EXPECT_EQ(question.DoModal(), IDCANCEL);
}

// ---- lists, combos, trees, check boxes, menus, message boxes, timers ------------------------------------

const char* kChoicesScript = R"rc(
#define IDD_CHOICES 900
#define IDR_CHOICES_MENU 901
IDD_CHOICES DIALOGEX 0, 0, 240, 140
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Choices"
FONT 8, "MS Sans Serif"
BEGIN
    LISTBOX         1000,4,4,80,60,LBS_NOTIFY | WS_TABSTOP
    COMBOBOX        1001,90,4,80,60,CBS_DROPDOWNLIST | WS_TABSTOP
    CONTROL         "",1002,"SysTreeView32",TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP,4,70,120,50
    AUTOCHECKBOX    "&Check",1003,130,70,60,10
    DEFPUSHBUTTON   "OK",IDOK,130,120,50,14
    PUSHBUTTON      "Cancel",IDCANCEL,186,120,50,14
END
IDR_CHOICES_MENU MENU
BEGIN
    POPUP "&File"
    BEGIN
        MENUITEM "&Ask\tCtrl+A", 40001
        MENUITEM "&Gone", 40002, GRAYED
    END
END
)rc";

// Fills template 900 and notes what each handler hears. A timerPeriod of zero means no timer;
// another value has to be set before DoModal, since OnInitDialog reads it once.
class CChoicesDialog : public CDialog {
 public:
  CChoicesDialog() : CDialog(900) {}
  std::vector<std::string> events;
  UINT timerPeriod = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (const char* item : {"one", "two", "three"}) list().AddString(item);
    for (const char* item : {"red", "green"}) combo().AddString(item);
    // A selection made by code sends no notification, so the expected list has no "combo 0" and
    // begins with the person's first click.
    combo().SetCurSel(0);
    HTREEITEM category = tree().InsertItem("CAT");
    tree().InsertItem("A", category);
    tree().InsertItem("B", category);
    tree().Expand(category, TVE_EXPAND);
    menu_.LoadMenu(901);
    SetMenu(&menu_);
    // A null callback makes the timer arrive as a WM_TIMER message, which the message map leads to
    // OnTimer with the id 3.
    if (timerPeriod) SetTimer(3, timerPeriod, nullptr);
    return TRUE;
  }
  void OnListChange() { events.push_back("list " + std::to_string(list().GetCurSel())); }
  void OnListDoubleClick() { events.push_back("list dblclk"); }
  void OnComboChange() { events.push_back("combo " + std::to_string(combo().GetCurSel())); }
  void OnTreeChange(NMHDR*, LRESULT*) {
    // The notification comes after the change, so the selected item is already the new one.
    events.push_back("tree " + tree().GetItemText(tree().GetSelectedItem()).str());
  }
  void OnCheck() { events.push_back("check " + std::to_string(IsDlgButtonChecked(1003))); }
  LRESULT OnInitMenu(WPARAM, LPARAM) {
    events.push_back("initmenu");
    return 0;
  }
  void OnInitMenuPopup(CMenu* popup, UINT index, BOOL) {
    events.push_back("initmenupopup " + std::to_string(index));
    // Grays the entry again each time the popup is about to open, by command id and not by
    // position, so that moving the entry in the script changes nothing here.
    popup->EnableMenuItem(40002, MF_BYCOMMAND | MF_GRAYED);
  }
  // The answer is known when the box has closed, so this event is added last. IDNO is 7, which is
  // why the tests expect "ask 7".
  void OnAsk() { events.push_back("ask " + std::to_string(AfxMessageBox("Sure?", MB_YESNO | MB_ICONQUESTION))); }
  void OnTimer(UINT_PTR id) {
    events.push_back("timer " + std::to_string(id));
    // Stopped on its first tick, before the dialog ends, so that the list holds a single "timer
    // 3".
    KillTimer(id);
    EndDialog(IDOK);
  }

 private:
  // This accessor and the next two look the control up at each use and cast without a check. Their
  // ids and classes have to stay in step with kChoicesScript.
  CListBox& list() { return *static_cast<CListBox*>(GetDlgItem(1000)); }
  CComboBox& combo() { return *static_cast<CComboBox*>(GetDlgItem(1001)); }
  CTreeCtrl& tree() { return *static_cast<CTreeCtrl*>(GetDlgItem(1002)); }
  CMenu menu_;
};

BEGIN_MESSAGE_MAP(CChoicesDialog, CDialog)
  ON_LBN_SELCHANGE(1000, &CChoicesDialog::OnListChange)
  ON_LBN_DBLCLK(1000, &CChoicesDialog::OnListDoubleClick)
  ON_CBN_SELCHANGE(1001, &CChoicesDialog::OnComboChange)
  ON_NOTIFY(TVN_SELCHANGED, 1002, &CChoicesDialog::OnTreeChange)
  ON_BN_CLICKED(1003, &CChoicesDialog::OnCheck)
  ON_COMMAND(40001, &CChoicesDialog::OnAsk)
  ON_MESSAGE(WM_INITMENU, &CChoicesDialog::OnInitMenu)
  ON_WM_INITMENUPOPUP()
  ON_WM_TIMER()
END_MESSAGE_MAP()

QPoint CenterOf(QListWidget& list, int row) { return list.visualItemRect(list.item(row)).center(); }

// Answers the message box that is about to open with `button`.
void AnswerNextMessageBox(QMessageBox::StandardButton button) {
  // Opening a message box blocks the code that opens it, so the answer has to be queued
  // beforehand. A timer of zero waits for the next event loop to run, which is the one of the box,
  // and finds the box as the active modal widget.
  QTimer::singleShot(0, [button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Sure?");
    box->button(button)->click();
  });
}

TEST_F(QtDriverTest, ChoicesInListsCombosTreesAndMenusGiveTheScriptedNotifications) {
  std::string error;
  // The set being extended is the one the fixture made current, so template 900 can be used as
  // soon as this succeeds.
  ASSERT_TRUE(resources.AddScript(kChoicesScript, "choices.rc", error)) << error;
  WhenShown([](QWidget& window, CDialog&) {
    auto* list = Control<QListWidget>(window, 1000);
    // An item view takes its mouse events on its viewport, and visualItemRect gives coordinates of
    // that viewport. Clicks sent to the list itself would not land on a row.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CenterOf(*list, 1));
    // One double click on another row accounts for two events, "list 2" for the selection and
    // "list dblclk" for the double click.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, CenterOf(*list, 2));
    EXPECT_EQ(list->currentRow(), 2);
    QTest::keyClick(list, Qt::Key_Tab);  // to the combo
    QTest::keyClick(Control<QComboBox>(window, 1001), Qt::Key_Down);
    EXPECT_EQ(Control<QComboBox>(window, 1001)->currentText(), "green");
    auto* tree = Control<QTreeWidget>(window, 1002);
    QTreeWidgetItem* b = tree->topLevelItem(0)->child(1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(b).center());
    EXPECT_TRUE(b->isSelected());
    QTest::mouseClick(Control<QCheckBox>(window, 1003), Qt::LeftButton);
    EXPECT_TRUE(Control<QCheckBox>(window, 1003)->isChecked());

    auto* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* file = bar->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    // popup shows the menu and returns at once, where exec would wait for a choice. Opening it is
    // what makes the dialog hear "initmenu" and "initmenupopup 0".
    file->popup(QPoint(0, 0));  // the person opens "File"
    ASSERT_EQ(file->actions().size(), 2);
    EXPECT_FALSE(file->actions()[1]->isEnabled());  // "Gone" stays grayed
    // Has to stand before the trigger: OnAsk runs inside trigger and waits there until its message
    // box is answered.
    AnswerNextMessageBox(QMessageBox::No);
    file->actions()[0]->trigger();
    file->hide();
    QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
  });
  CChoicesDialog byHand;
  EXPECT_EQ(byHand.DoModal(), IDOK);

  ui::ScriptedDriver scripted;
  // The same steps as above, including the Tab that moves on to the combo. Menu and tree entries
  // are named by path, without the ampersand or the shortcut text: "&File" with "&Ask\tCtrl+A" is
  // "File/Ask". The answer to the message box follows the choice that opens it.
  scripted.In(900).Select(1000, 1).DoubleClickItem(1000, 2).Key(VK_TAB).Select(1001, 1);
  scripted.SelectTree(1002, "CAT/B").Click(1003).ChooseMenu("File/Ask").AnswerMessageBox(IDNO).Click(IDOK);
  CUiDriverScope scriptedScope(scripted);
  CChoicesDialog byScript;
  EXPECT_EQ(byScript.DoModal(), IDOK);
  EXPECT_TRUE(scripted.Errors().empty()) << scripted.ErrorText();

  EXPECT_EQ(byHand.events, byScript.events);
  EXPECT_EQ(byHand.events, (std::vector<std::string>{"list 1", "list 2", "list dblclk", "combo 1", "tree B", "check 1",
                                                     "initmenu", "initmenupopup 0", "ask 7"}));
}

TEST_F(QtDriverTest, TimersFireOnTheWallClockWhileTheWindowWaits) {
  std::string error;
  ASSERT_TRUE(resources.AddScript(kChoicesScript, "choices.rc", error)) << error;
  CChoicesDialog dialog;
  // No hook is set in this test. The dialog has to end itself from OnTimer, so nothing but the
  // timer can bring DoModal back.
  dialog.timerPeriod = 30;
  const std::uint64_t start = driver->Now();
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // Just a lower limit: a busy machine may deliver the tick late, but it must not come before its
  // 30 milliseconds are over.
  EXPECT_GE(driver->Now() - start, 30u);
  EXPECT_EQ(dialog.events, std::vector<std::string>{"timer 3"});
}

TEST_F(QtDriverTest, MessageBoxesAnswerWithTheButtonClickedOrTheirDefault) {
  // Queued first, because ShowMessageBox returns only after an answer.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "Caption");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    // The buttons are Yes, No and Cancel in that order, so the second is No, and the Enter below
    // has to give IDNO.
    EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));  // MB_DEFBUTTON2
    QTest::keyClick(box, Qt::Key_Return);
  });
  MessageBoxRequest request;
  request.caption = "Caption";
  request.text = "Replace it?";
  request.flags = MB_YESNOCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2;
  EXPECT_EQ(driver->ShowMessageBox(request), IDNO);

  // This timer is set before the flags change, yet it runs inside the second ShowMessageBox and so
  // meets the box with OK and Cancel, where Escape means Cancel.
  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  request.flags = MB_OKCANCEL;
  EXPECT_EQ(driver->ShowMessageBox(request), IDCANCEL);
}

const char* kEditsScript = R"rc(
910 DIALOGEX 0, 0, 200, 100
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Edits"
FONT 8, "MS Sans Serif"
BEGIN
    EDITTEXT        1001,4,4,90,12,ES_PASSWORD | ES_AUTOHSCROLL
    EDITTEXT        1002,4,20,90,12,ES_NUMBER
    EDITTEXT        1003,4,36,90,12,ES_READONLY
    EDITTEXT        1004,100,4,90,40,ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL
    DEFPUSHBUTTON   "OK",IDOK,100,80,40,14
END
)rc";

// Reads what the dialog holds, not what the widget shows. The tests compare both, since a refused
// key could stay visible in one while missing from the other.
CString TextOf(CDialog& dialog, int id) {
  CString text;
  dialog.GetDlgItemText(id, text);
  return text;
}

TEST_F(QtDriverTest, EditsKeepTheirStylesAndTheModelDecidesWhatTheyHold) {
  std::string error;
  ASSERT_TRUE(resources.AddScript(kEditsScript, "edits.rc", error)) << error;
  WhenShown([](QWidget& window, CDialog& dialog) {
    auto* password = Control<QLineEdit>(window, 1001);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    QTest::keyClicks(password, "se");
    // The dialog gets the plain characters; the password style changes no more than what is drawn.
    EXPECT_EQ(TextOf(dialog, 1001), "se");

    auto* digits = Control<QLineEdit>(window, 1002);
    QTest::mouseClick(digits, Qt::LeftButton);
    QTest::keyClicks(digits, "4x2");  // the letter is refused and does not stay
    EXPECT_EQ(TextOf(dialog, 1002), "42");
    EXPECT_EQ(digits->text(), "42");

    auto* readOnly = Control<QLineEdit>(window, 1003);
    EXPECT_TRUE(readOnly->isReadOnly());
    // It looks read-only: the dialog's face behind its text, where an editable edit is white.
    const QImage readOnlyShot = readOnly->grab().toImage();
    const QImage editableShot = digits->grab().toImage();
    // Four pixels in from the right edge at half height: past the border and far from the text,
    // which starts on the left. Both edits have the same template size, so one point serves for
    // both pictures.
    const QPoint inside(readOnly->width() - 4, readOnly->height() / 2);
    EXPECT_EQ(QColor(readOnlyShot.pixel(inside)), window.palette().color(QPalette::Window));
    EXPECT_EQ(QColor(editableShot.pixel(inside)), window.palette().color(QPalette::Base));
    EXPECT_NE(readOnlyShot.pixel(inside), editableShot.pixel(inside));
    QTest::keyClicks(readOnly, "no");
    EXPECT_EQ(TextOf(dialog, 1003), "");

    // Enter breaks the line of a multi-line edit that wants it; the model keeps "\r\n".
    auto* lines = Control<QPlainTextEdit>(window, 1004);
    // The multi-line edit scrolls, so its mouse events go to the viewport, while keys go to the
    // widget itself.
    QTest::mouseClick(lines->viewport(), Qt::LeftButton);
    QTest::keyClicks(lines, "a");
    QTest::keyClick(lines, Qt::Key_Return);
    QTest::keyClicks(lines, "b");
    EXPECT_EQ(TextOf(dialog, 1004), "a\r\nb");
    EXPECT_EQ(lines->toPlainText(), "a\nb");
    // Enter went into the text. In an edit without ES_WANTRETURN it would have pressed the default
    // button and ended the dialog.
    EXPECT_FALSE(dialog.IsModalEnded());
    QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
    EXPECT_TRUE(dialog.IsModalEnded());
  });
  // The plain base class is enough, because the behaviour under test comes from the styles in the
  // script.
  CDialog dialog(910);
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(QtDriverTest, FileDialogsShowTheFiltersStartFolderAndOverwritePrompt) {
  // The process id in the name keeps test runs at the same time out of each other's folders.
  const fs::path folder = fs::temp_directory_path() / ("geoatt_qt_files_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The file that the overwrite question further down is about.
  std::ofstream((folder / "there.mdb").string()) << "x";
  const QString start = QString::fromStdString(folder.string());

  FileDialogRequest save;
  save.open = false;
  save.filter = "Databases (*.mdb)|*.mdb|All Files (*.*)|*.*||";
  // Counted from 1, so 2 is "All Files (*.*)". That filter supplies no extension, which leaves
  // defaultExtension to turn "new" into "new.mdb".
  save.filterIndex = 2;
  save.defaultExtension = "*.mdb";
  save.initialFolder = folder.string();
  save.flags = OFN_OVERWRITEPROMPT;
  QTimer::singleShot(0, [start] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->nameFilters(), (QStringList{"Databases (*.mdb *.MDB)", "All Files (*.*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "All Files (*.*)");
    EXPECT_EQ(dialog->directory().absolutePath(), start);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->defaultSuffix(), "mdb");
    dialog->selectFile(QStringLiteral("new"));
    // accept is a protected slot of QFileDialog, so it is called by name through the meta-object.
    // On the same thread the call is direct and has finished when the next line runs.
    QMetaObject::invokeMethod(dialog, "accept");
  });
  std::vector<CString> paths;
  ASSERT_TRUE(driver->RunFileDialog(save, paths));
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0].str(), (folder / "new.mdb").string());

  // Saving over an existing file asks first; "No" keeps the dialog open.
  bool asked = false;
  QTimer::singleShot(0, [&asked] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // A second timer inside the first: accept blocks in the overwrite question, and this one fires
    // in the event loop of that question. It has to be queued before accept is called.
    QTimer::singleShot(0, [&asked] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      asked = box != nullptr;
      if (box) box->button(QMessageBox::No)->click();
    });
    // The default suffix makes this "there.mdb", the file that already exists, so the question has
    // to come.
    dialog->selectFile(QStringLiteral("there"));
    QMetaObject::invokeMethod(dialog, "accept");
    // accept has returned after the "No", and the dialog is still there. The reject that follows
    // ends it, which makes RunFileDialog return false.
    EXPECT_TRUE(dialog->isVisible());
    dialog->reject();
  });
  EXPECT_FALSE(driver->RunFileDialog(save, paths));
  EXPECT_TRUE(asked);

  FileDialogRequest open;
  // Several existing files may be chosen, which in Qt is the ExistingFiles mode. No caption is
  // set, so the window title has to be the default "Open".
  open.flags = OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT;
  open.initialFolder = folder.string();
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(dialog->windowTitle(), "Open");
    dialog->reject();
  });
  EXPECT_FALSE(driver->RunFileDialog(open, paths));
  fs::remove_all(folder);
}

// ---- the grid as an editable table ------------------------------------------------------------------------

// The name box with a grid made at run time: an upper-case edit column and a
// check box column.
class CGridDialog : public CDialog {
 public:
  // Uses template 900, so kChoicesScript has to be added first. Its controls other than OK and
  // Cancel are hidden in OnInitDialog to make way for the grid.
  CGridDialog() : CDialog(900) {}
  std::vector<std::string> events;
  CString typed;
  CString checked;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    for (auto& child : Model()->children) {
      if (child->id != IDOK && child->id != IDCANCEL) CWnd::FromHandle(child->handle())->ShowWindow(SW_HIDE);
    }
    // For a child window the menu argument of CreateWindowEx carries the control id, hence the
    // cast of 1027. The test finds the table, and the message map the check box notifications, by
    // that id.
    grid_ = CreateWindowEx(0, GRID_CLASS_NAME, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 6, 6, 300, 150, m_hWnd,
                           reinterpret_cast<HMENU>(static_cast<std::intptr_t>(1027)), nullptr, nullptr);
    GridSetMaxCols(grid_, 2);
    GridSetMaxRows(grid_, 2);
    // Cells are named column first, and row 0 is the heading; the data starts at row 1.
    GridSetText(grid_, 1, 0, "NAME");
    GridSetText(grid_, 2, 0, "ON");
    GridCellType edit;
    GridMakeEditType(&edit, GRID_EDIT_AUTOHSCROLL, 20, GRID_CHARSET_ANY, GRID_CASE_UPPER);
    // The range runs from column 1, row 1 to column 1, row 2, so the upper-case edit covers the
    // first column and the check box below the second.
    GridSetCellTypeRange(grid_, 1, 1, 1, 2, &edit);
    GridCellType check;
    GridMakeCheckBoxType(&check, GRID_CHECKBOX_STYLE, "Show");
    GridSetCellTypeRange(grid_, 2, 1, 2, 2, &check);
    return TRUE;
  }
  // Copies both cells out before the base class ends the dialog, so that the test can read them
  // from the members after DoModal.
  void OnOK() override {
    typed = GridGetText(grid_, 1, 1);
    checked = GridGetValue(grid_, 2, 1);
    CDialog::OnOK();
  }
  // The message parameter points to two ints. They are turned into text during the call and the
  // pointer is not kept.
  LRESULT Record(const char* what, LPARAM cell) {
    const int* at = reinterpret_cast<const int*>(cell);
    events.push_back(std::string(what) + " " + std::to_string(at[0]) + "," + std::to_string(at[1]));
    return 0;
  }
  LRESULT OnTextChanged(WPARAM, LPARAM cell) { return Record("changed", cell); }
  LRESULT OnEditEnded(WPARAM, LPARAM cell) { return Record("ended", cell); }
  LRESULT OnCellClicked(WPARAM, LPARAM cell) { return Record("clicked", cell); }
  LRESULT OnLeaveCell(WPARAM, LPARAM cell) { return Record("leave", cell); }
  LRESULT OnKey(WPARAM key, LPARAM) {
    events.push_back("key " + std::to_string(LOWORD(key)));
    return 0;
  }
  void OnCheckedOn() { events.push_back("checked on"); }
  void OnCheckedOff() { events.push_back("checked off"); }

 private:
  HWND grid_ = nullptr;
};

BEGIN_MESSAGE_MAP(CGridDialog, CDialog)
  ON_MESSAGE(GRID_TEXT_CHANGED, &CGridDialog::OnTextChanged)
  ON_MESSAGE(GRID_EDIT_ENDED, &CGridDialog::OnEditEnded)
  ON_MESSAGE(GRID_CELL_CLICKED, &CGridDialog::OnCellClicked)
  ON_MESSAGE(GRID_LEAVE_CELL, &CGridDialog::OnLeaveCell)
  ON_MESSAGE(GRID_KEY, &CGridDialog::OnKey)
  ON_CONTROL(GRID_CHECKED_ON, 1027, &CGridDialog::OnCheckedOn)
  ON_CONTROL(GRID_CHECKED_OFF, 1027, &CGridDialog::OnCheckedOff)
END_MESSAGE_MAP()

QPoint CellCenter(QTableView& table, int row, int column) {
  // The table's model counts from 0 with the row first, while the grid counts from 1 with the
  // column first: grid cell 2,1 is row 0, column 1 here.
  return table.visualRect(table.model()->index(row, column)).center();
}

TEST_F(QtDriverTest, TheGridIsAnEditableTableWhoseEditsReachTheGridAsItsInputCalls) {
  std::string error;
  ASSERT_TRUE(resources.AddScript(kChoicesScript, "choices.rc", error)) << error;
  WhenShown([](QWidget& window, CDialog&) {
    auto* table = Control<QTableView>(window, 1027);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->model()->columnCount(), 2);
    EXPECT_EQ(table->model()->rowCount(), 2);
    EXPECT_EQ(table->model()->headerData(0, Qt::Horizontal).toString(), "NAME");
    EXPECT_EQ(table->model()->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, CellCenter(*table, 0, 0));
    QTest::keyClick(table, Qt::Key_A);  // a letter opens the cell's editor with it
    // The table creates its editor on demand as a child of the viewport, so it can be looked up
    // after the key and not before.
    auto* editor = table->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "b");
    // This Enter ends the cell's edit and does not press OK; the steps below still need the dialog
    // open.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "AB");  // the cell's upper case, shown back from the grid
    // One click on the check box cell both moves there and switches the box.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, CellCenter(*table, 0, 1));
    EXPECT_EQ(table->model()->index(0, 1).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    fs::create_directories(GEOATT_SHOT_DIR);
    window.grab().save(QString::fromStdString((fs::path(GEOATT_SHOT_DIR) / "grid_table.png").string()));
    QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
  });
  CGridDialog byHand;
  EXPECT_EQ(byHand.DoModal(), IDOK);
  EXPECT_EQ(byHand.typed, "AB");
  EXPECT_EQ(byHand.checked, "1");

  // The same person as the input calls that every driver makes.
  WhenShown([](QWidget&, CDialog& dialog) {
    // These calls return an empty text on success and otherwise the reason, so comparing with ""
    // prints the reason on failure. TypeCellText takes the cell's whole text in one call.
    EXPECT_EQ(gridinput::ClickCell(dialog, 1027, 1, 1), "");
    EXPECT_EQ(gridinput::TypeCellText(dialog, 1027, 1, 1, "ab"), "");
    EXPECT_EQ(userinput::PressKey(dialog, VK_RETURN), "");
    EXPECT_EQ(gridinput::ClickCell(dialog, 1027, 2, 1), "");
    EXPECT_EQ(gridinput::ToggleCellCheck(dialog, 1027, 2, 1), "");
    EXPECT_EQ(userinput::Click(dialog, IDOK), "");
  });
  CGridDialog byCalls;
  EXPECT_EQ(byCalls.DoModal(), IDOK);
  EXPECT_EQ(byHand.events, byCalls.events);
  EXPECT_EQ(byHand.typed, byCalls.typed);
  // Two empty lists would be equal as well, so the comparison above proves something only if the
  // grid was heard at all.
  EXPECT_FALSE(byHand.events.empty());
}

// ---- what code draws on a control -----------------------------------------------------------

const char* kPictureScript = R"rc(
#define IDD_PICTURE 910
IDD_PICTURE DIALOGEX 0, 0, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Picture"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL         "",1067,"Static",SS_BLACKFRAME,6,6,105,90
    DEFPUSHBUTTON   "OK",IDOK,140,100,50,14
END
)rc";

// Paints the frame as the feature dialogs do: through its parent's
// WM_CTLCOLOR, a blue margin around an image of a red and a green pixel.
class CPictureDialog : public CDialog {
 public:
  // Builds the image before it is stored behind a pointer to const, so that painting can share it
  // but not change it.
  CPictureDialog() : CDialog(910) {
    auto image = std::make_shared<PixelImage>();
    image->width = 2;
    image->height = 1;
    // One value per pixel, with alpha on top, then red, green and blue: an opaque red pixel on the
    // left and an opaque green one on the right.
    image->pixels = {0xffff0000u, 0xff00ff00u};
    picture_ = image;
  }

 protected:
  DECLARE_MESSAGE_MAP()
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
    // The handler is called for other controls of the dialog too, so the id is checked before
    // drawing.
    if (control->GetDlgCtrlID() == 1067) {
      CRect client;
      control->GetClientRect(&client);
      dc->FillSolidRect(&client, RGB(0, 0, 255));
      // Starts one pixel in and is two pixels smaller each way, which leaves a one-pixel blue
      // edge. In a client area 160 wide the image covers pixels 1 to 158, with the change from red
      // to green in the middle.
      dc->StretchImage(1, 1, client.Width() - 2, client.Height() - 2, picture_);
    }
    return CDialog::OnCtlColor(dc, control, kind);
  }

 private:
  std::shared_ptr<const PixelImage> picture_;
};

BEGIN_MESSAGE_MAP(CPictureDialog, CDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST_F(QtDriverTest, AControlShowsTheFillsAndScaledImagesDrawnOnIt) {
  std::string error;
  ASSERT_TRUE(resources.AddScript(kPictureScript, "picture.rc", error)) << error;
  WhenShown([](QWidget& window, CDialog& dialog) {
    auto* frame = Control<QWidget>(window, 1067);
    ASSERT_NE(frame, nullptr);
    const QImage shot = frame->grab().toImage();
    const int width = shot.width();
    const int height = shot.height();
    // Keeps the quarter points below well inside their halves; in a frame a few pixels wide they
    // could fall on the margin or the seam.
    ASSERT_GT(width, 8);
    // Scaling can shift a colour slightly, so each channel may be off by 8 out of 255.
    auto near = [](QColor got, QColor wanted) {
      return std::abs(got.red() - wanted.red()) <= 8 && std::abs(got.green() - wanted.green()) <= 8 &&
             std::abs(got.blue() - wanted.blue()) <= 8;
    };
    // The leftmost pixel belongs to the margin. The next two are taken at a quarter and at three
    // quarters of the width, away from the middle, where scaling may mix red and green.
    EXPECT_TRUE(near(shot.pixelColor(0, height / 2), Qt::blue)) << shot.pixelColor(0, height / 2).name().toStdString();
    EXPECT_TRUE(near(shot.pixelColor(width / 4, height / 2), Qt::red));
    EXPECT_TRUE(near(shot.pixelColor(3 * width / 4, height / 2), Qt::green));
    fs::create_directories(GEOATT_SHOT_DIR);
    window.grab().save(QString::fromStdString((fs::path(GEOATT_SHOT_DIR) / "picture_frame.png").string()));
    dialog.EndDialog(IDOK);
  });
  CPictureDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

// ---- tree branches and radio groups -----------------------------------------------------------------------

const char* kSurveyScript = R"rc(
920 DIALOGEX 0, 0, 200, 120
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Survey"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL         "",1107,"SysTreeView32",TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER | WS_TABSTOP,4,4,120,60
    AUTORADIOBUTTON "North",1101,130,4,50,10,WS_GROUP | WS_TABSTOP
    AUTORADIOBUTTON "East",1102,130,16,50,10
    AUTORADIOBUTTON "South",1103,130,28,50,10
    DEFPUSHBUTTON   "OK",IDOK,140,100,50,14,WS_GROUP
END
)rc";

// A tree whose WATER branch the code keeps open, and a group of radio
// buttons: what its code hears, in order.
class CSurveyDialog : public CDialog {
 public:
  CSurveyDialog() : CDialog(920) {}
  std::vector<std::string> events;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The inner call runs first and returns STORM, which becomes the parent of INLET. STORM is
    // left closed.
    tree().InsertItem("INLET", tree().InsertItem("STORM"));
    HTREEITEM water = tree().InsertItem("WATER");
    tree().InsertItem("VALVE", water);
    // Opened by code, and the expected list has no "expanding WATER": the events in it come from
    // the person's steps.
    tree().Expand(water, TVE_EXPAND);
    CheckRadioButton(1101, 1103, 1101);
    return TRUE;
  }
  // Asked before a branch opens or closes, and a result other than zero forbids it. Closing WATER
  // is the one change refused here, so its "collapsing" has no "expanded" after it.
  void OnExpanding(NMHDR* header, LRESULT* result) {
    // NMHDR is the first member of NMTREEVIEW, so the header's address is also that of the larger
    // structure this notification sends.
    const auto* change = reinterpret_cast<NMTREEVIEW*>(header);
    const CString text = tree().GetItemText(change->itemNew);
    events.push_back((change->action == TVE_EXPAND ? "expanding " : "collapsing ") + text.str());
    *result = change->action == TVE_COLLAPSE && text == "WATER";
  }
  // Heard after either change, and the action is not looked at. Closing STORM therefore gives
  // "collapsing STORM" followed by "expanded STORM".
  void OnExpanded(NMHDR* header, LRESULT*) {
    events.push_back("expanded " + tree().GetItemText(reinterpret_cast<NMTREEVIEW*>(header)->itemNew).str());
  }
  void OnSelected(NMHDR*, LRESULT*) {
    events.push_back("selected " + tree().GetItemText(tree().GetSelectedItem()).str());
  }
  // Records whether the group's checked button is already the one the command names. "radio 1"
  // thus means that the check had moved before the handler ran.
  void OnRadio(UINT id) { events.push_back("radio " + std::to_string(GetCheckedRadioButton(1101, 1103) == int(id))); }

 private:
  CTreeCtrl& tree() { return *static_cast<CTreeCtrl*>(GetDlgItem(1107)); }
};

BEGIN_MESSAGE_MAP(CSurveyDialog, CDialog)
  ON_NOTIFY(TVN_ITEMEXPANDING, 1107, &CSurveyDialog::OnExpanding)
  ON_NOTIFY(TVN_ITEMEXPANDED, 1107, &CSurveyDialog::OnExpanded)
  ON_NOTIFY(TVN_SELCHANGED, 1107, &CSurveyDialog::OnSelected)
  ON_COMMAND_RANGE(1101, 1103, &CSurveyDialog::OnRadio)
END_MESSAGE_MAP()

// The middle of the button that opens and closes the item's branch.
QPoint BranchButtonOf(QTreeWidget& tree, QTreeWidgetItem* item) {
  // An item's rectangle begins after its indentation, and the branch button lies in the
  // indentation step just left of it. With the rectangle at 20 and an indentation of 20 the
  // button's middle is at 10.
  const QRect rect = tree.visualItemRect(item);
  return QPoint(rect.left() - tree.indentation() / 2, rect.center().y());
}

TEST_F(QtDriverTest, OpeningAndClosingBranchesGoesThroughTheTreesNotifications) {
  std::string error;
  ASSERT_TRUE(resources.AddScript(kSurveyScript, "survey.rc", error)) << error;
  WhenShown([](QWidget& window, CDialog&) {
    auto* tree = Control<QTreeWidget>(window, 1107);
    QTreeWidgetItem* storm = tree->topLevelItem(0);
    QTreeWidgetItem* water = tree->topLevelItem(1);
    EXPECT_FALSE(storm->isExpanded());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, BranchButtonOf(*tree, storm));
    EXPECT_TRUE(storm->isExpanded());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(storm->child(0)).center());
    QTest::keyClick(tree, Qt::Key_Left);  // up to STORM
    QTest::keyClick(tree, Qt::Key_Left);  // closes it
    EXPECT_FALSE(storm->isExpanded());
    QTest::keyClick(tree, Qt::Key_Right);  // opens it again
    EXPECT_TRUE(storm->isExpanded());
    // The code keeps WATER open whether a double click or the button asks.
    // (A double click's first press comes as a click of its own.)
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(water).center());
    // Each of these two steps asks for WATER to close and is refused, which gives the two
    // "collapsing WATER" at the end of the list.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(water).center());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, BranchButtonOf(*tree, water));
    EXPECT_TRUE(water->isExpanded());
    QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
  });
  CSurveyDialog byHand;
  EXPECT_EQ(byHand.DoModal(), IDOK);

  ui::ScriptedDriver scripted;
  // Selecting "STORM" stands for the first Left key, which moves from INLET to its parent.
  // ExpandTree with false closes a branch, as the second Left key does.
  scripted.In(920).ExpandTree(1107, "STORM").SelectTree(1107, "STORM/INLET").SelectTree(1107, "STORM");
  scripted.ExpandTree(1107, "STORM", false).ExpandTree(1107, "STORM").SelectTree(1107, "WATER");
  scripted.ExpandTree(1107, "WATER", false).ExpandTree(1107, "WATER", false).Click(IDOK);
  CUiDriverScope scriptedScope(scripted);
  CSurveyDialog byScript;
  EXPECT_EQ(byScript.DoModal(), IDOK);
  EXPECT_TRUE(scripted.Errors().empty()) << scripted.ErrorText();

  EXPECT_EQ(byHand.events, byScript.events);
  // Nothing follows the last "collapsing WATER", which shows that the refusal held both times.
  EXPECT_EQ(byHand.events,
            (std::vector<std::string>{"expanding STORM", "expanded STORM", "selected INLET", "selected STORM",
                                      "collapsing STORM", "expanded STORM", "expanding STORM", "expanded STORM",
                                      "selected WATER", "collapsing WATER", "collapsing WATER"}));
}

TEST_F(QtDriverTest, ArrowKeysMoveAndCheckWithinARadioGroup) {
  std::string error;
  ASSERT_TRUE(resources.AddScript(kSurveyScript, "survey.rc", error)) << error;
  WhenShown([](QWidget& window, CDialog& dialog) {
    auto* north = Control<QRadioButton>(window, 1101);
    auto* south = Control<QRadioButton>(window, 1103);
    QTest::mouseClick(Control<QRadioButton>(window, 1102), Qt::LeftButton);
    // Keys go to the window and reach the radio button that has the focus: Down leads from East to
    // South, Right from South round to North, and Up from North back round to South.
    QTest::keyClick(&window, Qt::Key_Down);
    EXPECT_TRUE(south->isChecked());
    EXPECT_EQ(dialog.GetCheckedRadioButton(1101, 1103), 1103);
    QTest::keyClick(&window, Qt::Key_Right);  // round to the first
    EXPECT_TRUE(north->isChecked());
    EXPECT_FALSE(south->isChecked());
    // The focus has to travel with the check; otherwise the next arrow key would start from the
    // wrong button.
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 1101);
    QTest::keyClick(&window, Qt::Key_Up);
    EXPECT_TRUE(south->isChecked());
    QTest::keyClick(&window, Qt::Key_Return);
  });
  CSurveyDialog byHand;
  EXPECT_EQ(byHand.DoModal(), IDOK);
  // One click and three arrow keys make four events. The button that OnInitDialog checked adds
  // none.
  EXPECT_EQ(byHand.events, (std::vector<std::string>{"radio 1", "radio 1", "radio 1", "radio 1"}));
}

// ---- icons and what code draws ------------------------------------------------------------------------------

const char* kIconsScript = R"rc(
129 ICON "app.ico"
930 DIALOGEX 0, 0, 200, 100
STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU
CAPTION "Icons"
FONT 8, "MS Sans Serif"
BEGIN
    ICON            32515,1201,4,4,21,20
    ICON            129,1202,30,4,21,20
    ICON            129,1203,56,4,21,20
    CONTROL         "",1204,"Static",SS_BLACKFRAME,4,30,120,40
    DEFPUSHBUTTON   "OK",IDOK,140,80,50,14
END
)rc";

constexpr UINT ERROR_ICON = 32513;     // the system's hand
constexpr UINT QUESTION_ICON = 32514;  // the system's question mark

// Shows the module's icon on its caption, changes one icon control to the
// error icon, draws a text and the question icon on the frame and the
// warning icon on the dialog itself.
class CIconsDialog : public CDialog {
 public:
  CIconsDialog() : CDialog(930) {}

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetIcon(AfxLoadIcon(129), TRUE);
    // A standard icon's handle is here simply its id cast to HICON, as in the DrawIcon calls
    // below.
    static_cast<CStatic*>(GetDlgItem(1203))->SetIcon(reinterpret_cast<HICON>(static_cast<std::uintptr_t>(ERROR_ICON)));
    return TRUE;
  }
  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
    // The text and the icon are drawn when the frame asks for its colours, at the very points
    // where the test looks for them: 4,4 and 80,4.
    if (control->GetDlgCtrlID() == 1204) {
      dc->TextOut(4, 4, "NORTH");
      dc->DrawIcon(80, 4, reinterpret_cast<HICON>(static_cast<std::uintptr_t>(QUESTION_ICON)));
    }
    return CDialog::OnCtlColor(dc, control, kind);
  }
  void OnPaint() {
    // CPaintDC brackets the painting, and its destructor ends it when the function returns.
    CPaintDC dc(this);
    dc.DrawIcon(8, 120, reinterpret_cast<HICON>(static_cast<std::uintptr_t>(ui::qt::IDI_EXCLAMATION)));
  }
};

BEGIN_MESSAGE_MAP(CIconsDialog, CDialog)
  ON_WM_CTLCOLOR()
  ON_WM_PAINT()
END_MESSAGE_MAP()

QImage ArgbOf(const QPixmap& pixmap) { return pixmap.toImage().convertToFormat(QImage::Format_ARGB32); }
// Each picture goes through ArgbOf, so that comparing two images compares pixels and cannot fail
// just because their formats differ.
QImage IconImage(UINT id) { return ArgbOf(ui::qt::IconOf(id).pixmap(ui::qt::ICON_SIZE)); }

// Whether `shot` shows `icon` at `place`, over any background.
bool ShowsIcon(const QImage& shot, QPoint place, const QImage& icon) {
  int same = 0;
  int opaque = 0;
  for (int y = 0; y < icon.height(); ++y) {
    for (int x = 0; x < icon.width(); ++x) {
      const QColor wanted = icon.pixelColor(x, y);
      // A pixel that is partly see-through takes on some of the background, so only fully opaque
      // ones are compared.
      if (wanted.alpha() < 255) continue;
      ++opaque;
      const QColor got = shot.pixelColor(place + QPoint(x, y));
      // Adds 1 when the three channel differences together are at most 24.
      same += std::abs(got.red() - wanted.red()) + std::abs(got.green() - wanted.green()) +
                  std::abs(got.blue() - wanted.blue()) <=
              24;
    }
  }
  // Nine tenths of the opaque pixels have to match: 360 out of 400. An icon without an opaque
  // pixel counts as not shown; otherwise 0 out of 0 would pass.
  return opaque > 0 && same >= opaque * 9 / 10;
}

TEST_F(QtDriverTest, IconsShowTheStandardPictureTheirIdNamesAndTheApplicationsOtherwise) {
  const std::vector<UINT> standard{ERROR_ICON, QUESTION_ICON, ui::qt::IDI_EXCLAMATION, ui::qt::IDI_ASTERISK};
  // The four standard pictures have to differ from the application's icon and from one another.
  // Otherwise the checks below could not tell a right icon from a wrong one.
  for (size_t i = 0; i < standard.size(); ++i) {
    EXPECT_NE(IconImage(standard[i]), IconImage(129)) << standard[i];
    for (size_t j = i + 1; j < standard.size(); ++j) EXPECT_NE(IconImage(standard[i]), IconImage(standard[j]));
  }
  std::string error;
  ASSERT_TRUE(resources.AddScript(kIconsScript, "icons.rc", error)) << error;
  WhenShown([](QWidget& window, CDialog& dialog) {
    auto iconOf = [&](int id) { return ArgbOf(Control<QLabel>(window, id)->pixmap()); };
    EXPECT_EQ(iconOf(1201), IconImage(ui::qt::IDI_EXCLAMATION));  // named by the template
    EXPECT_EQ(iconOf(1202), IconImage(129));                      // the module's own
    EXPECT_EQ(iconOf(1203), IconImage(ERROR_ICON));               // changed by code
    EXPECT_FALSE(window.windowIcon().isNull());

    auto* frame = Control<QWidget>(window, 1204);
    const QImage shot = ArgbOf(frame->grab());
    EXPECT_TRUE(ShowsIcon(shot, QPoint(80, 4), IconImage(QUESTION_ICON)));
    QWidget* client = window.findChild<QWidget*>(QStringLiteral("client"));
    const QImage dialogShot = ArgbOf(client->grab());
    EXPECT_TRUE(ShowsIcon(dialogShot, QPoint(8, 120), IconImage(ui::qt::IDI_EXCLAMATION)));
    // The text lies where it was drawn, in dark letters, and fills the width the dialog's font gives it.
    const CSize extent = AfxGetUiDriver().TextExtent(dialog.Model()->fontName, dialog.Model()->fontSize, "NORTH");
    // The bounds start the wrong way round. If no dark pixel is found, `left` stays at the full
    // width and fails the check against 6.
    int left = shot.width();
    int right = -1;
    for (int y = 4; y < 4 + extent.cy; ++y) {
      // Stops at 80, where the question icon begins, so that its dark pixels are not taken for
      // letters.
      for (int x = 2; x < 80; ++x) {  // inside the frame's black border
        if (shot.pixelColor(x, y).lightness() >= 100) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
    // The text is drawn at 4, and the first letter may leave up to two pixels free in front of its
    // stem.
    EXPECT_GE(left, 4);
    EXPECT_LE(left, 6);
    // Measures from the drawing point to the last dark column. With an extent of 40 the last
    // column should be 43, and 43 - 4 + 1 is 40 again; three pixels are allowed for the space
    // around the letters.
    EXPECT_NEAR(right - 4 + 1, extent.cx, 3);
    window.grab().save(QString::fromStdString((fs::path(GEOATT_SHOT_DIR) / "icons.png").string()));
    dialog.EndDialog(IDOK);
  });
  CIconsDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace

// Stands outside the fixture, so it sets the platform itself before a driver is made. The driver
// is asked for by name, and the cast shows that the one returned really is the Qt driver and not
// some other CUiDriver.
TEST(QtDriverChoice, TheWindowDriverIsLoadedWhenARunAsksForWindows) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string error, notice;
  std::unique_ptr<CUiDriver> driver = ui::MakeUiDriver("qt", error, &notice);
  EXPECT_EQ(error, "");
  EXPECT_EQ(notice, "");
  EXPECT_NE(dynamic_cast<ui::QtDriver*>(driver.get()), nullptr);
}

namespace {

// A dialog of the module with its icon, as the module's dialogs set it.
class CModuleIconDialog : public CDialog {
 public:
  CModuleIconDialog() : CDialog(152) {}

 protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // TRUE sets the large icon and the next line the small one.
    SetIcon(AfxLoadIcon(129), TRUE);
    SetIcon(AfxLoadIcon(129), FALSE);
    return TRUE;
  }
};

// Reads the picture straight from its file, not through the resource set, so that the expected
// side does not depend on the code under test. A file that cannot be read gives a null image,
// whose size then fails the test's first assertions.
QImage PictureOf(const char* file) {
  return QImage(QString::fromStdString((fs::path(GEOATT_RES_DIR) / "icons" / file).string()))
      .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

TEST_F(QtDriverTest, TheModulesIconsShowTheirOwnPicturesNotTheToolkitsLogo) {
  const QImage module = PictureOf("geoatt.png");
  const QImage alert = PictureOf("alert.png");
  // The files have exactly the size at which the icons are asked for. No scaling takes place, and
  // the pictures can be compared pixel for pixel.
  ASSERT_EQ(module.size(), QSize(ui::qt::ICON_SIZE, ui::qt::ICON_SIZE));
  ASSERT_EQ(alert.size(), QSize(ui::qt::ICON_SIZE, ui::qt::ICON_SIZE));
  // If the two files were alike, the checks on the title bar and on the sign could not tell the
  // icons apart.
  EXPECT_NE(module, alert);
  EXPECT_EQ(IconImage(129), module);
  EXPECT_EQ(IconImage(153), alert);
  WhenShown([&](QWidget& window, CDialog& dialog) {
    EXPECT_EQ(ArgbOf(window.windowIcon().pixmap(ui::qt::ICON_SIZE)), module);  // the title bar
    QLabel* sign = nullptr;
    // The sign is found by its picture and not by an id. If several labels had one, the last would
    // be taken.
    for (QLabel* label : window.findChildren<QLabel*>()) {
      if (!label->pixmap().isNull()) sign = label;
    }
    ASSERT_NE(sign, nullptr);
    EXPECT_EQ(ArgbOf(sign->pixmap()), alert);  // the Alert's sign
    window.grab().save(QString::fromStdString((fs::path(GEOATT_SHOT_DIR) / "152_icons.png").string()));
    dialog.EndDialog(IDOK);
  });
  CModuleIconDialog dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
}
