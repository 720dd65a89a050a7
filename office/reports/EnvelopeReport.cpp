// The envelope and the two label layouts.
#include "reports/EnvelopeReport.h"

namespace reports {

namespace {

const QString kGreeting = QStringLiteral("大德 啟");

}  // namespace

// The cursor is built from the member rows_, not from the moved-from parameter, so rows_ must stay
// declared ahead of cursor_.
EnvelopeReport::EnvelopeReport(std::vector<EnvelopeRow> rows, EnvelopeTexts texts)
    : rows_(std::move(rows)), texts_(std::move(texts)), cursor_(rows_) {}

EnvelopeReport::~EnvelopeReport() = default;

// Composes the domestic address of the row the cursor stands on. The composer made for the first
// row serves the later ones, so the town table is not opened again for each household.
QString EnvelopeReport::SectionAddressOfRow() {
  // Made at the first row: an empty report leaves the town table alone.
  if (!addresses_) addresses_ = std::make_unique<AddressComposer>(texts_.databaseName);
  return addresses_->Section(Row().address);
}

// Fills in the page and returns the detail band, to which the calling constructor then adds its
// elements.
rpt::Band& EnvelopeReport::Setup(rpt::Paper paper, double marginMm, int columns,
                                 double bandHeightMm) {
  QuickRep1.name = QStringLiteral("QuickRep1");
  QuickRep1.page.paper = paper;
  QuickRep1.page.orientation = rpt::Orientation::Portrait;
  QuickRep1.page.margins = {marginMm, marginMm, marginMm, marginMm};
  QuickRep1.page.columns = columns;
  QuickRep1.page.columnSpaceMm = 0;
  QuickRep1.options = {.firstPageHeader = true, .lastPageFooter = true, .printIfEmpty = true};
  // The report keeps the address of a member, which holds because the class can be neither copied
  // nor moved.
  QuickRep1.data = &cursor_;
  return QuickRep1.AddBand(rpt::BandKind::Detail, bandHeightMm, QStringLiteral("DetailBand1"));
}

TEVE_PRNTC::TEVE_PRNTC(std::vector<EnvelopeRow> rows, EnvelopeTexts texts)
    : EnvelopeReport(std::move(rows), std::move(texts)) {
  // The paper is 8.5 x 5.5 in. Its height of 139.7 mm less two margins of 9.906 mm leaves 119.89
  // mm, so one band of 119.06 mm fills a page and each household gets its own envelope.
  rpt::Band& detail = Setup(rpt::Paper::Custom(215.9, 139.7), 9.906, 1, 119.06);
  rpt::Element& address = detail.Add(rpt::Field(
      QStringLiteral("QRDBText2"), QRectF(13.23, 19.05, 17.20, 10.05),
      [this] { return PrintedAddress(Row().address, address_); }, VerticalKai(kAddressPoints)));
  address.autoSize = true;
  // The domestic text decides the size, also when the foreign one prints.
  detail.beforePrint = [this, &address](rpt::Band&, bool&) {
    // The address field's function reads address_, so the text is composed here once and serves
    // both the field and the choice of the type size.
    address_ = SectionAddressOfRow();
    address.font.pointSize = AddressPoints(address_);
  };
  detail
      .Add(rpt::Field(
          QStringLiteral("QRDBText3"), QRectF(154.25, 35.19, 12.70, 3.70),
          [this] { return Row().FLO_NO; }, {}, rpt::Align::Right))
      .autoSize = true;
  detail
      .Add(rpt::Label(QStringLiteral("QRLabel1"), QRectF(133.35, 50.80, 34.66, 10.05), kGreeting,
                      VerticalKai(28)))
      .autoSize = true;
  detail
      .Add(rpt::Field(
          QStringLiteral("QRDBText1"), QRectF(20.37, 51.59, 30.43, 10.05),
          [this] { return SpacedName(Row().FLO_NA); }, VerticalKai(28)))
      .autoSize = true;
  detail
      .Add(rpt::Field(
          QStringLiteral("QRLabel2"), QRectF(31.49, 84.40, 34.13, 8.73),
          [this] { return Texts().sender; }, VerticalKai(24)))
      .autoSize = true;
  detail.Add(rpt::Field(
      QStringLiteral("QRLabel3"), QRectF(31.75, 94.19, 135.73, 8.73),
      [this] { return Texts().organisation; }, VerticalKai(24), rpt::Align::Right));
}

// The public constructor always makes the one-inch label; only the protected one can choose the A4
// sheet.
TEVE_PRNTE::TEVE_PRNTE(std::vector<EnvelopeRow> rows, EnvelopeTexts texts)
    : TEVE_PRNTE(std::move(rows), std::move(texts), false) {}

TEVE_PRNTE::TEVE_PRNTE(std::vector<EnvelopeRow> rows, EnvelopeTexts texts, bool a4Sheet)
    : EnvelopeReport(std::move(rows), std::move(texts)) {
  // On A4, 297 mm of height holds eight bands of 33.87 mm (270.96 mm), and two columns of 105 mm
  // make sixteen labels. The single label is 25.4 mm high, so its band of 24.08 mm fits once a
  // page.
  rpt::Band& detail = a4Sheet ? Setup(rpt::Paper::Standard(QPageSize::A4), 0, 2, 33.87)
                              : Setup(rpt::Paper::Custom(107.95, 25.4), 0, 1, 24.08);
  // Only the heights differ between the two papers. They are given as pairs because the shift is
  // not uniform: the address sits 3.17 mm lower on the sheet, the other elements about 5.03 mm.
  auto top = [a4Sheet](double label, double sheet) { return a4Sheet ? sheet : label; };
  // The size stays 12 pt whatever the length, unlike on the envelope. The argument is composed
  // before PrintedAddress chooses, so a row with a foreign address goes through the composer too.
  detail
      .Add(rpt::Field(
          QStringLiteral("QRDBText2"), QRectF(7.67, top(3.44, 6.61), 8.73, 5.29),
          [this] { return PrintedAddress(Row().address, SectionAddressOfRow()); }, VerticalKai(12)))
      .autoSize = true;
  detail
      .Add(rpt::Field(
          QStringLiteral("QRDBText1"), QRectF(14.02, top(12.17, 17.20), 19.31, 6.61),
          [this] { return Row().FLO_NA; }, VerticalKai(18)))
      .autoSize = true;
  detail
      .Add(rpt::Label(QStringLiteral("QRLabel1"), QRectF(79.64, top(12.44, 17.46), 22.49, 6.61),
                      kGreeting, VerticalKai(18)))
      .autoSize = true;
  detail
      .Add(rpt::Field(
          QStringLiteral("QRDBText3"), QRectF(89.16, top(19.84, 24.87), 12.70, 3.70),
          [this] { return Row().FLO_NO; }, {}, rpt::Align::Right))
      .autoSize = true;
}

// The A4 sheet has no elements of its own, so a change to the label's constructor changes this
// layout as well.
TEVE_PRNTF::TEVE_PRNTF(std::vector<EnvelopeRow> rows, EnvelopeTexts texts)
    : TEVE_PRNTE(std::move(rows), std::move(texts), true) {}

std::unique_ptr<EnvelopeReport> MakeEnvelopeReport(int layout, std::vector<EnvelopeRow> rows,
                                                   EnvelopeTexts texts) {
  // Any number other than 0 and 1 gives the A4 sheet, so the result is never null.
  switch (layout) {
    case 0:
      return std::make_unique<TEVE_PRNTC>(std::move(rows), std::move(texts));
    case 1:
      return std::make_unique<TEVE_PRNTE>(std::move(rows), std::move(texts));
    default:
      return std::make_unique<TEVE_PRNTF>(std::move(rows), std::move(texts));
  }
}

}  // namespace reports
