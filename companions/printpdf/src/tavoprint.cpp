// tavoprint SHEET PDF: writes the sheet as a PDF file. SHEET is text: the
// job name on the first line, the column widths (in characters) on the
// second, separated by tabs, then one line per row holding for each column
// its background, its text colour (both #rrggbb) and its text, all
// separated by tabs; a line holding only a form feed starts a new page.
// Exits 0 when the PDF was written, 1 otherwise.
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Cell {
  QColor background, foreground;
  QString text;
};
using Row = std::vector<Cell>;

struct Sheet {
  QString jobName;
  std::vector<double> widths;
  std::vector<std::vector<Row>> pages;
};

bool ReadSheet(const QString& path, Sheet& sheet) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  QTextStream in(&file);
  sheet.jobName = in.readLine();
  for (const QString& width : in.readLine().split('\t')) sheet.widths.push_back(width.toDouble());
  if (sheet.widths.empty()) return false;
  sheet.pages.emplace_back();
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line == "\f") {
      sheet.pages.emplace_back();
      continue;
    }
    const QStringList parts = line.split('\t');
    Row row;
    for (qsizetype at = 0; at + 2 < parts.size() && row.size() < sheet.widths.size(); at += 3)
      row.push_back({QColor(parts[at]), QColor(parts[at + 1]), parts[at + 2]});
    sheet.pages.back().push_back(row);
  }
  return true;
}

// One page: a title, then the rows as a ruled table, each column as wide as
// its share of the widths.
void DrawPage(QPainter& painter, const Sheet& sheet, const std::vector<Row>& rows, int pageNumber, int pageCount) {
  const QRectF area = painter.viewport();
  const QFontMetricsF metrics(painter.font());
  const double rowHeight = metrics.height() * 1.4;
  double total = 0;
  for (double width : sheet.widths) total += width;
  painter.drawText(QRectF(0, 0, area.width(), rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   QString("%1   (%2/%3)").arg(sheet.jobName).arg(pageNumber).arg(pageCount));
  double y = rowHeight * 1.5;
  for (const Row& row : rows) {
    double x = 0;
    for (size_t col = 0; col < row.size(); ++col) {
      const double width = area.width() * sheet.widths[col] / total;
      const QRectF cell(x, y, width, rowHeight);
      painter.fillRect(cell, row[col].background);
      painter.setPen(Qt::gray);
      painter.drawRect(cell);
      painter.setPen(row[col].foreground);
      painter.drawText(cell.adjusted(metrics.averageCharWidth() / 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(row[col].text, Qt::ElideRight, width - metrics.averageCharWidth()));
      x += width;
    }
    y += rowHeight;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tavoprint SHEET PDF\n", stderr);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  Sheet sheet;
  if (!ReadSheet(QString::fromLocal8Bit(argv[1]), sheet)) {
    std::fprintf(stderr, "tavoprint: cannot read %s\n", argv[1]);
    return 1;
  }
  QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
  writer.setTitle(sheet.jobName);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15)));
  writer.setResolution(300);
  QPainter painter;
  if (!painter.begin(&writer)) {
    std::fprintf(stderr, "tavoprint: cannot write %s\n", argv[2]);
    return 1;
  }
  QFont font("Courier New");
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(9);
  painter.setFont(font);
  const int pageCount = static_cast<int>(sheet.pages.size());
  for (int page = 0; page < pageCount; ++page) {
    if (page > 0) writer.newPage();
    DrawPage(painter, sheet, sheet.pages[page], page + 1, pageCount);
  }
  return painter.end() ? 0 : 1;
}
