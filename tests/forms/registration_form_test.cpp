// The registration forms: each layout written to PDF and read back with
// poppler (paper, a page per household, the member lines, the offerings),
// and the household number's barcode read back from the rendered page.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "BarcodeReadBack.h"
#include "FormsTestSupport.h"
#include "PdfReadBack.h"
#include "PrintoutSupport.h"
#include "report/FontTextMeasurer.h"
#include "report/PageRenderer.h"
#include "report/Paginator.h"
#include "report/PdfOutput.h"
#include "reports/RegistrationForm.h"

namespace {

using formstest::q;

std::vector<reports::FormHousehold> Households() {
  reports::FormHousehold wang{q("000123"),
                              q("王大明"),
                              q("0223456789"),
                              q("100臺北市中正區重慶南路一段12號"),
                              q("100臺北市中正區重慶南路一段12號"),
                              {}};
  wang.members.push_back(
      {q("01"), q("王大明"), q("19800512"), q("庚申"), q("03"), q("28"), q("5"), q("9")});
  wang.members.push_back(
      {q("02"), q("王小華"), q(""), q("壬申"), q("11"), q("02"), q("1"), q("9")});
  reports::FormHousehold lin{q("004711"),          q("林美華"), q(""), q("1 Main St, Vancouver"),
                             q("100臺北市中正區"), {}};  // no members
  return {wang, lin};
}

reports::FormTexts Texts(int itemN) {
  return {q("一一五年光明燈報名表"),
          q("請於十二月底前寄回"),
          q("光明燈"),
          q("安太歲"),
          itemN,
          q("臺北市中正區寺前路1號"),
          q("松濤宮")};
}

struct Printed {
  rpt::Document document;
  std::vector<std::vector<pdfread::Word>> pages;
};

class RegistrationForms : public formstest::WithApp, public testing::Test {
 protected:
  Printed print(int layout, int itemN, bool barcode,
                std::vector<reports::FormHousehold> households = Households()) {
    auto form = reports::MakeRegistrationForm(layout, std::move(households), Texts(itemN),
                                              QDate(2026, 12, 17));
    form->SetPrintBarcode(barcode);
    static const rpt::FontTextMeasurer measurer;
    Printed out;
    out.document = rpt::Paginate(form->QuickRep1, measurer);
    const QString pdf = dir.filePath(QStringLiteral("form%1.pdf").arg(++count));
    rpt::WritePdf(out.document, pdf);
    formstest::KeepSample(out.document, pdf, QStringLiteral("form%1-%2").arg(layout).arg(itemN));
    out.pages = pdfread::Words(pdf);
    return out;
  }
  static QString words(const std::vector<pdfread::Word>& page) {
    QString text;
    for (const pdfread::Word& w : page) text += w.text;
    return text;
  }
  // Whether a word starting with the text begins within 1.5 mm of the point.
  static bool at(const std::vector<pdfread::Word>& page, const QString& text, QPointF mm) {
    for (const pdfread::Word& w : page)
      if (w.text.startsWith(text) && std::abs(w.boxMm.left() - mm.x()) < 1.5 &&
          std::abs(w.boxMm.top() - mm.y()) < 1.5)
        return true;
    return false;
  }

