// "Create GIS Links" and "Audit GIS Links from Current Drawing" as a person
// sees them: each dialog opened by its command with real lists in the window
// driver off-screen, photographed, and checked for what it must show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <functional>
#include <set>

#include "insert_blocks_fixture.h"
#include "links/link_audit.h"
#include "links/links_from_blocks.h"
#include "links_fixture.h"
#include "ui/qt_driver.h"

namespace {

// Drops the ampersand that marks a shortcut key, since Qt draws it as an underline and it takes no
// width: "&OK" is measured as "OK". The text comes by value because remove() edits it in place.
QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

class LinksDialogsQtTest : public LinksFixture {
 protected:
  void SetUp() override {
    // Qt picks its platform when the application object is constructed, so the variable is set
    // before anything below can construct one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    LinksFixture::SetUp();
    // A failed ASSERT in SetUp skips the test body but TearDown still runs; both pointers are then
    // null and resetting them does nothing.
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    qtDriver_ = std::make_unique<ui::QtDriver>();
    qtScope_ = std::make_unique<CUiDriverScope>(*qtDriver_);
  }
  void TearDown() override {
    // The scope holds a reference to the driver, so it goes first, while the driver still exists.
    qtScope_.reset();
    qtDriver_.reset();
    LinksFixture::TearDown();
  }

  // Acts as the person once the dialog shows; a dialog left open fails.
  void WhenShown(std::function<void(QWidget&, CDialog&)> act) {
    // The hook keeps its own copy of `act`, because it runs later, inside the command that opens
    // the dialog. Tests therefore call WhenShown before the command.
    qtDriver_->SetShownHook([act](QWidget& window, CDialog& dialog) {
      act(window, dialog);
      if (dialog.IsModalEnded()) return;
      ADD_FAILURE() << "dialog " << dialog.TemplateId() << " is still open";
      // Ends the dialog so that the command can return and the test can finish as failed. A failed
      // ASSERT inside `act` also lands here, because it leaves that lambda alone and not the test.
      dialog.EndDialog(IDCANCEL);
    });
  }

  template <class T>
  static T* Control(QWidget& window, int id) {
    // The widgets carry the decimal control id as object name, and findChild also searches nested
    // children. A wrong widget type counts as not found. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    T* widget = window.findChild<T*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }

  // Every label and button shows its whole text.
  static void ExpectNoCutText(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text().isEmpty()) continue;
      // A label may fill its contents rectangle exactly. The measure is for one line of text in
      // the label's own font.
      EXPECT_LE(label->fontMetrics().horizontalAdvance(Shown(label->text())), label->contentsRect().width())
          << "label " << label->objectName().toStdString() << " cuts \"" << label->text().toStdString() << "\"";
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      if (!button->isVisible()) continue;
      // Keeps 4 pixels for the button's border, and the text must stay below the rest: at a width
      // of 75 it may take 70 pixels but not 71.
      EXPECT_LT(button->fontMetrics().horizontalAdvance(Shown(button->text())), button->width() - 4)
          << "button " << button->objectName().toStdString() << " cuts \"" << button->text().toStdString() << "\"";
    }
  }

