#pragma once

#include "calendar/AstroMath.h"

namespace cal {

// The time in which the calendar reckons its days: UTC+8, except that the
// calendars of 1913 to 1928 were reckoned at Beijing's mean time (116°25' E,
// 14 min 20 s behind UTC+8), so an event just after midnight at UTC+8 lay on
// the day before. The calendars before 1913 used older theory, not the
// meridian: their months follow UTC+8 here.
Real CalendarTime(Real jde, Real deltaTDays);

}  // namespace cal
