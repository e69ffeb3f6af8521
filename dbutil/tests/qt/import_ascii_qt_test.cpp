// "Import ASCII Data" in the window driver, off-screen: the sample lines and
// the field list after a split are photographed and checked for what a
// person must see in them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "core/module_settings.h"
#include "dbutil/import_ascii_dialog.h"
#include "dbutil/note_import.h"
#include "qt_dialog_fixture.h"

namespace {

using qt_dialog_test::Control;
using qt_dialog_test::ExpectNoCutText;
using qt_dialog_test::Shown;

// What the dialog shows before and after a split; Exit closes it.
void CheckShownDialog(QWidget& window, CDialog& dialog) {
  EXPECT_EQ(window.windowTitle(), "Import ASCII Data");
  auto* samples = Control<QListWidget>(window, IDC_ASCII_SAMPLE_LIST);
  ASSERT_TRUE(samples && samples->isVisible());
  ASSERT_EQ(samples->count(), 2);
  EXPECT_TRUE(samples->item(0)->isSelected());
  EXPECT_TRUE(samples->item(0)->text().startsWith("101,MH"));
  // The long line is wider than the list: it scrolls sideways to its end.
  samples->doItemsLayout();
  QApplication::processEvents();
  samples->horizontalScrollBar()->setValue(samples->horizontalScrollBar()->maximum());
  EXPECT_GE(samples->horizontalScrollBar()->maximum(), 1);
  auto* tables = Control<QListWidget>(window, IDC_ASCII_TABLE_LIST);
  ASSERT_EQ(tables->count(), 1);
  EXPECT_EQ(Control<QLineEdit>(window, IDC_ASCII_TABLE_NAME)->text(), "MANHOLE");
  EXPECT_FALSE(Control<QPushButton>(window, IDOK)->isEnabled());

  auto* setFields = Control<QPushButton>(window, IDC_ASCII_SET_FIELDS);
  window.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
  EXPECT_TRUE(setFields->hasFocus());
  QTest::mouseClick(setFields, Qt::LeftButton);

  auto* fields = Control<QTreeWidget>(window, IDC_ASCII_FIELD_LIST);
  ASSERT_TRUE(fields && fields->isVisible());
  ASSERT_EQ(fields->topLevelItemCount(), 5);
  EXPECT_EQ(fields->headerItem()->text(0), "No");
  EXPECT_EQ(fields->headerItem()->text(3), "Is Key");
  EXPECT_EQ(fields->topLevelItem(1)->text(1), "FIELD2");
  EXPECT_EQ(fields->topLevelItem(2)->text(2), "Real");
  EXPECT_TRUE(fields->topLevelItem(0)->isSelected());
  // Every cell shows whole, and the columns fill the list.
  int columns = 0;
  for (int c = 0; c < 4; ++c) {
    columns += fields->columnWidth(c);
    for (int r = 0; r < fields->topLevelItemCount(); ++r)
      EXPECT_LE(fields->fontMetrics().horizontalAdvance(fields->topLevelItem(r)->text(c)), fields->columnWidth(c))
          << r << "," << c;
  }
  EXPECT_GE(columns, fields->viewport()->width() - 2);
  EXPECT_LE(columns, fields->viewport()->width()) << fields->width();
  for (int r = 0; r < fields->topLevelItemCount(); ++r)
    EXPECT_TRUE(fields->viewport()->rect().contains(fields->visualItemRect(fields->topLevelItem(r)))) << r;
  EXPECT_EQ(Control<QLineEdit>(window, IDC_ASCII_FIELD_NAME)->text(), "FIELD1");
  EXPECT_TRUE(Control<QPushButton>(window, IDOK)->isEnabled());
  ExpectNoCutText(window, "fields");

  // A click on a row shows it in the editor and puts the focus there.
  QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(fields->topLevelItem(1)).center());
  EXPECT_TRUE(fields->topLevelItem(1)->isSelected());
  EXPECT_FALSE(fields->topLevelItem(0)->isSelected());
  auto* name = Control<QLineEdit>(window, IDC_ASCII_FIELD_NAME);
  EXPECT_EQ(name->text(), "FIELD2");
  EXPECT_TRUE(name->hasFocus());

  // A person who moves the focus with the keyboard sees where it is.
  window.setAttribute(Qt::WA_KeyboardFocusChange);
  auto* accept = Control<QPushButton>(window, IDC_ASCII_ACCEPT);
  const QRect acceptRect = accept->geometry().translated(accept->parentWidget()->mapTo(&window, QPoint()));
  const QImage before = window.grab().toImage().copy(acceptRect);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(accept->hasFocus());
  EXPECT_NE(window.grab().toImage().copy(acceptRect), before) << "the focus is not visible";
  EXPECT_TRUE(window.grab().save(QString(GEOATT_SHOT_DIR) + "/187-fields.png"));

  QTest::mouseClick(Control<QPushButton>(window, IDCANCEL), Qt::LeftButton);
  EXPECT_TRUE(dialog.IsModalEnded());
}

using ImportAsciiQtTest = QtDialogFixture;

TEST_F(ImportAsciiQtTest, SampleLinesAndTheFieldListShowWholeAndTheFocusIsVisible) {
  const std::string output = PathOf("out.mdb");
  {
    CDaoDatabase database;
    database.Create(output.c_str());
    CDaoTableDef definition(&database);
    definition.Create("MANHOLE");
    for (const char* name : {KEY_COLUMN, "CODE"}) {
      CDaoFieldInfo info = ImportFieldInfo(name, FIELD_TYPE_TEXT);
      definition.CreateField(info);
    }
    definition.Append();
  }
  const std::string ascii = PathOf("manhole.txt");
  WriteFile(ascii,
            "101,MH,5000.25,6000,Main Street by the old mill and the long fence along the river bank then across the "
            "meadow to the crossing where the road to the station turns north past the school\r\n"
            "102,CB,5010.5,6012,Oak Avenue\r\n");
  bool shown = false;
  qt_->SetShownHook([&](QWidget& window, CDialog& dialog) {
    shown = true;
    CheckShownDialog(window, dialog);
    // What a failed check left open closes here, so that the test ends.
    if (!dialog.IsModalEnded()) dialog.EndDialog(IDCANCEL);
  });
  CImportAsciiDlg dialog;
  dialog.databasePath = output.c_str();
  dialog.asciiPath = ascii.c_str();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(shown);
}

}  // namespace