  // The list shows every row it holds, whole.
  static void ExpectRowsShown(QListWidget* list, const std::vector<std::string>& rows) {
    ASSERT_NE(list, nullptr);
    // Has to be an ASSERT: the loop indexes `rows` by the list's own count, so a longer list would
    // read past the end.
    ASSERT_EQ(list->count(), static_cast<int>(rows.size())) << list->objectName().toStdString();
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_EQ(list->item(i)->text().toStdString(), rows[static_cast<size_t>(i)]);
      // The whole item rectangle must lie in the viewport, so a row that is half cut off or needs
      // scrolling fails.
      EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i))))
          << rows[static_cast<size_t>(i)];
    }
  }

  // The keyboard focus is on the control the dialog gave it to, and the
  // picture shows where it is: the window drawn with the focus elsewhere
  // differs around that control.
  static void ExpectFocusVisible(QWidget& window, CDialog& dialog, int focusedId, QWidget* elsewhere) {
    ASSERT_NE(dialog.GetFocus(), nullptr);
    // The dialog's own record of the focus is checked first, then the Qt widget, so a failure
    // tells which of the two is off.
    ASSERT_EQ(dialog.GetFocus()->GetDlgCtrlID(), focusedId);
    QWidget* expected = Control<QWidget>(window, focusedId);
    ASSERT_NE(expected, nullptr);
    window.activateWindow();
    // QApplication::focusWidget() answers for the active window, so the activation has to be
    // complete before it is asked.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), expected) << "the focus is not on " << expected->objectName().toStdString();
    // geometry() is in the parent's coordinates, which is why the parent is grabbed. The 2 pixels
    // on each side take in a focus frame drawn just outside the control.
    const QRect around = expected->geometry().adjusted(-2, -2, 2, 2);
    const QImage focused = expected->parentWidget()->grab(around).toImage();
    elsewhere->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = expected->parentWidget()->grab(around).toImage();
    // Gives the focus back, so the picture the tests save next shows the dialog as it opened.
    expected->setFocus(Qt::OtherFocusReason);
    EXPECT_NE(focused, unfocused) << "the focus leaves no mark on " << expected->objectName().toStdString();
  }

  static void Save(QWidget& window, const char* name) {
    const QString folder = QStringLiteral(GEOATT_SHOT_DIR);
    // QImage::save does not make folders, so the folder has to exist first.
    std::filesystem::create_directories(folder.toStdString());
    const QImage picture = window.grab().toImage();
    std::set<QRgb> colours;
    // Samples every third pixel in both directions: a picture of 300 by 200 gives 100 x 67 = 6700
    // samples. A window painted in one flat colour yields a single entry, and at least five are
    // required.
    for (int y = 0; y < picture.height(); y += 3)
      for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 4u) << "the picture is blank";
    EXPECT_TRUE(picture.save(folder + "/" + name));
  }

  // Declared before the scope: members are destroyed in reverse order, so the driver outlives the
  // scope even without TearDown.
  std::unique_ptr<ui::QtDriver> qtDriver_;
  std::unique_ptr<CUiDriverScope> qtScope_;
};

TEST_F(LinksDialogsQtTest, CreateLinksShowsTheBlocksAttributesAndTablesOfTheLastChoice) {
  DefineBlock("MANHOLE", {"PT_NUM", "TABLE", "DEPTH"});
  DefineBlock("CATCH BASIN", {"ID"});
  AddLinkTable("MANHOLES", {"M1"});
  AddLinkTable("VALVES", {});
  AddLinkTable("HYDRANTS", {});
  ads_name entity;
  InsertBlock("MANHOLE", {{"PT_NUM", "M1"}, {"TABLE", "MANHOLES"}}, g_selectionSet, entity);
  InsertBlock("CATCH BASIN", {{"ID", "C1"}}, g_selectionSet, entity);
  // The last choice must be stored before the command opens its dialog. Its parts come back in two
  // places: PT_NUM and MANHOLES fill the key boxes, and each is absent from its list. Of three
  // attributes DEPTH and TABLE remain, of three tables HYDRANTS and VALVES.
  WriteModuleSetting("MANHOLE|PT_NUM|2MANHOLES", SETTING_LINKS_FROM_BLOCKS);
  WhenShown([](QWidget& window, CDialog& dialog) {
    EXPECT_EQ(window.windowTitle(), "Create GIS Links");
    ExpectNoCutText(window);
    // The blocks were defined with MANHOLE first, so the expected order is alphabetical and not
    // that of definition.
    ExpectRowsShown(Control<QListWidget>(window, CCreateLinksDlg::IDC_BLOCK_LIST), {"CATCH BASIN", "MANHOLE"});
    ExpectRowsShown(Control<QListWidget>(window, CCreateLinksDlg::IDC_ATTRIBUTE_LIST), {"DEPTH", "TABLE"});
    ExpectRowsShown(Control<QListWidget>(window, CCreateLinksDlg::IDC_TABLE_LIST), {"HYDRANTS", "VALVES"});
    EXPECT_EQ(Control<QLineEdit>(window, CCreateLinksDlg::IDC_FIRST_KEY)->text(), "PT_NUM");
    EXPECT_EQ(Control<QLineEdit>(window, CCreateLinksDlg::IDC_SECOND_KEY)->text(), "MANHOLES");
    auto* ok = Control<QPushButton>(window, IDOK);
    EXPECT_TRUE(ok->isEnabled());
    ExpectFocusVisible(window, dialog, CCreateLinksDlg::IDC_TEMPLATE_PATH, ok);
    Save(window, "139-create-links.png");
    QTest::mouseClick(Control<QPushButton>(window, IDCANCEL), Qt::LeftButton);
  });
  CreateLinksFromBlocks();
  // Cancel must leave the block without link data, even though the restored choice had filled the
  // dialog.
  EXPECT_TRUE(DataOf(entity).empty());
}

