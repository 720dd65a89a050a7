// Code 128: the symbol compared module by module with Debian's zint, and
// the bars drawn on a page read back from the pixels and from a PDF.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "BarcodeReadBack.h"
#include "ReportTestSupport.h"
#include "report/BarcodePicture.h"
#include "report/Code128.h"
#include "report/PageRenderer.h"
#include "report/PdfOutput.h"
#include "report/ReportError.h"

namespace rpt::test {
namespace {

using barcoderead::Decoded;
using barcoderead::DigitsOf;
using barcoderead::ReadRow;

// zint --dump prints the modules as hexadecimal digits, four modules each,
// the last digit padded with spaces (0).
std::vector<bool> ZintModules(const QString& text) {
  QString dump = RunTool("zint", {"-b", "20", "--dump", "-d", text});
  std::vector<bool> modules;
  for (QChar c : dump) {
    bool ok = false;
    int nibble = QString(c).toInt(&ok, 16);
    if (!ok) continue;
    for (int bit = 3; bit >= 0; --bit) modules.push_back((nibble >> bit) & 1);
  }
  return modules;
}

TEST(Code128Test, SymbolsMatchZintModuleByModule) {
  for (const char* text : {"000123", "123456", "999999", "000000", "12345", "12", "7", "A12345",
                           "AB12CD", "HELLO world", "X1234Y"}) {
    SCOPED_TRACE(text);
    std::vector<bool> ours = code128::Modules(code128::Encode(text));
    std::vector<bool> zint = ZintModules(text);
    ASSERT_GE(zint.size(), ours.size());
    ASSERT_LT(zint.size() - ours.size(), 4u);
    EXPECT_EQ(std::vector<bool>(zint.begin(), zint.begin() + static_cast<long>(ours.size())), ours);
  }
}

TEST(Code128Test, HouseholdNumbersUseSubsetC) {
  // Start C, three pairs, the check (105 + 0 + 1*2 + 23*3 = 176 % 103 = 73), stop.
  EXPECT_EQ(code128::Encode("000123"), (std::vector<int>{105, 0, 1, 23, 73, 106}));
}

TEST(Code128Test, TextCode128CannotCarryIsRefused) {
  for (const QString& text : {QString(), QString("王小明"), QString("12\t34")}) {
    EXPECT_THROW(code128::Encode(text), ReportError);
    EXPECT_THROW(Code128Picture(text), ReportError);
  }
}

Page BarcodePage(const QString& number) {
  // The image area of the registration forms: 53.2 x 12.2 mm.
  Page page{1, QSizeF(80, 30), {}};
  page.items.push_back(
      PictureItem{"QRImage1", QRectF(9.5, 6.4, 53.2, 12.2), Code128Picture(number)});
  return page;
}

TEST(Code128Test, BarsDrawnOnAPageReadBackAtPrinterResolutions) {
  for (double dpi : {180.0, 203.0, 300.0, 600.0}) {
    SCOPED_TRACE(dpi);
    QImage image = RenderPageImage(BarcodePage("004711"), dpi);
    Decoded decoded = ReadRow(image, image.height() / 2);
    EXPECT_TRUE(decoded.wholeModules);
    // 53.2 mm hold 68 modules and two quiet zones of 10.
    EXPECT_EQ(decoded.modulePixels, static_cast<int>(53.2 / 25.4 * dpi) / 88);
    EXPECT_EQ(DigitsOf(decoded.values), "004711");
  }
}

TEST(Code128Test, BarsInAPdfReadBackFromItsPixels) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Document document;
  document.setup.paper = Paper::Custom(80, 30);
  document.pages.push_back(BarcodePage("123456"));
  WritePdf(document, dir.filePath("code.pdf"));
  RunTool("pdftoppm",
          {"-r", "300", "-png", "-singlefile", dir.filePath("code.pdf"), dir.filePath("code")});
  QImage image(dir.filePath("code.png"));
  ASSERT_FALSE(image.isNull());
  // Row through the bars' middle: 6.4 + 6.1 mm from the top.
  Decoded decoded = ReadRow(image, static_cast<int>(12.5 / 25.4 * 300));
  EXPECT_EQ(DigitsOf(decoded.values), "123456");
}

TEST(Code128Test, ABoxTooNarrowForOnePixelAModuleStaysBlank) {
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  EXPECT_EQ(DrawBarcode(painter, QRectF(0, 0, 40, 20), code128::Modules(code128::Encode("000123"))),
            0);
  painter.end();
  EXPECT_EQ(image.pixel(20, 10), QColor(Qt::white).rgb());
}

}  // namespace
}  // namespace rpt::test
