/*
 * Shows a GridModel in a QTableView and passes what an editor holds back through the delegate's
 * callbacks. MakeGridTable builds the view and its model once; RefreshGridTable then brings them
 * up to date, handing the model the grid before it sets column widths or the active cell, which
 * need the model's shape. The model keeps a pointer to the grid and copies only its row and column
 * counts. The grid counts its headings as row 0 and column 0, so view indexes are one less than
 * grid numbers.
 */
#include "grid_table.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProxyStyle>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

#include "qt_fonts.h"

namespace ui::qt {
namespace {

QString Text(const CString& text) { return QString::fromUtf8(text.GetString(), text.GetLength()); }

// A COLORREF keeps red in its lowest byte: 0x000080FF gives red 255, green 128, blue 0.
QColor ColorOf(COLORREF color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

// An empty variant leaves the colour to the view's palette.
QVariant Brush(COLORREF color) { return color == GRID_DEFAULT_COLOR ? QVariant() : QVariant(QBrush(ColorOf(color))); }

// Cells keep their texts as far from their edges as the grid measured them:
// the view adds one pixel to the margin each side, and the grid line takes one.
class GridStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
    if (metric == PM_FocusFrameHMargin) return GRID_CELL_PADDING - 2;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

}  // namespace

CGridCtrl* GridOf(const WindowModel& model) {
  if (auto* grid = dynamic_cast<CGridCtrl*>(model.ownWnd.get())) return grid;
  return dynamic_cast<CGridCtrl*>(model.attached);
}

// ---- the model -------------------------------------------------------------------------------------

void GridTableModel::Show(const GridModel& grid) {
  grid_ = &grid;
  // A changed shape needs a reset, which also drops the view's current index and selection; a grid
  // of the same shape takes the lighter path below and keeps them.
  if (rows_ != grid.Rows() || cols_ != grid.Cols()) {
    beginResetModel();
    rows_ = grid.Rows();
    cols_ = grid.Cols();
    endResetModel();
    return;
  }
  // An empty grid has no last cell: rows_ - 1 would be -1, so each signal is held back when its
  // range is empty.
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
  if (rows_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

const GridCell* GridTableModel::CellAt(int col, int row) const {
  return grid_ && grid_->Contains(col, row) ? &grid_->Cell(col, row) : nullptr;
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const {
  const GridCell* cell = index.isValid() ? CellAt(index.column() + 1, index.row() + 1) : nullptr;
  if (!cell) return QVariant();
  const bool check = cell->type.kind == GRID_KIND_CHECKBOX;
  switch (role) {
    case Qt::DisplayRole:
    // A check box cell's text is its state, so its caption is what gets shown.
    case Qt::EditRole: return check ? Text(cell->type.caption) : Text(cell->text);
    case Qt::CheckStateRole: return check ? QVariant(cell->text == "1" ? Qt::Checked : Qt::Unchecked) : QVariant();
    case Qt::BackgroundRole: return Brush(cell->background);
    case Qt::ForegroundRole: return Brush(cell->foreground);
    default: return QVariant();
  }
}

QVariant GridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return QVariant();
  // Section 0 across reads grid cell (1, 0), section 0 down reads (0, 1).
  const GridCell* cell = orientation == Qt::Horizontal ? CellAt(section + 1, 0) : CellAt(0, section + 1);
  return cell ? QVariant(Text(cell->text)) : QVariant();
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const {
  const GridCell* cell = index.isValid() ? CellAt(index.column() + 1, index.row() + 1) : nullptr;
  if (!cell) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (cell->type.kind == GRID_KIND_EDIT || cell->type.kind == GRID_KIND_COMBO) flags |= Qt::ItemIsEditable;
  // The model has no setData of its own, so a click on the box changes nothing through the view.
  if (cell->type.kind == GRID_KIND_CHECKBOX) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

// ---- the view ----------------------------------------------------------------------------------------

QTableView* MakeGridTable() {
  auto* table = new QTableView;
  // setModel takes no ownership; the table, as parent, frees the model.
  table->setModel(new GridTableModel(table));
  // Rows are all of one height: the view need not measure them.
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  static GridStyle* const style = new GridStyle;  // shared by every grid of the process
  table->setStyle(style);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);  // the window opens editors itself
  table->horizontalHeader()->setHighlightSections(false);
  table->verticalHeader()->setHighlightSections(false);
  // A one-pixel border and a scroll bar that together take what the
  // system's scroll bar width gives them, so the widths the dialog sets from
  // that width fit without a horizontal scroll bar.
  table->setFrameStyle(QFrame::Box | QFrame::Plain);
  table->setLineWidth(1);
  // frameWidth() must be read after the two calls above: it is then 1, and a system width of 17
  // leaves 15 for the bar and 2 for the border.
  table->verticalScrollBar()->setFixedWidth(GetSystemMetrics(SM_CXVSCROLL) - 2 * table->frameWidth());
  return table;
}

// The headers in the colours the grid was given.
void ShowHeaderColors(QTableView& table, const GridModel& grid) {
  QString sheet;
  // With both colours at their default the sheet stays empty, which takes an earlier sheet off
  // again.
  if (grid.HeaderBackground() != GRID_DEFAULT_COLOR || grid.HeaderForeground() != GRID_DEFAULT_COLOR) {
    sheet = QStringLiteral("QHeaderView::section {");
    if (grid.HeaderBackground() != GRID_DEFAULT_COLOR) {
      sheet += QStringLiteral(" background-color: %1;").arg(ColorOf(grid.HeaderBackground()).name());
    }
    if (grid.HeaderForeground() != GRID_DEFAULT_COLOR) {
      sheet += QStringLiteral(" color: %1;").arg(ColorOf(grid.HeaderForeground()).name());
    }
    sheet += QStringLiteral(" border: 1px solid palette(mid); padding: 0 2px; }");
  }
  for (QHeaderView* header : {table.horizontalHeader(), table.verticalHeader()}) {
    if (header->styleSheet() != sheet) header->setStyleSheet(sheet);
  }
}

// The view scrolls to the active cell only when none of it is in sight, so
// that a column wider than the view keeps its start, and what lies before
// it, where they are.
void ShowActiveCell(QTableView& table, const QModelIndex& active) {
  // An unchanged active cell leaves the scroll position a person chose.
  if (table.currentIndex() == active) return;
  // With auto scroll on, setCurrentIndex would itself scroll to the cell.
  table.setAutoScroll(false);
  table.setCurrentIndex(active);
  table.setAutoScroll(true);
  if (!table.viewport()->rect().intersects(table.visualRect(active))) table.scrollTo(active);
}

void RefreshGridTable(QTableView& table, const GridModel& grid, bool editing) {
  // Show may reset the model, which closes an open editor and loses the text typed so far.
  if (editing) return;
  if (grid.Font()) {
    const QFont font = FontOf(*grid.Font());
    if (table.font() != font) table.setFont(font);
  }
  ShowHeaderColors(table, grid);
  auto* cells = static_cast<GridTableModel*>(table.model());
  cells->Show(grid);
  for (int col = 1; col <= grid.Cols(); ++col) {
    const int width = grid.ColWidthPixels(col);
    if (table.columnWidth(col - 1) != width) table.setColumnWidth(col - 1, width);
  }
  const int rowHeight = grid.RowHeightPixels();
  // Rows may be lower than the header's minimum, so the minimum gives way first and is never
  // raised: from 24, a row height of 18 takes it to 18 and one of 30 leaves it.
  table.verticalHeader()->setMinimumSectionSize(std::min(rowHeight, table.verticalHeader()->minimumSectionSize()));
  table.verticalHeader()->setDefaultSectionSize(rowHeight);
  table.horizontalHeader()->setFixedHeight(rowHeight);
  table.verticalHeader()->setVisible(grid.HasRowLabels());
  table.verticalHeader()->setFixedWidth(grid.ColWidthPixels(0));
  if (grid.HasActiveCell()) ShowActiveCell(table, cells->index(grid.ActiveRow() - 1, grid.ActiveCol() - 1));
}

GridCellDelegate::GridCellDelegate(CGridCtrl& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
  const GridCellType& type = grid_.Grid().Cell(index.column() + 1, index.row() + 1).type;
  editing_ = true;
  if (type.kind == GRID_KIND_COMBO) {
    auto* combo = new QComboBox(parent);
    combo->setEditable((type.style & GRID_COMBO_EDITABLE) != 0);
    for (const CString& item : type.items) combo->addItem(Text(item));
    // An item chosen from the dropped list is the cell's at once; the editor
    // stays, so that the next Enter moves on.
    auto* self = const_cast<GridCellDelegate*>(this);
    // activated comes from a person's choice, not from setCurrentIndex in setEditorData, so
    // filling the editor commits nothing. commitData makes the view call setModelData.
    connect(combo, &QComboBox::activated, self, [self, combo] { emit self->commitData(combo); });
    // The QPointer turns null by itself once the editor is deleted.
    editor_ = combo;
    return combo;
  }
  auto* edit = new QLineEdit(parent);
  if (type.maxLength > 0) edit->setMaxLength(type.maxLength);
  editor_ = edit;
  return edit;
}

void GridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  const GridCell& cell = grid_.Grid().Cell(index.column() + 1, index.row() + 1);
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // The index goes first, as setting it overwrites the edit text.
    combo->setCurrentIndex(cell.comboIndex);
    // With startText 5, a cell holding 12 opens showing 5; without startText it opens showing 12.
    if (combo->isEditable()) combo->setEditText(startText.isEmpty() ? Text(cell.text) : startText);
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
    edit->setText(startText.isEmpty() ? Text(cell.text) : startText);
  }
}

void GridCellDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  const int col = index.column() + 1;
  const int row = index.row() + 1;
  if (auto* combo = qobject_cast<QComboBox*>(editor)) {
    // The text decides, not the index: with items Yes and No, the text No calls picked with 1,
    // while Maybe finds -1 and goes to typed if the combo is editable.
    const int chosen = combo->findText(combo->currentText(), Qt::MatchExactly);
    if (chosen >= 0 && picked) picked(col, row, chosen);
    else if (combo->isEditable() && typed) typed(col, row, CString(combo->currentText().toUtf8().constData()));
  } else if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && typed) {
    typed(col, row, CString(edit->text().toUtf8().constData()));
  }
}

void GridCellDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  // The base class frees the editor through deleteLater, so OpenEditor() can still return it for a
  // while after Editing() has turned false.
  editing_ = false;
  QStyledItemDelegate::destroyEditor(editor, index);
}

}  // namespace ui::qt
