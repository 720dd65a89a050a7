#pragma once
// fcitx5 through its controller on the session bus. The input methods one
// can switch to are those of the current group; its first entry is the
// plain keyboard layout ("keyboard-us"), which counts as no input method.
#include <QDBusConnection>

#include "inputmethod/InputMethodSwitcher.h"

namespace ime {

class Fcitx5Switcher : public InputMethodSwitcher {
 public:
  static inline const QString kService = QStringLiteral("org.fcitx.Fcitx5");
  static inline const QString kPath = QStringLiteral("/controller");
  static inline const QString kInterface = QStringLiteral("org.fcitx.Fcitx.Controller1");

  explicit Fcitx5Switcher(QDBusConnection bus) : bus_(std::move(bus)) {}

  QString ActiveName() override;
  QStringList InstalledNames() override;
  bool Activate(const QString& name) override;
  bool Deactivate() override;

 private:
  QDBusMessage call(const QString& method, const QVariantList& args = {});
  QString currentName();

  QDBusConnection bus_;
};

}  // namespace ime
