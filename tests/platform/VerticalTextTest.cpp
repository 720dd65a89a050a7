// Vertical text and the faces of the printouts, with the installed fonts.

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>

#include "ReportTestSupport.h"
#include "report/FontTextMeasurer.h"
#include "report/PageRenderer.h"
#include "report/PrintFonts.h"
#include "report/VerticalText.h"

namespace rpt::test {
namespace {

// A leading @ asks for vertical text and is no part of the family name, so each @ name resolves to
// the same family as its plain one. A face without a mapping keeps its own name. The closing loop
// checks that the mapped families are really installed, without which the drawing tests would
// measure some fallback font.
TEST(PrintFontsTest, WindowsFacesMapToTheInstalledOnes) {
  struct Case {
    const char* windowsName;
    QString family;
    bool vertical;
  };
  const Case cases[] = {
      {"@標楷體", kKaiFamily, true},
      {"標楷體", kKaiFamily, false},
      {"DFKai-SB", kKaiFamily, false},
      {"新細明體", kMingFamily, false},
      {"@新細明體", kMingFamily, true},
      {"PMingLiU", kMingFamily, false},
      {"細明體", kMingFamily, false},
      {"MingLiU", kMingFamily, false},
      {"新宋体", kSimplifiedMingFamily, false},
      {"Courier New", "Courier New", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowsName);
    FontFace face = ResolveFace(QString::fromUtf8(c.windowsName));
    EXPECT_EQ(face.family, c.family);
    EXPECT_EQ(face.vertical, c.vertical);
  }
  for (const QString& family : {kKaiFamily, kMingFamily, kSimplifiedMingFamily})
    EXPECT_TRUE(QFontDatabase::families().contains(family)) << family.toStdString() << " missing";
}

// QFontInfo tells the family that was really matched, where QFont::family would only repeat the
// name asked for. The substitutions have to be installed before the fonts are looked up.
TEST(PrintFontsTest, WidgetsNamingTheWindowsFacesGetTheDebianOnes) {
  InstallFontSubstitutions();
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("標楷體"))).family(), kKaiFamily);
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("新細明體"))).family(), kMingFamily);
}

TEST(VerticalTextTest, FullWidthIsEverythingDoubleByteInTheCodePages) {
  // Not only ideographs count: α and ° look narrow but are full-width here, as are a private-use
  // character and one beyond the 16-bit range.
  for (char32_t c : {U'王', U'　', U'，', U'Ａ', U'α', U'°', U'\uF6E9', U'𠀀'})
    EXPECT_TRUE(IsFullWidth(c)) << static_cast<unsigned>(c);
  // U+FF71 and U+FFE8 come from the block that also holds full-width forms, so a test on the block
  // alone would get them wrong.
  for (char32_t c : {U' ', U'1', U'A', U'-', U'\uFF71', U'\uFFE8'})
    EXPECT_FALSE(IsFullWidth(c)) << static_cast<unsigned>(c);
}

TEST(VerticalTextTest, PunctuationTakesItsVerticalForm) {
  // The last three pairs map to themselves: an ideograph has no other form, and the ASCII comma
  // and bracket are left alone because only full-width punctuation is replaced.
  const std::pair<char32_t, char32_t> cases[] = {
      {U'，', U'\uFE10'}, {U'、', U'\uFE11'}, {U'。', U'\uFE12'}, {U'：', U'\uFE13'},
      {U'！', U'\uFE15'}, {U'？', U'\uFE16'}, {U'…', U'\uFE19'},  {U'（', U'\uFE35'},
      {U'）', U'\uFE36'}, {U'【', U'\uFE3B'}, {U'】', U'\uFE3C'}, {U'「', U'\uFE41'},
      {U'」', U'\uFE42'}, {U'王', U'王'},     {U',', U','},       {U'(', U'('},
  };
  for (auto [horizontal, vertical] : cases)
    EXPECT_EQ(VerticalForm(horizontal), vertical) << static_cast<unsigned>(horizontal);
}

