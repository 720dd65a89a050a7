#pragma once
// The registration forms a household fills in and returns, a page each:
//   TMEB_PRNTA  11-inch continuous Letter: mailing part above the fold,
//               the form part below it
//   TMEB_PRNTB  A4: the same, the form part half a millimetre lower
//   TMEB_PRNTC  8.5 x 5.5 in multi-part form: the form part only, the
//               household's address in its header
// The form part lists the members with tick boxes for one or two
// offerings, a totals line and a signature line.
#include <QDate>
#include <QString>
#include <memory>
#include <vector>

#include "report/Report.h"
#include "report/ReportCursor.h"
#include "reports/PrintRules.h"
#include "reports/RegistrationSlip.h"

namespace reports {

namespace form {
struct Places;
}

struct FormHousehold {
  QString FLO_NO, FLO_NA, TEL_NO1;
  QString mailingAddress;   // as printed: the foreign one, or section and composed address
  QString composedAddress;  // section and composed address: it sets the mailing size
  std::vector<SlipPerson> members;
};

// The criteria the forms print, and what the window passes besides.
struct FormTexts {
  QString PAGE_HDR, PAGE_FTR, ITEM1, ITEM2;
  int ITEM_N = 0;  // 0: one offering, 1: two
  QString sender, organisation;
};

class RegistrationForm {
 public:
  RegistrationForm(std::vector<FormHousehold> households, FormTexts texts, QDate today);
  virtual ~RegistrationForm();
  RegistrationForm(const RegistrationForm&) = delete;
  RegistrationForm& operator=(const RegistrationForm&) = delete;

  rpt::Report QuickRep1;
  // The household number as a barcode in the image area (A and B).
  void SetPrintBarcode(bool value) { printBarcode_ = value; }

 protected:
  const FormHousehold& Household() const;
  const SlipPerson& Member() const;
  const FormTexts& Texts() const { return texts_; }
  bool PrintBarcode() const { return printBarcode_; }
  QDate Today() const { return today_; }
  void Setup(rpt::Paper paper, rpt::Margins margins);
  // The member lines: a sub-detail band of the height given.
  void AddMembers(const form::Places& places, double heightMm, double points);

 private:
  std::vector<FormHousehold> households_;
  FormTexts texts_;
  QDate today_;
  bool printBarcode_ = false;
  rpt::IndexCursor rows_;
  rpt::IndexCursor members_;
};

class TMEB_PRNTA : public RegistrationForm {
 public:
  TMEB_PRNTA(std::vector<FormHousehold> households, FormTexts texts, QDate today);

 protected:
  // B: the paper and the form part's own offsets.
  TMEB_PRNTA(std::vector<FormHousehold> households, FormTexts texts, QDate today, bool a4);
};

class TMEB_PRNTB : public TMEB_PRNTA {
 public:
  TMEB_PRNTB(std::vector<FormHousehold> households, FormTexts texts, QDate today);
};

class TMEB_PRNTC : public RegistrationForm {
 public:
  TMEB_PRNTC(std::vector<FormHousehold> households, FormTexts texts, QDate today);
};

// The layout of a radio item: 0 Letter, 1 A4, 2 the multi-part form.
std::unique_ptr<RegistrationForm> MakeRegistrationForm(int layout,
                                                       std::vector<FormHousehold> households,
                                                       FormTexts texts, QDate today);

}  // namespace reports
