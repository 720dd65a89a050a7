#pragma once
// The input method that an edit panel leaves with, remembered for the whole
// program, and the routines that read and choose it by name.
#include <QString>

#include "inputmethod/InputMethodSwitcher.h"

namespace ime {

// Upper case, as GetImeFileName gives it; "" at start and when the last
// panel was left with no input method.
extern QString SavedImeFileName;

// The active input method's name in upper case, "" when none is active.
QString GetImeFileName(InputMethodSwitcher& switcher);

// "" switches input methods off. Any other name is matched without regard to
// case against the installed ones and the first match is activated; no match
// answers false and changes nothing.
bool SelectImeByFileName(InputMethodSwitcher& switcher, const QString& fileName);

}  // namespace ime
