/*
 * Layout and lookup helpers for the almanac texts. Num pads by plain characters, while Label and
 * RightAligned measure the Big5 form, because the columns have to line up after conversion. The
 * lookups read the year state without changing it and report a miss as nullopt or -1, which
 * callers have to test.
 */
#include "calendar/AlmanacSupport.h"

#include "calendar/Big5Text.h"
#include "calendar/CalendarNames.h"

namespace cal::almanac {

std::string Num(long long n, int width) {
  std::string digits = std::to_string(n);
  if (static_cast<int>(digits.size()) >= width) return digits;
  return Spaces(width - static_cast<int>(digits.size())) + digits;
}

std::string Spaces(int count) {
  return std::string(count > 0 ? count : 0, ' ');
}

std::string Repeat(std::string_view text, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += text;
  return result;
}

std::string DayMonth(const CivilDate& date) {
  return Num(date.day, 2) + "/" + Num(date.month, 2);
}

std::string FullDate(const CivilDate& date) {
  return DayMonth(date) + "/" + Num(date.year, 4);
}

std::string Era(int year, int width) {
  if (year > 0) return " " + Num(year, width);
  return "前 " + Num(1 - year, width);
}

std::string Label(std::string_view name, int width) {
  // The 2 stands for the closing colon and blank. 復活節 takes 6 bytes, so width 40 leaves 32 blanks;
  // a name that is too long gets none.
  int used = static_cast<int>(ToBig5(name).size()) + 2;
  return std::string(name) + Spaces(width - used) + ": ";
}

std::string LastCharacter(std::string_view text) {
  std::size_t start = text.size();
  while (start > 0) {
    --start;
    // Bytes of the form 10xxxxxx continue a character, so the walk back stops at its lead byte.
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
  }
  return std::string(text.substr(start));
}

std::string RightAligned(std::string_view text, int width) {
  return Spaces(width - static_cast<int>(ToBig5(text).size())) + std::string(text);
}

int WeekdayIndex(Real jd) {
  // Julian days begin at noon; the added 1.5 moves the change to midnight and puts Sunday at 0:
  // 2451545.5 gives 2451547, a multiple of 7. A negative day could give a negative index.
  return static_cast<int>(static_cast<long long>(Trunc(jd + 1.5L)) % 7);
}

std::string WeekdayNameAt(int index) {
  // 2000-01-02 was a Sunday.
  constexpr Real kSunday = 2451545.5L;
  return WeekdayName(kSunday + index);
}

std::optional<LunarDate> LunarDateOf(const LunarYearState& s, Real day) {
  for (int p = 0; p <= s.LastMonthIndex + 1; ++p) {
    // The first new moon after the day ends the lunation that holds it, so the answer is at p - 1.
    if (s.NewMoonDay[p] > day) {
      if (p == 0) return std::nullopt;
      return LunarDate{s.MonthNumber[p - 1],
                       static_cast<int>(Trunc(day) - Trunc(s.NewMoonDay[p - 1])) + 1};
    }
  }
  return std::nullopt;
}

int PositionOfMonth(const LunarYearState& s, int month) {
  for (int p = 1; p <= s.LastMonthIndex; ++p) {
    if (s.MonthNumber[p] == month) return p;
  }
  return -1;
}

Real TermDay(const LunarYearState& s, int t) {
  return LocalMidnight(s.SolarTermLocal[t]);
}

std::string StemBranch(const LunarYearState& s, int offset) {
  return StemName(s.YearStem + offset) + BranchName(s.YearBranch + offset);
}

}  // namespace cal::almanac
