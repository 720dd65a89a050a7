// ~m1.tmp .. ~m12.tmp and the ~l files: month calendars laid out in weeks.

#include <utility>
#include <vector>

#include "calendar/AlmanacFiles.h"
#include "calendar/AlmanacSupport.h"
#include "calendar/CalendarNames.h"

namespace cal::almanac {

namespace {

constexpr int kCellWidth = 10;

struct DayCells {
  std::string top;
  std::string bottom;
};

std::string WeekdayHeader() {
  const std::string rule = Repeat("+----------", 7) + "+" + kLineEnd;
  std::string row;
  for (int weekday = 0; weekday < 7; ++weekday) row += "|  " + WeekdayNameAt(weekday) + "  ";
  return rule + row + "|" + kLineEnd + rule;
}

// Weeks from Sunday to Saturday; the first week starts with empty cells up
// to the weekday of the first day. Each week closes with a rule as wide as
// the columns it reaches.
std::string Weeks(int firstWeekday, const std::vector<DayCells>& days) {
  std::string text;
  std::size_t next = 0;
  int weekday = firstWeekday;
  while (next < days.size()) {
    std::string leading = Repeat("|" + Spaces(kCellWidth), weekday) + "|";
    std::string top = leading;
    std::string bottom = leading;
    int columns = weekday;
    for (; weekday < 7 && next < days.size(); ++weekday, ++next, ++columns) {
      top += days[next].top + "|";
      bottom += days[next].bottom + "|";
    }
    text += top + kLineEnd + bottom + kLineEnd + Repeat("+----------", columns) + "+" + kLineEnd;
    weekday = 0;
  }
  return text;
}

// The solar term among first..last whose day this is, or 0.
int TermOn(const LunarYearState& s, Real day, int first, int last) {
  for (int t = first; t <= last; ++t) {
    if (TermDay(s, t) == day) return t;
  }
  return 0;
}

// The position of a lunar month for its calendar: months 10 to 12 found at
// the start of the year belong to the lunar year before, so the next one is
// taken, unless the last position carries a leap month.
int CalendarPosition(const LunarYearState& s, int month) {
  int position = PositionOfMonth(s, month);
  if (month % 100 > 9 && position >= 0 && position < 5 && s.MonthNumber[s.LastMonthIndex] <= 100) {
    int later = -1;
    for (int p = position + 1; p <= s.LastMonthIndex && later < 0; ++p) {
      if (s.MonthNumber[p] == month) later = p;
    }
    position = later;
  }
  return position;
}

}  // namespace

std::string SolarMonthCalendar(const LunarYearState& s, int month) {
  const int year = s.CalendarYear;
  std::string text = kLineEnd + Spaces(30) + "公元" + Era(year, 0) + " 年 " +
                     SolarMonthName(month) + kLineEnd + kLineEnd;
  text += WeekdayHeader();
  const Real first = DateToJulian(year, month, 1);
  const Real end = month == 12 ? DateToJulian(year + 1, 1, 1) : DateToJulian(year, month + 1, 1);
  std::vector<DayCells> days;
  for (Real day = first; day < end; day += 1) {
    DayCells cells;
    // JulianToDate runs 4, 15 over the reform of October 1582.
    cells.top = "    " + Num(JulianToDate(day).day, 6);
    if (int term = TermOn(s, day, 1, 24)) {
      cells.bottom = Spaces(6) + SolarTermName(term);
    } else if (auto lunar = LunarDateOf(s, day)) {
      cells.bottom = lunar->day == 1 ? RightAligned("  " + LunarMonthName(lunar->month), kCellWidth)
                                     : Spaces(6) + LunarDayName(lunar->day);
    } else {
      cells.bottom = Spaces(kCellWidth);
    }
    days.push_back(cells);
  }
  return text + Weeks(WeekdayIndex(first), days);
}

std::string LunarMonthCalendar(const LunarYearState& s, int month) {
  const int year = s.CalendarYear;
  std::string text = kLineEnd + Spaces(24) + StemBranch(s, 0) + "年 (公元" + Era(year, 4) +
                     " 年至公元" + Era(year + 1, 4) + " 年) " + LunarMonthName(month) + kLineEnd +
                     kLineEnd;
  text += WeekdayHeader();
  const int position = CalendarPosition(s, month);
  if (position < 0) return text;
  std::vector<DayCells> days;
  for (int lunarDay = 1; lunarDay <= s.MonthLength[position]; ++lunarDay) {
    Real day = s.NewMoonDay[position] + lunarDay - 1;
    CivilDate date = JulianToDate(day);
    int term = TermOn(s, day, 1, 28);
    int shortYear = date.year > 0 ? date.year % 100 : (1 - date.year) % 100;
    days.push_back({Spaces(6) + (term ? SolarTermName(term) : LunarDayName(lunarDay)),
                    "  " + DayMonth(date) + "/" + Num(shortYear, 2)});
  }
  return text + Weeks(WeekdayIndex(s.NewMoonDay[position]), days);
}

}  // namespace cal::almanac
