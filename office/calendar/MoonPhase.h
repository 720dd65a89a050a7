#pragma once

#include "calendar/AstroMath.h"

namespace cal {

enum class MoonPhase { kNew = 0, kFirstQuarter = 1, kFull = 2, kLastQuarter = 3 };

// JDE of a phase of a lunation; lunation 0 is the new moon of 2000-01-06.
Real MoonPhaseJDE(long lunation, MoonPhase phase);

}  // namespace cal
