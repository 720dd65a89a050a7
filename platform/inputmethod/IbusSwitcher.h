#pragma once
// IBus through its own bus (see IbusAddress). The engines one can switch to
// are the preloaded ones; keyboard-layout engines ("xkb:us::eng") count as
// no input method.
#include <QDBusConnection>

#include "inputmethod/InputMethodSwitcher.h"

namespace ime {

class IbusSwitcher : public InputMethodSwitcher {
 public:
  static inline const QString kService = QStringLiteral("org.freedesktop.IBus");
  static inline const QString kPath = QStringLiteral("/org/freedesktop/IBus");
  static inline const QString kInterface = QStringLiteral("org.freedesktop.IBus");

  explicit IbusSwitcher(QDBusConnection bus) : bus_(std::move(bus)) {}

  QString ActiveName() override;
  QStringList InstalledNames() override;
  bool Activate(const QString& name) override;
  bool Deactivate() override;

 private:
  QVariant property(const QString& name);
  QString globalEngine();
  QStringList preloadEngines();

  QDBusConnection bus_;
};

}  // namespace ime
