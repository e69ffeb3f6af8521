// The utilities dialog in the window driver, off-screen: both views are
// photographed and checked for what a person must see in them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "dbutil/database_utilities.h"
#include "dbutil/note_import.h"
#include "core/module_settings.h"
#include "dialog_fixture.h"
#include "importing_dialog.h"
#include "qt_checks.h"
#include "ui/qt_driver.h"

namespace {

// Runs the utilities dialog once in a real Qt window and checks it from a hook while it is open.
// The test first stores a database with three tables and a note file, and hands the note to the
// dialog as its direct import. The hook checks the main view, loads the note with F11, checks the
// feature view, then leaves by Exit and Quit, so its steps depend on their order. A row passes as
// shown when its rectangle lies inside the viewport and its text is no wider than that.
void ExpectRowsShown(QAbstractItemView& view, const QModelIndex& index, const char* what) {
  const QRect row = view.visualRect(index);
  EXPECT_TRUE(view.viewport()->rect().contains(row)) << what;
  EXPECT_LE(view.fontMetrics().horizontalAdvance(index.data().toString()), view.viewport()->width()) << what;
}

using UtilitiesQtTest = QtDialogTest;

TEST_F(UtilitiesQtTest, BothViewsShowTheirControlsRowsAndFocus) {
  const std::string output = PathOf("out.mdb");
  {
    // The block closes this handle to the file before the dialog opens the same database.
    CDaoDatabase database;
    database.Create(output.c_str());
    for (const char* table : {"CATCH BASIN", "MANHOLE", "ROAD"}) {
      CDaoTableDef definition(&database);
      definition.Create(table);
      CDaoFieldInfo key = ImportFieldInfo(KEY_COLUMN, FIELD_TYPE_TEXT);
      definition.CreateField(key);
      definition.Append();
    }
  }
  WriteModuleSetting(output.c_str(), SETTING_UTILITIES_MDB);
  const std::string note = PathOf("job.vtt");
  // The hydrant point comes last in the file, yet its feature is expected first in the tree, so
  // the order of the roots is tested too.
  WriteFile(note,
            "PT_ID:1 GIS_FILE:road.gis\nWidth,5\nPT_ID:2 GIS_FILE:road.gis\nSurface,gravel\n"
            "PT_ID:7 GIS_FILE:hydrant.gis\nCEP:0.010 SEP:0.020 FIXED\n");
  // Set by the hook and checked after the dialog ends: if the hook never ran, none of its checks
  // would fail.
  bool shown = false;
  qt_->SetShownHook([&](QWidget& window, CDialog& dialog) {
    shown = true;
    // ---- the main view
    EXPECT_EQ(window.windowTitle(), "Database File Utilities");
    auto* tables = Control<QListWidget>(window, IDC_UTILITIES_LIST_TABLES);
    ASSERT_TRUE(tables && tables->isVisible());
    ASSERT_EQ(tables->count(), 3);
    EXPECT_EQ(tables->item(0)->text(), "CATCH BASIN");
    EXPECT_TRUE(tables->item(0)->isSelected());
    for (int row = 0; row < tables->count(); ++row)
      ExpectRowsShown(*tables, tables->model()->index(row, 0), "table row");
    EXPECT_EQ(Control<QLineEdit>(window, IDC_UTILITIES_CURRENT_TABLE)->text(), "CATCH BASIN");
    auto* importNote = Control<QPushButton>(window, IDC_UTILITIES_IMPORT_NOTE);
    ASSERT_NE(CWnd::GetFocus(), nullptr);
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDC_UTILITIES_IMPORT_NOTE);
    // Qt gives a widget the focus only in an active window, so the window is activated and awaited
    // before hasFocus() is asked.
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    EXPECT_TRUE(importNote->hasFocus());
    EXPECT_FALSE(Control<QTreeWidget>(window, IDC_UTILITIES_FEATURE_TREE)->isVisible());
    EXPECT_TRUE(Control<QPushButton>(window, IDC_UTILITIES_IMPORT_ASCII)->isEnabled());
    EXPECT_EQ(Shown(Control<QPushButton>(window, IDOK)->text()), "Quit");
    ExpectNoCutText(window, "main view");
    // A person who moves the focus with the keyboard sees where it is.
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    auto* importCollector = Control<QPushButton>(window, IDC_UTILITIES_IMPORT_COLLECTOR);
    // geometry() is relative to the parent, so the parent's origin in the window is added: a
    // button at (10,20) in a parent at (5,100) gives (15,120).
    const QRect collectorRect =
        importCollector->geometry().translated(importCollector->parentWidget()->mapTo(&window, QPoint()));
    // Cropped to the one button, or the focus mark leaving the other button would already make the
    // two pictures differ.
    const QImage before = window.grab().toImage().copy(collectorRect);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), IDC_UTILITIES_IMPORT_COLLECTOR);
    EXPECT_TRUE(importCollector->hasFocus());
    EXPECT_NE(window.grab().toImage().copy(collectorRect), before) << "the focus is not visible";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_TRUE(importNote->hasFocus());
    EXPECT_TRUE(window.grab().save(QString(GEOATT_SHOT_DIR) + "/161-main.png"));

    // ---- the feature view
    QTest::keyClick(importNote, Qt::Key_F11);
    EXPECT_EQ(window.windowTitle(), "Import Trovex/Mapvex/Rapidex GIS Data");
    auto* tree = Control<QTreeWidget>(window, IDC_UTILITIES_FEATURE_TREE);
    ASSERT_TRUE(tree && tree->isVisible());
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    // Keys that follow each other fold into a range: road points 1 and 2 read "1-2", the single
    // hydrant point reads "7".
    EXPECT_EQ(tree->topLevelItem(0)->text(0), ">>HYDRANT.GIS: 1 points >> 7");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), ">>ROAD.GIS: 2 points >> 1-2");
    for (int row = 0; row < 2; ++row) ExpectRowsShown(*tree, tree->model()->index(row, 0), "feature row");
    EXPECT_TRUE(tree->hasFocus());
    EXPECT_FALSE(tables->isVisible());
    EXPECT_TRUE(Control<QPushButton>(window, IDC_UTILITIES_IMPORT_FEATURES)->isEnabled());
    EXPECT_EQ(Shown(Control<QPushButton>(window, IDOK)->text()), "Exit");
    EXPECT_EQ(Control<QLabel>(window, IDC_UTILITIES_CURRENT_FILE)->text().toStdString(), note);
    ExpectNoCutText(window, "feature view");
    EXPECT_TRUE(window.grab().save(QString(GEOATT_SHOT_DIR) + "/161-features.png"));

    // Exit goes back to the main view, Quit ends the dialog.
    QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
    EXPECT_TRUE(tables->isVisible());
    EXPECT_FALSE(tree->isVisible());
    EXPECT_TRUE(importNote->hasFocus());
    QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
    EXPECT_TRUE(dialog.IsModalEnded());
    // Should Quit fail to end the dialog, this lets DoModal return; IDCANCEL then also fails the
    // IDOK check below.
    if (!dialog.IsModalEnded()) dialog.EndDialog(IDCANCEL);
  });
  CImportingDlg dialog;
  dialog.directImport = note.c_str();
  dialog.directImportKind = CDatabaseFileUtilitiesDlg::COLLECTOR_FILE;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(shown);
}

}  // namespace