// The text gives six cells. The blank and the A stay upright, while the ideographs and both
// full-width brackets are turned, the opening one after being swapped for its vertical form. Each
// offset is the sum of the advances before it, so 小 starts about 1.5 em along.
TEST(VerticalTextTest, ASpacedNameLaysOutFullWidthCellsTurnedAndBlanksAsTheyAre) {
  QFont font = MakeFont(TextStyle{kKaiFamily, 28, false, true, Align::Left});
  QFontMetricsF metrics(font);
  const double em = metrics.horizontalAdvance(QStringLiteral("王"));
  VerticalRun run = LayoutVertical(QStringLiteral("王 小（A）"), metrics);

  // Fatal on purpose: the checks below index cells and turned up to 5.
  ASSERT_EQ(run.cells.size(), 6u);
  const bool turned[] = {true, false, true, true, false, true};
  for (size_t i = 0; i < run.cells.size(); ++i) EXPECT_EQ(run.cells[i].turned, turned[i]) << i;
  EXPECT_EQ(run.cells[3].glyph, QStringLiteral("\uFE35"));
  EXPECT_EQ(run.cells[4].glyph, QStringLiteral("A"));
  // The blank's width comes from the font, hence a tolerance of one percent; the sums below have
  // to agree almost to the last bit.
  EXPECT_NEAR(run.cells[1].advance, em / 2, 0.01 * em);  // Kai's half-width blank
  EXPECT_NEAR(run.cells[2].offset, run.cells[0].advance + run.cells[1].advance, 1e-9);
  double total = 0;
  for (const VerticalCell& cell : run.cells) total += cell.advance;
  EXPECT_NEAR(run.advance, total, 1e-9);
}

// The measurer sums remembered character advances instead of laying the
// line out: both must come to the same length, whatever the text holds.
TEST(VerticalTextTest, TheMeasuredLengthIsTheLaidOutLineWhateverTheText) {
  const TextStyle style{kKaiFamily, 24, false, true, Align::Left};
  // The one-pixel image is there only to carry a resolution: 1200 dpi, or 47244 dots per metre.
  // The metrics have to be taken at the resolution that the conversion to millimetres below
  // divides by.
  QImage device(1, 1, QImage::Format_Mono);
  device.setDotsPerMeterX(qRound(1200 / 25.4 * 1000));
  device.setDotsPerMeterY(qRound(1200 / 25.4 * 1000));
  const QFontMetricsF metrics(MakeFont(style), &device);
  // Shared by both rounds, so the second one asks for characters it has already met.
  CharAdvances advances(metrics);
  const FontTextMeasurer measurer;
  const QString texts[] = {
      QStringLiteral("臺北市中正區重慶南路一段12巷3弄45號之2三樓之五"),
      QStringLiteral("王 小 明 "),
      QStringLiteral("（代）「收」，。！？…—"),
      QStringLiteral("ABC 123 ｱｲ"),
      QString::fromUcs4(U"𠀀𪛖林"),
      QString(QChar(0xD840)) + QStringLiteral("王") + QChar(0xDC00),  // lone halves
      QString(),
  };
  for (int round = 0; round < 2; ++round)  // measured, then remembered
    for (const QString& text : texts) {
      SCOPED_TRACE(text.toStdString());
      // In dots of the 1200 dpi device: 1200 of them are 25.4 mm.
      const double laidOut = LayoutVertical(text, metrics).advance;
      EXPECT_DOUBLE_EQ(VerticalAdvance(text, advances), laidOut);
      EXPECT_DOUBLE_EQ(LayoutVertical(text, advances).advance, laidOut);
      EXPECT_DOUBLE_EQ(measurer.WidthMm(text, style), laidOut / 1200 * 25.4);
    }
}

