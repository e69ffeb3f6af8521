// The Preview/Edit Values grid in the window driver, off-screen, filled in
// feature mode: photographed and checked for what a person must see, edited
// in place and locked with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <filesystem>

#include "dbutil/note_import.h"
#include "dbutil/preview_grid.h"
#include "dialog_fixture.h"
#include "qt_dialog_fixture.h"
#include "res/resource.h"
#include "ui/qt_driver.h"

namespace {

using qt_dialog_test::Control;
using qt_dialog_test::ExpectNoCutText;

// Runs the preview dialog modally against a temporary database and the shared note records, with
// the checks made inside a hook that the driver calls once the dialog is shown. Each test prepares
// the database and the notes first, then installs the hook, then calls DoModal, which returns
// after the hook ends the dialog. One test covers content, focus, in-place editing and locking,
// the other the layout when maximised and restored. The notes live in a global list that the
// fixture empties after each test.
QString CellText(const QTableView& table, int row, int col) { return table.model()->index(row, col).data().toString(); }

using PreviewGridQtTest = QtDialogFixture;

TEST_F(PreviewGridQtTest, AFilledFeatureGridShowsWholeAndEditsInPlace) {
  const std::string output = PathOf("out.mdb");
  {
    // These objects live in an inner scope, so they are destroyed before the dialog is given the
    // same file.
    CDaoDatabase database;
    database.Create(output.c_str());
    CDaoTableDef definition(&database);
    definition.Create("MANHOLE");
    for (const char* name : {KEY_COLUMN, FEATURE_KEY_COLUMN, "DESCRIPTION"}) {
      CDaoFieldInfo info = ImportFieldInfo(name, FIELD_TYPE_TEXT);
      definition.CreateField(info);
    }
    definition.Append();
    // The values carry no column names, so they follow the order in which the fields were created
    // above. The table must be appended before a row can go in.
    database.Execute("INSERT INTO [MANHOLE] VALUES ('12', 'MANHOLE', 'brick chamber, old cover')");
  }
  // The ids are out of order on purpose for the sorting check below, and only 12 has a row in the
  // database. DEPTH and COVER_TYPE are not fields of the table, so their columns can come only
  // from the notes.
  for (const char* id : {"12", "7", "30"}) {
    AppendNoteRecord(g_noteRecords, NoteRecord{"MANHOLE",
                                               id,
                                               {{"DESCRIPTION", CString("chamber ") + id},
                                                {"DEPTH", "2.35"},
                                                {"COVER_TYPE", "cast iron, heavy duty"}}});
  }
  bool shown = false;
  qt_->SetShownHook([&](QWidget& window, CDialog& dialog) {
    // The cast below holds only for this template, so any other dialog the driver shows is left
    // alone.
    if (dialog.TemplateId() != IDD_PREVIEW_EDIT_VALUES) return;
    shown = true;
    auto& grid = static_cast<CPreviewEditValuesDlg&>(dialog);
    EXPECT_EQ(window.windowTitle(), "Preview/Edit Values for Feature  -  MANHOLE");
    auto* table = Control<QTableView>(window, IDC_PREVIEW_GRID);
    ASSERT_NE(table, nullptr);
    QAbstractItemModel& cells = *table->model();
    // Three notes take two rows each, note above database, which gives 6. The table's three fields
    // and the two found only in the notes give 5 columns.
    ASSERT_EQ(cells.rowCount(), 6);
    ASSERT_EQ(cells.columnCount(), 5);
    EXPECT_EQ(cells.headerData(0, Qt::Horizontal).toString(), "PT_ID");
    EXPECT_EQ(cells.headerData(2, Qt::Horizontal).toString(), "DESCRIPTION");
    EXPECT_EQ(cells.headerData(0, Qt::Vertical).toString(), "-Note-");
    EXPECT_EQ(cells.headerData(1, Qt::Vertical).toString(), "-Mdb-");
    EXPECT_TRUE(table->verticalHeader()->isVisible());
    // The order is by number: as text, 12 and 30 would come before 7. The pairs therefore start at
    // rows 0, 2 and 4 for points 7, 12 and 30, and row 3 is the database row of 12.
    EXPECT_EQ(CellText(*table, 0, 0), "7");  // sorted by point
    EXPECT_EQ(CellText(*table, 3, 2), "brick chamber, old cover");
    // Every heading and text fits its column, and the rows shown fit the view.
    for (int col = 0; col < cells.columnCount(); ++col) {
      const QString heading = cells.headerData(col, Qt::Horizontal).toString();
      EXPECT_LE(table->horizontalHeader()->fontMetrics().horizontalAdvance(heading), table->columnWidth(col))
          << heading.toStdString();
      for (int row = 0; row < cells.rowCount(); ++row)
        EXPECT_LE(table->fontMetrics().horizontalAdvance(CellText(*table, row, col)), table->columnWidth(col))
            << row << " " << col;
    }
    EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(cells.index(0, 0))));
    auto* save = Control<QPushButton>(window, IDOK);
    EXPECT_LT(table->geometry().bottom(), save->geometry().top()) << "the grid stays above the buttons";
    EXPECT_FALSE(Control<QProgressBar>(window, IDC_PREVIEW_PROGRESS)->isVisible());
    ExpectNoCutText(window, "feature grid");

    // The first value of the first note is the active cell, and the focus shows there.
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(table->currentIndex(), cells.index(0, 2));
    // visualRect answers in viewport coordinates, while the picture is of the whole window, so the
    // rectangle is moved before it is used for cropping.
    const QRect cellRect = table->visualRect(cells.index(0, 2)).translated(table->viewport()->mapTo(&window, QPoint()));
    const QImage focused = window.grab().toImage();
    EXPECT_TRUE(focused.save(QString(GEOATT_SHOT_DIR) + "/162-feature.png"));
    Control<QPushButton>(window, IDCANCEL)->setFocus(Qt::OtherFocusReason);
    // Only the cell's own area is compared, because the button that gains the focus may change the
    // picture elsewhere.
    EXPECT_NE(window.grab().toImage().copy(cellRect), focused.copy(cellRect)) << "the focus leaves a mark";
    table->setFocus(Qt::OtherFocusReason);

    // Typing over the cell edits it in place; Enter hands the text to the grid.
    QTest::keyClick(table, Qt::Key_D);
    // The editor exists only once the key press has opened it, so it is looked up here and not
    // earlier. The first key supplies the d and the rest goes to the editor, making "deep".
    auto* editor = table->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "eep");
    QTest::keyClick(editor, Qt::Key_Return);
    // The grid call takes column before row and counts the headings, so its 3, 1 is the model's
    // row 0, column 2.
    EXPECT_EQ(GridGetText(grid.gridWindow, 3, 1), "deep");
    EXPECT_EQ(CellText(*table, 0, 2), "deep");
    EXPECT_TRUE(save->isEnabled());

