#pragma once

#include "calendar/AstroMath.h"

namespace cal {

// The Sun's longitude of a solar term: 1 小寒 .. 24 冬至 (冬至 270, 春分 360).
Real SolarTermAngle(int term);
// JDE at which the apparent solar longitude reaches the term's angle in the
// given year; iterated to 1e-7 degree.
Real SolarTermJDE(int term, int year);

}  // namespace cal
