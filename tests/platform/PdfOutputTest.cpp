// PDF files read back with poppler: sheet sizes, page counts, where the
// horizontal texts stand, and which faces went in.

#include <gtest/gtest.h>

#include <QImage>
#include <QPageSize>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <map>

#include "ReportTestSupport.h"
#include "SampleLayouts.h"
#include "report/FontTextMeasurer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"
#include "report/Report.h"
#include "report/ReportError.h"

namespace rpt::test {
namespace {

// PDF lengths are in points, 72 to the inch, and an inch is 25.4 mm, so one millimetre is about
// 2.835 points; dividing points by this gives millimetres.
constexpr double kPointsPerMm = 72 / 25.4;

struct Word {
  QString text;
  QRectF boxMm;
};

// pdftotext -bbox: every word of a page with its box, in millimetres.
std::vector<std::vector<Word>> WordsOf(const QString& pdf) {
  QString html = RunTool("pdftotext", {"-bbox", pdf, "-"});
  std::vector<std::vector<Word>> pages;
  // One pattern matches both page tags and word elements, so a single scan meets them in document
  // order. Groups 1 to 4 are the box's edges and group 5 the text, which is kept as it stands in
  // the HTML, without decoding entities.
  static const QRegularExpression kTag(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto match = kTag.globalMatch(html); match.hasNext();) {
    auto m = match.next();
    // Each page tag opens a list, even for a page without words, so pages[0] is always the first
    // sheet and size() is the page count.
    if (m.captured(0).startsWith("<page")) {
      pages.emplace_back();
      continue;
    }
    QRectF points(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    // The word goes to the page opened last, so a page tag must have come before it. Corner and
    // size are both scaled: an xMin of 28.35 points becomes 10 mm. Heights run downwards from the
    // sheet's top, as in the report's own boxes.
    pages.back().push_back(
        Word{m.captured(5), QRectF(points.topLeft() / kPointsPerMm, points.size() / kPointsPerMm)});
  }
  return pages;
}

// Returns the first word equal to the whole text, so for a text repeated on the page it is the
// earliest one listed. The pointer goes into the caller's vector, which must outlive it. A miss
// records a failure without ending the test and gives null, hence the ASSERT_NE after each call.
const Word* FindWord(const std::vector<Word>& words, const QString& text) {
  for (const Word& word : words)
    if (word.text == text) return &word;
  ADD_FAILURE() << "no word " << text.toStdString();
  return nullptr;
}

struct SheetSize {
  double width;
  double height;
};

std::vector<SheetSize> SheetSizes(const QString& pdf, int pages) {
  // Given a page range, pdfinfo prints one numbered "Page N size" line per page, which is the form
  // the pattern needs. Pages after the range are not listed, so the result can show a missing page
  // but not a surplus one.
  QString info = RunTool("pdfinfo", {"-f", "1", "-l", QString::number(pages), pdf});
  std::vector<SheetSize> sizes;
  static const QRegularExpression kSize(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)");
  for (auto match = kSize.globalMatch(info); match.hasNext();) {
    auto m = match.next();
    sizes.push_back({m.captured(1).toDouble(), m.captured(2).toDouble()});
  }
  return sizes;
}

TEST(PdfOutputTest, SheetsHaveThePaperOfTheirReport) {
  struct Case {
    const char* name;
    Paper paper;
    Orientation orientation;
    SheetSize points;
  };
  // The expected points are the paper's millimetres times 72 / 25.4: 215.9 mm gives 612 and A4's
  // 210 mm gives 595.276. The landscape case swaps the two sides of A4.
  const Case cases[] = {
      {"envelope 8.5 x 5.5 in", Paper::Custom(215.9, 139.7), Orientation::Portrait, {612, 396}},
      {"label 4.25 x 1 in", Paper::Custom(107.95, 25.4), Orientation::Portrait, {306, 72}},
      {"A4", Paper::Standard(QPageSize::A4), Orientation::Portrait, {595.276, 841.89}},
      {"A4 landscape", Paper::Standard(QPageSize::A4), Orientation::Landscape, {841.89, 595.276}},
      {"A5", Paper::Standard(QPageSize::A5), Orientation::Portrait, {419.528, 595.276}},
      {"B4 (ISO)", Paper::Standard(QPageSize::B4), Orientation::Portrait, {708.661, 1000.63}},
      {"Letter", Paper::Standard(QPageSize::Letter), Orientation::Portrait, {612, 792}},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document;
    document.setup.paper = c.paper;
    document.setup.orientation = c.orientation;
    // The pages are built by hand, without the paginator, and take their size from the setup, so
    // paper and orientation must be set first. Two pages show that sheets after the first get the
    // size too.
    for (int p = 1; p <= 2; ++p) document.pages.push_back(Page{p, document.setup.PageSizeMm(), {}});
    QString pdf = dir.filePath("sheet.pdf");
    WritePdf(document, pdf);
    std::vector<SheetSize> sizes = SheetSizes(pdf, 2);
    ASSERT_EQ(sizes.size(), 2u);
    for (const SheetSize& size : sizes) {
      // Half a point is about 0.18 mm: enough for rounding to whole points (841.89 to 842), too
      // little to confuse two of the papers above.
      EXPECT_NEAR(size.width, c.points.width, 0.5);
      EXPECT_NEAR(size.height, c.points.height, 0.5);
    }
  }
}

// A slip-like page: a centred bold title, labels in both faces, an
// auto-sized right-aligned number, a fixed right-aligned box.
struct Slip {
  // Two rows, numbered from 0. The report points at this cursor and a field's lambda captures
  // this, so a Slip has to stay where it was constructed; a copy would still read the first one's
  // cursor.
  RowCursor cursor{2};
  Report report;

  Slip() {
    report.data = &cursor;
    report.page.paper = Paper::Standard(QPageSize::A5);
    report.page.margins = {9.91, 9.91, 9.91, 9.91};
    Band& header = report.AddBand(BandKind::PageHeader, 31.2, "PageHeaderBand1");
    Element& title = header.Add(Label("QRDBText1", QRectF(0, 2.1, 30, 9), "光明燈法會",
                                      {"標楷體", 22, true}, Align::Center));
    title.autoSize = true;
    // With this flag the title is centred on the band and not in its own 30 mm box at the left
    // edge. The left and right margins are equal, so the band's middle is also the sheet's middle.
    title.alignToBand = true;
    header.Add(Label("QRLabel1", QRectF(86.8, 23.8, 12, 5), "戶長", {"標楷體", 14, true}));
    Band& detail = report.AddBand(BandKind::Detail, 8.5, "DetailBand1");
    // The text is computed from the cursor's current row when the field is asked for it, which
    // gives each row a word of its own for the tests to find: 王小明0, then 王小明1.
    detail.Add(Field("QRDBText4", QRectF(5.3, 1.6, 20.4, 5),
                     [this] { return QString("王小明%1").arg(cursor.Row()); }, {"新細明體", 14}));
    Element& fee = detail.Add(Field(
        "QRDBText9", QRectF(35.2, 1.6, 19.3, 4.5), [] { return QString("12,500"); },
        {"新細明體", 12}, Align::Right));
    fee.autoSize = true;
    detail.Add(Label("QRLabel13", QRectF(60, 1.6, 60, 5), "REG11303010001", {"Courier", 12},
                     Align::Right));
  }
};

TEST(PdfOutputTest, HorizontalTextsStandWithinAMillimetreOfTheirBoxes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Slip slip;
  FontTextMeasurer measurer;
  Document document = Paginate(slip.report, measurer);
  QString pdf = dir.filePath("slip.pdf");
  WritePdf(document, pdf);

  auto pages = WordsOf(pdf);
  // Header and two rows take 31.2 + 2 * 8.5 = 48.2 mm of the 190.18 mm between the margins, so
  // everything fits on one sheet.
  ASSERT_EQ(pages.size(), 1u);
  const auto& words = pages[0];
  // Element boxes are relative to their band, while poppler measures from the sheet's corner, so
  // the margins are added to every expected position.
  const double bodyLeft = 9.91;
  const double bodyTop = 9.91;

  const Word* title = FindWord(words, "光明燈法會");
  ASSERT_NE(title, nullptr);
  EXPECT_NEAR(title->boxMm.center().x(), 148.0 / 2, 1.0);
  EXPECT_NEAR(title->boxMm.top(), bodyTop + 2.1, 1.0);

  const Word* head = FindWord(words, "戶長");
  ASSERT_NE(head, nullptr);
  EXPECT_NEAR(head->boxMm.left(), bodyLeft + 86.8, 1.0);
  EXPECT_NEAR(head->boxMm.top(), bodyTop + 23.8, 1.0);

  const double detailTop = bodyTop + 31.2;
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    const Word* name = FindWord(words, QString("王小明%1").arg(row));
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(name->boxMm.left(), bodyLeft + 5.3, 1.0);
    // Each row moves down by the band's height: row 0 is expected at 41.11 + 1.6 = 42.71 mm and
    // row 1 at 51.21 mm.
    EXPECT_NEAR(name->boxMm.top(), detailTop + row * 8.5 + 1.6, 1.0);
  }
  // Auto-sized right-aligned: measured and drawn widths agree, so the text
  // ends on the box's right edge.
  const Word* fee = FindWord(words, "12,500");
  ASSERT_NE(fee, nullptr);
  // The right edge is 9.91 + 35.2 + 19.3 = 64.41 mm. Both rows print this text at the same x, so
  // it does not matter which of them was found.
  EXPECT_NEAR(fee->boxMm.right(), bodyLeft + 35.2 + 19.3, 1.0);
  const Word* number = FindWord(words, "REG11303010001");
  ASSERT_NE(number, nullptr);
  EXPECT_NEAR(number->boxMm.right(), bodyLeft + 60 + 60, 1.0);
}

TEST(PdfOutputTest, TheWindowsFacesPrintInTheDebianOnes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Slip slip;
  FontTextMeasurer measurer;
  QString pdf = dir.filePath("slip.pdf");
  WritePdf(Paginate(slip.report, measurer), pdf);
  QString fonts = RunTool("pdffonts", {pdf});
  // The layout asks for 標楷體 and 新細明體, and the file must hold these faces in their place. The
  // search is for part of the name because embedded subsets carry a prefix before it.
  EXPECT_TRUE(fonts.contains("UKaiTW")) << fonts.toStdString();
  EXPECT_TRUE(fonts.contains("UMingTW")) << fonts.toStdString();
}

TEST(PdfOutputTest, PagesStreamedToTheFileEqualTheCollectedDocument) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Slip streamed;
  streamed.cursor.SetCount(40);
  FontTextMeasurer measurer;
  PdfPageSink sink(dir.filePath("streamed.pdf"));
  // The header repeats on each sheet and leaves 158.98 mm, room for 18 rows of 8.5 mm, so 40 rows
  // make 18 + 18 + 4: three pages.
  EXPECT_EQ(Paginator(streamed.report, measurer).Run(sink), 3);

