/*
 * Checks and converts dates held as text, Gregorian or ROC (Gregorian year less 1911), and counts
 * with them as day numbers. Fields are cut at fixed positions and the separators are not looked
 * at. ROC text becomes a day number by way of tra_mdy1's "MM/DD/CCYY" text, and to_date returns
 * through tra_day1. Two-digit years carry no century, so reading them depends on the before flag.
 */
#include "hublib/RocDays.h"

#include <cstdio>

#include "hublib/DateParts.h"
#include "hublib/Environment.h"
#include "xbase/Date.h"

namespace hub {

namespace dp = dateparts;

namespace {

// The field of `len` characters at `pos`, as a number (-1 when missing).
int field(std::string_view text, std::size_t pos, std::size_t len) {
  return text.size() >= pos + len ? dp::number(text.substr(pos, len)) : -1;
}

int check(int year, int month, int day) {
  return year >= 0 && month >= 0 && day >= 0 && dp::dayNumber(year, month, day) >= 0 ? 1 : -1;
}

// A text shorter than n is judged as a whole, so an empty one counts as blank.
bool blankStart(std::string_view text, std::size_t n) {
  return text.size() < n ? text.find_first_not_of(' ') == std::string_view::npos
                         : text.substr(0, n).find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

int chk_eday(std::string_view text) {
  if (blankStart(text, 4)) return 0;
  return check(field(text, 0, 4), field(text, 5, 2), field(text, 8, 2));
}

int chk_day(int before, std::string_view text) {
  if (blankStart(text, 1)) return 0;
  const int yy = field(text, 0, 2);
  if (yy < 0) return -1;
  return check(dp::gregorianYear(yy, before == 1, false, gbkMode()), field(text, 3, 2),
               field(text, 6, 2));
}

int chk_day3(std::string_view text) {
  if (blankStart(text, 3)) return 0;
  const int yyy = field(text, 0, 3);
  if (yyy < 0) return -1;
  return check(yyy + 1911, field(text, 4, 2), field(text, 7, 2));
}

// The ROC century is dropped: "02/28/2024" has ROC year 113 and becomes "13/02/28".
std::string tra_day1(std::string_view mdy) {
  if (blankStart(mdy, 1)) return std::string(8, ' ');
  // A year is read only from ten or more characters, which keeps the substr calls below inside the
  // text.
  const int y = field(mdy, 6, 4);
  if (y < 0) return std::string(8, ' ');
  // Two digits: before ROC 1 the years count back from 1912.
  const int shortYear = y < 1911 ? 1912 - y : (y - 1911) % 100;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/", shortYear % 100);
  return buf + std::string(mdy.substr(0, 2)) + "/" + std::string(mdy.substr(3, 2));
}

std::string tra_mdy1(int before, std::string_view roc) {
  const int yy = field(roc, 0, 2);
  if (yy < 0) return std::string(10, ' ');
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", dp::gregorianYear(yy, before == 1, false, false));
  return std::string(roc.substr(3, 2)) + "/" + std::string(roc.substr(6, 2)) + "/" + buf;
}

double days(int before, std::string_view roc) {
  const std::string mdy = tra_mdy1(before, roc);
  const int m = field(mdy, 0, 2), d = field(mdy, 3, 2), y = field(mdy, 6, 4);
  // An unreadable year answers 0 like a blank date, an unreadable month or day -1.
  if (y < 0) return 0;
  if (m < 0 || d < 0) return -1;
  return dp::dayNumber(y, m, d);
}

std::string to_date(double dayNumber) {
  const auto julian = static_cast<std::int32_t>(dayNumber);
  if (julian <= 0) return std::string(8, ' ');
  int y, m, d;
  xb::date::ymdFromJulian(julian, y, m, d);
  char mdy[32];
  std::snprintf(mdy, sizeof mdy, "%02d/%02d/%04d", m, d, y);
  return tra_day1(mdy);
}

int get_age(std::string_view roc) {
  if (blankStart(roc, 2)) return 0;
  const double born = days(0, roc);
  // Leap days are not allowed for: 364 days after birth give 1, 365 give 2, 730 give 3.
  return 1 + static_cast<int>((environment().today() - born) / 365);
}

int get_wek(std::string_view roc) {
  // Julian day 2451545, 1 January 2000, gives 2451546 % 7 = 6, a Saturday.
  return static_cast<int>(static_cast<long>(days(0, roc)) + 1) % 7;
}

}  // namespace hub
