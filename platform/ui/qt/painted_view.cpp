/*
 * Lays a child widget over a control and replays there the drawing recorded for it. Show keeps the
 * records it can draw in drawing_, fits the overlay to its parent and asks for a repaint when the
 * drawing has changed; paintEvent then draws the kept records in order, so later ones cover
 * earlier ones.
 */
#include "painted_view.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "icons.h"

namespace ui::qt {
namespace {

QRect ShownRect(const CRect& rect) { return QRect(rect.left, rect.top, rect.Width(), rect.Height()); }

QColor ShownColor(COLORREF color) { return QColor(color & 0xff, (color >> 8) & 0xff, (color >> 16) & 0xff); }

// Compares the fields that painting reads; a field left out here could change without the view
// being repainted.
bool SameDrawing(const PaintRecord& a, const PaintRecord& b) {
  return a.operation == b.operation && a.rect == b.rect && a.color == b.color && a.image == b.image &&
         a.source == b.source && a.x == b.x && a.y == b.y && a.text == b.text && a.icon == b.icon;
}

void DrawImage(QPainter& painter, const PaintRecord& record) {
  const PixelImage& image = *record.image;
  // The pixels are 0xAARRGGBB words, the layout of QImage::Format_ARGB32.
  const QImage pixels(reinterpret_cast<const uchar*>(image.pixels.data()), image.width, image.height, image.width * 4,
                      QImage::Format_ARGB32);
  // QImage wraps the pixels without copying them, so the record's image must live until this call
  // returns.
  painter.drawImage(ShownRect(record.rect), pixels, ShownRect(record.source));
}

// The place of a text is the top left of its first letter's cell.
void DrawText(QPainter& painter, const PaintRecord& record) {
  painter.setPen(Qt::black);  // the device context's text colour
  // drawText wants the baseline: with y 10 and an ascent of 9 it is 19.
  painter.drawText(QPoint(record.x, record.y + painter.fontMetrics().ascent()),
                   QString::fromUtf8(record.text.GetString(), record.text.GetLength()));
}

void DrawIcon(QPainter& painter, const PaintRecord& record) {
  IconOf(record.icon).paint(&painter, QRect(record.x, record.y, ICON_SIZE, ICON_SIZE));
}

}  // namespace

PaintedView::PaintedView(QWidget* control) : QWidget(control) {
  setAttribute(Qt::WA_TransparentForMouseEvents);  // the control takes the clicks
  // Hidden explicitly, so that showing the parent does not show the empty overlay too.
  hide();
}

bool PaintedView::IsShownDrawing(const PaintRecord& record) {
  // paintEvent takes whatever is not one of the first three kinds for an icon, so a kind added
  // here needs its own branch there.
  return record.operation == "FillSolidRect" || record.operation == "TextOut" ||
         (record.operation == "StretchImage" && record.image) || (record.operation == "DrawIcon" && record.icon);
}

void PaintedView::Show(const std::vector<PaintRecord>& records, const QFont& font) {
  if (this->font() != font) setFont(font);
  std::vector<PaintRecord> drawing;
  std::copy_if(records.begin(), records.end(), std::back_inserter(drawing), IsShownDrawing);
  if (geometry() != parentWidget()->rect()) setGeometry(parentWidget()->rect());
  // With both ends given, drawings of different length compare as unequal.
  const bool same = std::equal(drawing.begin(), drawing.end(), drawing_.begin(), drawing_.end(), SameDrawing);
  if (!same) {
    drawing_ = std::move(drawing);
    update();
  }
  // Tests drawing_, since the local vector may have been moved from.
  setVisible(!drawing_.empty());
}

void PaintedView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  for (const PaintRecord& record : drawing_) {
    if (record.operation == "FillSolidRect") painter.fillRect(ShownRect(record.rect), ShownColor(record.color));
    else if (record.operation == "StretchImage") DrawImage(painter, record);
    else if (record.operation == "TextOut") DrawText(painter, record);
    else DrawIcon(painter, record);
  }
}

}  // namespace ui::qt
