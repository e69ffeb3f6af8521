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
#include <QTest>
#include <functional>
#include <set>

#include "links/link_audit.h"
#include "links/links_from_blocks.h"
#include "links_fixture.h"
#include "ui/qt_driver.h"

namespace {

QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

class LinksDialogsQtTest : public LinksFixture {
 protected:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    LinksFixture::SetUp();
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    qtDriver_ = std::make_unique<ui::QtDriver>();
    qtScope_ = std::make_unique<CUiDriverScope>(*qtDriver_);
  }
  void TearDown() override {
    qtScope_.reset();
    qtDriver_.reset();
    LinksFixture::TearDown();
  }

  // Acts as the person once the dialog shows; a dialog left open fails.
  void WhenShown(std::function<void(QWidget&, CDialog&)> act) {
    qtDriver_->SetShownHook([act](QWidget& window, CDialog& dialog) {
      act(window, dialog);
      if (dialog.IsModalEnded()) return;
      ADD_FAILURE() << "dialog " << dialog.TemplateId() << " is still open";
      dialog.EndDialog(IDCANCEL);
    });
  }

  template <class T>
  static T* Control(QWidget& window, int id) {
    T* widget = window.findChild<T*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }

  // Every label and button shows its whole text.
  static void ExpectNoCutText(QWidget& window) {
    for (QLabel* label : window.findChildren<QLabel*>()) {
      if (!label->isVisible() || label->text().isEmpty()) continue;
      EXPECT_LE(label->fontMetrics().horizontalAdvance(Shown(label->text())), label->contentsRect().width())
          << "label " << label->objectName().toStdString() << " cuts \"" << label->text().toStdString() << "\"";
    }
    for (QPushButton* button : window.findChildren<QPushButton*>()) {
      if (!button->isVisible()) continue;
      EXPECT_LT(button->fontMetrics().horizontalAdvance(Shown(button->text())), button->width() - 4)
          << "button " << button->objectName().toStdString() << " cuts \"" << button->text().toStdString() << "\"";
    }
  }

  // The list shows every row it holds, whole.
  static void ExpectRowsShown(QListWidget* list, const std::vector<std::string>& rows) {
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), static_cast<int>(rows.size())) << list->objectName().toStdString();
    for (int i = 0; i < list->count(); ++i) {
      EXPECT_EQ(list->item(i)->text().toStdString(), rows[static_cast<size_t>(i)]);
      EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(i)))) << rows[static_cast<size_t>(i)];
    }
  }

  // The keyboard focus is on the control the dialog gave it to, and the
  // picture shows where it is: the window drawn with the focus elsewhere
  // differs around that control.
  static void ExpectFocusVisible(QWidget& window, CDialog& dialog, int focusedId, QWidget* elsewhere) {
    ASSERT_NE(dialog.GetFocus(), nullptr);
    ASSERT_EQ(dialog.GetFocus()->GetDlgCtrlID(), focusedId);
    QWidget* expected = Control<QWidget>(window, focusedId);
    ASSERT_NE(expected, nullptr);
    window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), expected) << "the focus is not on " << expected->objectName().toStdString();
    const QRect around = expected->geometry().adjusted(-2, -2, 2, 2);
    const QImage focused = expected->parentWidget()->grab(around).toImage();
    elsewhere->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = expected->parentWidget()->grab(around).toImage();
    expected->setFocus(Qt::OtherFocusReason);
    EXPECT_NE(focused, unfocused) << "the focus leaves no mark on " << expected->objectName().toStdString();
  }

  static void Save(QWidget& window, const char* name) {
    const QString folder = QStringLiteral(GEOATT_SHOT_DIR);
    std::filesystem::create_directories(folder.toStdString());
    const QImage picture = window.grab().toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 3)
      for (int x = 0; x < picture.width(); x += 3) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 4u) << "the picture is blank";
    EXPECT_TRUE(picture.save(folder + "/" + name));
  }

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
  WriteModuleSetting("MANHOLE|PT_NUM|2MANHOLES", SETTING_LINKS_FROM_BLOCKS);
  WhenShown([](QWidget& window, CDialog& dialog) {
    EXPECT_EQ(window.windowTitle(), "Create GIS Links");
    ExpectNoCutText(window);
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
  EXPECT_TRUE(DataOf(entity).empty());
}

TEST_F(LinksDialogsQtTest, AuditShowsTheGroupTheTablesOfferedAndWhatIsMissing) {
  AddLinkTable("MANHOLES", {});
  AddLinkTable("VALVES", {});
  AddFeature("CATCH BASINS");
  ads_name& entity = MakePoint();
  ASSERT_EQ(WriteGisXData(entity, templatePath_.c_str(), outputPath_.c_str(), "CATCH BASINS", "PT_ID", "7"), RTNORM);
  AddToSet(entity, g_auditSelectionSet);
  WhenShown([](QWidget& window, CDialog& dialog) {
    EXPECT_EQ(window.windowTitle(), "Audit GIS Links from Current Drawing");
    ExpectNoCutText(window);
    EXPECT_EQ(Control<QLabel>(window, CAuditLinksDlg::IDC_TABLE_LABEL)->text(), "Table not found in Output database:");
    EXPECT_EQ(Control<QLabel>(window, CAuditLinksDlg::IDC_PROGRESS_LABEL)->text(), "Tables Used for Links 1 of 1");
    ExpectRowsShown(Control<QListWidget>(window, CAuditLinksDlg::IDC_TABLE_LIST), {"MANHOLES", "VALVES"});
    auto* fix = Control<QPushButton>(window, IDOK);
    EXPECT_FALSE(fix->isEnabled());
    auto* other = Control<QPushButton>(window, CAuditLinksDlg::IDC_OTHER_TABLE);
    ExpectFocusVisible(window, dialog, CAuditLinksDlg::IDC_TEMPLATE_PATH, other);
    Save(window, "145-audit-links.png");
    QTest::mouseClick(other, Qt::LeftButton);
  });
  AuditGisLinks();
  EXPECT_EQ(DataOf(entity), LinkOf("CATCH BASINS", "7"));
}

}  // namespace
