// A stand-in input-method framework on a private bus, for the switcher
// tests: "fcitx5 CURRENT NAME,NAME..." serves the fcitx5 controller with one
// group of those entries; "ibus CURRENT NAME,NAME..." serves IBus with those
// preloaded engines. Prints "ready" once its name is owned.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <cstdio>

namespace {

// One entry of an input-method group, sent over D-Bus as a structure of two strings. Both
// operators below must keep the same field order.
struct GroupItem {
  QString name, layout;
};

QDBusArgument& operator<<(QDBusArgument& arg, const GroupItem& item) {
  arg.beginStructure();
  arg << item.name << item.layout;
  arg.endStructure();
  return arg;
}

// The program itself only sends entries, but registering the type with Qt D-Bus needs the reading
// operator as well.
const QDBusArgument& operator>>(const QDBusArgument& arg, GroupItem& item) {
  arg.beginStructure();
  arg >> item.name >> item.layout;
  arg.endStructure();
  return arg;
}

}  // namespace

Q_DECLARE_METATYPE(GroupItem)

namespace {

// Answers calls by member name alone, with ibus_ deciding which framework's members exist. The
// only state that changes is current_, so a test can switch through one call and read the result
// through another. Returning false leaves a call unhandled, and Qt then answers it with an error.
class FakeService : public QDBusVirtualObject {
 public:
  FakeService(bool ibus, QString current, QStringList names)
      : ibus_(ibus), current_(std::move(current)), names_(std::move(names)) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override {
    const QVariantList in = m.arguments();
    QVariantList out;
    const QString member = m.member();
    if (!ibus_ && member == QLatin1String("CurrentInputMethod")) {
      out << current_;
    } else if (!ibus_ && member == QLatin1String("SetCurrentIM")) {
      // Like the real one: an unknown name is quietly ignored.
      if (names_.contains(in.value(0).toString())) current_ = in.value(0).toString();
    } else if (!ibus_ && member == QLatin1String("Deactivate")) {
      // The first listed name serves as the off state, so a caller puts the plain keyboard layout
      // first.
      current_ = names_.value(0);
    } else if (!ibus_ && member == QLatin1String("CurrentInputMethodGroup")) {
      out << QStringLiteral("Default");
    } else if (!ibus_ && member == QLatin1String("InputMethodGroupInfo")) {
      QList<GroupItem> items;
      for (const QString& n : names_) items.append({n, QString()});
      // The reply carries two values, the group's layout and then the array of entries.
      out << QStringLiteral("us") << QVariant::fromValue(items);
    } else if (ibus_ && member == QLatin1String("SetGlobalEngine")) {
      if (!names_.contains(in.value(0).toString())) {
        bus.send(m.createErrorReply(QDBusError::Failed, QStringLiteral("no engine")));
        // The error has already been sent, so the call counts as handled and current_ keeps its
        // old value.
        return true;
      }
      current_ = in.value(0).toString();
    } else if (ibus_ && member == QLatin1String("Get")) {
      // A property read passes the interface name first and the property name second.
      const QString property = in.value(1).toString();
      if (property == QLatin1String("PreloadEngines")) {
        out << QVariant::fromValue(QDBusVariant(names_));
      } else if (property == QLatin1String("GlobalEngine")) {
        QDBusArgument desc;
        desc.beginStructure();
        // The engine's name is the third field, after the type name and a map, and a reader has to
        // skip those two to reach it.
        desc << QStringLiteral("IBusEngineDesc") << QVariantMap() << current_
             << QStringLiteral("long name") << QStringLiteral("description");
        desc.endStructure();
        // A variant property read through Get: a variant in a variant.
        out << QVariant::fromValue(
            QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(desc)))));
      } else {
        return false;
      }
    } else {
      return false;
    }
    // Calls without a result get an empty reply too, so a caller that blocks on the answer does
    // not wait for a timeout.
    QDBusMessage reply = m.createReply(out);
    return bus.send(reply);
  }

 private:
  bool ibus_;
  QString current_;
  QStringList names_;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 4) return 2;
  // The entry and the list of entries are separate types to Qt D-Bus, and both must be registered
  // before a reply can carry them.
  qDBusRegisterMetaType<GroupItem>();
  qDBusRegisterMetaType<QList<GroupItem>>();
  const bool ibus = args.at(1) == QLatin1String("ibus");
  FakeService service(ibus, args.at(2), args.at(3).split(QLatin1Char(','), Qt::SkipEmptyParts));
  QDBusConnection bus = QDBusConnection::sessionBus();
  const QString path =
      ibus ? QStringLiteral("/org/freedesktop/IBus") : QStringLiteral("/controller");
  const QString name =
      ibus ? QStringLiteral("org.freedesktop.IBus") : QStringLiteral("org.fcitx.Fcitx5");
  // The object goes up before the name is claimed, so whoever sees the name can already call the
  // object.
  if (!bus.registerVirtualObject(path, &service) || !bus.registerService(name)) return 1;
  std::puts("ready");
  // Standard output into a pipe is buffered, and without the flush the waiting parent would not
  // see the line.
  std::fflush(stdout);
  return app.exec();
}
