/*
 * Reads the bus's state as D-Bus properties and switches by a method call on the same object. The
 * active name comes from the global engine and the installed names from the preloaded ones, both
 * with layouts removed. Switching off means activating a layout engine, so Deactivate ends in
 * Activate.
 */
#include "inputmethod/IbusSwitcher.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace ime {

namespace {

constexpr int kTimeoutMs = 2000;

bool isLayout(const QString& name) {
  return name.startsWith(QLatin1String("xkb:"));
}

QVariant unwrap(QVariant v) {
  // Get wraps its value in a variant, and that value may be a variant again, so the layers are
  // taken off until something else appears.
  while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
    v = v.value<QDBusVariant>().variant();
  return v;
}

}  // namespace

QVariant IbusSwitcher::property(const QString& name) {
  QDBusMessage m = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  m.setArguments({kInterface, name});
  const QDBusMessage reply = bus_.call(m, QDBus::Block, kTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return unwrap(reply.arguments().first());
}

QString IbusSwitcher::globalEngine() {
  // A serialized engine description: its type name, its attachments, then
  // the engine's name and further texts.
  const QVariant v = property(QStringLiteral("GlobalEngine"));
  if (!v.canConvert<QDBusArgument>()) return {};
  const QDBusArgument arg = v.value<QDBusArgument>();
  // Only the start of the signature is compared, because reading stops at the name; the fields
  // after it may differ.
  if (!arg.currentSignature().startsWith(QLatin1String("(sa{sv}s"))) return {};
  QString type, name;
  QVariantMap attachments;
  arg.beginStructure();
  arg >> type >> attachments >> name;
  return name;
}

QStringList IbusSwitcher::preloadEngines() {
  return property(QStringLiteral("PreloadEngines")).toStringList();
}

QString IbusSwitcher::ActiveName() {
  const QString name = globalEngine();
  return isLayout(name) ? QString() : name;
}

QStringList IbusSwitcher::InstalledNames() {
  QStringList names = preloadEngines();
  names.removeIf(isLayout);
  return names;
}

bool IbusSwitcher::Activate(const QString& name) {
  QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                  QStringLiteral("SetGlobalEngine"));
  m.setArguments({name});
  if (bus_.call(m, QDBus::Block, kTimeoutMs).type() != QDBusMessage::ReplyMessage) return false;
  // A reply shows only that the call was answered; the engine read back tells whether the switch
  // happened.
  return globalEngine() == name;
}

bool IbusSwitcher::Deactivate() {
  if (ActiveName().isEmpty()) return true;
  // Off means the user's first keyboard-layout engine.
  for (const QString& name : preloadEngines())
    if (isLayout(name)) return Activate(name);
  // Without a layout among the preloaded engines there is nothing to switch to.
  return false;
}

}  // namespace ime