TEST_F(LinksDialogsQtTest, AuditShowsTheGroupTheTablesOfferedAndWhatIsMissing) {
  AddLinkTable("MANHOLES", {});
  AddLinkTable("VALVES", {});
  AddFeature("CATCH BASINS");
  ads_name& entity = MakePoint();
  // The link names CATCH BASINS, for which a feature was added but no link table. That is the one
  // table the dialog reports, hence "1 of 1", while the two existing tables are offered in the
  // list.
  ASSERT_EQ(WriteGisXData(entity, templatePath_.c_str(), outputPath_.c_str(), "CATCH BASINS", "PT_ID", "7"), RTNORM);
  AddToSet(entity, g_auditSelectionSet);
  WhenShown([](QWidget& window, CDialog& dialog) {
    EXPECT_EQ(window.windowTitle(), "Audit GIS Links from Current Drawing");
    ExpectNoCutText(window);
    EXPECT_EQ(Control<QLabel>(window, CAuditLinksDlg::IDC_TABLE_LABEL)->text(), "Table not found in Output database:");
    EXPECT_EQ(Control<QLabel>(window, CAuditLinksDlg::IDC_PROGRESS_LABEL)->text(), "Tables Used for Links 1 of 1");
    ExpectRowsShown(Control<QListWidget>(window, CAuditLinksDlg::IDC_TABLE_LIST), {"MANHOLES", "VALVES"});
    auto* fix = Control<QPushButton>(window, IDOK);
    // No replacement has been picked from the list yet, so the fix button must be disabled.
    EXPECT_FALSE(fix->isEnabled());
    auto* other = Control<QPushButton>(window, CAuditLinksDlg::IDC_OTHER_TABLE);
    ExpectFocusVisible(window, dialog, CAuditLinksDlg::IDC_TEMPLATE_PATH, other);
    Save(window, "145-audit-links.png");
    // This button has to end the dialog by itself, or the hook in WhenShown reports it as still
    // open.
    QTest::mouseClick(other, Qt::LeftButton);
  });
  AuditGisLinks();
  // Leaving through the other button must not rewrite the link: table name and key are those
  // written above.
  EXPECT_EQ(DataOf(entity), LinkOf("CATCH BASINS", "7"));
}

