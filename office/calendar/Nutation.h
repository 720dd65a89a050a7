#pragma once

#include "calendar/AstroMath.h"

namespace cal {

// Nutation in longitude Δψ in arcseconds, all 106 terms of the IAU 1980
// theory. The nutation in obliquity is not needed by the calendar.
Real NutationLongitude(Real jde);

}  // namespace cal
