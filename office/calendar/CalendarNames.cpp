/*
 * Looks up Chinese calendar names in fixed tables. The public functions turn their numbers into
 * zero-based indexes, folding some ranges first, and share one bounds-checked lookup.
 */
#include "calendar/CalendarNames.h"

#include <array>
#include <string_view>

namespace cal {

namespace {

template <std::size_t N>
std::string Pick(const std::array<std::string_view, N>& table, int index) {
  if (index < 0 || index >= static_cast<int>(N)) return {};
  return std::string(table[index]);
}

constexpr std::array<std::string_view, 24> kSolarTerms{
    "小寒", "大寒", "立春", "雨水", "驚蟄", "春分", "清明", "穀雨", "立夏", "小滿", "芒種", "夏至",
    "小暑", "大暑", "立秋", "處暑", "白露", "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至"};

// Single-character names carry two spaces, so that they take four bytes in Big5, just as 十一 does.
constexpr std::array<std::string_view, 12> kLunarMonths{
    "  正", "  二", "  三", "  四", "  五", "  六", "  七", "  八", "  九", "  十", "十一", "十二"};

constexpr std::array<std::string_view, 12> kSolarMonths{"  一月", "  二月", "  三月", "  四月",
                                                        "  五月", "  六月", "  七月", "  八月",
                                                        "  九月", "  十月", "十一月", "十二月"};

constexpr std::array<std::string_view, 30> kLunarDays{
    "初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八", "初九", "初十",
    "十一", "十二", "十三", "十四", "十五", "十六", "十七", "十八", "十九", "二十",
    "廿一", "廿二", "廿三", "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"};

constexpr std::array<std::string_view, 10> kStems{"甲", "乙", "丙", "丁", "戊",
                                                  "己", "庚", "辛", "壬", "癸"};

constexpr std::array<std::string_view, 12> kBranches{"子", "丑", "寅", "卯", "辰", "巳",
                                                     "午", "未", "申", "酉", "戌", "亥"};

constexpr std::array<std::string_view, 7> kWeekdays{"星期日", "星期一", "星期二", "星期三",
                                                    "星期四", "星期五", "星期六"};

// Shifts by size at most once: with size 10, -3 gives 7 and 13 gives 3, but 20 stays 20 and -11
// becomes -1, which Pick answers with an empty string.
int WrapOnce(int index, int size) {
  if (index < 0) return index + size;
  if (index >= size && index < 2 * size) return index - size;
  return index;
}

}  // namespace

std::string SolarTermName(int n) {
  // The second round folds onto the first: 26 becomes 2, index 1, 大寒.
  return Pick(kSolarTerms, (n > 24 && n <= 48 ? n - 24 : n) - 1);
}

std::string LunarMonthName(int m) {
  bool leap = m > 100;
  int month = leap ? m - 100 : m;
  return std::string(leap ? "閏" : "  ") + Pick(kLunarMonths, month - 1);
}

std::string SolarMonthName(int m) {
  return Pick(kSolarMonths, m - 1);
}

std::string LunarDayName(int d) {
  return Pick(kLunarDays, d - 1);
}

std::string StemName(int s) {
  return Pick(kStems, WrapOnce(s, 10));
}

std::string BranchName(int b) {
  return Pick(kBranches, WrapOnce(b, 12));
}

std::string WeekdayName(Real jd) {
  // Julian days begin at noon; adding 1.5 moves the change to midnight and makes Sunday 0. JD
  // 2451544.5, 1 January 2000, gives 2451546, remainder 6, a Saturday.
  long long day = static_cast<long long>(Trunc(jd + 1.5L));
  return Pick(kWeekdays, static_cast<int>(day % 7));
}

}  // namespace cal
