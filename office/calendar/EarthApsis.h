#pragma once

#include "calendar/AstroMath.h"

namespace cal {

// JDE of the Earth's perihelion (integral k) or aphelion (k + 0.5), with the
// correction for the Moon.
Real EarthApsisJDE(Real k);
// k of the aphelion of a year.
Real AphelionIndex(int year);

}  // namespace cal
