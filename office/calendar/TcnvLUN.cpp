/*
 * Turns a solar date into a lunar one and back by searching the new moon days, month numbers and
 * month lengths of one computed year. The year has to be set first, because both conversions and
 * the leap check in SetLunarMonth read its state; the month, day and leap flag follow, then the
 * conversion. SolarToLunar leaves its month, day and leap flag in the fields that LunarToSolar
 * takes as input.
 */
#include "calendar/TcnvLUN.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "calendar/CalendarNames.h"
#include "calendar/JulianDay.h"

namespace cal {

namespace {

struct Zodiac {
  std::string_view name;
  std::string_view code;
};

// Ordered by branch 0 to 11, since ZodiacOf uses the branch as the index. Codes keep to one
// character, so the tenth to twelfth are A to C.
constexpr std::array<Zodiac, 12> kZodiac{{{"鼠", "1"},
                                          {"牛", "2"},
                                          {"虎", "3"},
                                          {"兔", "4"},
                                          {"龍", "5"},
                                          {"蛇", "6"},
                                          {"馬", "7"},
                                          {"羊", "8"},
                                          {"猴", "9"},
                                          {"雞", "A"},
                                          {"狗", "B"},
                                          {"豬", "C"}}};

std::string TwoDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%.2d", n);
  return text;
}

std::string FourDigits(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%.4d", n);
  return text;
}

int SolarMonthLength(int year, int month) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      // Every fourth year is a leap year up to 1582; after that the century rule applies: February
      // has 29 days in 1500, 28 in 1900 and 29 in 2000.
      return year % 4 == 0 && (year < 1583 || year % 100 != 0 || year % 400 == 0) ? 29 : 28;
    default:
      return 31;
  }
}

bool IsSolarDate(int year, int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > SolarMonthLength(year, month)) return false;
  // The days dropped by the Gregorian reform.
  return !(year == 1582 && month == 10 && day >= 5 && day <= 14);
}

}  // namespace

LunarDateError::LunarDateError() : std::runtime_error("此農曆日期並不存在！") {}

TcnvLUN::TcnvLUN(LunarCalendar& calendar) : calendar_(calendar) {}

const LunarYearState& TcnvLUN::State() const {
  // A converter whose year was never set reads the program's current year.
  if (!state_) return *calendar_.Current();
  return *state_;
}

void TcnvLUN::SetYear(const std::string& text) {
  year_ = text;
  state_ = calendar_.SetYear(TextToInt(text));
}

void TcnvLUN::SetLunarMonth(const std::string& text) {
  lunarMonth_ = text;
  int leapMonth = State().LeapMonth;
  if (leapMonth != 0 && TextToInt(text) == leapMonth) {
    // The leap flag keeps its value here: month 4 and leap month 4 have the same text, so only the
    // flag tells them apart.
    canBeLeap_ = 1;
  } else {
    canBeLeap_ = 0;
    leapFlag_ = 0;
  }
}

std::string TcnvLUN::ZodiacOf(int branch) {
  // One turn each way covers -12 to 23; SolarToLunar passes -1 when it steps back from branch 0,
  // which becomes 11.
  if (branch < 0) branch += 12;
  if (branch > 11) branch -= 12;
  zodiacIndex_ = branch;
  zodiacCode_ = std::string(kZodiac[branch].code);
  return std::string(kZodiac[branch].name);
}

void TcnvLUN::SolarToLunar() {
  lunarYearName_.clear();
  SetLunarMonth("");
  SetLunarDay("");

  const LunarYearState& s = State();
  const int month = TextToInt(solarMonth_);
  const int day = TextToInt(solarDay_);
  if (!IsSolarDate(s.CalendarYear, month, day)) return;

  const Real jd = DateToJulian(s.CalendarYear, month, day);
  // Finds the first new moon day after the date; the month before it holds the date. With new
  // moons on days 100 and 129, day 128 is the 29th and day 129 the 1st of the next month.
  int next = -1;
  for (int i = 0; i <= s.LastMonthIndex && next < 0; ++i) {
    if (s.NewMoonDay[i] > jd) next = i;
  }
  if (next < 1) return;
  const int lunarMonth = s.MonthNumber[next - 1];
  const int lunarDay = static_cast<int>(Trunc(jd) - Trunc(s.NewMoonDay[next - 1])) + 1;

  // Months 10 to 12 in January or February belong to the lunar year before.
  bool previousYear = lunarMonth % 100 >= 10 && month < 3;
  int stem = previousYear ? s.YearStem - 1 : s.YearStem;
  int branch = previousYear ? s.YearBranch - 1 : s.YearBranch;
  lunarYearName_ = StemName(stem) + BranchName(branch);
  ZodiacOf(branch);

  if (lunarMonth > 100) {
    // The setter comes first because it clears the leap flag when this is not the set year's leap
    // month.
    SetLunarMonth(TwoDigits(lunarMonth - 100));
    // Also a leap month of the lunar year before (leap 11 of 2033 in January
    // 2034) is a leap month: the birthday must convert back to this day.
    leapFlag_ = 1;
    canBeLeap_ = 1;
  } else {
    leapFlag_ = 0;
    SetLunarMonth(TwoDigits(lunarMonth));
  }
  SetLunarDay(TwoDigits(lunarDay));
}

void TcnvLUN::LunarToSolar() {
  const LunarYearState& s = State();
  const int wanted = TextToInt(lunarMonth_) + (leapFlag_ == 1 ? 100 : 0);
  const int day = TextToInt(lunarDay_);
  // Only the months of the lunar year asked for: a day 30 that its month
  // lacks is no day of another month.
  for (int i = s.FirstMonthIndex; i >= 0 && i <= s.LastYearMonthIndex; ++i) {
    if (s.MonthNumber[i] != wanted) continue;
    // Leaving the loop leads to the throw, with the solar outputs still untouched.
    if (day < 1 || day > s.MonthLength[i]) break;
    CivilDate date = JulianToDate(s.NewMoonDay[i] + day - 1);
    solarYear_ = FourDigits(date.year);
    solarMonth_ = TwoDigits(date.month);
    solarDay_ = TwoDigits(date.day);
    return;
  }
  throw LunarDateError();
}

}  // namespace cal
