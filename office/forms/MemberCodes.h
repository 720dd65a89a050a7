#pragma once
// The codes of a member's zodiac (AN_C) and birth hour (LUN_TIM), "1".."9",
// "A", "B", "C", with the names they are shown by; the checks of a lunar
// month and day typed by hand; and the next free member number.
#include <QString>
#include <QStringList>
#include <functional>

namespace forms {

// "1.鼠" .. "C.豬" and "1.子" .. "C.亥".
const QStringList& ZodiacItems();
const QStringList& HourItems();
// The code of index 0..11, and the index of a code (-1 when it is none).
QString CodeOfIndex(int index);
int IndexOfCode(const QString& code);
// A code as "code.name" from its list; anything else as it is stored.
QString CodeWithName(const QString& code, const QStringList& items);
// Whether a stored code is allowed: empty, or one of "1234567890ABC ".
bool IsCodeText(const QString& code);

// A lunar month (1..12) or day (1..30) typed by hand, as stored ("%.2d");
// raises the window's message when it is no number or out of range.
QString LunarMonthText(const QString& typed);
QString LunarDayText(const QString& typed);

// The next member number of a household ("01".."99"): the household's
// counter, taken again while the household already has the number. The
// counter is held under a lock by the data module, so two programs adding
// members at once never get one number; the taken test covers members
// added without it. Raises when the two digits are used up.
QString NextMemberNumber(const std::function<int()>& nextCounter,
                         const std::function<bool(const QString&)>& taken);

}  // namespace forms
