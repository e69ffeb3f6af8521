// The tile dialog in the window driver, off-screen: a dialog with every kind
// of tile that can be added, photographed and measured. Every text must fit
// its control, every control must lie inside the window apart from the
// others, and the focus must show in the picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <filesystem>

#include "dialog_window.h"
#include "every_tile_dialog.h"
#include "mfc/userinput.h"
#include "tiles/tile_dlg.h"
#include "ui/qt_driver.h"

namespace {

namespace fs = std::filesystem;

struct Widget {
  QWidget* widget = nullptr;
  int id = 0;
};

std::vector<Widget> ControlsOf(QWidget& window) {
  std::vector<Widget> controls;
  QWidget* client = window.findChild<QWidget*>(QStringLiteral("client"));
  if (!client) return controls;
  for (QWidget* widget : client->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (widget->property(ui::qt::CONTROL_INDEX_PROPERTY).isValid() && widget->isVisible()) {
      controls.push_back({widget, widget->objectName().toInt()});
    }
  }
  return controls;
}

// The room a control leaves its text, by the style's own measures.
int TextRoom(QWidget& widget) {
  QStyle* style = widget.style();
  if (auto* box = qobject_cast<QCheckBox*>(&widget)) {
    return box->width() - style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) -
           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box);
  }
  if (auto* button = qobject_cast<QPushButton*>(&widget)) {
    return button->width() - 2 * style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) / 2;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return edit->contentsRect().width();
  return widget.width();
}

QString ShownText(QWidget& widget) {
  if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text().remove(QLatin1Char('&'));
  if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return edit->text();
  if (auto* box = qobject_cast<QGroupBox*>(&widget)) return box->title();
  return QString();
}

void ExpectNoCutText(QWidget& window, const std::string& what) {
  for (const Widget& control : ControlsOf(window)) {
    QWidget& widget = *control.widget;
    const QFontMetrics metrics(widget.font());
    const QString text = ShownText(widget);
    const std::string name = what + ", control " + std::to_string(control.id) + " \"" + text.toStdString() + "\"";
    if (!text.isEmpty()) {
      EXPECT_LE(metrics.horizontalAdvance(text), TextRoom(widget)) << name << " is cut on the right";
      if (!qobject_cast<QGroupBox*>(&widget)) {
        EXPECT_LE(metrics.height(), widget.height()) << name << " is cut below";
      }
    }
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
      EXPECT_LE(metrics.height(), edit->contentsRect().height()) << name << ": the edit's text is cut";
    }
    if (auto* list = qobject_cast<QListWidget*>(&widget)) {
      for (int row = 0; row < list->count(); ++row) {
        const QRect item = list->visualItemRect(list->item(row));
        EXPECT_LE(metrics.horizontalAdvance(list->item(row)->text()), list->viewport()->width())
            << name << " row " << row;
        if (row < 3) {
          EXPECT_TRUE(list->viewport()->rect().contains(item)) << name << " row " << row << " is not shown whole";
        }
      }
    }
  }
}

void ExpectControlsApartInside(QWidget& window, const std::string& what) {
  QWidget* client = window.findChild<QWidget*>(QStringLiteral("client"));
  ASSERT_NE(client, nullptr);
  const std::vector<Widget> controls = ControlsOf(window);
  for (size_t i = 0; i < controls.size(); ++i) {
    const QRect rect = controls[i].widget->geometry();
    EXPECT_TRUE(client->rect().contains(rect)) << what << ", control " << controls[i].id << " lies outside the window";
    if (qobject_cast<QGroupBox*>(controls[i].widget)) continue;  // a frame holds its controls
    for (size_t j = i + 1; j < controls.size(); ++j) {
      if (qobject_cast<QGroupBox*>(controls[j].widget)) continue;
      EXPECT_FALSE(rect.intersects(controls[j].widget->geometry()))
          << what << ": controls " << controls[i].id << " and " << controls[j].id << " overlap";
    }
  }
}

QWidget* WidgetOf(QWidget& window, int id) {
  for (const Widget& control : ControlsOf(window)) {
    if (control.id == id) return control.widget;
  }
  return nullptr;
}

