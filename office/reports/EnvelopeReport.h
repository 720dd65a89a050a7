#pragma once
// The mailing printouts of the chosen households, one per household:
//   TEVE_PRNTC  envelope 8.5 x 5.5 in (dot-matrix): address, spaced name,
//               greeting, household number, sender and organisation
//   TEVE_PRNTE  label one inch high (dot-matrix), a label a page
//   TEVE_PRNTF  A4 sheets of labels 33.8 mm high, two columns of eight
// A layout holds the rows it prints, so the window's result stays as it is.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "report/Report.h"
#include "reports/PrintRules.h"
#include "reports/RowsCursor.h"

namespace reports {

struct EnvelopeRow {
  QString FLO_NO, FLO_NA;
  AddressParts address;
};

// What the envelope prints besides the rows: the sender address and the
// organisation name; and the connection the addresses are composed through.
struct EnvelopeTexts {
  QString sender;
  QString organisation;
  QString databaseName = QStringLiteral("CB4Database1");
};

class EnvelopeReport {
 public:
  EnvelopeReport(std::vector<EnvelopeRow> rows, EnvelopeTexts texts);
  virtual ~EnvelopeReport();
  EnvelopeReport(const EnvelopeReport&) = delete;
  EnvelopeReport& operator=(const EnvelopeReport&) = delete;

  rpt::Report QuickRep1;

 protected:
  const EnvelopeRow& Row() const { return cursor_.Current(); }
  const EnvelopeTexts& Texts() const { return texts_; }
  // The mailing address of the current row: section and composed address.
  QString SectionAddressOfRow();
  // The page and the one detail band every layout has.
  rpt::Band& Setup(rpt::Paper paper, double marginMm, int columns, double bandHeightMm);

 private:
  std::vector<EnvelopeRow> rows_;
  EnvelopeTexts texts_;
  std::unique_ptr<AddressComposer> addresses_;
  RowsCursor<EnvelopeRow> cursor_;
};

class TEVE_PRNTC : public EnvelopeReport {
 public:
  TEVE_PRNTC(std::vector<EnvelopeRow> rows, EnvelopeTexts texts);

 private:
  QString address_;  // composed before the band prints
};

// The one-inch label and the A4 sheet share their elements; the sheet's
// sit lower on its taller band.
class TEVE_PRNTE : public EnvelopeReport {
 public:
  TEVE_PRNTE(std::vector<EnvelopeRow> rows, EnvelopeTexts texts);

 protected:
  TEVE_PRNTE(std::vector<EnvelopeRow> rows, EnvelopeTexts texts, bool a4Sheet);
};

class TEVE_PRNTF : public TEVE_PRNTE {
 public:
  TEVE_PRNTF(std::vector<EnvelopeRow> rows, EnvelopeTexts texts);
};

// The layout of a radio item: 0 envelope, 1 label, 2 A4 labels.
std::unique_ptr<EnvelopeReport> MakeEnvelopeReport(int layout, std::vector<EnvelopeRow> rows,
                                                   EnvelopeTexts texts);

}  // namespace reports
