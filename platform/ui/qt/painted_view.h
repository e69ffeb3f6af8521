// What code drew on a control (its model's paint records) shown over the
// control's widget: filled rectangles and images scaled into their rectangles.
#pragma once

#include <QWidget>
#include <vector>

#include "mfc/wnd.h"

namespace ui::qt {

class PaintedView : public QWidget {
 public:
  explicit PaintedView(QWidget* control);
  // Shows the drawing among `records`; hides itself when there is none.
  void Show(const std::vector<PaintRecord>& records);

  static bool IsShownDrawing(const PaintRecord& record);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<PaintRecord> drawing_;
};

}  // namespace ui::qt
