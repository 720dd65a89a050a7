// ~c.tmp, ~w.tmp and ~p.tmp: the lunations, the solar terms and the phases.

#include "calendar/AlmanacFiles.h"
#include "calendar/AlmanacSupport.h"
#include "calendar/CalendarNames.h"

namespace cal::almanac {

namespace {

std::string HeadingYear(const LunarYearState& s, int indent) {
  return kLineEnd + Spaces(indent) + "公元" + Era(s.CalendarYear, 0) + " 年 (" + StemBranch(s, 0) +
         "年)" + kLineEnd + kLineEnd;
}

std::string HourMinute(const CivilDateTime& time) {
  return Num(time.hour, 2) + ":" + Num(time.minute, 2);
}

// The stem-branch written for a term: the lunar year its lunar date is in.
std::string TermLunarYear(const LunarYearState& s, const CivilDate& date, int lunarMonth) {
  // Drops the leap mark, so 104 is treated as month 4.
  int month = lunarMonth % 100;
  // A term dated in the next calendar year still belongs to this lunar year while the lunar month
  // is 11 or 12, and to the following one once it is month 1. In the same way, a January date in
  // month 11 or 12 of the current calendar year belongs to the lunar year before, offset -1.
  if (date.year > s.CalendarYear) return StemBranch(s, month > 3 ? 0 : 1);
  return StemBranch(s, month > 9 && date.month < 3 ? -1 : 0);
}

std::string TermCell(const LunarYearState& s, int t) {
  CivilDateTime time = JulianToDateTime(s.SolarTermLocal[t]);
  // The clock time comes from the exact moment, the weekday and lunar date from the midnight that
  // opens the day. LunarDateOf compares against whole days, so it needs the midnight.
  Real day = TermDay(s, t);
  std::string cell = "|" + SolarTermName(t) + ":" + DayMonth(time.date) + " " + HourMinute(time) +
                     " " + LastCharacter(WeekdayName(day)) + " ";
  if (auto lunar = LunarDateOf(s, day)) {
    cell += TermLunarYear(s, time.date, lunar->month) + "年" + LunarMonthName(lunar->month) +
            LunarDayName(lunar->day);
  }
  return cell;
}

std::string PhaseCell(const LunarYearState& s, int position, Real local) {
  CivilDateTime time = JulianToDateTime(local);
  const CivilDate& date = time.date;
  // Counts from the new moon's day as 1: a new moon on the 10th and a full moon on the 24th give
  // 15. Rounding comes before the cast, which would otherwise cut a value just under a whole
  // number down by a day.
  int lunarDay = static_cast<int>(
      Round(DateToJulian(date.year, date.month, date.day) - s.NewMoonDay[position]) + 1);
  return DayMonth(date) + "/" + Num(date.year % 100, 2) + " " + HourMinute(time) + " " +
         LunarDayName(lunarDay) + "|";
}

}  // namespace

std::string MonthList(const LunarYearState& s) {
  std::string text;
  for (int i = 0; i <= s.LastMonthIndex; ++i) {
    // A length of 29 is marked short; other lengths are marked long.
    text += LunarMonthName(s.MonthNumber[i]) + (s.MonthLength[i] == 29 ? "小" : "大") +
            " 初一日:" + FullDate(JulianToDate(s.NewMoonDay[i])) + " " +
            WeekdayName(s.NewMoonDay[i]) + kLineEnd;
  }
  return text;
}

std::string SolarTermTable(const LunarYearState& s) {
  const std::string rule = "+" + Repeat("-", 38) + "+" + Repeat("-", 38) + "+" + kLineEnd;
  std::string text = HeadingYear(s, 29) + rule;
  text += "|" + Spaces(17) + "節氣" + Spaces(17) + "|" + Spaces(17) + "中氣" + Spaces(17) + "|" +
          kLineEnd;
  text += rule;
  // Fourteen rows hold terms 1 to 28, odd ones on the left and even ones on the right, so row 12
  // has 23 and 24. TermCell opens with a bar but does not close, so the row adds the last one.
  for (int row = 1; row <= 14; ++row) {
    text += TermCell(s, 2 * row - 1) + TermCell(s, 2 * row) + "|" + kLineEnd;
  }
  return text + rule;
}

std::string MoonPhaseTable(const LunarYearState& s) {
  // The 19 dashes match PhaseCell in Big5 bytes: 5 for day and month, 3 for the slash and year, 1
  // blank, 5 for the time, 1 blank and 4 for the lunar day.
  const std::string rule = "+--------+" + Repeat("-------------------+", 4) + kLineEnd;
  std::string text = HeadingYear(s, 30) + rule;
  text += "|農曆月份|" + Spaces(8) + "朔" + Spaces(9) + "|" + Spaces(7) + "上弦" + Spaces(8) + "|" +
          Spaces(8) + "望" + Spaces(9) + "|" + Spaces(7) + "下弦" + Spaces(8) + "|" + kLineEnd;
  text += rule;
  for (int i = 0; i <= s.LastMonthIndex; ++i) {
    text += "|" + LunarMonthName(s.MonthNumber[i]) + "|" + PhaseCell(s, i, s.NewMoonLocal[i]) +
            PhaseCell(s, i, s.FirstQuarterLocal[i]) + PhaseCell(s, i, s.FullMoonLocal[i]) +
            PhaseCell(s, i, s.LastQuarterLocal[i]) + kLineEnd;
  }
  return text + rule;
}

}  // namespace cal::almanac
