#pragma once

// Calendar dates and Julian days. Gregorian from 1582-10-15 on, Julian
// before; astronomical years (year 0 is 1 BC).

#include "calendar/AstroMath.h"

namespace cal {

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const CivilDate&) const = default;
};

struct CivilDateTime {
  CivilDate date;
  int hour = 0;
  int minute = 0;
  Real second = 0;
};

// JD of 0h of the date; month 0 is December of the year before.
Real DateToJulian(int year, int month, int day);
// The day that contains jd, its fraction dropped.
CivilDate JulianToDate(Real jd);
CivilDateTime JulianToDateTime(Real jd);
Real EasterJulian(int year);

// A dynamical-time instant as a JD in the time of UTC+8, with the caller's ΔT.
Real LocalTime(Real jde, Real deltaTDays);
// The local midnight that opens the day of a local instant; a half rounds to
// even, so an event exactly at midnight may belong to the day before.
Real LocalMidnight(Real localTime);

}  // namespace cal
