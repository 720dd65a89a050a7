#pragma once

// The Chinese names of the calendar, UTF-8; the almanac files and the tables
// take them to Big5 at the edge. An index outside a table gives "".

#include <string>

#include "calendar/AstroMath.h"

namespace cal {

// 1..24; 25..48 count as n - 24.
std::string SolarTermName(int n);
// A 2-byte prefix ("  ", or "閏" above 100) and the 4-byte name: "  " + "  五",
// "閏" + "  四"; a month outside 1..12 gives the prefix alone.
std::string LunarMonthName(int m);
std::string SolarMonthName(int m);
std::string LunarDayName(int d);
// Negative indexes are raised by 10 (12) first; 10..19 (12..23) wrap once.
std::string StemName(int s);
std::string BranchName(int b);
// The weekday of the day of Julian day jd.
std::string WeekdayName(Real jd);

}  // namespace cal
