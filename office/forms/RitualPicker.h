#pragma once
// The ritual of a print window's conditions: the picker over SES_MAST and
// the name a ritual code shows by.
#include <QString>

#include "data/TCB4Table.h"

class QWidget;

namespace forms {

// Shows SES_MAST (on its code tag) from the nearest code to what the clerk
// typed; true when a ritual was chosen, the table standing on it.
bool PickRitual(QWidget* owner, data::TCB4Table& sesMast, const QString& typed);

// The name of a ritual; the code itself when SES_MAST is closed or holds
// no name for it.
QString RitualName(data::TCB4Table& sesMast, const QString& code);

}  // namespace forms