  QTemporaryDir dir;
  int count = 0;
};

TEST_F(RegistrationForms, EachLayoutPrintsAPagePerHouseholdWithItsMembers) {
  struct Case {
    int layout;
    double width, height;  // points
    QPointF firstMember;   // mm from the sheet's corner
    double step;
  };
  const Case cases[] = {{0, 612, 792, {44.5, 132.0 + 1.9}, 6.9},
                        {1, 595.3, 841.9, {45.8, 132.3 + 1.9}, 6.9},
                        {2, 612, 396, {10 + 63.0, 35.7 + 0.5}, 6.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    const Printed p = print(c.layout, 1, false);
    ASSERT_EQ(p.pages.size(), 2u);
    const auto sheets = pdfread::Sheets(dir.filePath(QStringLiteral("form%1.pdf").arg(count)));
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_NEAR(sheets[0].width, c.width, 0.5);
    EXPECT_NEAR(sheets[0].height, c.height, 0.5);
    EXPECT_TRUE(at(p.pages[0], q("王大明"), c.firstMember));
    EXPECT_TRUE(at(p.pages[0], q("王小華"), c.firstMember + QPointF(0, c.step)));
    EXPECT_FALSE(at(p.pages[1], q("林"), c.firstMember));  // no members: no lines
    for (const auto& page : p.pages) {
      const QString text = words(page);
      for (const char* fixed :
           {"一一五年光明燈報名表", "請於十二月底前寄回", "合計：", "經手人：", "簽名"})
        EXPECT_TRUE(text.contains(q(fixed))) << fixed;
      EXPECT_EQ(text.count(q("安太歲")), 2);  // heading and totals
    }
    EXPECT_TRUE(words(p.pages[0]).contains(q("000123")));
    EXPECT_TRUE(words(p.pages[1]).contains(q("004711")));
  }
}

TEST_F(RegistrationForms, OneOfferingLeavesTheSecondOutEverywhere) {
  for (int layout : {0, 1, 2}) {
    SCOPED_TRACE(layout);
    const Printed one = print(layout, 0, false);
    const Printed two = print(layout, 1, false);
    for (const auto& page : one.pages) {
      EXPECT_FALSE(words(page).contains(q("安太歲")));
      EXPECT_EQ(words(page).count(q("光明燈")), 3);  // the header's, the heading and the totals
      EXPECT_EQ(words(page).count(q("人")), 2);      // the first offering's and 經手人
    }
    // Fewer shapes too: the second tick box of each member, its underline
    // and the two blanks of the totals.
    auto shapes = [](const rpt::Page& page) {
      int n = 0;
      for (const rpt::PageItem& item : page.items.All())
        n += std::holds_alternative<rpt::ShapeItem>(item);
      return n;
    };
    EXPECT_EQ(shapes(two.document.pages[0]) - shapes(one.document.pages[0]), 2 + 1 + 2);
  }
}

TEST_F(RegistrationForms, TheMailingPartOfLetterAndA4) {
  for (int layout : {0, 1}) {
    SCOPED_TRACE(layout);
    const Printed p = print(layout, 1, false);
    const QString text = words(p.pages[0]);
    for (const char* part : {"大", "德", "啟", "松", "濤", "宮", "寺", "前", "路"})
      EXPECT_TRUE(text.contains(q(part))) << part;
    // The foreign address prints as stored.
    EXPECT_TRUE(words(p.pages[1]).contains(q("MainSt,Vancouver")));
  }
}

// The address's size follows the composed address: 40 bytes at 24 pt, 41
// at 18 pt, also when the foreign address prints instead.
TEST_F(RegistrationForms, TheMailingAddressSizeFollowsTheComposedAddress) {
  struct Case {
    QString printed, composed;
    double points;
  };
  const QString forty(20, QChar(0x6771));
  const Case cases[] = {{forty, forty, 24},
                        {forty + q("1"), forty + q("1"), 18},
                        {q("東 Main St"), forty + q("1"), 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    reports::FormHousehold h{q("000001"), q("王"), q(""), c.printed, c.composed, {}};
    const Printed p = print(0, 1, false, {h});
    ASSERT_EQ(p.pages.size(), 1u);
    bool seen = false;
    for (const pdfread::Word& w : p.pages[0])
      if (w.text == QString(QChar(0x6771)) && std::abs(w.boxMm.top() - 21.2) < 2) {
        seen = true;
        EXPECT_NEAR(w.boxMm.height(), c.points * 25.4 / 72, 0.3);
      }
    EXPECT_TRUE(seen);
  }
}

// The barcode of each household read back from its rendered page; without
// the choice, and on the multi-part form, the image area stays white.
TEST_F(RegistrationForms, EveryPageCarriesItsOwnHouseholdNumberAsABarcode) {
  struct Case {
    int layout;
    bool barcode;
    double top;  // the image area's top, mm
    QStringList numbers;
  };
  const Case cases[] = {{0, true, 106.4, {q("000123"), q("004711")}},
                        {1, true, 106.9, {q("000123"), q("004711")}},
                        {0, false, 106.4, {QString(), QString()}},
                        {2, true, 1.1, {QString(), QString()}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout * 10 + c.barcode);
    const Printed p = print(c.layout, 1, c.barcode);
    ASSERT_EQ(p.document.pages.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      const QImage image = rpt::RenderPageImage(p.document.pages[i], 300);
      const double left = c.layout == 2 ? 10 + 9.5 : 9.5;
      const int y = static_cast<int>((c.top + 6.1) / 25.4 * 300);
      // The area's row, from its left edge to its right.
      const QImage area = image.copy(static_cast<int>(left / 25.4 * 300), y,
                                     static_cast<int>(53.2 / 25.4 * 300), 1);
      if (c.numbers[static_cast<qsizetype>(i)].isEmpty()) {
        bool white = true;
        for (int x = 0; x < area.width(); ++x) white = white && qGray(area.pixel(x, 0)) > 128;
        EXPECT_TRUE(white);
        continue;
      }
      EXPECT_EQ(barcoderead::DigitsOf(barcoderead::ReadRow(area, 0).values),
                c.numbers[static_cast<qsizetype>(i)]);
    }
  }
}

}  // namespace