// The pixels of one control in a picture of the window.
QImage Region(const QImage& picture, QWidget& window, QWidget& control) {
  const QPoint origin = control.mapTo(&window, QPoint(0, 0));
  return picture.copy(QRect(origin * picture.devicePixelRatio(), control.size() * picture.devicePixelRatio()));
}

class TileDlgQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    driver = std::make_unique<ui::QtDriver>();
    scope.emplace(*driver);
  }
  void TearDown() override { scope.reset(); }

  std::unique_ptr<ui::QtDriver> driver;
  std::optional<CUiDriverScope> scope;
};

TEST_F(TileDlgQtTest, EveryTileShowsWholeWithTheFocusVisible) {
  const fs::path shots(GEOATT_SHOT_DIR);
  fs::create_directories(shots);
  struct Case {
    const char* name;
    int fontSize;
  } cases[] = {{"tiles_dialog_font", 0}, {"tiles_arial_12", 12}};
  for (const Case& c : cases) {
    QPointer<QWidget> shown;
    QImage editFocused;
    driver->SetShownHook([&](QWidget& window, CDialog& dialog) {
      shown = &window;
      EXPECT_EQ(window.windowTitle().toStdString(), "Every Tile");
      EXPECT_GE(ControlsOf(window).size(), 14u);  // the checks below look at every tile
      ExpectNoCutText(window, c.name);
      ExpectControlsApartInside(window, c.name);
      editFocused = window.grab().toImage();
      EXPECT_TRUE(editFocused.save(QString::fromStdString((shots / (std::string(c.name) + ".png")).string())));
      EXPECT_EQ(userinput::Focus(dialog, 2032), "");  // the OK button
    });
    CTileDlg dialog;
    ASSERT_TRUE(dialog.Create(0, 0, c.fontSize, false, false, false, true));
    AddEveryTile(dialog);
    dialog.ShowTiles(true);
    dialog.StartDialog();  // the window shows
    ASSERT_TRUE(shown) << c.name;
    dialog.StartDialog();  // the focus moves to OK
    ASSERT_TRUE(dialog.running);
    QWidget* edit = WidgetOf(*shown, 2025);
    QWidget* ok = WidgetOf(*shown, 2032);
    ASSERT_TRUE(edit && ok) << c.name;
    EXPECT_TRUE(ok->hasFocus()) << c.name;
    const QImage okFocused = shown->grab().toImage();
    // The focus shows: each control looks different with and without it.
    EXPECT_NE(Region(editFocused, *shown, *edit), Region(okFocused, *shown, *edit)) << c.name << ": the edit";
    EXPECT_NE(Region(editFocused, *shown, *ok), Region(okFocused, *shown, *ok)) << c.name << ": the button";

    EXPECT_EQ(userinput::PressKey(dialog, VK_RETURN), "");
    for (int turn = 0; dialog.running && turn < 100; ++turn) dialog.StartDialog();
    EXPECT_EQ(dialog.result, 1) << c.name;
  }
}

TEST_F(TileDlgQtTest, APersonsAltKeyAndCloseBoxReachTheTiles) {
  QPointer<QWidget> shown;
  driver->SetShownHook([&](QWidget& window, CDialog&) { shown = &window; });
  CTileDlg dialog;
  ASSERT_TRUE(dialog.Create(0, 0, 0, false, false, false, true));
  AddEveryTile(dialog);
  dialog.ShowTiles(true);
  dialog.StartDialog();
  ASSERT_TRUE(shown);
  QWidget* handles = WidgetOf(*shown, 2029);
  ASSERT_NE(handles, nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::AltModifier);
  dialog.StartDialog();
  std::string value;
  EXPECT_TRUE(dialog.GetTileValue("handles", value));
  EXPECT_EQ(value, "1");
  EXPECT_TRUE(qobject_cast<QCheckBox*>(handles)->isChecked());
  EXPECT_TRUE(handles->hasFocus());
  shown->close();  // the person's close box
  for (int turn = 0; dialog.running && turn < 100; ++turn) dialog.StartDialog();
  EXPECT_FALSE(dialog.running);
  EXPECT_EQ(dialog.result, 0);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(!shown || !shown->isVisible());
}

}  // namespace
