// The editor's fixture with the Qt driver in place of the scripted one,
// off-screen; pictures go to GEOATT_SHOT_DIR.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "editor_fixture.h"
#include "ui/qt_driver.h"

class QtEditorFixture : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    driverScope_.reset();
    qt_ = std::make_unique<ui::QtDriver>();
    qtScope_.emplace(*qt_);
    std::filesystem::create_directories(GEOATT_SHOT_DIR);
  }
  void TearDown() override {
    qtScope_.reset();
    qt_.reset();
    EditorFixture::TearDown();
  }

  std::unique_ptr<ui::QtDriver> qt_;
  std::optional<CUiDriverScope> qtScope_;
};
