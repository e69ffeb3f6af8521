// Dialog 156 in the Qt driver, off-screen: the tree of the template, the
// preview rows after Append All, whole texts and a visible focus.
#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include "qt_editor_fixture.h"
#include "template/print_preview.h"

// Keeps the window checks in a member function of their own, apart from the hook that opens and
// closes the dialog.
class PrintPreviewQtTest : public QtEditorFixture {
 protected:
  // The checks on the showing window; the caller closes it whatever they found.
  void Check(QWidget& window);
};

TEST_F(PrintPreviewQtTest, ThePreviewShowsTheAppendedFeaturesWhole) {
  MakeSampleTemplate();
  bool shown = false;
  qt_->SetShownHook([&](QWidget& window, CDialog& dialog) {
    if (dialog.TemplateId() != IDD_PRINT_GIS) return;
    shown = true;
    // A fatal assertion leaves only the function it stands in. Inside Check it ends Check alone,
    // so the Quit click below still happens and the dialog does not stay open.
    Check(window);
    QTest::mouseClick(Control<QPushButton>(window, IDCANCEL), Qt::LeftButton);
    // Ends the dialog when Quit did not, so that DoModal returns and the failure is reported.
    if (!dialog.IsModalEnded()) {
      ADD_FAILURE() << "Quit did not end the dialog";
      dialog.EndDialog(IDCANCEL);
    }
  });
  CPrintGisDlg dialog;
  dialog.m_templatePath = templatePath_.c_str();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(shown);
}

void PrintPreviewQtTest::Check(QWidget& window) {
  {
    EXPECT_EQ(window.windowTitle(), "Print/Preview GIS from MDB");
    auto* tree = Control<QTreeWidget>(window, CPrintGisDlg::IDC_TREE);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    auto* details = Control<QAbstractButton>(window, CPrintGisDlg::IDC_DETAILS);
    // The option is switched before Append All is pressed, so the rows counted below are built
    // with it already changed.
    details->click();
    QTest::mouseClick(Control<QPushButton>(window, CPrintGisDlg::IDC_APPEND_ALL), Qt::LeftButton);
    auto* grid = Control<QTableView>(window, CPrintGisDlg::IDC_GRID);
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->model()->rowCount(), 11);  // OAK: 3 rows, TREE: 8
    EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "GIS NAME:");
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "OAK");
    // The grid shows whole rows above the tree, and the first rows' texts whole.
    const QRect gridRect = grid->geometry().translated(grid->parentWidget()->mapTo(&window, QPoint()));
    const QRect treeRect = tree->geometry().translated(tree->parentWidget()->mapTo(&window, QPoint()));
    // QRect's bottom is the last row of pixels inside it, so a grid ending at 99 and a tree
    // starting at 100 touch and still pass.
    EXPECT_LT(gridRect.bottom(), treeRect.top());
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        const QRect cell = grid->visualRect(grid->model()->index(row, col));
        // The whole cell must lie inside the viewport; a row that is partly scrolled out or cut at
        // the edge fails.
        EXPECT_TRUE(grid->viewport()->rect().contains(cell)) << row << "," << col;
        EXPECT_LE(grid->fontMetrics().horizontalAdvance(grid->model()->index(row, col).data().toString()), cell.width())
            << row << "," << col;
      }
    ExpectNoCutText(window);

    window.activateWindow();
    // A child gets the keyboard focus only in an active window, so the test waits up to two
    // seconds for that.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
    // Many styles draw the focus frame only when this attribute is set, which normally happens
    // when the focus is moved by a key. Here it is moved from code.
    window.setAttribute(Qt::WA_KeyboardFocusChange);
    auto* removeAll = Control<QPushButton>(window, CPrintGisDlg::IDC_REMOVE_ALL);
    const QRect buttonRect = removeAll->geometry().translated(removeAll->parentWidget()->mapTo(&window, QPoint()));
    // Taken before the focus moves and cropped to the button, so a change elsewhere in the window
    // cannot make the two pictures differ.
    const QImage before = window.grab().toImage().copy(buttonRect);
    removeAll->setFocus(Qt::TabFocusReason);
    EXPECT_NE(window.grab().toImage().copy(buttonRect), before) << "the focus is not visible";
    EXPECT_TRUE(window.grab().save(QString(GEOATT_SHOT_DIR) + "/156-preview.png"));
  }
}
