#include "calendar/SolarTerm.h"

#include <cmath>

#include "calendar/JulianDay.h"
#include "calendar/SunPosition.h"

namespace cal {

Real SolarTermAngle(int term) {
  return term <= 6 ? 15 * term + 270 : 15 * term - 90;
}

Real SolarTermJDE(int term, int year) {
  const Real target = SolarTermAngle(term);
  // Starts on the 1st of the term's month; term 1 starts in month 0, the
  // December before.
  Real x = DateToJulian(year, static_cast<int>(Round(term / 2.0L)), 1);
  Real longitude = ApparentSunLongitude(x);
  // The step has a slope a little above one day per degree, so each round
  // gains about two digits; the longitude's range lets 360 be met from both
  // sides.
  while (std::fabs(longitude - target) >= 1e-7L) {
    x += 58 * SinDeg(target - longitude);
    longitude = ApparentSunLongitude(x);
  }
  return x;
}

}  // namespace cal
