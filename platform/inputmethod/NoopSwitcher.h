#pragma once
// The switcher of a desktop without an input-method framework we can reach:
// no input method is ever active and none can be chosen.
#include "inputmethod/InputMethodSwitcher.h"

namespace ime {

class NoopSwitcher : public InputMethodSwitcher {
 public:
  QString ActiveName() override { return {}; }
  QStringList InstalledNames() override { return {}; }
  bool Activate(const QString&) override { return false; }
  bool Deactivate() override { return true; }  // nothing is on
};

}  // namespace ime
