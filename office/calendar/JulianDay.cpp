/*
 * Converts between calendar dates and Julian days by truncating arithmetic, finds Easter, and
 * moves dynamical time to UTC+8. Both conversions change calendar at JD 2299160.5, the start of 15
 * October 1582.
 */
#include "calendar/JulianDay.h"

namespace cal {

Real DateToJulian(int year, int month, int day) {
  int y = year;
  int m = month;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (month < 3) {
    y = year - 1;
    m = month + 12;
  }
  // Truncation goes toward zero, so negative years need the extra 0.75 to round down: y = -1 gives
  // -366, not -365.
  Real a = y >= 0 ? Trunc(365.25L * y) : Trunc(365.25L * y - 0.75L);
  Real c = Trunc(30.6001L * (m + 1));
  bool gregorian =
      year > 1582 || (year == 1582 && month > 10) || (year == 1582 && month == 10 && day > 14);
  Real b = 0;
  if (gregorian) {
    Real t = Trunc(static_cast<Real>(y) / 100);
    b = 2 - t + Trunc(t / 4);
  }
  return a + c + day + 1720994.5L + b;
}

CivilDate JulianToDate(Real jd) {
  Real z = Trunc(jd + 0.5L);
  Real f = Frac(jd + 0.5L);
  Real b;
  if (z > 2299160) {
    Real alpha = Trunc((z - 1867216.25L) / 36524.25L);
    b = z + alpha - Trunc(alpha / 4) + 1525;
  } else {
    b = z + 1524;
  }
  Real c = Trunc((b - 122.1L) / 365.25L);
  Real dd = Trunc(365.25L * c);
  Real e = Trunc((b - dd) / 30.6001L);
  CivilDate date;
  date.day = static_cast<int>(Trunc(f + b - dd - Trunc(30.6001L * e)));
  date.month = static_cast<int>(e - 1 - 12 * Trunc(e / 14));
  date.year = static_cast<int>(c - 4715 - Trunc((date.month + 7) / 10.0L));
  return date;
}

CivilDateTime JulianToDateTime(Real jd) {
  CivilDateTime result;
  // Round takes a half to even, so JD 2451544.5 would otherwise be measured from 2451543.5 and
  // come out as 24 hours into the day before.
  if (Frac(jd) == 0.5L) {
    result.date = JulianToDate(jd);
    return result;
  }
  Real midnight = Round(jd) - 0.5L;
  SplitAngle hours = SplitDegrees((jd - midnight) * 24);
  result.date = JulianToDate(midnight);
  result.hour = hours.whole;
  result.minute = hours.minutes;
  result.second = hours.seconds;
  return result;
}

Real EasterJulian(int year) {
  int a = year % 19;
  int b = year / 100;
  int c = year % 100;
  int d = b / 4;
  int e = b % 4;
  int f = (b + 8) / 25;
  int g = (b - f + 1) / 3;
  int h = (19 * a + b - d - g + 15) % 30;
  int i = c / 4;
  int k = c % 4;
  int l = (32 + 2 * e + 2 * i - h - k) % 7;
  int m = (a + 11 * h + 22 * l) / 451;
  int month = (h + l - 7 * m + 114) / 31;
  int day = (h + l - 7 * m + 114) % 31 + 1;
  // For 2000, h = 29, l = 3 and m = 0, so the sum is 146: month 4, day 23.
  return DateToJulian(year, month, day);
}

Real LocalTime(Real jde, Real deltaTDays) {
  return jde + 1.0L / 3 - deltaTDays;
}

Real LocalMidnight(Real localTime) {
  return Round(localTime) - 0.5L;
}

}  // namespace cal
