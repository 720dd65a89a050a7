#pragma once

#include "calendar/AstroMath.h"

namespace cal {

// ΔT = TT - UT in days: the table of 1620..1990 (extrapolated to 2000) and
// polynomials outside it. Not continuous at 2000.0.
Real DeltaTDays(Real jde);

}  // namespace cal
