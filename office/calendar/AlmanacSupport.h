#pragma once

// What the almanac files share: number and date layouts, and lookups in the
// computed year. Texts are UTF-8 here; the writer turns each file to Big5.

#include <optional>
#include <string>
#include <string_view>

#include "calendar/JulianDay.h"
#include "calendar/LunarYear.h"

namespace cal::almanac {

inline const std::string kLineEnd = "\r\n";

// n right-aligned in width columns with blanks, in full when longer.
std::string Num(long long n, int width);
std::string Spaces(int count);
std::string Repeat(std::string_view text, int count);
// day:2 "/" month:2
std::string DayMonth(const CivilDate& date);
// day:2 "/" month:2 "/" year:4
std::string FullDate(const CivilDate& date);
// The era of a heading: " " and the year, or "前 " and 1 - year for 1 BC and
// before; width 0 writes the number without width.
std::string Era(int year, int width);
// Pads a label with blanks to its width in Big5 bytes, ending in ": ".
std::string Label(std::string_view name, int width);
// The last character of a UTF-8 text.
std::string LastCharacter(std::string_view text);
// Blanks before the text up to a cell of width Big5 bytes.
std::string RightAligned(std::string_view text, int width);

// 0 Sunday .. 6 Saturday.
int WeekdayIndex(Real jd);
std::string WeekdayNameAt(int index);

struct LunarDate {
  int month = 0;  // MonthNumber, 100 added for a leap month
  int day = 0;
};
// The lunation that holds the day (a local midnight), if the year's
// lunations reach it.
std::optional<LunarDate> LunarDateOf(const LunarYearState& s, Real day);
// Searching from position 1 upward, the first position numbered month; -1.
int PositionOfMonth(const LunarYearState& s, int month);
// The local midnight that opens the day of solar term t.
Real TermDay(const LunarYearState& s, int t);
// The stem-branch of the year plus offset (-1, 0, +1).
std::string StemBranch(const LunarYearState& s, int offset);

}  // namespace cal::almanac
