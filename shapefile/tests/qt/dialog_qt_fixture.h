// What the Qt tests of the shapefile dialogs share: the window driver
// off-screen over the module's resources, the widget of a control, whether a
// text shows whole, and the folder of the pictures.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>

#include "core/dialogs/module_resources.h"
#include "ui/qt_driver.h"

namespace shapefile_qt {

template <class T>
T* Control(QWidget& window, int id) {
  T* widget = window.findChild<T*>(QString::number(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

inline ::testing::AssertionResult TextFits(const QString& text, QSize needed, QSize room) {
  if (needed.width() <= room.width() && needed.height() <= room.height()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" needs " << needed.width() << "x"
                                       << needed.height() << ", has " << room.width() << "x" << room.height();
}

// Whether `widget` shows all of `text` on one line in the room it has.
inline ::testing::AssertionResult ShowsWholeLine(const QWidget& widget, const QString& text) {
  const QFontMetrics metrics(widget.font());
  return TextFits(text, QSize(metrics.horizontalAdvance(text), metrics.height()), widget.contentsRect().size());
}

// Whether a label shows all of its text, wrapped as it wraps, in the room it has.
inline ::testing::AssertionResult ShowsWholeText(const QLabel& label) {
  const QFontMetrics metrics(label.font());
  const QRect room = label.contentsRect();
  const QRect needed = metrics.boundingRect(
      room, static_cast<int>(label.alignment()) | (label.wordWrap() ? Qt::TextWordWrap : 0), label.text());
  return TextFits(label.text(), needed.size(), room.size());
}

class DialogQtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    driver_ = std::make_unique<ui::QtDriver>();
    scope_.emplace(*driver_);
  }
  void TearDown() override { scope_.reset(); }

  // The folder the pictures go to, made when missing.
  static std::filesystem::path Shots() {
    const std::filesystem::path shots(SHAPEFILE_SHOT_DIR);
    std::filesystem::create_directories(shots);
    return shots;
  }

  CResourceHandleOverride resources_{GetModuleInstance()};
  std::unique_ptr<ui::QtDriver> driver_;
  std::optional<CUiDriverScope> scope_;
};

}  // namespace shapefile_qt
