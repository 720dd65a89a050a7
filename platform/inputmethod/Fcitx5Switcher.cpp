/*
 * Answers the switcher's questions through blocking calls to the controller. Each goes through one
 * helper, and a reply's type is checked before its arguments are read, so an error or a timeout on
 * a query gives an empty name or list, and on a switch call false. Layouts are told apart by their
 * name prefix alone. Both switching methods read the current name back instead of relying on the
 * reply.
 */
#include "inputmethod/Fcitx5Switcher.h"

#include <QDBusArgument>
#include <QDBusMessage>

namespace ime {

namespace {

// A blocked desktop must not freeze the window that asks.
constexpr int kTimeoutMs = 2000;

bool isLayout(const QString& name) {
  return name.startsWith(QLatin1String("keyboard-"));
}

}  // namespace

QDBusMessage Fcitx5Switcher::call(const QString& method, const QVariantList& args) {
  QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  m.setArguments(args);
  return bus_.call(m, QDBus::Block, kTimeoutMs);
}

QString Fcitx5Switcher::currentName() {
  const QDBusMessage reply = call(QStringLiteral("CurrentInputMethod"));
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return {};
  return reply.arguments().first().toString();
}

QString Fcitx5Switcher::ActiveName() {
  const QString name = currentName();
  return isLayout(name) ? QString() : name;
}

QStringList Fcitx5Switcher::InstalledNames() {
  const QDBusMessage group = call(QStringLiteral("CurrentInputMethodGroup"));
  if (group.type() != QDBusMessage::ReplyMessage || group.arguments().isEmpty()) return {};
  // Answers the group's default layout and its entries as (name, layout).
  const QDBusMessage info =
      call(QStringLiteral("InputMethodGroupInfo"), {group.arguments().first().toString()});
  // The entries are the second value of the answer, so a shorter one must end here, before at(1).
  if (info.type() != QDBusMessage::ReplyMessage || info.arguments().size() < 2) return {};
  const QVariant items = info.arguments().at(1);
  if (!items.canConvert<QDBusArgument>()) return {};
  const QDBusArgument arg = items.value<QDBusArgument>();
  // The reads below take exactly two strings from each array entry; an answer of another shape is
  // refused before they start.
  if (arg.currentSignature() != QLatin1String("a(ss)")) return {};
  QStringList names;
  arg.beginArray();
  while (!arg.atEnd()) {
    QString name, layout;
    arg.beginStructure();
    arg >> name >> layout;
    arg.endStructure();
    if (!isLayout(name)) names << name;
  }
  arg.endArray();
  return names;
}

bool Fcitx5Switcher::Activate(const QString& name) {
  if (call(QStringLiteral("SetCurrentIM"), {name}).type() != QDBusMessage::ReplyMessage)
    return false;
  // The controller answers even when it did not switch; ask what it did.
  return currentName() == name;
}

bool Fcitx5Switcher::Deactivate() {
  if (call(QStringLiteral("Deactivate")).type() != QDBusMessage::ReplyMessage) return false;
  return ActiveName().isEmpty();
}

}  // namespace ime
