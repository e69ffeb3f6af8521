// Dialog 158 in the Qt driver, off-screen: its table list, whole texts and
// visible focus; a table chosen by the mouse enables OK.
#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <optional>

#include "qt_editor_fixture.h"
#include "template/table_feature.h"

using Dialog = CNewFeatureFromTableDlg;

class TableFeatureQtTest : public QtEditorFixture {};

TEST_F(TableFeatureQtTest, TheTableListShowsWholeAndOkFollowsTheChoice) {
  // All four tables have a text PT_ID and a text field besides, so each of them qualifies for the
  // list.
  for (const char* table : {"WATER_MAINS", "CATCH_BASINS", "PARCELS", "SURVEY_CONTROL_POINTS"})
    MakeTable(outputPath_, table, {{"PT_ID", dbText}, {"OWNER", dbText}});
  // The dialog finds its database through this setting, so it is written before DoModal.
  WriteModuleSetting(outputPath_.c_str(), SETTING_OUTPUT_DB);
  bool shown = false;
  qt_->SetShownHook([&](QWidget& window, CDialog& dialog) {
    if (dialog.TemplateId() != IDD_NEW_FEATURE_FROM_TABLE) return;
    shown = true;
    EXPECT_EQ(window.windowTitle(), "Create New Feature Using Output Database Table");
    auto* list = Control<QListWidget>(window, Dialog::IDC_TABLE_LIST);
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(0)->text(), "CATCH_BASINS");  // sorted
    // Each name must be in view without scrolling and no wider than the viewport.
    for (int row = 0; row < list->count(); ++row) {
      const QRect rect = list->visualItemRect(list->item(row));
      EXPECT_TRUE(list->viewport()->rect().contains(rect)) << row;
      EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(row)->text()), list->viewport()->width()) << row;
    }
    EXPECT_EQ(Control<QLineEdit>(window, Dialog::IDC_DATABASE_PATH)->text().toStdString(), outputPath_);
    EXPECT_FALSE(Control<QAbstractButton>(window, Dialog::IDC_OBJECT_DATA)->isVisible());
    auto* ok = Control<QPushButton>(window, IDOK);
    // No table is chosen yet; the same button is checked again after the click on the list.
    EXPECT_FALSE(ok->isEnabled());
    ExpectNoCutText(window);

    // A person who moves the focus with the keyboard sees where it is.
    window.activateWindow();
    // The focus can reach a button only once the window is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    // Set by hand because the focus is moved from code and not by a key; without it many styles
    // leave the focus frame out.
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    auto* open = Control<QPushButton>(window, Dialog::IDC_OPEN_DATABASE);
    // The button's geometry is relative to its parent, while the picture is of the whole window,
    // so the rectangle is translated before it is used for cropping.
    const QRect openRect = open->geometry().translated(open->parentWidget()->mapTo(&window, QPoint()));
    // The picture without focus has to be taken first; the two crops are then compared pixel by
    // pixel.
    const QImage before = window.grab().toImage().copy(openRect);
    open->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(open->hasFocus());
    EXPECT_NE(window.grab().toImage().copy(openRect), before) << "the focus is not visible";

    // The sorted order is CATCH_BASINS, PARCELS, SURVEY_CONTROL_POINTS, WATER_MAINS, so item 2 is
    // the longest name.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(Control<QLineEdit>(window, Dialog::IDC_SELECTED_TABLE)->text(), "SURVEY_CONTROL_POINTS");
    EXPECT_TRUE(ok->isEnabled());
    // Repeated because the selected name now stands in an edit box that must show it whole.
    ExpectNoCutText(window);
    EXPECT_TRUE(window.grab().save(QString(GEOATT_SHOT_DIR) + "/158-tables.png"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // A dialog that ignored OK would keep DoModal from returning, so it is cancelled here and the
    // failure recorded.
    if (!dialog.IsModalEnded()) {
      ADD_FAILURE() << "OK did not end the dialog";
      dialog.EndDialog(IDCANCEL);
    }
  });
  CNewFeatureFromTableDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(shown);
  // The choice must survive the window: table and database path are read from the dialog object
  // after DoModal.
  EXPECT_EQ(dialog.m_tableName, "SURVEY_CONTROL_POINTS");
  EXPECT_EQ(dialog.m_databasePath, outputPath_.c_str());
  EXPECT_EQ(dialog.m_source, 1);
}
