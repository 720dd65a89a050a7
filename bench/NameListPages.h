#pragma once
// What the report benchmarks share: the petition name list of ten columns
// (A4, 31 names a column) drawn straight with QPainter on QPdfWriter, with
// no report model, paginator or display list between, as the peer of the
// report pack; and a printer list with no printers.
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <memory>
#include <vector>

#include "report/PrintFonts.h"
#include "report/Printers.h"
#include "report/VerticalText.h"

namespace bench {

namespace namelist {
constexpr int kRows = 31;
constexpr int kColumns = 10;
constexpr double kColumnWidth = 19;
constexpr double kTop = 10 + 19.8;
constexpr double kRowHeight = 8.2;
}  // namespace namelist

// A person's name, made of common family and given names by number.
inline QString PersonName(long i) {
  static const QString family = QStringLiteral("王李張陳林黃吳劉蔡楊");
  static const QString given = QStringLiteral("大小美志淑建宗明華玲豪芬國憲");
  return QString(family[i % family.size()]) + given[(i / 7) % given.size()] +
         given[(i / 3) % given.size()];
}

// Title, rule, and per name its vertical text, rule and two sides; the
// pages written.
inline int DrawNameListPlain(const QString& path, const QString& title,
                             const std::vector<QString>& names) {
  using namespace namelist;
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&writer);
  const double px = writer.logicalDpiX() / 25.4;
  const QFont titleFont =
      rpt::MakeFont(rpt::TextStyle{rpt::kKaiFamily, 14, true, true, rpt::Align::Center});
  const QFont nameFont =
      rpt::MakeFont(rpt::TextStyle{rpt::kKaiFamily, 10, false, true, rpt::Align::Left});
  const QFontMetricsF titleMetrics(titleFont, &writer);
  const QFontMetricsF nameMetrics(nameFont, &writer);
  const rpt::VerticalRun titleRun = rpt::LayoutVertical(title, titleMetrics);
  std::size_t next = 0;
  int pages = 0;
  do {
    if (pages++ > 0) writer.newPage();
    painter.setFont(titleFont);
    rpt::DrawVertical(painter, titleRun, QPointF(105 * px - titleRun.advance / 2, 16.3 * px),
                      titleMetrics);
    painter.fillRect(QRectF(10 * px, 29.3 * px, 189.4 * px, 0.2 * px), Qt::black);
    painter.setFont(nameFont);
    for (int column = 0; column < kColumns; ++column) {
      for (int row = 0; row < kRows && next < names.size(); ++row, ++next) {
        const double left = (10 + column * kColumnWidth) * px;
        const double top = (kTop + row * kRowHeight) * px;
        rpt::DrawVertical(painter, rpt::LayoutVertical(names[next], nameMetrics),
                          QPointF(left + 1.9 * px, top + 2.4 * px), nameMetrics);
        painter.fillRect(QRectF(left + 0.3 * px, top + 7.4 * px, 17.7 * px, 0.2 * px), Qt::black);
        painter.fillRect(QRectF(left, top, 0.2 * px, 7.7 * px), Qt::black);
        painter.fillRect(QRectF(left + 18.3 * px, top, 0.2 * px, 7.7 * px), Qt::black);
      }
    }
  } while (next < names.size());
  painter.end();
  return pages;
}

class NoPrinters : public rpt::PrinterCatalog,
                   public rpt::PrinterChooser,
                   public rpt::PrinterOpener {
 public:
  QStringList Names() const override { return {}; }
  int DefaultIndex() const override { return -1; }
  int Choose(const QStringList&, int, QWidget*) override { return -1; }
  std::unique_ptr<QPrinter> Open(const QString&) override { return nullptr; }
};

}  // namespace bench
