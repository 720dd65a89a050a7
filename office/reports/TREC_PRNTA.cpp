// The A5 receipt: the registration slip's page, a page per registration,
// the persons of one continuing under the same header and footer.
#include "reports/PrintRules.h"
#include "reports/ReceiptReport.h"

namespace reports {

TREC_PRNTA::TREC_PRNTA(ReceiptList list, QDate today) : ReceiptReport(std::move(list), today) {
  Setup(QPageSize::A5);
  QuickRep1.font = VerticalKai(10);
  AddSlipBands(QuickRep1, Rows(), rpt::BandKind::SubDetail, List().organisation, Today());
  QuickRep1.Find(QStringLiteral("DetailBand1")).cursor = &Persons();
  Follow();
}

}  // namespace reports
