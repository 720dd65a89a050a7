#pragma once
// The registration slip TREG_MASTB: one A5 page per registration with the
// ritual, the household's address and head, a line per registered person
// with the lunar birth data and age, the wishes, the fee, the committee,
// the staff member, the number and the day in the Republic's years. The
// registration window prints it straight to the printer.
#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "report/Report.h"
#include "reports/RowsCursor.h"

class QWidget;

namespace ds {
class DataSet;
}

namespace rpt {
class ReportPrinter;
}

namespace reports {

struct SlipPerson {
  QString SEQ_NO, MEB_NA, BIR_DAY, LUN_YEAR, LUN_MON, LUN_DAY, LUN_TIM, AN_C;
};

struct RegistrationSlip {
  QString REG_NO, REG_DAY, REC_NO, FLO_NO, SES_NO, EMP_NO;
  double REG_FEE = 0;
  QString ritual;     // SES_NO as it shows: the ritual's name, else the code
  QString staff;      // EMP_NO as it shows: the staff member's name, else the code
  QString household;  // FLO_NA of the household
  QString address;    // the household's address as the slip prints it
  std::vector<SlipPerson> persons;
};

// The slip of a registration: master holds the registration's row
// (REG_MAST's fields), detail its persons (RE1_MAST's), walked from the
// first and left on the row it stood on; the household, ritual and staff
// are read from FLO_MAST, SES_MAST and EMP_MAST through the named
// connection. Names go over as Unicode.
RegistrationSlip LoadRegistration(ds::DataSet& master, ds::DataSet& detail,
                                  const QString& databaseName = QStringLiteral("CB4Database1"));

// The tables a slip reads its names and address from, opened once: a run of
// receipts keeps one for all its registrations.
class RegistrationLookups {
 public:
  explicit RegistrationLookups(const QString& databaseName = QStringLiteral("CB4Database1"));
  ~RegistrationLookups();
  RegistrationLookups(const RegistrationLookups&) = delete;
  RegistrationLookups& operator=(const RegistrationLookups&) = delete;

 private:
  friend RegistrationSlip LoadRegistration(ds::DataSet&, ds::DataSet&, RegistrationLookups&);
  struct Tables;
  std::unique_ptr<Tables> tables_;
};

RegistrationSlip LoadRegistration(ds::DataSet& master, ds::DataSet& detail,
                                  RegistrationLookups& lookups);

// What the A5 slip's bands read: the registration of the page and the
// person of the line.
struct SlipRows {
  std::function<const RegistrationSlip&()> registration;
  std::function<const SlipPerson&()> person;
};

// Adds the A5 slip's bands to the report: the page header with the ritual
// and household, an empty column header, the person line as a band of
// the kind given, and the page footer with the wishes, fee, committee,
// staff, number and day. The receipts print the same page.
void AddSlipBands(rpt::Report& report, const SlipRows& rows, rpt::BandKind personBand,
                  const QString& organisation, QDate today);

class TREG_MASTB {
 public:
  // organisation: the name the committee line carries; today: the year the
  // ages count to.
  TREG_MASTB(RegistrationSlip slip, const QString& organisation, QDate today);
  TREG_MASTB(const TREG_MASTB&) = delete;
  TREG_MASTB& operator=(const TREG_MASTB&) = delete;

  rpt::Report QuickRep1;

  // "12,345"; negative "-1,234"; rounded to a whole number.
  static QString FeeText(double fee);
  // The year minus the birth year plus 1; empty without a birthday.
  static QString Age(const QString& birthday, QDate today);
  // The day "yyyymmdd" as the Republic's year, month and day: "113", "03", "05".
  static QStringList RocParts(const QString& day);

 private:
  const SlipPerson& Person() const { return cursor_.Current(); }

  RegistrationSlip slip_;
  RowsCursor<SlipPerson> cursor_;
};

// Prints a slip straight on the program's printers for a registration
// window that keeps printerName: its first print asks for the printer and
// keeps the name; later ones go there without asking (and ask again when
// that printer is gone). False when the dialog was cancelled: nothing is
// printed.
bool PrintSlip(rpt::Report& report, rpt::ReportPrinter& printer, QString& printerName,
               QWidget* parent = nullptr);

}  // namespace reports
