#pragma once
// The receipts of ritual registrations, a page for each registration with
// its persons. A layout holds what it prints, so the window's result stays
// as it is while a preview runs.
//   TREC_PRNTA  A5 receipt: the registration slip's page, once per registration
//   TREC_PRNTB  B4: the household and its persons only
#include <QDate>
#include <QString>
#include <memory>
#include <vector>

#include "report/Report.h"
#include "report/ReportCursor.h"
#include "reports/RegistrationSlip.h"

namespace reports {

struct ReceiptList {
  QString organisation;  // the organisation name, CusStr
  std::vector<RegistrationSlip> receipts;
};

class ReceiptReport {
 public:
  ReceiptReport(ReceiptList list, QDate today);
  virtual ~ReceiptReport();
  ReceiptReport(const ReceiptReport&) = delete;
  ReceiptReport& operator=(const ReceiptReport&) = delete;

  rpt::Report QuickRep1;
  const ReceiptList& List() const { return list_; }

 protected:
  // The registration whose page is printing: taken before its page header,
  // so the header and the footer of a page show the same one.
  const RegistrationSlip& Page() const { return *page_; }
  const SlipPerson& Person() const;
  SlipRows Rows() {
    return {[this]() -> const RegistrationSlip& { return Page(); },
            [this]() -> const SlipPerson& { return Person(); }};
  }
  QDate Today() const { return today_; }
  // The paper, and a page for every registration; then, once the layout
  // has its page header, Follow() makes it take the page's registration.
  void Setup(QPageSize::PageSizeId paper);
  void Follow();
  rpt::IndexCursor& Persons() { return persons_; }

 private:
  ReceiptList list_;
  QDate today_;
  rpt::IndexCursor registrations_;
  rpt::IndexCursor persons_;
  const RegistrationSlip* page_ = nullptr;
};

class TREC_PRNTA : public ReceiptReport {
 public:
  TREC_PRNTA(ReceiptList list, QDate today);
};

class TREC_PRNTB : public ReceiptReport {
 public:
  TREC_PRNTB(ReceiptList list, QDate today);
};

// The layout of a radio item: 0 the A5 receipt, 1 the B4 page.
std::unique_ptr<ReceiptReport> MakeReceiptReport(int layout, ReceiptList list, QDate today);

}  // namespace reports
