/*
 * Asks the buses in turn whether a framework's service is registered and builds the switcher for
 * the first that answers. ProgramSwitcher hands both connections to ChooseSwitcher once and keeps
 * the result in a static, so a framework that starts later is not noticed.
 */
#include "inputmethod/SwitcherChoice.h"

#include <QDBusConnectionInterface>

#include "inputmethod/Fcitx5Switcher.h"
#include "inputmethod/IbusAddress.h"
#include "inputmethod/IbusSwitcher.h"
#include "inputmethod/NoopSwitcher.h"

namespace ime {

namespace {

bool answers(const QDBusConnection& bus, const QString& service) {
  // The order matters: interface() is null on a bus that is not connected, so it is tested before
  // the service is looked up.
  return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(service);
}

}  // namespace

std::unique_ptr<InputMethodSwitcher> ChooseSwitcher(const QDBusConnection& session,
                                                    const QDBusConnection& ibus) {
  if (answers(session, Fcitx5Switcher::kService)) return std::make_unique<Fcitx5Switcher>(session);
  if (answers(ibus, IbusSwitcher::kService)) return std::make_unique<IbusSwitcher>(ibus);
  return std::make_unique<NoopSwitcher>();
}

InputMethodSwitcher& ProgramSwitcher() {
  static const std::unique_ptr<InputMethodSwitcher> chosen = [] {
    const QString name = QStringLiteral("temple-ibus");
    const QString address = IbusAddress();
    // A name never connected stands for a bus that is not there.
    return ChooseSwitcher(
        QDBusConnection::sessionBus(),
        address.isEmpty() ? QDBusConnection(name) : QDBusConnection::connectToBus(address, name));
  }();
  return *chosen;
}

}  // namespace ime
