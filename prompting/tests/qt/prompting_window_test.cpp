// The prompting dialog in the window driver, off-screen: the loaded grid as
// a person first sees it, and the keys that walk and fill it.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <filesystem>
#include <optional>

#include "capture_stand_in.h"
#include "grid/grid.h"
#include "prompting/capture_settings.h"
#include "prompting_fixture.h"
#include "offscreen_windows.h"

namespace {

constexpr int GRID = IDC_PROMPT_GRID;
constexpr QRgb ACTIVE_CAPTION = qRgb(10, 36, 106);

class PromptingWindowTest : public PromptingDialogFixture {
 protected:
  void SetUp() override {
    PromptingDialogFixture::SetUp();
    AddField("TREE", "~SPECIES", "Species", "", "OAK,PINE,ELM,PLANE");
    AddField("TREE", ".DIAMETER", "Trunk diameter (cm)");
    AddField("TREE", "NOTE", "Note");
    SetArguments("3", "TREE");
    windows_.emplace();
    std::filesystem::create_directories(GEOATT_SHOT_DIR);
  }
  void TearDown() override {
    windows_.reset();
    PromptingDialogFixture::TearDown();
  }
  // Runs the dialog with `steps` once it shows; the steps end it.
  void Run(std::function<void(QWidget&, CDialog&, QTableView&)> steps) {
    Driver().SetShownHook([steps](QWidget& window, CDialog& dialog) {
      auto* table = window.findChild<QTableView*>(QString::number(GRID));
      EXPECT_NE(table, nullptr);
      if (table) steps(window, dialog, *table);
      if (!dialog.IsModalEnded()) dialog.EndDialog(IDCANCEL);
    });
    RunSmartPrompting();
  }
  static void Save(QWidget& window, const char* name) {
    window.grab().save(QString::fromStdString((std::filesystem::path(GEOATT_SHOT_DIR) / name).string()));
  }
  ui::QtDriver& Driver() { return windows_->Driver(); }
  std::optional<OffscreenWindows> windows_;
};

QWidget* OpenEditor(QTableView& table) {
  for (QWidget* child : table.viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    if (child->isVisible() && (qobject_cast<QLineEdit*>(child) || qobject_cast<QComboBox*>(child))) return child;
  }
  return nullptr;
}

TEST_F(PromptingWindowTest, TheLoadedGridFitsItsWindowWithItsPromptsWholeAndCaptionColouredHeaders) {
  Run([](QWidget& window, CDialog& dialog, QTableView& table) {
    Save(window, "134_grid.png");
    ASSERT_EQ(table.model()->rowCount(), 3);
    EXPECT_FALSE(table.verticalHeader()->isVisible());  // no blank row-label column
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(table.horizontalScrollBar()->value(), 0);
    const int viewport = table.viewport()->width();
    for (int row = 0; row < table.model()->rowCount(); ++row) {
      const QRect prompt = table.visualRect(table.model()->index(row, 0));
      const QRect value = table.visualRect(table.model()->index(row, 1));
      const QString text = table.model()->index(row, 0).data().toString();
      EXPECT_GE(prompt.left(), 0) << text.toStdString();
      const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
      EXPECT_EQ(table.fontMetrics().elidedText(text, Qt::ElideRight, prompt.width() - 2 * margin), text)
          << text.toStdString() << " is cut";
      EXPECT_LE(value.right(), viewport) << "the value column passes the right edge";
      EXPECT_TRUE(table.viewport()->rect().contains(prompt)) << "row " << row << " is not shown";
    }
    // The title bar shows the module's own icon, built into the module.
    const std::string* icon = GetModuleInstance()->IconImage(IDI_GEOATT);
    ASSERT_NE(icon, nullptr);
    const QImage picture =
        QImage::fromData(reinterpret_cast<const uchar*>(icon->data()), static_cast<int>(icon->size()));
    EXPECT_EQ(window.windowIcon().pixmap(picture.size()).toImage().convertToFormat(QImage::Format_ARGB32),
              picture.convertToFormat(QImage::Format_ARGB32));
    // The key's caption shows whole, its underscore too.
    auto* key = window.findChild<QLabel*>(QString::number(IDC_PROMPT_KEY_LABEL));
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->text(), "PT_ID : 3");
    const QRect glyphs = key->fontMetrics().tightBoundingRect(key->text());
    EXPECT_LT(key->contentsRect().top() + key->fontMetrics().ascent() + glyphs.bottom(), key->height());
    const QImage caption = key->grab().toImage();
    const int underscoreRow = key->contentsRect().top() + key->fontMetrics().ascent() + glyphs.bottom();
    bool inked = false;
    for (int x = 0; x < caption.width() && underscoreRow < caption.height(); ++x) {
      inked = inked || qGray(caption.pixel(x, underscoreRow)) < 128;
    }
    EXPECT_TRUE(inked) << "the underscore is not drawn";
    // A value wider than the window widens its column; the prompts stay in view.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, table.visualRect(table.model()->index(2, 1)).center());
    QTest::keyClick(&table, Qt::Key_W);
    ASSERT_NE(OpenEditor(table), nullptr);
    QTest::keyClicks(OpenEditor(table), QString(119, QLatin1Char('W')));
    QTest::keyClick(OpenEditor(table), Qt::Key_Return);
    QTest::keyClick(OpenEditor(table), Qt::Key_Escape);  // the first row's editor, opened by Enter
    EXPECT_EQ(GridGetText(static_cast<CSmartPromptDlg&>(dialog).GridHandle(), 2, 3).GetLength(), 120);
    QApplication::processEvents();
    EXPECT_GT(table.columnWidth(1), table.viewport()->width());
    EXPECT_GT(table.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(table.visualRect(table.model()->index(2, 0)).left(), 0) << "the grid scrolled sideways";
    // The header row in the caption colours; its text is what the picture holds.
    const QImage header = table.horizontalHeader()->grab().toImage();
    EXPECT_EQ(header.pixel(3, header.height() / 2) & 0xffffff, ACTIVE_CAPTION & 0xffffff);
  });
}

TEST_F(PromptingWindowTest, OneEnterPerFieldAndPickListsDropFromTheKeyboard) {
  Run([](QWidget&, CDialog& dialog, QTableView& table) {
    HWND grid = static_cast<CSmartPromptDlg&>(dialog).GridHandle();
    auto active = [grid] {
      int col = 0, row = 0;
      GridGetActiveCell(grid, &col, &row);
      return std::make_pair(col, row);
    };
    ASSERT_EQ(active(), std::make_pair(2, 1));
    // A letter on the pick list picks the first item that starts with it, then the next.
    QTest::keyClick(&table, Qt::Key_P);
    EXPECT_EQ(GridGetText(grid, 2, 1), "PINE");
    QTest::keyClick(&table, Qt::Key_P);
    EXPECT_EQ(GridGetText(grid, 2, 1), "PLANE");
    EXPECT_EQ(OpenEditor(table), nullptr);
    // Alt+Down drops the list; an item chosen there is the cell's, and one Enter moves on.
    QTest::keyClick(&table, Qt::Key_Down, Qt::AltModifier);
    auto* combo = qobject_cast<QComboBox*>(OpenEditor(table));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Up);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    EXPECT_EQ(GridGetText(grid, 2, 1), "ELM");
    QTest::keyClick(combo, Qt::Key_Return);
    EXPECT_EQ(active(), std::make_pair(2, 2));
    // The next field's editor is open: typing and one Enter fill it and move on.
    auto* edit = qobject_cast<QLineEdit*>(OpenEditor(table));
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, "42");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(GridGetText(grid, 2, 2), "42");
    EXPECT_EQ(active(), std::make_pair(2, 3));
    // Escape drops the edit; Enter on the cell opens its editor again.
    ASSERT_NE(OpenEditor(table), nullptr);
    QTest::keyClick(OpenEditor(table), Qt::Key_Escape);
    EXPECT_EQ(OpenEditor(table), nullptr);
    EXPECT_FALSE(dialog.IsModalEnded());
    QTest::keyClick(&table, Qt::Key_Return);
    ASSERT_NE(qobject_cast<QLineEdit*>(OpenEditor(table)), nullptr);
    // Enter on the last row goes back to the first; a pick list's cell reached by Enter drops its list.
    QTest::keyClick(OpenEditor(table), Qt::Key_Return);
    EXPECT_EQ(active(), std::make_pair(2, 1));
    combo = qobject_cast<QComboBox*>(OpenEditor(table));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->view()->isVisible());
    combo->hidePopup();
    // F4 leaves the grid for OK.
    QTest::keyClick(combo, Qt::Key_F4);
    EXPECT_EQ(::GetFocus(), dialog.GetDlgItem(IDOK)->m_hWnd);
    EXPECT_EQ(OpenEditor(table), nullptr);
  });
}

TEST_F(PromptingWindowTest, TheCaptureSettingsListsSelectTheCurrentValueAndShowIt) {
  ASSERT_TRUE(capture_test::Load());
  capture_test::State().replies[5] = "3|0|100|1|73|";
  Driver().SetShownHook([](QWidget& window, CDialog& dialog) {
    QTest::mouseClick(window.findChild<QPushButton*>(QString::number(IDC_CAPTURE_RETURN_BRIGHTNESS)), Qt::LeftButton);
    auto* list = window.findChild<QListWidget*>(QString::number(IDC_CAPTURE_BRIGHTNESS_LIST));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 101);
    EXPECT_EQ(static_cast<CListBox*>(dialog.GetDlgItem(IDC_CAPTURE_BRIGHTNESS_LIST))->GetCurSel(), 73);
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(), "73");
    EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(73))))
        << "the current value is not scrolled into view";
    Save(window, "142_current_value.png");
    dialog.EndDialog(IDCANCEL);
  });
  CCaptureSettingsDlg dialog;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  capture_test::Unload();
}

}  // namespace
