// The editor's fixture with the Qt driver in place of the scripted one,
// off-screen; pictures go to GEOATT_SHOT_DIR.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "editor_fixture.h"
#include "ui/qt_driver.h"

// The control `id` of a dialog's window.
template <class T>
inline T* Control(QWidget& window, int id) {
  // Looks the control up by its id in decimal as the object name, and by the class T.
  T* widget = window.findChild<T*>(QString::number(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

// Takes the text by value, so removing the mnemonic marks leaves the button's own text alone:
// "&Quit" is measured as "Quit".
inline QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

// No visible button, label or edit box cuts its text.
inline void ExpectNoCutText(QWidget& window) {
  // The search goes through all levels of children. Hidden buttons are skipped, as are buttons
  // without text.
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    // A push button needs 6 pixels beside its text. Other buttons, such as check boxes, also need
    // room for their mark, estimated from the icon size: 16 pixels give 20 extra.
    const int needed = button->fontMetrics().horizontalAdvance(Shown(button->text())) +
                       (qobject_cast<QPushButton*>(button) ? 6 : button->iconSize().width() + 4);
    EXPECT_LE(needed, button->width()) << button->text().toStdString();
  }
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    // The text is measured as a single line and without any margin.
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
  }
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    if (!edit->isVisible()) continue;
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()) + 6, edit->width()) << edit->text().toStdString();
  }
}

// Swaps the driver after the base set-up and undoes the swap before the base tear-down.
class QtEditorFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // Qt reads this variable when its application object is created, so it must be set before the
    // driver is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    // The base fixture's driver scope ends before the Qt driver takes its place.
    driverScope_.reset();
    qt_ = std::make_unique<ui::QtDriver>();
    qtScope_.emplace(*qt_);
    std::filesystem::create_directories(GEOATT_SHOT_DIR);
  }
  void TearDown() override {
    // The scope refers to the driver, so it goes first. The order of the two members below gives
    // the same result if they are destroyed without this function.
    qtScope_.reset();
    qt_.reset();
    EditorFixture::TearDown();
  }

  std::unique_ptr<ui::QtDriver> qt_;
  std::optional<CUiDriverScope> qtScope_;
};
