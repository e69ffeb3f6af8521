// The prompting dialog in the window driver, off-screen: the loaded grid as
// a person first sees it, and the keys that walk and fill it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTest>
#include <filesystem>
#include <optional>

#include "grid/grid.h"
#include "prompting_fixture.h"
#include "ui/qt_driver.h"

namespace {

constexpr int GRID = CSmartPromptDlg::IDC_GRID;
constexpr QRgb ACTIVE_CAPTION = qRgb(10, 36, 106);

class PromptingWindowTest : public PromptingDialogFixture {
 protected:
  void SetUp() override {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PromptingDialogFixture::SetUp();
    ASSERT_EQ(ui::WindowSystemUnavailable(), "");
    AddField("TREE", "~SPECIES", "Species", "", "OAK,PINE,ELM,PLANE");
    AddField("TREE", ".DIAMETER", "Trunk diameter (cm)");
    AddField("TREE", "NOTE", "Note");
    SetArguments("3", "TREE");
    qt_ = std::make_unique<ui::QtDriver>();
    scope_.emplace(*qt_);
    std::filesystem::create_directories(GEOATT_SHOT_DIR);
  }
  void TearDown() override {
    scope_.reset();
    qt_.reset();
    PromptingDialogFixture::TearDown();
  }
  // Runs the dialog with `steps` once it shows; the steps end it.
  void Run(std::function<void(QWidget&, CDialog&, QTableWidget&)> steps) {
    qt_->SetShownHook([steps](QWidget& window, CDialog& dialog) {
      auto* table = window.findChild<QTableWidget*>(QString::number(GRID));
      EXPECT_NE(table, nullptr);
      if (table) steps(window, dialog, *table);
      if (!dialog.IsModalEnded()) dialog.EndDialog(IDCANCEL);
    });
    RunSmartPrompting();
  }
  static void Save(QWidget& window, const char* name) {
    window.grab().save(QString::fromStdString((std::filesystem::path(GEOATT_SHOT_DIR) / name).string()));
  }
  std::unique_ptr<ui::QtDriver> qt_;
  std::optional<CUiDriverScope> scope_;
};

TEST_F(PromptingWindowTest, TheLoadedGridFitsItsWindowWithItsPromptsWholeAndCaptionColouredHeaders) {
  Run([](QWidget& window, CDialog&, QTableWidget& table) {
    Save(window, "134_grid.png");
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_FALSE(table.verticalHeader()->isVisible());  // no blank row-label column
    EXPECT_EQ(table.horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(table.horizontalScrollBar()->value(), 0);
    const int viewport = table.viewport()->width();
    for (int row = 0; row < table.rowCount(); ++row) {
      const QRect prompt = table.visualRect(table.model()->index(row, 0));
      const QRect value = table.visualRect(table.model()->index(row, 1));
      const QString text = table.item(row, 0)->text();
      EXPECT_GE(prompt.left(), 0) << text.toStdString();
      const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
      EXPECT_EQ(table.fontMetrics().elidedText(text, Qt::ElideRight, prompt.width() - 2 * margin), text)
          << text.toStdString() << " is cut";
      EXPECT_LE(value.right(), viewport) << "the value column passes the right edge";
      EXPECT_TRUE(table.viewport()->rect().contains(prompt)) << "row " << row << " is not shown";
    }
    // The header row in the caption colours; its text is what the picture holds.
    const QImage header = table.horizontalHeader()->grab().toImage();
    EXPECT_EQ(header.pixel(3, header.height() / 2) & 0xffffff, ACTIVE_CAPTION & 0xffffff);
  });
}

}  // namespace
