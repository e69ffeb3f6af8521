// What code drew on a window (its model's paint records) shown over the
// window's widget: filled rectangles, images scaled into their rectangles,
// texts in the dialog's font and icons.
#pragma once

#include <QFont>
#include <QWidget>
#include <vector>

#include "mfc/wnd.h"

namespace ui::qt {

class PaintedView : public QWidget {
 public:
  explicit PaintedView(QWidget* control);
  // Shows the drawing among `records`, texts in `font`; hides itself when
  // there is none.
  void Show(const std::vector<PaintRecord>& records, const QFont& font);

  static bool IsShownDrawing(const PaintRecord& record);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<PaintRecord> drawing_;
};

}  // namespace ui::qt
