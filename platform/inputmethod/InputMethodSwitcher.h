#pragma once
// What the program needs of the desktop's input-method framework. Names are
// the framework's own (fcitx5 "chewing", IBus "chewing" or "xkb:us::eng");
// plain keyboard layouts count as no input method.
#include <QString>
#include <QStringList>

namespace ime {

class InputMethodSwitcher {
 public:
  virtual ~InputMethodSwitcher() = default;
  // The active input method; "" when keys go straight to the layout.
  virtual QString ActiveName() = 0;
  // The input methods the user can switch to, in the user's order.
  virtual QStringList InstalledNames() = 0;
  // Makes one of InstalledNames active; false when that did not happen.
  virtual bool Activate(const QString& name) = 0;
  // Back to the plain keyboard layout; false when that did not happen.
  virtual bool Deactivate() = 0;
};

}  // namespace ime
