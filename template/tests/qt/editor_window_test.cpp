// The template editor in the Qt driver, off-screen: the window with a loaded
// feature is photographed and measured, and its menu bar answers to its
// mnemonics.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <optional>
#include <set>

#include "qt_editor_fixture.h"

namespace {

namespace fs = std::filesystem;
using Dlg = CTemplateDatabaseDlg;

// Finds a control by its object name, which is the control's id written in decimal. The class T
// must match as well, so an id that belongs to another kind of widget counts as not found.
template <class T>
T* Widget(QWidget& window, int id) {
  T* widget = window.findChild<T*>(QString::number(id));
  // A non-fatal check, because a fatal one can only be used in a function that returns void; the
  // id is printed to tell which control failed.
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

// Whether `text` fits in `width` pixels of `font`, with the margins a cell keeps.
bool Fits(const QFont& font, const QString& text, int width) {
  // The 6 pixels are added to the text's own width: a text of 60 pixels fits a width of 66 but not
  // one of 65.
  return QFontMetrics(font).horizontalAdvance(text) + 6 <= width;
}

}  // namespace

class EditorWindowTest : public QtEditorFixture {};

TEST_F(EditorWindowTest, TheWindowShowsALoadedFeatureWhole) {
  MakeSampleTemplate();
  bool shown = false;
  // The hook is set before DoModal and drives the window while that call is running. Its captures
  // are references to locals, so they must outlive the dialog.
  qt_->SetShownHook([&](QWidget& window, CDialog& dialog) {
    if (dialog.TemplateId() != IDD_TEMPLATE_DATABASE) return;
    shown = true;
    // The person opens TREES and picks TREE with the keys, then Edit Feature.
    auto* tree = Widget<QTreeWidget>(window, Dlg::IDC_TREE);
    // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to
    // the tree. Right then expands the category, the first Down reaches its first feature and the
    // second Down reaches TREE.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    QTest::keyClick(tree, Qt::Key_Right);
    QTest::keyClick(tree, Qt::Key_Down);
    QTest::keyClick(tree, Qt::Key_Down);
    ASSERT_NE(tree->currentItem(), nullptr);
    EXPECT_EQ(tree->currentItem()->text(0), "TREE");
    QTest::mouseClick(Widget<QPushButton>(window, Dlg::IDC_EDIT_FEATURE), Qt::LeftButton);

    auto* table = Widget<QTableView>(window, Dlg::IDC_GRID);
    ASSERT_EQ(table->model()->rowCount(), 3);  // two attributes and the empty row
    // The sample template stores this field as "~..DEPTH"; the grid shows the name without the
    // prefix.
    EXPECT_EQ(table->model()->index(0, 0).data().toString(), "DEPTH");
    EXPECT_EQ(table->model()->index(1, 2).data().toString(), "PINE");
    EXPECT_EQ(table->model()->index(0, 3).data().toString(), "Yes");
    // Every heading and text shows whole, every row is in view, and the
    // focus is on the grid's first cell.
    for (int col = 0; col < table->model()->columnCount(); ++col) {
      // Each column must be wide enough for its heading and for its cells, which use two different
      // fonts, so each is measured with its own.
      const QString heading = table->model()->headerData(col, Qt::Horizontal).toString();
      EXPECT_TRUE(Fits(table->horizontalHeader()->font(), heading, table->columnWidth(col))) << heading.toStdString();
      for (int row = 0; row < table->model()->rowCount(); ++row) {
        const QString text = table->model()->index(row, col).data().toString();
        EXPECT_TRUE(Fits(table->font(), text, table->columnWidth(col))) << text.toStdString();
      }
    }
    // Takes the first row's height for every row: three rows of 20 pixels need a viewport at least
    // 60 high.
    EXPECT_GE(table->viewport()->height(), table->model()->rowCount() * table->rowHeight(0));
    // This asks the window for its own focus child, which is known even when the window is not the
    // active one.
    EXPECT_EQ(window.focusWidget(), table);
    EXPECT_EQ(table->currentIndex().row(), 0);
    EXPECT_EQ(table->currentIndex().column(), 0);
    auto* name = Widget<QLabel>(window, Dlg::IDC_FEATURE_LABEL);
    EXPECT_EQ(name->text(), "TREE");
    EXPECT_TRUE(Fits(name->font(), name->text(), name->width()));
    EXPECT_GT(name->font().weight(), QFont::Normal);  // the bold labels
    EXPECT_FALSE(Widget<QPushButton>(window, Dlg::IDC_SAVE_FEATURE)->isVisible());

    auto* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    for (QAction* action : bar->actions()) titles << action->text();
    // Action texts keep their ampersands, so this comparison also fixes the mnemonic letters T, C,
    // F and G; Alt+T is used further down.
    EXPECT_EQ(titles, (QStringList{"&Template Database", "&Category", "&Feature", "&GIS File"}));

    const fs::path shots(GEOATT_SHOT_DIR);
    fs::create_directories(shots);
    QImage picture = window.grab().toImage();
    EXPECT_TRUE(picture.save(QString::fromStdString((shots / "template_editor_feature.png").string())));
    std::set<QRgb> colours;
    // Looks at every fourth pixel in both directions, which is enough to tell a drawn window from
    // a blank one: a picture of a single colour would leave one entry in the set, and at least
    // five are required.
    for (int y = 0; y < picture.height(); y += 4)
      for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 4u);

    // Alt+T opens the popup with its states updated; X chooses Exit.
    QApplication::setActiveWindow(&window);
    QTest::keyClick(&window, Qt::Key_T, Qt::AltModifier);
    // The cast gives null both when no popup is open and when the popup is not a menu, so the one
    // assertion below covers both.
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    // Guards the fixed positions used below, up to index 4. Separators are actions too and take up
    // positions in this list.
    ASSERT_GE(popup->actions().size(), 5);
    EXPECT_TRUE(popup->actions()[1]->isEnabled());
    EXPECT_TRUE(popup->actions()[2]->isEnabled());  // Print
    EXPECT_TRUE(popup->actions()[4]->isEnabled());
    EXPECT_EQ(popup->actions()[4]->text(), "E&xit");
    QTest::keyClick(popup, Qt::Key_X);
    // If the key did nothing, the dialog is ended here so that DoModal returns and the test fails
    // instead of waiting. IDCANCEL also differs from the IDOK expected below.
    if (!dialog.IsModalEnded()) {
      ADD_FAILURE() << "X did not choose Exit";
      dialog.EndDialog(IDCANCEL);
    }
  });
  TestEditor dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The checks sit inside the hook, so a hook that never met the dialog would otherwise let the
  // test pass without checking anything.
  EXPECT_TRUE(shown);
}

