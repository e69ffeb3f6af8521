// The title-block dialogs in the window driver, off-screen: a fixture that
// acts as the person once each dialog shows, and the checks of what a person
// must see.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <optional>

#include "titleblock_fixture.h"
#include "ui/qt_driver.h"

namespace titleblock_qt {

template <class T>
T* Control(QWidget& window, int id) {
  T* widget = window.findChild<T*>(QString::number(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

// Every caption, label and edit shows its whole text.
inline void ExpectNoCutText(QWidget& window, const char* what) {
  for (QPushButton* button : window.findChildren<QPushButton*>()) {
    QString text = button->text().remove('&');
    EXPECT_LE(button->fontMetrics().horizontalAdvance(text), button->width() - 4) << what << ": " << text.toStdString();
  }
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (label->text().isEmpty()) continue;
    QString text = label->text().remove('&');
    EXPECT_LE(label->fontMetrics().horizontalAdvance(text), label->width()) << what << ": " << text.toStdString();
  }
  for (QLineEdit* edit : window.findChildren<QLineEdit*>()) {
    EXPECT_LE(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width() - 4)
        << what << ": " << edit->text().toStdString();
  }
}

}  // namespace titleblock_qt

template <class Base>
class QtDialogFixture : public Base {
 protected:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Base::SetUp();
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    qt_ = std::make_unique<ui::QtDriver>();
    qtScope_.emplace(*qt_);
    std::filesystem::create_directories(GEOATT_SHOT_DIR);
  }
  void TearDown() override {
    qtScope_.reset();
    qt_.reset();
    Base::TearDown();
  }
  static std::string Shot(const char* name) { return (std::filesystem::path(GEOATT_SHOT_DIR) / name).string(); }

  // Acts as the person once each dialog shows; a dialog the steps leave open
  // is a failure and is cancelled, so that no test waits for a person.
  void WhenShown(ui::QtDriver::ShownHook hook) {
    qt_->SetShownHook([hook](QWidget& window, CDialog& dialog) {
      hook(window, dialog);
      if (dialog.IsModalEnded()) return;
      ADD_FAILURE() << "dialog " << dialog.TemplateId() << " is still open";
      dialog.EndDialog(IDCANCEL);
    });
  }

  std::unique_ptr<ui::QtDriver> qt_;
  std::optional<CUiDriverScope> qtScope_;
};