TEST_F(LinksDialogsQtTest, InsertBlocksShowsTheRestoredChoiceWithTheGridFilled) {
  const std::string crd = PathOf("points.crd");
  WriteCrd(crd, {{"1", 1000, 5000}});
  WriteModuleSetting(crd.c_str(), SETTING_CRD_FILE);
  DefineTreeBlock();
  DefineBlockOf("WELL HEAD", {}, true);
  MakeTable(outputPath_, "TREES", TREES_COLUMNS);
  MakeTable(outputPath_, "WELLS", {{"PT_ID", dbText}, {"GIS_KEY", dbText}});
  // The stored state names block, table and pairs of attribute and field. The checks below find
  // 90.000 in the rotation box and the pairs in the grid: SPECIES with SPECIES, HEIGHT with HGT.
  // OWNER has no pair, so its field cell is expected to be empty.
  WriteModuleSetting(("TREE||0||2.000||1.000||90.000||" + outputPath_ + "||TREES||SPECIES SPECIES||HEIGHT HGT").c_str(),
                     SETTING_INSERT_BLOCKS_STATE);
  WhenShown([](QWidget& window, CDialog& dialog) {
    EXPECT_EQ(window.windowTitle(), "Insert Blocks Using GIS Data");
    ExpectNoCutText(window);
    ExpectRowsShown(Control<QListWidget>(window, CInsertBlocksDlg::IDC_BLOCK_LIST), {"TREE", "WELL HEAD"});
    ExpectRowsShown(Control<QListWidget>(window, CInsertBlocksDlg::IDC_TABLE_LIST), {"TREES", "WELLS"});
    ExpectRowsShown(Control<QListWidget>(window, CInsertBlocksDlg::IDC_LAYER_LIST), {"0"});
    EXPECT_EQ(Control<QLineEdit>(window, CInsertBlocksDlg::IDC_ROTATION)->text(), "90.000");
    auto* table = Control<QTableView>(window, CInsertBlocksDlg::IDC_GRID);
    ASSERT_NE(table, nullptr);
    // The loop indexes `tags` and `fields` by row, and both hold three entries, so another count
    // must stop here.
    ASSERT_EQ(table->model()->rowCount(), 3);
    const QStringList tags = {"SPECIES", "HEIGHT", "OWNER"}, fields = {"SPECIES", "HGT", ""};
    for (int row = 0; row < table->model()->rowCount(); ++row) {
      EXPECT_EQ(table->model()->index(row, 0).data().toString(), tags[row]);
      EXPECT_EQ(table->model()->index(row, 1).data().toString(), fields[row]);
      for (int col = 0; col < 2; ++col) {
        const QString text = table->model()->index(row, col).data().toString();
        EXPECT_LE(table->fontMetrics().horizontalAdvance(text), table->columnWidth(col)) << text.toStdString();
      }
    }
    for (int col = 0; col < 2; ++col) {
      const QString heading = table->model()->headerData(col, Qt::Horizontal).toString();
      // The heading is measured with the header's own metrics, since its font can differ from that
      // of the cells.
      EXPECT_LE(table->horizontalHeader()->fontMetrics().horizontalAdvance(heading), table->columnWidth(col))
          << heading.toStdString();
    }
    // The first cell stands for its row: it must be in view whole, without scrolling.
    for (int row = 0; row < table->model()->rowCount(); ++row)
      EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(table->model()->index(row, 0)))) << row;
    auto* draw = Control<QPushButton>(window, CInsertBlocksDlg::IDC_DRAW);
    EXPECT_TRUE(draw->isEnabled());
    EXPECT_FALSE(Control<QWidget>(window, CInsertBlocksDlg::IDC_PROGRESS)->isVisible());
    ExpectFocusVisible(window, dialog, CInsertBlocksDlg::IDC_OUTPUT_PATH, draw);
    Save(window, "164-insert-blocks.png");
    QTest::mouseClick(Control<QPushButton>(window, IDCANCEL), Qt::LeftButton);
  });
  // With two null arguments acedSSAdd makes a new, empty set, so whatever is in it after the
  // command came from the command.
  acedSSAdd(nullptr, nullptr, g_selectionSet);
  InsertBlocksFromGisData();
  // Starts at -1 so that a failed acedSSLength cannot pass for an empty set.
  long length = -1;
  acedSSLength(g_selectionSet, &length);
  EXPECT_EQ(length, 0);
}

}  // namespace
