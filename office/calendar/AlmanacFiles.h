#pragma once

// The almanac of the computed year: printable text files, each built here as
// UTF-8 with CR LF line ends, in the order they are written.

#include <string>
#include <vector>

#include "calendar/LunarYear.h"

namespace cal {

struct AlmanacFile {
  std::string name;
  std::string text;
};

std::vector<AlmanacFile> BuildAlmanac(const LunarYearState& s);

namespace almanac {
// ~c.tmp: the lunations with their lengths and first days.
std::string MonthList(const LunarYearState& s);
// ~w.tmp: the solar terms with their lunar dates.
std::string SolarTermTable(const LunarYearState& s);
// ~p.tmp: the four phases of each lunation.
std::string MoonPhaseTable(const LunarYearState& s);
// ~m1.tmp .. ~m12.tmp: a Gregorian month.
std::string SolarMonthCalendar(const LunarYearState& s, int month);
// ~l1.tmp .., the leap month as 100 + month: a lunar month.
std::string LunarMonthCalendar(const LunarYearState& s, int month);
// ~h.tmp: Sundays, public holidays and festivals.
std::string Holidays(const LunarYearState& s);
// ~c2.tmp: kind of year, Friday the 13th, blue moons, Easter, 冬至.
std::string YearNotes(const LunarYearState& s);
}  // namespace almanac

}  // namespace cal