TEST_F(EditorWindowTest, ThePickersShowTheirValuesAndChooseByTheirButtons) {
  // The list dialog takes its values from this global list, so leftovers are removed before the
  // three values go in.
  g_listValues.RemoveAll();
  for (const char* value : {"OAK", "PINE", "ELM"}) g_listValues.AddTail(value);
  const fs::path shots(GEOATT_SHOT_DIR);
  fs::create_directories(shots);
  // One hook serves two dialogs. The click on the special code button opens the second while the
  // hook is still running for the first, so the hook is entered again for the inner window.
  qt_->SetShownHook([&](QWidget& window, CDialog& dialog) {
    // These first checks run for both dialogs, whose lists share the id 1000.
    auto* list = Widget<QListWidget>(window, 1000);
    for (int row = 0; row < list->count(); ++row)
      EXPECT_TRUE(Fits(list->font(), list->item(row)->text(), list->viewport()->width())) << row;
    EXPECT_GE(list->viewport()->height(), list->count() * list->sizeHintForRow(0));
    if (dialog.TemplateId() == IDD_LIST_VALUES) {
      EXPECT_EQ(list->count(), 3);
      // PINE, set as the default before DoModal, is the second of three values, so row 1 starts
      // selected and can move both up and down.
      EXPECT_EQ(list->currentRow(), 1);
      EXPECT_EQ(Widget<QLabel>(window, CListValuesDlg::IDC_DEFAULT)->text(), "PINE");
      EXPECT_TRUE(Widget<QPushButton>(window, CListValuesDlg::IDC_MOVE_UP)->isEnabled());
      EXPECT_TRUE(Widget<QPushButton>(window, CListValuesDlg::IDC_MOVE_DOWN)->isEnabled());
      EXPECT_TRUE(window.grab().save(QString::fromStdString((shots / "list_values.png").string())));
      // The inner dialog is shown, operated and closed within this click. The chosen code has then
      // replaced all three values, which is why the count drops to 1.
      QTest::mouseClick(Widget<QPushButton>(window, CListValuesDlg::IDC_SET_SPECIAL_CODE), Qt::LeftButton);
      EXPECT_EQ(list->count(), 1);
      EXPECT_EQ(list->item(0)->text(), "$EQN=$HGT");
      QTest::mouseClick(Widget<QPushButton>(window, IDOK), Qt::LeftButton);
    } else {
      // The else branch is the special code picker: it starts on the first of its 13 rows, and a
      // click on row 9 puts that code in the edit box.
      EXPECT_EQ(list->count(), 13);
      EXPECT_EQ(list->currentRow(), 0);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(9)).center());
      EXPECT_EQ(Widget<QLineEdit>(window, CSpecialCodesDlg::IDC_SELECTED)->text(), "$EQN=$HGT");
      EXPECT_TRUE(window.grab().save(QString::fromStdString((shots / "special_codes.png").string())));
      QTest::mouseClick(Widget<QPushButton>(window, IDOK), Qt::LeftButton);
    }
    // Reached for both dialogs after their OK click; a dialog still open is closed here so that
    // its DoModal can return.
    if (!dialog.IsModalEnded()) {
      ADD_FAILURE() << "dialog " << dialog.TemplateId() << " is still open";
      dialog.EndDialog(IDCANCEL);
    }
  });
  CListValuesDlg dialog;
  dialog.m_defaultValue = "PINE";
  EXPECT_EQ(dialog.DoModal(), IDOK);
  // The results are read from the dialog object after its window has closed: the code is the new
  // default and the special code mode is on.
  EXPECT_TRUE(dialog.m_specialCodeMode);
  EXPECT_EQ(dialog.m_defaultValue, "$EQN=$HGT");
}
