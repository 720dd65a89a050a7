/*
 * Converts between calendar dates, Julian day numbers and eight-digit text, with zero standing for
 * no date. Text is checked by validYmd before it reaches the day arithmetic, which itself checks
 * nothing.
 */
#include "xbase/Date.h"

namespace xb::date {

std::int32_t julianFromYmd(int year, int month, int day) {
  // Fliegel and Van Flandern's integer form of the Gregorian calendar.
  const int a = (14 - month) / 12;
  // Years are counted from March, so a leap day falls at the year's end; January and February
  // belong to the year before. For 1 March 2000, y is 6800 and m is 0, giving 2451605.
  const int y = year + 4800 - a;
  const int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void ymdFromJulian(std::int32_t julian, int& year, int& month, int& day) {
  const long a = julian + 32044;
  // Undoes the sum by centuries, years, then March-based months. Day 2451605 gives b = 68 and zero
  // for d, e and m, hence 1 March 2000.
  const long b = (4 * a + 3) / 146097;
  const long c = a - 146097 * b / 4;
  const long d = (4 * c + 3) / 1461;
  const long e = c - 1461 * d / 4;
  const long m = (5 * e + 2) / 153;
  day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  month = static_cast<int>(m + 3 - 12 * (m / 10));
  year = static_cast<int>(100 * b + d - 4800 + m / 10);
}

bool validYmd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int limit = kDays[month - 1];
  // So 2000 has a 29 February and 1900 does not.
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) limit = 29;
  return day <= limit;
}

std::int32_t julianFromText(std::string_view t) {
  // Characters past the eighth are ignored.
  if (t.size() < 8) return 0;
  int v[8];
  for (int i = 0; i < 8; ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v[i] = t[i] - '0';
  }
  const int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
  const int month = v[4] * 10 + v[5];
  const int day = v[6] * 10 + v[7];
  // Without this check, 20230230 would come out as 2 March.
  if (!validYmd(year, month, day)) return 0;
  return julianFromYmd(year, month, day);
}

std::string textFromJulian(std::int32_t julian) {
  if (julian <= 0) return std::string(8, ' ');
  int y, m, d;
  ymdFromJulian(julian, y, m, d);
  if (y < 0 || y > 9999) return std::string(8, ' ');
  // Digits put in place, not printed: every date a record writes comes here.
  std::string text(8, '0');
  for (int i = 3; i >= 0; --i, y /= 10)
    text[static_cast<std::size_t>(i)] = static_cast<char>('0' + y % 10);
  text[4] = static_cast<char>('0' + m / 10);
  text[5] = static_cast<char>('0' + m % 10);
  text[6] = static_cast<char>('0' + d / 10);
  text[7] = static_cast<char>('0' + d % 10);
  return text;
}

int dayOfWeek(std::int32_t julian) {
  if (julian <= 0) return 0;
  // Julian day 0 was a Monday; Sunday = 1.
  return static_cast<int>((julian + 1) % 7) + 1;
}

}  // namespace xb::date
