#pragma once

#include "calendar/AstroMath.h"

namespace cal {

// ΔT = TT - UT in days: the table of 1620..1990 (extrapolated to 2000),
// the Espenak-Meeus polynomials after 2000 and older polynomials before 1620.
// Not continuous at 2000.0 (65.3 s just before, 63.9 s just after).
Real DeltaTDays(Real jde);

}  // namespace cal
