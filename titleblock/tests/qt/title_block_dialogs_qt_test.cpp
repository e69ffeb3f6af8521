// The link settings dialog and its chooser in the window driver, off-screen:
// a real link list loaded through the chooser, photographed and checked for
// what a person must see.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "core/module_settings.h"
#include "titleblock/saved_links_dialog.h"
#include "titleblock/title_block_links_dialog.h"
#include "qt_fixture.h"

namespace {

using titleblock_qt::Control;
using titleblock_qt::ExpectNoCutText;
using TitleBlockDialogsQt = QtDialogFixture<TitleBlockFixture>;

// Pixels of the row's band that show the highlight colour.
int HighlightedPixels(const QImage& shot, QRect band, QColor highlight) {
  // The band uses window coordinates as image pixels, which holds at a device pixel ratio of 1,
  // and has to lie inside the image. Only exact matches count, so letters and their smoothed edges
  // do not. QRect's bottom and right are the last row and column inside, hence <=; an empty band
  // gives 0.
  int count = 0;
  for (int y = band.top(); y <= band.bottom(); ++y)
    for (int x = band.left(); x <= band.right(); ++x)
      if (shot.pixelColor(x, y) == highlight) ++count;
  return count;
}

}  // namespace

TEST_F(TitleBlockDialogsQt, TheLoadedLinkListShowsEveryRowWholeWithTheSelectionAcrossIt) {
  DefineBlock("TITLE_A1_LANDSCAPE", {"DWGNO", "SHEET", "SCALE"});
  // This block gets no line in the link file, so the chooser must not offer it; offered is
  // compared with the one linked block at the end.
  DefineBlock("NOTE", {"TEXT"});
  const std::string dbf = PathOf("sheets.dbf");
  ASSERT_TRUE(MakeGdalDbf(dbf));
  WriteModuleSetting(dbf.c_str(), SETTING_LINK_DATABASES);
  WriteFile(PathOf("kgisblk.ini"), "TITLE_A1_LANDSCAPE|DWGNO|SHEET_NO|SHEETS|SHEET_NO|" + dbf +
                                       "\r\nTITLE_A1_LANDSCAPE|SHEET|SHEET_NO|SHEETS|COPIES|" + dbf +
                                       "\r\nTITLE_A1_LANDSCAPE|SCALE|SHEET_NO|SHEETS|SCALE|" + dbf + "\r\n");
  std::vector<UINT> shown;
  std::vector<std::string> offered;
  // The hook runs once for each dialog and the two nest: the Load click in the links dialog opens
  // the chooser, whose pass through this hook ends before that click returns. A failed ASSERT
  // leaves the lambda only; the dialog is then still open, which the fixture reports and cancels.
  WhenShown([&](QWidget& window, CDialog& dialog) {
    shown.push_back(dialog.TemplateId());
    if (dialog.TemplateId() == IDD_SAVED_BLOCK_LINKS) {
      auto* list = Control<QListWidget>(window, CSavedBlockLinksDlg::IDC_BLOCK_LIST);
      for (int i = 0; i < list->count(); ++i) offered.push_back(list->item(i)->text().toStdString());
      EXPECT_FALSE(Control<QPushButton>(window, IDOK)->isEnabled());
      // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
      // the list.
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
      EXPECT_EQ(Control<QLineEdit>(window, CSavedBlockLinksDlg::IDC_CURRENT_BLOCK)->text(), "TITLE_A1_LANDSCAPE");
      ExpectNoCutText(window, "chooser");
      EXPECT_TRUE(window.grab().save(QString::fromStdString(Shot("143_chosen.png"))));
      QTest::mouseClick(Control<QPushButton>(window, IDOK), Qt::LeftButton);
      return;
    }
    QTest::mouseClick(Control<QPushButton>(window, CTitleBlockLinksDlg::IDC_LOAD), Qt::LeftButton);
    auto* links = Control<QTreeWidget>(window, CTitleBlockLinksDlg::IDC_LINK_LIST);
    // Items 1 and 2 are dereferenced below, so a wrong count has to stop here.
    ASSERT_EQ(links->topLevelItemCount(), 3);
    // Every heading and cell fits its column: the columns widen to their texts.
    for (int c = 0; c < links->columnCount(); ++c) {
      const QString heading = links->headerItem()->text(c);
      EXPECT_LE(links->fontMetrics().horizontalAdvance(heading), links->columnWidth(c)) << heading.toStdString();
      for (int r = 0; r < links->topLevelItemCount(); ++r) {
        const QString cell = links->topLevelItem(r)->text(c);
        EXPECT_LE(links->fontMetrics().horizontalAdvance(cell), links->columnWidth(c)) << cell.toStdString();
      }
    }
    EXPECT_EQ(links->topLevelItem(1)->text(1), "SHEET");
    EXPECT_EQ(links->topLevelItem(2)->text(5).toStdString(), Upper(dbf));
    // The rows stand inside the list, one under the other; wide columns
    // scroll sideways.
    for (int r = 0; r < 3; ++r) {
      const QRect row = links->visualItemRect(links->topLevelItem(r));
      EXPECT_GE(row.top(), 0) << r;
      EXPECT_LE(row.bottom(), links->viewport()->height()) << r;
    }

    const QRect second = links->visualItemRect(links->topLevelItem(1));
    QTest::mouseClick(links->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(window.focusWidget(), links) << "the focus shows on the list";
    // The second row has one above it, so it can move up.
    EXPECT_TRUE(Control<QPushButton>(window, CTitleBlockLinksDlg::IDC_UP)->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(window, CTitleBlockLinksDlg::IDC_REMOVE_LINK)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(window, CTitleBlockLinksDlg::IDC_CURRENT_BLOCK)->text(), "TITLE_A1_LANDSCAPE");
    ExpectNoCutText(window, "links");
    const QImage shot = window.grab().toImage();
    EXPECT_TRUE(shot.save(QString::fromStdString(Shot("140_links.png"))));
    // The selection fills the row across its cells, not its first one only.
    const QColor highlight = links->palette().color(QPalette::Active, QPalette::Highlight);
    // Item rectangles are relative to the viewport and the shot to the window; origin shifts one
    // into the other.
    const QPoint origin = links->viewport()->mapTo(&window, QPoint(0, 0));
    const QRect visible(origin, links->viewport()->size());
    // Starts 2 pixels into the second column, so a highlight confined to the first cell scores
    // nothing. The cut to the visible part keeps the band inside the shot when the columns run
    // past the edge.
    const QRect band = QRect(origin.x() + links->columnWidth(0) + 2, origin.y() + second.top() + 1,
                             links->columnWidth(1) + links->columnWidth(2), second.height() - 2)
                           .intersected(visible);
    ASSERT_FALSE(band.isEmpty());
    // More than half is enough, because the cell texts cover part of the band.
    EXPECT_GT(HighlightedPixels(shot, band, highlight), band.width() * band.height() / 2);
    const QRect first = links->visualItemRect(links->topLevelItem(0)).translated(origin).intersected(visible);
    // One pixel off the top and bottom keeps the edge shared with the selected row out of the
    // count.
    EXPECT_EQ(HighlightedPixels(shot, first.adjusted(0, 1, 0, -1), highlight), 0) << "other rows are not highlighted";

    // Delete on the list removes the selected row; the one above it is selected.
    QTest::keyClick(&window, Qt::Key_Delete);
    // Of DWGNO, SHEET and SCALE the middle one is gone, so index 1 now holds SCALE and the
    // selection moves up to index 0.
    ASSERT_EQ(links->topLevelItemCount(), 2);
    EXPECT_EQ(links->topLevelItem(1)->text(1), "SCALE");
    EXPECT_TRUE(links->topLevelItem(0)->isSelected());
    QTest::keyClick(&window, Qt::Key_Escape);
  });
  CTitleBlockLinksDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(shown, (std::vector<UINT>{IDD_TITLE_BLOCK_LINKS, IDD_SAVED_BLOCK_LINKS}));
  EXPECT_EQ(offered, std::vector<std::string>{"TITLE_A1_LANDSCAPE"});
}
