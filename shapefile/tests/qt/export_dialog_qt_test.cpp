// The export dialog in the window driver, off-screen: the features of a real
// selection in its lists, every text whole, the focus where the person sees it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "dialog_qt_fixture.h"
#include "shapefile/export_dialog.h"
#include "shapefile/shp_export.h"

namespace {

namespace fs = std::filesystem;

using shapefile_qt::Control;
using shapefile_qt::ShowsWholeText;

// Opens the export dialog off-screen over a made-up selection, inspects its widgets, works it with
// mouse clicks and saves a picture. SetUp fills the global entity list that the dialog sorts into
// point, open and closed features, and TearDown empties it. The checks run in a hook called while
// DoModal has the window open, so the hook must be set first and must also end the dialog. Rows
// gives the texts of a list, or just those of its selected rows.
std::vector<std::string> Rows(const QListWidget& list, bool selectedOnly = false) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.count(); ++i)
    if (!selectedOnly || list.item(i)->isSelected()) rows.push_back(list.item(i)->text().toStdString());
  return rows;
}

class ExportDialogQtTest : public shapefile_qt::DialogQtTest {
 protected:
  void SetUp() override {
    DialogQtTest::SetUp();
    // A survey's selection: trees and poles as points, a kerb line, parcels.
    const char* entries[] = {"INSERT", "1A",     "TREE",    "INSERT",  "1B",       "POLE",     "INSERT", "1C",
                             "TREE",   "INSERT", "1D",      "HYDRANT", "POLYLINE", "2A",       "KERB",   "POLYGON",
                             "3A",     "PARCEL", "POLYGON", "3B",      "BUILDING", "POLYLINE", "2B",     "UNKNOWN"};
    // The list is flat, three texts to an entity: type, identifier, feature. INSERT, 1A, TREE is
    // one tree. A text too few would shift all the entities after it.
    for (const char* entry : entries) g_exportEntityList.AddTail(entry);
  }
  void TearDown() override {
    // The entity list is global, so whatever stayed in it would turn up in the next test's dialog.
    g_exportEntityList.RemoveAll();
    DialogQtTest::TearDown();
  }
};

TEST_F(ExportDialogQtTest, ThePictureShowsTheFeaturesWholeLabelsAndTheFocus) {
  const fs::path shots = Shots();
  // The lambda may capture locals by reference because it runs inside DoModal, before the test
  // function returns.
  driver_->SetShownHook([&](QWidget& window, CDialog& dialog) {
    EXPECT_EQ(window.windowTitle().toStdString(), "Export Kestrum Software Entities to SHP File");
    auto* points = Control<QListWidget>(window, IDC_EXPORT_SHP_POINT_FEATURES);
    auto* open = Control<QListWidget>(window, IDC_EXPORT_SHP_OPEN_FEATURES);
    auto* closed = Control<QListWidget>(window, IDC_EXPORT_SHP_CLOSED_FEATURES);
    // Without its lists the dialog is cancelled, so that DoModal returns and the result check
    // fails instead of the test waiting on an open window.
    if (!points || !open || !closed) return dialog.EndDialog(IDCANCEL);
    EXPECT_EQ(Rows(*points), (std::vector<std::string>{"HYDRANT", "POLE", "TREE"}));
    EXPECT_EQ(Rows(*open), (std::vector<std::string>{"KERB", "UNKNOWN"}));
    EXPECT_EQ(Rows(*closed), (std::vector<std::string>{"BUILDING", "PARCEL"}));
    for (QListWidget* list : {points, open, closed})
      for (int i = 0; i < list->count(); ++i)
        EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i)))) << i;
    for (int id :
         {IDC_EXPORT_SHP_POINTS_LABEL, IDC_EXPORT_SHP_OPEN_LABEL, IDC_EXPORT_SHP_CLOSED_LABEL, 1061, 1062, 1063, 1065})
      if (auto* label = Control<QLabel>(window, id)) {
        EXPECT_TRUE(ShowsWholeText(*label)) << id;
      }
    // The label counts entities, not features: two trees, a pole and a hydrant make 4, although
    // the list has three rows.
    EXPECT_EQ(Control<QLabel>(window, IDC_EXPORT_SHP_POINTS_LABEL)->text().toStdString(), "Kestrum Software Points: 4");
    EXPECT_EQ(Control<QLineEdit>(window, IDC_EXPORT_SHP_OFFSET_CUTOFF)->text().toStdString(), "0.1");

    // Export All, as a person clicks it, selects every row the picture shows.
    auto* exportAll = Control<QCheckBox>(window, IDC_EXPORT_SHP_EXPORT_ALL);
    // A check box does not react across its whole width, so the click goes 4 pixels from the left
    // at half height instead of to the centre.
    QTest::mouseClick(exportAll, Qt::LeftButton, {}, QPoint(4, exportAll->height() / 2));  // on its box
    EXPECT_TRUE(exportAll->isChecked());
    EXPECT_EQ(Rows(*closed, true), Rows(*closed));
    EXPECT_EQ(Rows(*points, true), Rows(*points));
    auto* ok = Control<QPushButton>(window, IDOK);
    ok->setFocus();
    // Pending events are handled before the grab, so that the focus and the new selection are
    // already in effect when the picture is taken.
    QApplication::processEvents();
    EXPECT_TRUE(ok->hasFocus());
    EXPECT_TRUE(ok->isVisible());
    const QImage picture = window.grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromStdString((shots / "147.png").string())));
    // The selected rows stand out: the list's highlight colour is in the picture.
    const QColor highlight = points->palette().color(QPalette::Highlight);
    const QPoint row = points->mapTo(&window, points->visualItemRect(points->item(0)).center());
    // Widget positions are in logical pixels and the image is in device pixels. At a ratio of 2,
    // the point (50, 30) is read at (100, 60).
    EXPECT_EQ(picture.pixelColor(row.x() * picture.devicePixelRatio(), row.y() * picture.devicePixelRatio()).rgb(),
              highlight.rgb());
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  CExportShpDlg dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  // Three point, two open and two closed features give 7. This also covers the open list, whose
  // selection is not compared above.
  EXPECT_EQ(dialog.selectedCount, 7);
  EXPECT_TRUE(fs::exists(shots / "147.png"));
}

}  // namespace
