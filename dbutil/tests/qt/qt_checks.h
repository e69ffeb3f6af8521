// What the window-driver tests of the database utilities share: their
// fixture, and what they check in a shown dialog: its controls by id, and
// texts that show whole.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>

#include "dbutil/note_records.h"
#include "dialog_fixture.h"
#include "ui/qt_driver.h"

template <class T>
T* Control(QWidget& window, int id) {
  T* widget = window.findChild<T*>(QString::number(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

inline QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

// Every visible button and label of the window shows its whole text.
inline void ExpectNoCutText(QWidget& window, const char* view) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    if (!button->isVisible() || button->text().isEmpty()) continue;
    const int needed = button->fontMetrics().horizontalAdvance(Shown(button->text())) +
                       (qobject_cast<QPushButton*>(button) ? 6 : button->iconSize().width() + 4);
    EXPECT_LE(needed, button->width()) << view << ": " << button->text().toStdString();
  }
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
        << view << ": " << label->text().toStdString();
  }
}

// The dialogs in the window driver, off-screen, with the note records
// emptied after each test; pictures go to GEOATT_SHOT_DIR.
class QtDialogTest : public DialogFixture {
 protected:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    DialogFixture::SetUp();
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    qt_ = std::make_unique<ui::QtDriver>();
    scope_.emplace(*qt_);
    std::filesystem::create_directories(GEOATT_SHOT_DIR);
  }
  void TearDown() override {
    scope_.reset();
    qt_.reset();
    g_noteRecords.RemoveAll();
    DialogFixture::TearDown();
  }
  std::unique_ptr<ui::QtDriver> qt_;
  std::optional<CUiDriverScope> scope_;
};
