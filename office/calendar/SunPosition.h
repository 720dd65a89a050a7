#pragma once

#include "calendar/AstroMath.h"

namespace cal {

// Sun-Earth distance in astronomical units (abridged VSOP87 series).
Real EarthRadiusVector(Real jde);
// Apparent geocentric longitude of the Sun in degrees, from 1e-7 up to
// 360 + 1e-7, so that the target 360 can be met from both sides. No FK5
// correction.
Real ApparentSunLongitude(Real jde);

}  // namespace cal
