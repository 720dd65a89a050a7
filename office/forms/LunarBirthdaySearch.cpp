#include "forms/LunarBirthdaySearch.h"

#include "calendar/TcnvLUN.h"

namespace forms {

namespace {

std::string digits(int n, int width) {
  return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')).toStdString();
}

int zodiacOf(cal::TcnvLUN& cnv, const std::string& year, const std::string& month,
             const std::string& day) {
  cnv.SetYear(year);
  cnv.SetSolarMonth(month);
  cnv.SetSolarDay(day);
  cnv.SolarToLunar();
  return cnv.ZodiacIndex();
}

// The zodiac of a lunar year: the earthly branch, 0 (rat) in 1984.
int branchOf(int year) {
  return ((year - 4) % 12 + 12) % 12;
}

}  // namespace

LunarBirthdaySearch::LunarBirthdaySearch(const QDate& today, cal::LunarCalendar& calendar)
    : calendar_(calendar), todayYear_(today.year()) {
  cal::TcnvLUN cnv(calendar_);
  todayZodiac_ =
      zodiacOf(cnv, digits(today.year(), 4), digits(today.month(), 2), digits(today.day(), 2));
}

QStringList LunarBirthdaySearch::ChooseZodiac(int zodiac) {
  zodiac_ = zodiac;
  base_ = todayYear_;
  // Before the lunar new year today's zodiac is last year's: the base is
  // then one year high, and Find corrects it by the zodiac of its date.
  for (int i = todayZodiac_; i != zodiac;) {
    --base_;
    i = i == 0 ? 11 : i - 1;
  }
  QStringList ages;
  for (int k = 0; k < kAges; ++k) ages << QString::number(todayYear_ - base_ + 1 + 12 * k);
  return ages;
}

QString LunarBirthdaySearch::Find(int ageIndex, int month, int day, bool leap) {
  steps_ = 0;
  int year = base_ - 12 * ageIndex;
  // The base year is one too high before the lunar new year: the year's
  // own zodiac (its earthly branch) moves it, one year a try, and a zodiac
  // that a few tries cannot reach ends the search instead of looping.
  for (int c = branchOf(year); c != zodiac_; c = branchOf(year)) {
    if (++steps_ > kMaxTries) throw cal::LunarDateError();
    if (c - zodiac_ == 1 || zodiac_ - c == 11)
      --year;
    else if (zodiac_ - c == 1 || c - zodiac_ == 11)
      ++year;
    else
      throw cal::LunarDateError();
  }
  cal::TcnvLUN cnv(calendar_);
  cnv.SetYear(digits(year, 4));
  cnv.SetLunarMonth(digits(month, 2));
  if (cnv.CanBeLeap()) cnv.SetLeapFlag(leap ? 1 : 0);
  cnv.SetLunarDay(digits(day, 2));
  cnv.LunarToSolar();
  // Months 11 and 12 may lie in the next solar year: the date takes the
  // converter's solar year, never the lunar year it was asked in.
  return QString::fromStdString(cnv.SolarYear() + cnv.SolarMonth() + cnv.SolarDay());
}

}  // namespace forms
