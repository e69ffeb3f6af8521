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
#include "tile_shots.h"
#include "mfc/userinput.h"
#include "tiles/tile_dlg.h"
#include "ui/qt_driver.h"

namespace {

namespace fs = std::filesystem;
using namespace tile_shots;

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
