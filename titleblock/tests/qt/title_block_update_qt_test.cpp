// The Insert/Update dialog and the attribute preview in the window driver,
// off-screen, over a drawing with title blocks and a table of drawings:
// photographed and checked for what a person must see.
#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QProgressBar>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "grid/grid.h"
#include "qt_fixture.h"
#include "update_fixture.h"

namespace {

using titleblock_qt::Control;
using titleblock_qt::ExpectNoCutText;

// Runs the update of title blocks from a database through its two dialogs, with simulated clicks.
// The set-up puts two TITLE1 references and twelve of another block into a drawing and links the
// blocks to table data. The test then chooses a block, a key value and the preview in the first
// dialog, and answers one preview for each TITLE1 reference, accepting the first and skipping the
// second. The handles kept at insertion let it read the references back afterwards.
class TitleBlockUpdateQt : public QtDialogFixture<UpdateFixture> {
 protected:
  void SetUp() override {
    // Comes first, since it sets up the window driver and the base fixture that the calls below
    // build on.
    QtDialogFixture<UpdateFixture>::SetUp();
    DefineBlock("TITLE1", {"DWG_NO", "TITLE", "PROJECT", "CLIENT"});
    DefineBlock("NOTE_BLOCK_WITH_A_LONG_NAME", {"DWG_NO"});
    MakeProjectsMdb();
    LinkTitleBlock();
    // Writes the file back with a line added, so the links it already holds stay.
    WriteFile(PathOf("kgisblk.ini"), ReadFile(PathOf("kgisblk.ini")) +
                                         "NOTE_BLOCK_WITH_A_LONG_NAME|DWG_NO|DWG_NO|DRAWINGS|TITLE|" + mdb_ + "\r\n");
    for (const char* number : {"A-101", "A-102"})
      handles_.push_back(
          Insert("TITLE1", {{"DWG_NO", number}, {"TITLE", "old"}, {"PROJECT", "old"}, {"CLIENT", "old"}}));
    // Twelve references give the list a two-digit count beside TITLE1's 2.
    for (int i = 0; i < 12; ++i) Insert("NOTE_BLOCK_WITH_A_LONG_NAME", {{"DWG_NO", "x"}});
  }

  static void ClickItem(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // A failed ASSERT leaves this function only; the caller goes on without a click having
    // happened.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
  }

  // Every item of the list is shown whole inside it.
  static void ExpectItemsWhole(QListWidget* list) {
    for (int i = 0; i < list->count(); ++i) {
      const QRect item = list->visualItemRect(list->item(i));
      // An item that has to be scrolled to lies at least partly outside the viewport and fails, so
      // this suits short lists.
      EXPECT_TRUE(list->viewport()->rect().contains(item)) << list->item(i)->text().toStdString();
      QString shown = list->item(i)->text();
      shown.replace('\t', "        ");  // at least the room a tab takes
      EXPECT_LE(list->fontMetrics().horizontalAdvance(shown), list->viewport()->width())
          << list->item(i)->text().toStdString();
    }
  }