  // A second Slip gives this run a cursor that the streamed run has not moved.
  Slip collected;
  collected.cursor.SetCount(40);
  WritePdf(Paginate(collected.report, measurer), dir.filePath("collected.pdf"));

  // The text layouts are compared and not the bytes, since PDF files can differ in details such as
  // their creation time. The sink is still alive here, so the file has to be complete once Run
  // returns.
  EXPECT_EQ(RunTool("pdftotext", {"-layout", dir.filePath("streamed.pdf"), "-"}),
            RunTool("pdftotext", {"-layout", dir.filePath("collected.pdf"), "-"}));
  EXPECT_EQ(SheetSizes(dir.filePath("streamed.pdf"), 3).size(), 3u);
}

// The vertical names, drawn as turned glyphs, read back from the file as
// poppler draws it: each column's first and last name inside its cell.
TEST(PdfOutputTest, VerticalNamesStandInTheirCells) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Ten columns of 31 cells hold exactly 310 names, so the last cell of each column is filled on
  // the first page.
  std::vector<QString> names(310, QStringLiteral("王大明"));
  NameList list(names);
  FontTextMeasurer measurer;
  WritePdf(Paginate(list.report, measurer), dir.filePath("list.pdf"));
  const double dpi = 100;
  // With -singlefile only one page is drawn and no page number is added to the name; with -gray
  // the result is list.pgm.
  RunTool("pdftoppm", {"-r", QString::number(dpi), "-gray", "-singlefile", dir.filePath("list.pdf"),
                       dir.filePath("list")});
  QImage page(dir.filePath("list.pgm"));
  ASSERT_FALSE(page.isNull());
  // Counts the pixels darker than mid-grey in a box given in millimetres, at about 3.94 pixels per
  // millimetre. Both edges are included, and positions outside the picture count as no ink.
  auto ink = [&](const QRectF& mm) {
    const double scale = dpi / 25.4;
    int count = 0;
    for (int y = static_cast<int>(mm.top() * scale); y <= static_cast<int>(mm.bottom() * scale);
         ++y)
      for (int x = static_cast<int>(mm.left() * scale); x <= static_cast<int>(mm.right() * scale);
           ++x)
        count += page.valid(x, y) && qGray(page.pixel(x, y)) < 128;
    return count;
  };
  const double columnTop = 10 + 19.8;
  for (int column = 0; column < 10; ++column) {
    SCOPED_TRACE(column);
    const double left = 10 + column * 19;
    // The name's cell, inside the rules around it.
    EXPECT_GT(ink(QRectF(left + 1.9, columnTop + 2.4, 12, 3.7)), 20);
    // The 31st cell starts 30 * 8.2 = 246 mm below the first, so an error in the row height would
    // add up and show here.
    EXPECT_GT(ink(QRectF(left + 1.9, columnTop + 30 * 8.2 + 2.4, 12, 3.7)), 20);
    // Nothing between the name and the rule on its right.
    EXPECT_EQ(ink(QRectF(left + 15.5, columnTop + 1, 2, 5)), 0);
  }
}

TEST(PdfOutputTest, AFileThatCannotBeWrittenIsReported) {
  Document document;
  // The page itself is an ordinary one, which leaves the missing folder as the reason for the
  // error.
  document.pages.push_back(Page{1, document.setup.PageSizeMm(), {}});
  EXPECT_THROW(WritePdf(document, "/nonexistent-folder/report.pdf"), ReportError);
}

}  // namespace
}  // namespace rpt::test
