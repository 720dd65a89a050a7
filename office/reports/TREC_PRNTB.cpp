// The B4 page: the household and its persons in large type; the rest of the
// sheet stays blank for what is printed on it already.
#include "reports/PetitionReport.h"
#include "reports/PrintRules.h"
#include "reports/ReceiptReport.h"

namespace reports {

// Lays out the whole sheet once: a header band for address and household, a row band tied to the
// cursor of Persons(), and a footer that is just a rule. The fields keep no text of their own;
// each holds a function that asks Page() or Person() when it is called, so one layout serves
// changing data. Those functions capture this, so the report must outlive and stay in place for
// QuickRep1's use of them. Setup() comes before the first band and Follow() after the last.
TREC_PRNTB::TREC_PRNTB(ReceiptList list, QDate today) : ReceiptReport(std::move(list), today) {
  Setup(QPageSize::B4);
  const rpt::FontSpec kai24 = VerticalKai(24);

  rpt::Band& header =
      QuickRep1.AddBand(rpt::BandKind::PageHeader, 100.8, QStringLiteral("PageHeaderBand1"));
  rpt::Element& address = header.Add(rpt::Field(
      QStringLiteral("QRLabel6"), QRectF(4.2, 76.2, 220, 8.5), [this] { return Page().address; },
      VerticalKai(kAddressPoints, true)));
  // A long address in smaller type, so that it stays on the line.
  address.onPrint = [](rpt::Element& self, QString& value) {
    // The size is worked out from the value at hand, so kAddressPoints above is only the starting
    // size.
    self.font.pointSize = AddressPoints(value);
  };
  header.Add(rpt::Label(QStringLiteral("QRLabel8"), QRectF(78.1, 88.6, 19, 8.5),
                        QStringLiteral("戶長"), kai24));
  header.Add(rpt::Field(
      QStringLiteral("QRDBText7"), QRectF(98.7, 88.4, 50, 8.5), [this] { return Page().household; },
      kai24));

  rpt::Band& row = QuickRep1.AddBand(rpt::BandKind::SubDetail, 11.4, QStringLiteral("DetailBand1"));
  row.cursor = &Persons();
  row.Add(rpt::HorizontalLine(QStringLiteral("QRShape1"), 4.0, 0.5, 224.9));
  // The helper captures locals by reference and is used only inside this constructor; what stays
  // in the band is the value function moved into it.
  auto field = [&](const char* name, double left, double width, std::function<QString()> value) {
    row.Add(rpt::Field(QString::fromLatin1(name), QRectF(left, 1.9, width, 8.5), std::move(value),
                       kai24));
  };
  auto mark = [&](const char* name, double left, const char* text) {
    row.Add(rpt::Label(QString::fromLatin1(name), QRectF(left, 1.9, 8.5, 8.5),
                       QString::fromUtf8(text), kai24));
  };
  field("QRDBText1", 5.3, 41.5, [this] { return Person().MEB_NA; });
  field("QRDBText2", 52.1, 21.4, [this] { return Person().LUN_YEAR; });
  mark("QRLabel1", 77.8, "年");
  field("QRDBText3", 91.5, 16.4, [this] { return Person().LUN_MON; });
  mark("QRLabel2", 114.8, "月");
  field("QRDBText4", 130.7, 16.4, [this] { return Person().LUN_DAY; });
  mark("QRLabel3", 154.3, "日");
  field("QRDBText5", 167.2, 13.2, [this] { return HourName(Person().LUN_TIM); });
  mark("QRLabel4", 186.3, "時");
  field("QRLabel7", 201.1, 10.6, [this] { return TREG_MASTB::Age(Person().BIR_DAY, Today()); });
  mark("QRLabel5", 219.6, "歲");

  QuickRep1.AddBand(rpt::BandKind::PageFooter, 116.7, QStringLiteral("PageFooterBand1"))
      .Add(rpt::HorizontalLine(QStringLiteral("QRShape2"), 4.0, 0.5, 224.9));
  Follow();
}

}  // namespace reports