  // In insertion order: index 0 is the reference made as A-101, index 1 the one made as A-102.
  std::vector<std::string> handles_;
};

TEST_F(TitleBlockUpdateQt, TheChoiceOfBlockAndKeyThenThePreviewOfEachReference) {
  std::vector<UINT> shown;
  WhenShown([&](QWidget& window, CDialog& dialog) {
    // The count of dialogs so far, this one included, tells the passes apart: 1 is the choice of
    // block, 2 and 3 are the previews.
    shown.push_back(dialog.TemplateId());
    if (dialog.TemplateId() == IDD_TITLE_BLOCK_UPDATE) {
      EXPECT_EQ(window.windowTitle(), "Insert/Update Title Block/Note Block Using Database Information");
      auto* blocks = Control<QListWidget>(window, UpdateDlg::IDC_BLOCK_LIST);
      ASSERT_EQ(blocks->count(), 2);
      // The count is right-aligned in four places, so 2 and 12 line up before the tab.
      EXPECT_EQ(blocks->item(0)->text(), "QTY:   2\tTITLE1");
      EXPECT_EQ(blocks->item(1)->text(), "QTY:  12\tNOTE_BLOCK_WITH_A_LONG_NAME");
      ExpectItemsWhole(blocks);
      EXPECT_FALSE(Control<QProgressBar>(window, UpdateDlg::IDC_PROGRESS)->isVisible());
      EXPECT_FALSE(Control<QPushButton>(window, IDOK)->isEnabled());
      ClickItem(blocks, "QTY:   2\tTITLE1");
      EXPECT_EQ(Control<QLineEdit>(window, UpdateDlg::IDC_CURRENT_BLOCK)->text(), "TITLE1");
      EXPECT_EQ(Control<QLineEdit>(window, UpdateDlg::IDC_KEY_ATTRIBUTE)->text(), "DWG_NO");
      auto* fromDatabase = Control<QRadioButton>(window, UpdateDlg::IDC_FROM_DATABASE);
      // Aims 6 pixels in from the left, at the round mark: the middle of a wide control may lie
      // beyond its text, where a click does nothing.
      QTest::mouseClick(fromDatabase, Qt::LeftButton, {}, QPoint(6, fromDatabase->height() / 2));
      auto* keys = Control<QListWidget>(window, UpdateDlg::IDC_KEY_VALUE_LIST);
      EXPECT_TRUE(keys->isEnabled());
      // Choosing the database as the source turns the list of its key values on and the list of
      // key attributes off.
      EXPECT_FALSE(Control<QListWidget>(window, UpdateDlg::IDC_KEY_ATTRIBUTE_LIST)->isEnabled());
      ExpectItemsWhole(keys);
      ClickItem(keys, "A-102");
      EXPECT_EQ(Control<QLineEdit>(window, UpdateDlg::IDC_KEY_VALUE)->text(), "A-102");
      auto* preview = Control<QCheckBox>(window, UpdateDlg::IDC_PREVIEW);
      QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(6, preview->height() / 2));  // on its box
      EXPECT_TRUE(preview->isChecked());
      ExpectNoCutText(window, "insert/update");
      for (QAbstractButton* box : window.findChildren<QAbstractButton*>()) {
        const QString text = box->text().remove('&');
        // Push buttons were measured by ExpectNoCutText; the 20 pixels below leave room for the
        // mark of a check box or radio button.
        if (qobject_cast<QPushButton*>(box)) continue;
        EXPECT_LE(box->fontMetrics().horizontalAdvance(text) + 20, box->width()) << text.toStdString();
      }
      // The focus shows on the key values the user clicked.
      keys->setFocus(Qt::MouseFocusReason);
      window.activateWindow();
      // Without an active window QApplication::focusWidget() is null, so the check after it
      // depends on this wait.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
      EXPECT_EQ(QApplication::focusWidget(), keys);
      const QImage focused = window.grab().toImage();
      EXPECT_TRUE(focused.save(QString::fromStdString(Shot("141_update.png"))));
      Control<QPushButton>(window, IDCANCEL)->setFocus(Qt::OtherFocusReason);
      EXPECT_NE(window.grab().toImage(), focused) << "the focus leaves a mark";
      QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
      return;
    }
    EXPECT_EQ(window.windowTitle(), "Preview/Modify Attributes Values");
    auto* table = Control<QTableView>(window, PreviewDlg::IDC_GRID);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->model()->rowCount(), 4);
    const QStringList tags = {"DWG_NO", "TITLE", "PROJECT", "CLIENT"};
    // Both previews show the same row, because A-102 was chosen as the key value for the block:
    // even the reference made as A-101 is offered the A-102 data.
    const QStringList values = {"A-102", "Sections", "P2", "Harbour board"};
    for (int row = 0; row < 4; ++row) {
      EXPECT_EQ(table->model()->index(row, 0).data().toString(), tags[row]);
      EXPECT_EQ(table->model()->index(row, 1).data().toString(), values[row]);
      for (int col = 0; col < 2; ++col)
        EXPECT_LE(table->fontMetrics().horizontalAdvance(table->model()->index(row, col).data().toString()),
                  table->columnWidth(col))
            << row << " " << col;
      EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(table->model()->index(row, 1)))) << row;
    }
    for (int col = 0; col < 2; ++col) {
      const QString heading = table->model()->headerData(col, Qt::Horizontal).toString();
      EXPECT_LE(table->horizontalHeader()->fontMetrics().horizontalAdvance(heading), table->columnWidth(col))
          << heading.toStdString();
    }
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal).toString(), "Values from Database");
    EXPECT_TRUE(table->geometry().bottom() < Control<QLabel>(window, PreviewDlg::IDC_BLOCK_NUMBER)->geometry().top())
        << "the grid stays above the labels";
    EXPECT_TRUE(Control<QCheckBox>(window, PreviewDlg::IDC_PREVIEW_NEXT)->isChecked());
    ExpectNoCutText(window, "preview");
    // The value of the first row is the active cell, and the focus shows there.
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(table->currentIndex().row(), 0);
    EXPECT_EQ(table->currentIndex().column(), 1);
    const QImage focused = window.grab().toImage();
    EXPECT_TRUE(focused.save(QString::fromStdString(Shot(shown.size() == 2 ? "144_preview.png" : "144_second.png"))));
    Control<QPushButton>(window, IDOK)->setFocus(Qt::OtherFocusReason);
    EXPECT_NE(window.grab().toImage(), focused) << "the focus leaves a mark";
    // The second dialog shown is the first preview, which is accepted; the third is skipped.
    QTest::mouseClick(Control<QPushButton>(window, shown.size() == 2 ? IDOK : PreviewDlg::IDC_SKIP_NEXT),
                      Qt::LeftButton);
  });
  UpdateTitleBlocks();
  EXPECT_EQ(shown, (std::vector<UINT>{IDD_TITLE_BLOCK_UPDATE, IDD_ATTRIBUTE_PREVIEW, IDD_ATTRIBUTE_PREVIEW}));
  // Both references started as "old"; the accepted one takes the database value.
  EXPECT_EQ(ValuesOf(handles_[0])["CLIENT"], "Harbour board");
  EXPECT_EQ(ValuesOf(handles_[1])["CLIENT"], "old") << "skipped";
}

}  // namespace
