// The dialogs of the database utilities in the window driver, off-screen:
// the fixture that runs them, and checks of what their pictures show.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <memory>
#include <optional>

#include "dbutil/note_records.h"
#include "dialog_fixture.h"
#include "ui/qt_driver.h"

namespace qt_dialog_test {

template <class T>
T* Control(QWidget& window, int id) {
  T* widget = window.findChild<T*>(QString::number(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

inline QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

// Every visible button and label of the window shows its whole text, and
// every item of a combo box fits beside its arrow.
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
  for (QComboBox* combo : window.findChildren<QComboBox*>()) {
    if (!combo->isVisible()) continue;
    for (int i = 0; i < combo->count(); ++i)
      EXPECT_LE(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + 24, combo->width())
          << view << ": " << combo->itemText(i).toStdString();
  }
}

}  // namespace qt_dialog_test

class QtDialogFixture : public DialogFixture {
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
    g_asciiImportFields.RemoveAll();
    DialogFixture::TearDown();
  }
  std::unique_ptr<ui::QtDriver> qt_;
  std::optional<CUiDriverScope> scope_;
};
