// The cell grid as an editable table: row 0 of the grid gives the column
// headings, column 0 the row labels; edit and combo cells open an editor,
// check box cells show their box, static cells stay read-only. What a person
// types or picks reaches the grid through gridinput, never the table itself.
// The view reads the grid's cells through a model, as it paints them, so a
// grid of many rows costs no more to show than the rows in sight.
#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <functional>

#include "grid/gridctrl.h"

class QTableView;

namespace ui::qt {

// The grid behind a control's model, or null when it is none.
CGridCtrl* GridOf(const WindowModel& model);

// The cells of a grid as the view asks for them: table row r, column c is the
// grid's cell (c + 1, r + 1); the headers are row 0 and column 0.
class GridTableModel : public QAbstractTableModel {
 public:
  explicit GridTableModel(QObject* parent) : QAbstractTableModel(parent) {}
  // Takes the grid's shape and tells the view that every cell may have changed.
  void Show(const GridModel& grid);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  const GridCell* CellAt(int col, int row) const;  // grid numbering; null outside the grid
  const GridModel* grid_ = nullptr;
  int rows_ = 0;
  int cols_ = 0;
};

QTableView* MakeGridTable();
// Shows the grid's cells, sizes, colours and active cell; an open editor
// keeps its cell until it closes.
void RefreshGridTable(QTableView& table, const GridModel& grid, bool editing);

// The editors of edit and combo cells. On commit `typed` gets the cell (grid
// columns and rows, from 1) and the text, or `picked` the item index.
class GridCellDelegate : public QStyledItemDelegate {
 public:
  GridCellDelegate(CGridCtrl& grid, QObject* parent);
  std::function<void(int col, int row, const CString& text)> typed;
  std::function<void(int col, int row, int index)> picked;
  // The text a keystroke opened the editor with.
  QString startText;
  bool Editing() const { return editing_; }
  QWidget* OpenEditor() const { return editor_; }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

 private:
  CGridCtrl& grid_;
  mutable bool editing_ = false;
  mutable QPointer<QWidget> editor_;
};

}  // namespace ui::qt