// Where a page has ink: the bounds of its dark pixels.
QRect InkBounds(const QImage& image, QRect within) {
  // Starts as a null rectangle, and uniting with a null one yields the other. A page without ink
  // therefore returns width and height 0.
  QRect ink;
  for (int y = within.top(); y <= within.bottom(); ++y)
    for (int x = within.left(); x <= within.right(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ink |= QRect(x, y, 1, 1);
  return ink;
}

// A page of 80 x 40 mm with one 28 pt text whose box starts 10 mm from the left and the top.
Page OneText(const QString& text, bool vertical) {
  Page page{1, QSizeF(80, 40), {}};
  page.items.push_back(TextItem{"T", QRectF(10, 10, 20, 12), text,
                                TextStyle{kKaiFamily, 28, false, vertical, Align::Left}});
  return page;
}

TEST(VerticalTextTest, FullWidthCharactersAreTurnedAQuarterLeftAndHalfWidthOnesAreNot) {
  const double dpi = 300;
  // The whole page in pixels: 80 mm at 300 dpi is 944.9 and 40 mm is 472.4.
  const QRect all(0, 0, 945, 472);
  // 一 is a long flat stroke: turned, it stands upright on the page.
  QRect flat = InkBounds(RenderPageImage(OneText("一", false), dpi), all);
  QRect turned = InkBounds(RenderPageImage(OneText("一", true), dpi), all);
  EXPECT_GT(flat.width(), 4 * flat.height());
  EXPECT_GT(turned.height(), 4 * turned.width());

  // 上's long foot lies at its bottom; a quarter turn to the left brings
  // it to the right-hand side: the ink there runs the full height.
  QImage up = RenderPageImage(OneText("上", true), dpi);
  QRect ink = InkBounds(up, all);
  // Compares a strip a sixth of the ink's width at either side. Had the character been turned to
  // the right, the foot would lie on the left and the comparison would fail.
  QRect rightSide = InkBounds(up, QRect(ink.right() - ink.width() / 6, 0, ink.width() / 6, 472));
  QRect leftSide = InkBounds(up, QRect(ink.left(), 0, ink.width() / 6, 472));
  EXPECT_GT(rightSide.height(), 2 * leftSide.height());

  // A half-width digit keeps its upright shape on the page.
  QRect one = InkBounds(RenderPageImage(OneText("1", true), dpi), all);
  // A turned 1 would be wider than it is high.
  EXPECT_GT(one.height(), one.width());
}

// Ties the measurer to the renderer: the ink has to lie within the length WidthMm gives, starting
// at the box's left edge. The line is about 44 mm long in a box of 20 mm, so this also needs text
// to be drawn past its box.
TEST(VerticalTextTest, AVerticalLineDrawsWhereItWasMeasured) {
  const double dpi = 300;
  const QString name = QStringLiteral("王 小 明 ");
  TextStyle style{kKaiFamily, 28, false, true, Align::Left};
  double widthMm = FontTextMeasurer().WidthMm(name, style);
  // 3 em and 3 half em: 28 pt is 9.88 mm.
  EXPECT_NEAR(widthMm, 4.5 * 28 * 25.4 / 72, 0.1);
  QRect ink = InkBounds(RenderPageImage(OneText(name, true), dpi), QRect(0, 0, 945, 472));
  const double pxPerMm = dpi / 25.4;
  EXPECT_GE(ink.left(), 10 * pxPerMm - 1);
  // The last character's ink ends before its trailing blank.
  EXPECT_LE(ink.right(), (10 + widthMm) * pxPerMm);
  // One em back from the end, 3.5 em along the line, is the middle of 明, whose cell runs from 3 to
  // 4 em. Ink beyond that point shows that the last character was drawn in its place and not
  // pushed together with the others.
  EXPECT_GT(ink.right(), (10 + widthMm - 28 * 25.4 / 72) * pxPerMm);
}

}  // namespace
}  // namespace rpt::test