    // A click on the note's first cell locks it: its values take the lock colours.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cells.index(2, 0)).center());
    // Row 2 is the note row of point 12 and column 3 one of its values, not the clicked cell
    // itself.
    const QColor locked = cells.index(2, 3).data(Qt::BackgroundRole).value<QBrush>().color();
    const COLORREF inactive = GetSysColor(COLOR_INACTIVECAPTION);
    // A COLORREF keeps red in the lowest byte: 0x00C08040 is red 0x40, green 0x80, blue 0xC0.
    EXPECT_EQ(locked, QColor(inactive & 0xFF, (inactive >> 8) & 0xFF, (inactive >> 16) & 0xFF));
    EXPECT_TRUE(window.grab().save(QString(GEOATT_SHOT_DIR) + "/162-locked.png"));
    grid.changed = FALSE;  // the test's edits are not to be saved
    dialog.EndDialog(IDCANCEL);
  });
  CPreviewEditValuesDlg dialog;
  dialog.previewMode = PREVIEW_FEATURE;
  dialog.databasePath = output.c_str();
  dialog.tableName = "MANHOLE";
  dialog.DoModal();
  // Without this the test would pass even if the hook never reached its checks.
  EXPECT_TRUE(shown);
}

// Every visible button lies wholly inside the window's client area.
void ExpectButtonsInside(QWidget& window, const char* view) {
  QWidget* client = window.findChild<QWidget*>(QStringLiteral("client"));
  ASSERT_NE(client, nullptr);
  for (QPushButton* button : client->findChildren<QPushButton*>()) {
    if (!button->isVisible()) continue;
    // A button's geometry is relative to its parent, so the comparison suits buttons placed
    // directly on the client widget.
    EXPECT_TRUE(client->rect().contains(button->geometry())) << view << ": " << button->text().toStdString();
  }
}

TEST_F(PreviewGridQtTest, TheMaximisedWindowSpreadsTheGridAndRestoringPutsItBack) {
  const std::string output = PathOf("out.mdb");
  {
    CDaoDatabase database;
    database.Create(output.c_str());
  }
  AppendNoteRecord(g_noteRecords, NoteRecord{"MANHOLE", "12", {{"DEPTH", "2.35"}}});
  bool shown = false;
  qt_->SetShownHook([&](QWidget& window, CDialog& dialog) {
    if (dialog.TemplateId() != IDD_PREVIEW_EDIT_VALUES) return;
    shown = true;
    auto& grid = static_cast<CPreviewEditValuesDlg&>(dialog);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    QWidget* client = window.findChild<QWidget*>(QStringLiteral("client"));
    ASSERT_NE(client, nullptr);
    auto* table = Control<QTableView>(window, IDC_PREVIEW_GRID);
    auto* save = Control<QPushButton>(window, IDOK);
    ASSERT_TRUE(table && save);
    // Both sizes are copied before the window changes, as the later checks measure against them.
    const QRect firstGrid = table->geometry();
    const QSize firstClient = client->size();

    window.showMaximized();
    // Pending resize events are handled here, so that the geometry read next is the new one.
    QApplication::processEvents();
    EXPECT_TRUE(grid.maximized);
    EXPECT_GT(client->width(), firstClient.width());
    EXPECT_EQ(table->geometry().left(), 4);
    // A margin of 4 on each side: a client 800 wide gives a grid 792 wide.
    EXPECT_EQ(table->width(), client->width() - 8) << "the grid fills the width";
    EXPECT_GT(table->height(), firstGrid.height());
    EXPECT_LT(table->geometry().bottom(), save->geometry().top()) << "the grid stays above the buttons";
    ExpectButtonsInside(window, "maximised");
    ExpectNoCutText(window, "maximised");
    EXPECT_TRUE(window.grab().save(QString(GEOATT_SHOT_DIR) + "/162-maximised.png"));

    window.showNormal();
    QApplication::processEvents();
    EXPECT_FALSE(grid.maximized);
    EXPECT_EQ(client->size(), firstClient);
    EXPECT_EQ(table->width(), firstGrid.width());
    ExpectButtonsInside(window, "restored");
    ExpectNoCutText(window, "restored");
    dialog.EndDialog(IDCANCEL);
  });
  CPreviewEditValuesDlg dialog;
  dialog.previewMode = PREVIEW_FEATURE;
  dialog.databasePath = output.c_str();
  dialog.tableName = "MANHOLE";
  // The database above was created without any table, and the dialog is told so before it opens.
  dialog.tableMissing = TRUE;
  dialog.DoModal();
  EXPECT_TRUE(shown);
}

}  // namespace
