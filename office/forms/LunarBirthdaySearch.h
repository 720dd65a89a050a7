#pragma once
// The solar birthday from what a family member knows: the zodiac, the age
// in the temple's count (this lunar year counts as one), the lunar month,
// day and leap mark. Today's zodiac and year give the base year of a
// zodiac; the ages are that base year's and every twelve years before.
#include <QDate>
#include <QString>
#include <QStringList>

#include "calendar/LunarCalendar.h"

namespace forms {

class LunarBirthdaySearch {
 public:
  explicit LunarBirthdaySearch(const QDate& today,
                               cal::LunarCalendar& calendar = cal::LunarCalendar::Process());

  int TodayZodiac() const { return todayZodiac_; }
  // The zodiac (0 rat .. 11 pig) is chosen: its base year, and the fifteen
  // ages it offers.
  QStringList ChooseZodiac(int zodiac);
  int BaseYear() const { return base_; }

  // The solar date "YYYYMMDD" of the lunar date (month 1..12, day 1..30)
  // for the chosen zodiac and the age at ageIndex. A lunar date that does
  // not exist raises cal::LunarDateError; so does a zodiac the year cannot
  // be brought to, after a bounded number of tries.
  QString Find(int ageIndex, int month, int day, bool leap);
  // The moves of the year the last Find made.
  int Steps() const { return steps_; }

  static constexpr int kAges = 15;
  static constexpr int kMaxTries = 3;

 private:
  cal::LunarCalendar& calendar_;
  int todayYear_;
  int todayZodiac_ = 0;
  int zodiac_ = -1;
  int base_ = 0;
  int steps_ = 0;
};

}  // namespace forms
