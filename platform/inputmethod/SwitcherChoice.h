#pragma once
// Which input-method framework the program talks to: fcitx5 when it answers
// on the session bus, else IBus when it answers on its own bus, else none.
#include <QDBusConnection>
#include <memory>

#include "inputmethod/InputMethodSwitcher.h"

namespace ime {

std::unique_ptr<InputMethodSwitcher> ChooseSwitcher(const QDBusConnection& session,
                                                    const QDBusConnection& ibus);

// The switcher of this login, chosen on first use for the rest of the run.
InputMethodSwitcher& ProgramSwitcher();

}  // namespace ime
