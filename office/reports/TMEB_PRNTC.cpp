// The registration form on 8.5 x 5.5 in multi-part stock: the form part
// only, the household block with its address in the page header, so that a
// household of more members than fit repeats it on each page.
#include "reports/FormParts.h"
#include "reports/RegistrationForm.h"

namespace reports {

// Builds the short form from three bands: a page header with the household block and column
// headings, the member lines, and a page footer with the totals. The household fields read the
// current household when the header prints, while title and headings come from the criteria texts
// at construction.
TMEB_PRNTC::TMEB_PRNTC(std::vector<FormHousehold> households, FormTexts texts, QDate today)
    : RegistrationForm(std::move(households), std::move(texts), today) {
  // 215.9 by 139.7 mm is 8.5 by 5.5 inches, half the height of a Letter page.
  Setup(rpt::Paper::Custom(215.9, 139.7), {10, 0, 0, 20});
  rpt::Band& header =
      QuickRep1.AddBand(rpt::BandKind::PageHeader, 35.7, QStringLiteral("PageHeaderBand1"));
  // The image area stays empty: this stock has no barcode.
  header.Add(rpt::Picture(QStringLiteral("QRImage1"), QRectF(9.5, 1.1, 53.2, 12.2)));
  rpt::Element& title =
      header.Add(rpt::Label(QStringLiteral("QRDBText9"), QRectF(0, 1.6, 100, 6.2), Texts().PAGE_HDR,
                            {QStringLiteral("新細明體"), 16, true}, rpt::Align::Center));
  title.autoSize = true;
  title.alignToBand = true;
  const rpt::FontSpec plain{QStringLiteral("新細明體"), 14};
  const rpt::FontSpec bold{QStringLiteral("新細明體"), 14, true};
  header.Add(rpt::Label(QStringLiteral("QRLabel2"), QRectF(9.3, 14.3, 26, 5.5),
                        QStringLiteral("戶籍編號："), bold));
  header.Add(rpt::Field(
      QStringLiteral("QRDBText10"), QRectF(35.7, 14.3, 19, 5.5),
      [this] { return Household().FLO_NO; }, bold));
  header.Add(rpt::Label(QStringLiteral("QRLabel3"), QRectF(55.0, 14.3, 15, 5.5),
                        QStringLiteral("姓名："), bold));
  header.Add(rpt::Field(
      QStringLiteral("QRDBText1"), QRectF(70.9, 14.3, 40, 5.5),
      [this] { return Household().FLO_NA; }, bold));
  header.Add(rpt::Label(QStringLiteral("QRLabel4"), QRectF(9.3, 20.9, 15, 5.5),
                        QStringLiteral("地址："), bold));
  // Stays at 14 points however long the address is; no onPrint handler resizes it as on the
  // mailing part of A.
  header.Add(rpt::Field(
      QStringLiteral("QRLabel17"), QRectF(25.4, 20.6, 180, 5.5),
      [this] { return Household().mailingAddress; }, plain));
  header.Add(rpt::HorizontalLine(QStringLiteral("QRShape2"), 9.5, 26.7, 198.2));
  // Positions for 14-point type within this header band, so they can't be exchanged with the lists
  // of A and B.
  const form::Places places{28.0,  34.4,  9.5,   35.5,  63.2,  90.0,  140.2, 159.0,
                            176.7, 0.5,   18.5,  43.1,  63.0,  89.7,  102.4, 108.2,
                            116.2, 121.2, 128.6, 140.2, 148.2, 159.0, 177.5};
  // Placed in the page header, unlike A and B, so a continuation page has its headings too.
  form::AddHeadings(header, places, Texts(), 14);

  // 139.7 - 35.7 - 20.9 leaves 83.1 mm, so before margins at most 13 lines of 6.3 mm fit on a
  // page.
  AddMembers(places, 6.3, 14);

  rpt::Band& footer =
      QuickRep1.AddBand(rpt::BandKind::PageFooter, 20.9, QStringLiteral("PageFooterBand1"));
  // Given by position in the same order as the list in A, with values of its own for the larger
  // type.
  form::AddTotals(footer, {12,    197.1, 23.5,  45.2,  8.7, 54.5,  60.1, 77.5,  87.6, 110.1, 8.5,
                           119.1, 125.1, 142.9, 150.0, 2.6, 168.3, 28.0, 197.4, 2.6,  10.3},
                  Texts());
}

}  // namespace reports
