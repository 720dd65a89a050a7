// The receipts' common part: a page per registration, a row per person.
#include "reports/ReceiptReport.h"

namespace reports {

// The persons' count is asked for through a function, so it follows the registration the first
// cursor stands on at that moment.
ReceiptReport::ReceiptReport(ReceiptList list, QDate today)
    : list_(std::move(list)),
      today_(today),
      registrations_([this] { return list_.receipts.size(); }),
      persons_([this] { return list_.receipts[registrations_.Row()].persons.size(); }) {}

ReceiptReport::~ReceiptReport() = default;

// Valid only while both cursors stand on existing rows; neither index is checked.
const SlipPerson& ReceiptReport::Person() const {
  return list_.receipts[registrations_.Row()].persons[persons_.Row()];
}

void ReceiptReport::Setup(QPageSize::PageSizeId paper) {
  QuickRep1.name = QStringLiteral("QuickRep1");
  QuickRep1.page.paper = rpt::Paper::Standard(paper);
  QuickRep1.page.margins = {9.91, 9.91, 9.91, 9.91};
  QuickRep1.options = {.firstPageHeader = true, .lastPageFooter = true, .printIfEmpty = false};
  QuickRep1.data = &registrations_;
  // Every registration on a page of its own; the band itself prints nothing.
  rpt::Band& group = QuickRep1.AddBand(rpt::BandKind::Group, 0, QStringLiteral("QRGroup1"));
  group.groupKey = [this] { return list_.receipts[registrations_.Row()].REG_NO; };
  group.forceNewPage = true;
}

// Must be called after the layout has added PageHeaderBand1, which is looked up by name. Page()
// has no registration before this handler first runs. The pointer leads into list_, whose receipts
// must therefore not be changed while printing.
void ReceiptReport::Follow() {
  QuickRep1.Find(QStringLiteral("PageHeaderBand1")).beforePrint = [this](rpt::Band&, bool&) {
    page_ = &list_.receipts[registrations_.Row()];
  };
}

std::unique_ptr<ReceiptReport> MakeReceiptReport(int layout, ReceiptList list, QDate today) {
  // Only 1 chooses the B4 page; any other number gives the A5 receipt.
  if (layout == 1) return std::make_unique<TREC_PRNTB>(std::move(list), today);
  return std::make_unique<TREC_PRNTA>(std::move(list), today);
}

}  // namespace reports
