/*
 * Gathers the texts of one computed year into a list in memory, in the order the writer stores
 * them; nothing here touches the disk.
 */
#include "calendar/AlmanacFiles.h"

namespace cal {

std::vector<AlmanacFile> BuildAlmanac(const LunarYearState& s) {
  using namespace almanac;
  std::vector<AlmanacFile> files;
  files.push_back({"~c.tmp", MonthList(s)});
  files.push_back({"~w.tmp", SolarTermTable(s)});
  files.push_back({"~p.tmp", MoonPhaseTable(s)});
  for (int month = 1; month <= 12; ++month) {
    files.push_back({"~m" + std::to_string(month) + ".tmp", SolarMonthCalendar(s, month)});
  }
  for (int month = 1; month <= 12; ++month) {
    files.push_back({"~l" + std::to_string(month) + ".tmp", LunarMonthCalendar(s, month)});
    // The leap month follows its plain month: LeapMonth 4 gives ~l4.tmp and then ~l104.tmp. A
    // value outside 1 to 12 adds no file.
    if (s.LeapMonth == month) {
      int leap = 100 + month;
      files.push_back({"~l" + std::to_string(leap) + ".tmp", LunarMonthCalendar(s, leap)});
    }
  }
  files.push_back({"~h.tmp", Holidays(s)});
  files.push_back({"~c2.tmp", YearNotes(s)});
  return files;
}

}  // namespace cal
