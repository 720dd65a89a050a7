/*
 * Turns a dynamical-time instant into the local time whose midnights bound the calendar's days,
 * 860 seconds earlier than UTC+8 from 1913 through 1928.
 */
#include "calendar/CalendarMeridian.h"

#include "calendar/JulianDay.h"

namespace cal {

Real CalendarTime(Real jde, Real deltaTDays) {
  static const Real beijingFrom = DateToJulian(1913, 1, 1);
  static const Real beijingUntil = DateToJulian(1929, 1, 1);
  constexpr Real kBeijingLag = (14 * 60 + 20) / 86400.0L;
  const Real local = LocalTime(jde, deltaTDays);
  if (local >= beijingFrom && local < beijingUntil) return local - kBeijingLag;
  return local;
}

}  // namespace cal
