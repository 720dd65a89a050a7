#pragma once
// The petition name lists of a ritual: the persons registered, printed in
// one of four layouts. A layout holds the rows it prints, so a preview
// runs on while the window's result stays as it is.
//   TREG_PRNTA  A4 portrait, 10 columns of names, vertical Kai
//   TREG_PRNTB  A4 landscape, 14 columns, vertical Kai
//   TREG_PRNTC  A4 portrait, 4 columns of names in horizontal Kai
//   TREG_PRNTD  B4 portrait, a line per person with the lunar birth data
#include <QDate>
#include <QString>
#include <memory>
#include <vector>

#include "calendar/LunarCalendar.h"
#include "report/Report.h"
#include "reports/RowsCursor.h"

namespace reports {

struct PetitionPerson {
  QString REG_NO, SEQ_NO, MEB_NA, LUN_YEAR, LUN_MON, LUN_DAY, AN_C, LUN_TIM, BIR_DAY;
};

struct PetitionList {
  QString ritual;  // the ritual's display text: its name, else its code
  std::vector<PetitionPerson> persons;
};

// The bare names of the zodiac and birth-hour codes "1".."9", "A".."C";
// another code shows as stored.
QString ZodiacName(const QString& code);
QString HourName(const QString& code);

class PetitionReport {
 public:
  explicit PetitionReport(PetitionList list);
  virtual ~PetitionReport();
  PetitionReport(const PetitionReport&) = delete;
  PetitionReport& operator=(const PetitionReport&) = delete;

  rpt::Report QuickRep1;
  const PetitionList& List() const { return list_; }

 protected:
  const PetitionPerson& Row() const;
  // The page setup and title band the four layouts share.
  rpt::Band& Setup(QPageSize::PageSizeId paper, rpt::Orientation orientation, int columns);

 private:
  PetitionList list_;
  RowsCursor<PetitionPerson> cursor_;
};

// Names in vertical Kai; A: A4 portrait in 10 columns, B: A4 landscape in 14.
class TREG_PRNTA : public PetitionReport {
 public:
  explicit TREG_PRNTA(PetitionList list);

 protected:
  TREG_PRNTA(PetitionList list, rpt::Orientation orientation, int columns, double ruleMm);
};

class TREG_PRNTB : public TREG_PRNTA {
 public:
  explicit TREG_PRNTB(PetitionList list);
};

class TREG_PRNTC : public PetitionReport {
 public:
  explicit TREG_PRNTC(PetitionList list);
};

// today: the year the ages count to; calendar: the one that converts the
// birthdays (the program's own unless a test gives another).
class TREG_PRNTD : public PetitionReport {
 public:
  TREG_PRNTD(PetitionList list, QDate today,
             cal::LunarCalendar& calendar = cal::LunarCalendar::Process());

  // The lunar month's name as the line prints it: the stored month, marked
  // leap when the birthday converts to a leap month.
  static QString MonthName(const PetitionPerson& person, cal::LunarCalendar& calendar);
  static QString DayName(const PetitionPerson& person);
  static QString Age(const PetitionPerson& person, QDate today);
};

// The layout of a radio item (0..3), made over the list.
std::unique_ptr<PetitionReport> MakePetitionReport(
    int layout, PetitionList list, QDate today,
    cal::LunarCalendar& calendar = cal::LunarCalendar::Process());

}  // namespace reports
