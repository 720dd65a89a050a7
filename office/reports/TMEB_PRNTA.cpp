// The registration form on 11-inch continuous Letter (A) and on A4 (B): the
// mailing part above the fold, the form part below it.
#include "framework/TCdate.h"
#include "reports/FormParts.h"
#include "reports/RegistrationForm.h"

namespace reports {

// Lays out a form in which one detail band carries a household's mailing part and the head of its
// form part, followed by a band of member lines and a page footer with the totals. Both papers
// share the protected constructor, and its a4 flag picks paper, band heights and column places.
// Household data is fetched by lambdas at print time, while the criteria texts and the date are
// fixed when the form is built.
TMEB_PRNTA::TMEB_PRNTA(std::vector<FormHousehold> households, FormTexts texts, QDate today)
    : TMEB_PRNTA(std::move(households), std::move(texts), today, false) {}

// B adds no bands of its own; passing true is its whole difference from A.
TMEB_PRNTB::TMEB_PRNTB(std::vector<FormHousehold> households, FormTexts texts, QDate today)
    : TMEB_PRNTA(std::move(households), std::move(texts), today, true) {}

// The parameter texts has been moved from by the time the body runs, so the body must read Texts()
// instead.
TMEB_PRNTA::TMEB_PRNTA(std::vector<FormHousehold> households, FormTexts texts, QDate today, bool a4)
    : RegistrationForm(std::move(households), std::move(texts), today) {
  // 215.9 by 279.4 mm is 8.5 by 11 inches.
  Setup(a4 ? rpt::Paper::Standard(QPageSize::A4) : rpt::Paper::Custom(215.9, 279.4), {});
  const double dy = a4 ? 0.5 : 0;  // B's form part lies lower
  rpt::Band& band =
      QuickRep1.AddBand(rpt::BandKind::Detail, a4 ? 132.3 : 132.0, QStringLiteral("DetailBand1"));

  // The mailing part.
  rpt::Element& address = band.Add(rpt::Field(
      QStringLiteral("QRDBText2"), QRectF(16.1, 21.2, 180, 8.5),
      [this] { return Household().mailingAddress; }, VerticalKai(24)));
  // The size follows the composed address, also when the foreign one prints.
  address.onPrint = [this](rpt::Element& self, QString&) {
    // Set at each print because households differ; the 24 points given above are only a start.
    self.font.pointSize = AddressPoints(Household().composedAddress);
  };
  band.Add(rpt::Field(
      QStringLiteral("QRDBText1"), QRectF(27.3, 46.6, 120, 9.9),
      [this] { return SpacedName(Household().FLO_NA); }, VerticalKai(28)));
  band.Add(rpt::Label(QStringLiteral("QRLabel1"), QRectF(158.0, 46.8, 40, 9.9),
                      QStringLiteral("大德 啟"), VerticalKai(28)));
  band.Add(rpt::Field(
      QStringLiteral("QRDBText15"), QRectF(160.2, 67.2, 20, 3.6),
      [this] { return Household().FLO_NO; }, {QStringLiteral("新細明體"), 10}, rpt::Align::Right));
  band.Add(rpt::Label(QStringLiteral("QRLabel22"), QRectF(36.0, 72.0, 170, 8.5), Texts().sender,
                      VerticalKai(24)));
  band.Add(rpt::Label(QStringLiteral("QRLabel23"), QRectF(46.1, 84.7, 100, 9.9),
                      Texts().organisation, VerticalKai(28), rpt::Align::Right));
  // Down to this rule both papers use the same positions; dy applies only below it.
  band.Add(rpt::HorizontalLine(QStringLiteral("QRShape1"), 0, 97.9, 209.8));

  // The form part.
  rpt::Element& image =
      band.Add(rpt::Picture(QStringLiteral("QRImage1"), QRectF(9.5, 106.4 + dy, 53.2, 12.2)));
  // Runs before each household's band, so SetPrintBarcode still takes effect after construction.
  // Without the barcode an empty picture is assigned, or the one from the household before would
  // remain. The captured reference needs the element to stay in place while more are added.
  band.beforePrint = [this, &image](rpt::Band&, bool&) {
    image.picture = PrintBarcode() ? form::ClearedBarcode(Household().FLO_NO) : rpt::PictureDraw();
  };
  rpt::Element& header = band.Add(
      rpt::Label(QStringLiteral("QRDBText9"), QRectF(0, 106.9 + dy, 100, 6.2), Texts().PAGE_HDR,
                 {QStringLiteral("新細明體"), 16, true}, rpt::Align::Center));
  header.autoSize = true;
  header.alignToBand = true;
  const rpt::FontSpec plain{QStringLiteral("新細明體"), 10};
  const rpt::FontSpec bold{QStringLiteral("新細明體"), 10, true};
  const double row = 119.9 + dy;
  band.Add(rpt::Label(QStringLiteral("QRLabel2"), QRectF(9.3, row, 19, 4.1),
                      QStringLiteral("戶籍編號："), bold));
  band.Add(rpt::Field(
      QStringLiteral("QRDBText10"), QRectF(28.3, row, 20, 4.1),
      [this] { return Household().FLO_NO; }, plain));
  band.Add(rpt::Label(QStringLiteral("QRLabel3"), QRectF(50.8, row, 11, 4.1),
                      QStringLiteral("電話："), bold));
  band.Add(rpt::Field(
      QStringLiteral("QRDBText11"), QRectF(61.9, row, 30, 4.1),
      [this] { return Household().TEL_NO1; }, plain));
  band.Add(rpt::Label(QStringLiteral("QRLabel4"), QRectF(163.2, row, 19, 4.1),
                      QStringLiteral("印表日期："), bold));
  framework::TCdate date;
  // Takes the date handed to the constructor, not the clock, so a form can be reproduced for a
  // given day.
  date.SetToday(Today());
  band.Add(rpt::Label(QStringLiteral("QRLabel18"), QRectF(182.0, row, 20, 4.1),
                      date.GetRocSlashStr(), plain));
  band.Add(rpt::HorizontalLine(QStringLiteral("QRShape2"), 9.5, 124.4 + dy, 186.8));

  // The numbers go in by position. B's list is not A's shifted by dy: the first two differ by 0.5,
  // but 45.0 becomes 46.0 and 10.1 stays, so each list is adjusted by itself.
  const form::Places places =
      a4 ? form::Places{126.7, 131.5, 10.1,  28.3,  46.0,  67.7,  115.1, 133.6,
                        144.7, 1.9,   17.5,  32.3,  45.8,  68.3,  81.0,  86.8,
                        94.7,  99.7,  107.2, 115.4, 124.6, 134.7, 145.3}
         : form::Places{126.2, 131.0, 10.1,  28.3,  45.0,  66.7,  114.0, 132.6,
                        143.7, 1.9,   16.1,  32.3,  44.5,  66.9,  79.6,  85.5,
                        93.4,  98.4,  105.8, 115.4, 123.3, 133.3, 143.9};
  // Headings and member lines take the same places, which keeps the columns aligned; change them
  // together. The headings sit in the household's band, so they are not part of the page header.
  form::AddHeadings(band, places, Texts(), 10);

  // On Letter, 279.4 - 132.0 - 19.8 leaves 127.6 mm before any margin, so at most 18 lines of 6.9
  // mm fit on a household's first page.
  AddMembers(places, 6.9, 10);

  rpt::Band& footer = QuickRep1.AddBand(rpt::BandKind::PageFooter, a4 ? 20.4 : 19.8,
                                        QStringLiteral("PageFooterBand1"));
  // One list of positions serves both papers; only the band's height differs.
  form::AddTotals(footer, {10,    186.8, 21.4,  33.1,  11.9, 45.8,  51.6, 68.8,  78.8, 90.5, 11.9,
                           103.2, 109.0, 126.2, 135.7, 3.4,  151.9, 34.1, 188.4, 3.2,  12.2},
                  Texts());
}

}  // namespace reports
