// One page of each kind drawn as a person sees it: ink where the layout
// puts its texts and none where it puts nothing. With REPORT_SAMPLE_DIR
// set, the pages are also kept there as PNG files to look at, with the
// PDF files they come from.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "SampleLayouts.h"
#include "report/FontTextMeasurer.h"
#include "report/PageRenderer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"

namespace rpt::test {
namespace {

constexpr double kDpi = 150;

int InkPixels(const QImage& image, const QRectF& mm) {
  const double scale = kDpi / 25.4;
  QRect area =
      QRect(QPoint(static_cast<int>(mm.left() * scale), static_cast<int>(mm.top() * scale)),
            QPoint(static_cast<int>(mm.right() * scale), static_cast<int>(mm.bottom() * scale)))
          .intersected(image.rect());
  int ink = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) ink += qGray(image.pixel(x, y)) < 128;
  return ink;
}

QImage FirstPage(Report& report, const char* sampleName) {
  FontTextMeasurer measurer;
  Document document = Paginate(report, measurer);
  EXPECT_FALSE(document.pages.empty());
  if (document.pages.empty()) return QImage();
  QImage image = RenderPageImage(document.pages[0], kDpi);
  QString folder = qEnvironmentVariable("REPORT_SAMPLE_DIR");
  if (!folder.isEmpty()) {
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(QString("%1.png").arg(sampleName)));
    WritePdf(document, QDir(folder).filePath(QString("%1.pdf").arg(sampleName)));
  }
  return image;
}

TEST(SamplePagesTest, EnvelopeWithVerticalNameAndAddress) {
  Envelope envelope({{"000123", "王 大 明 ", "臺北市中正區重慶南路一段122號3樓"}});
  QImage page = FirstPage(envelope.report, "envelope");
  const double m = kEnvelopeMargin;
  EXPECT_GT(InkPixels(page, QRectF(m + 13.23, m + 19.05, 60, 10.05)), 500);   // address
  EXPECT_GT(InkPixels(page, QRectF(m + 20.37, m + 51.59, 30, 10.05)), 500);   // name
  EXPECT_GT(InkPixels(page, QRectF(m + 133.35, m + 50.80, 25, 10.05)), 300);  // 大德 啟
  EXPECT_GT(InkPixels(page, QRectF(m + 140, m + 35.19, 26.95, 3.70)), 50);    // number
  // The organisation stands at the right end of its box, nothing at its start.
  EXPECT_GT(InkPixels(page, QRectF(m + 140, m + 94.19, 27.48, 8.73)), 300);
  EXPECT_EQ(InkPixels(page, QRectF(m + 31.75, m + 94.19, 80, 8.73)), 0);
  // The margins stay blank.
  EXPECT_EQ(InkPixels(page, QRectF(0, 0, 215.9, m - 0.5)), 0);
  EXPECT_EQ(InkPixels(page, QRectF(0, 139.7 - m + 0.5, 215.9, m - 0.5)), 0);
}

TEST(SamplePagesTest, SheetOfLabels) {
  std::vector<Household> rows;
  for (int i = 0; i < 16; ++i)
    rows.push_back(
        {QString("%1").arg(i + 1, 6, 10, QChar('0')), "陳美玲", "高雄市苓雅區四維三路2號"});
  LabelSheet sheet(rows, ColumnOrder::DownThenAcross);
  QImage page = FirstPage(sheet.report, "labels");
  for (int column = 0; column < 2; ++column) {
    for (int slot = 0; slot < 8; ++slot) {
      SCOPED_TRACE(testing::Message() << column << "," << slot);
      const double left = column * 105.0;
      const double top = slot * 33.87;
      EXPECT_GT(InkPixels(page, QRectF(left + 14.02, top + 17.20, 19, 6.61)), 100);  // name
      EXPECT_GT(InkPixels(page, QRectF(left + 7.67, top + 6.61, 60, 5.29)), 100);    // address
      EXPECT_GT(InkPixels(page, QRectF(left + 89.16, top + 24.87, 12.7, 3.7)), 20);  // number
    }
  }
}

TEST(SamplePagesTest, TenColumnNameList) {
  const QStringList someNames{"王大明", "李小華", "張美玲", "陳志豪", "林淑芬", "黃建國", "吳宗憲"};
  std::vector<QString> names;
  for (int i = 0; i < 310; ++i) names.push_back(someNames[i % someNames.size()]);
  NameList list(names, "光明燈法會  名單");
  QImage page = FirstPage(list.report, "namelist");
  EXPECT_GT(InkPixels(page, QRectF(80, 16.3, 50, 5.3)), 300);  // the centred title
  EXPECT_EQ(InkPixels(page, QRectF(10, 16.3, 50, 5.3)), 0);
  const double columnTop = 10 + 19.8;
  for (int column = 0; column < 10; ++column) {
    SCOPED_TRACE(column);
    const double left = 10 + column * 19;
    EXPECT_GT(InkPixels(page, QRectF(left + 1.9, columnTop + 2.4, 12, 3.7)), 50);
    EXPECT_GT(InkPixels(page, QRectF(left + 1.9, columnTop + 30 * 8.2 + 2.4, 12, 3.7)), 50);
  }
}

}  // namespace
}  // namespace rpt::test
