// The import dialog in the window driver, off-screen: the drawing's layers in
// their list, every label whole, the focus where the person sees it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "arx/host.h"
#include "core/drawing_names.h"
#include "dialog_qt_fixture.h"
#include "shapefile/import_dialog.h"

namespace {

namespace fs = std::filesystem;

using shapefile_qt::Control;
using shapefile_qt::ShowsWholeLine;

// Opens the import dialog off-screen over a drawing with known layers, checks its lists, labels
// and buttons, and saves a picture. SetUp makes the window driver and then the drawing, because
// the layers must exist before the dialog lists them. The checks run in a hook while DoModal has
// the window open, and the hook ends the dialog by clicking the cancel button.
class ImportDialogQtTest : public shapefile_qt::DialogQtTest {
 protected:
  void SetUp() override {
    DialogQtTest::SetUp();
    arx::NewDocument();
    for (const char* layer : {"PARCELS", "ROADS", "BUILDINGS"}) ASSERT_EQ(CreateLayer(layer), 0);
  }
  void TearDown() override {
    // The driver's scope ends before the documents are closed, the reverse of the order in SetUp.
    DialogQtTest::TearDown();
    arx::CloseAllDocuments();
  }
};

TEST_F(ImportDialogQtTest, ThePictureShowsTheLayersWholeLabelsAndTheFocus) {
  const fs::path shots = Shots();
  // The hook has to be set before DoModal, which does not return until the dialog ends; each path
  // through the hook therefore ends it.
  driver_->SetShownHook([&](QWidget& window, CDialog& dialog) {
    EXPECT_EQ(window.windowTitle().toStdString(), "Import SHP File");
    auto* layers = Control<QListWidget>(window, CImportShpDlg::IDC_LAYERS);
    auto* ok = Control<QPushButton>(window, IDOK);
    auto* exit = Control<QPushButton>(window, IDCANCEL);
    if (!layers || !ok || !exit) return dialog.EndDialog(IDCANCEL);
    std::vector<std::string> rows;
    for (int i = 0; i < layers->count(); ++i) {
      rows.push_back(layers->item(i)->text().toStdString());
      EXPECT_TRUE(layers->viewport()->rect().contains(layers->visualItemRect(layers->item(i)))) << i;
    }
    // Layer 0 is in every drawing without being created. The other names come out sorted, not in
    // the order SetUp made them.
    EXPECT_EQ(rows, (std::vector<std::string>{"0", "BUILDINGS", "PARCELS", "ROADS"}));
    for (int id : {1058, 1065, 1061, 1059, 1060, 1063, 1064})
      if (auto* label = Control<QLabel>(window, id)) {
        EXPECT_TRUE(ShowsWholeLine(*label, label->text())) << id;
      }
    for (int id : {1007, 1004, 1008, IDCANCEL})
      if (auto* button = Control<QPushButton>(window, id)) {
        EXPECT_TRUE(ShowsWholeLine(*button, button->text())) << id;
      }
    EXPECT_FALSE(ok->isEnabled()) << "nothing chosen yet";
    EXPECT_EQ(ok->text().toStdString(), "...");
    EXPECT_TRUE(Control<QLineEdit>(window, CImportShpDlg::IDC_SHP_PATH)->isReadOnly());
    EXPECT_FALSE(Control<QWidget>(window, CImportShpDlg::IDC_CREATE_POINTS)->isVisible());
    // The focus is set and the events handled before the grab, so the picture shows the button as
    // focused.
    exit->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(exit->hasFocus());
    const QImage picture = window.grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromStdString((shots / "148.png").string())));
    // The focused button is drawn apart from the others: its pixels differ.
    const QImage focused = exit->grab().toImage();
    // Button 1007 does not have the focus and serves for comparison. It is scaled to the size of
    // the focused one so that the same pixel position can be read in both.
    const QImage plain = Control<QPushButton>(window, 1007)->grab().toImage().scaled(focused.size());
    // The pixel is one in from the left edge at half height, near the frame and clear of the
    // middle of the button, so the comparison is about the frame more than the caption.
    EXPECT_NE(focused.pixelColor(1, focused.height() / 2), plain.pixelColor(1, plain.height() / 2));
    QTest::mouseClick(exit, Qt::LeftButton);
  });
  CImportShpDlg dialog;
  // The result is IDCANCEL both after the checks and when a control is missing; in the second case
  // the failed lookup in Control has already failed the test.
  ASSERT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(fs::exists(shots / "148.png"));
}

}  // namespace
