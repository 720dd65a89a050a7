#pragma once
// The lunar birth data of a member from the solar birthday: stem-branch
// year, lunar month and day, zodiac code and the leap-month mark, as the
// member fields LUN_YEAR, LUN_MON, LUN_DAY, AN_C and LEAP_MON hold them.
#include <QDate>
#include <QString>

#include "calendar/LunarCalendar.h"

namespace forms {

struct LunarBirthData {
  QString year, month, day, zodiac, leap;  // leap: "1" or empty
  bool operator==(const LunarBirthData&) const = default;
};

// No date (a cleared birthday) gives empty data: the lunar fields are
// cleared with it, never filled with the data of some zero date.
LunarBirthData LunarBirthDataOf(const QDate& birthday,
                                cal::LunarCalendar& calendar = cal::LunarCalendar::Process());

}  // namespace forms
