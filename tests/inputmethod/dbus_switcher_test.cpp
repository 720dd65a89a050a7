// The D-Bus switchers end to end: a private dbus-daemon with a stand-in
// fcitx5 controller or IBus on it, the choice of a switcher, and the panel
// memory switching the stand-in's input method.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <memory>

#include "inputmethod/Fcitx5Switcher.h"
#include "inputmethod/IbusSwitcher.h"
#include "inputmethod/ImeSelect.h"
#include "inputmethod/NoopSwitcher.h"
#include "inputmethod/PanelImeMemory.h"
#include "inputmethod/SwitcherChoice.h"

namespace {

using ime::ChooseSwitcher;

QCoreApplication& app() {
  // QCoreApplication keeps references to argc and argv, so both have to live as long as the
  // application object.
  static int argc = 1;
  static char name[] = "inputmethod_tests";
  static char* argv[] = {name, nullptr};
  static auto* instance = new QCoreApplication(argc, argv);  // Qt objects outlive static teardown
  return *instance;
}

// A bus name that is never connected: no bus at all.
QDBusConnection noBus() {
  return QDBusConnection(QStringLiteral("no-bus"));
}

class DBusSwitcher : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    app();
    daemon = new QProcess;
    // Without forking, the daemon stays this process's child and can be killed at the end. Its
    // address arrives as the first line of its output.
    daemon->start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    ASSERT_TRUE(daemon->waitForStarted(5000));
    ASSERT_TRUE(daemon->waitForReadyRead(5000));
    address = new QString(QString::fromUtf8(daemon->readLine().trimmed()));
    ASSERT_FALSE(address->isEmpty());
  }
  static void TearDownTestSuite() {
    QDBusConnection::disconnectFromBus(QStringLiteral("private-bus"));
    daemon->kill();
    daemon->waitForFinished(5000);
    delete daemon;
    delete address;
  }

  // The connection is looked up by name, so later tests get the one opened by the first until the
  // suite is torn down.
  DBusSwitcher() : bus(QDBusConnection::connectToBus(*address, QStringLiteral("private-bus"))) {
    // The saved name is global to the program, so it is cleared before and after a test to keep
    // one test's memory out of the next.
    ime::SavedImeFileName.clear();
  }
  ~DBusSwitcher() override {
    ime::SavedImeFileName.clear();
    if (fake.state() != QProcess::NotRunning) {
      fake.kill();
      fake.waitForFinished(5000);
    }
  }

  // Serves the stand-in ("fcitx5" or "ibus") on the private bus.
  void serve(const char* kind, const char* current, const char* names) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child connects to its session bus, and this variable makes that the private one instead
    // of the user's.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), *address);
    fake.setProcessEnvironment(env);
    fake.start(
        QStringLiteral(FAKE_IME_SERVICE),
        {QString::fromLatin1(kind), QString::fromLatin1(current), QString::fromLatin1(names)});
    // The ready line comes only after the name is owned, so once serve() has succeeded the
    // switchers can find the service.
    ASSERT_TRUE(fake.waitForReadyRead(5000)) << fake.readAllStandardError().toStdString();
    ASSERT_EQ(fake.readLine().trimmed(), QByteArray("ready"));
  }

  // What the stand-in itself says is on, asked without the switcher.
  QString fcitxCurrent() {
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        ime::Fcitx5Switcher::kService, ime::Fcitx5Switcher::kPath, ime::Fcitx5Switcher::kInterface,
        QStringLiteral("CurrentInputMethod")));
    return reply.arguments().value(0).toString();
  }
  void fcitxSet(const char* name) {
    QDBusMessage m = QDBusMessage::createMethodCall(
        ime::Fcitx5Switcher::kService, ime::Fcitx5Switcher::kPath, ime::Fcitx5Switcher::kInterface,
        QStringLiteral("SetCurrentIM"));
    m.setArguments({QString::fromLatin1(name)});
    // The call waits for the reply, so the change has taken effect before the test's next step. It
    // plays the user switching outside the panel.
    bus.call(m);
  }

  static inline QProcess* daemon = nullptr;
  static inline QString* address = nullptr;
  QDBusConnection bus;
  QProcess fake;
};

template <typename T>
bool is(const std::unique_ptr<ime::InputMethodSwitcher>& s) {
  return dynamic_cast<T*>(s.get()) != nullptr;
}

TEST_F(DBusSwitcher, ChoiceFollowsTheFrameworkThatAnswers) {
  ASSERT_TRUE(bus.isConnected());
  EXPECT_TRUE(is<ime::NoopSwitcher>(ChooseSwitcher(noBus(), noBus())));
  EXPECT_TRUE(is<ime::NoopSwitcher>(ChooseSwitcher(bus, bus)));  // a bus with neither on it
  serve("ibus", "xkb:us::eng", "xkb:us::eng,chewing");
  // The first connection is searched for fcitx5 and the second for IBus, so the same bus passed in
  // the other place finds nothing.
  EXPECT_TRUE(is<ime::IbusSwitcher>(ChooseSwitcher(noBus(), bus)));
  EXPECT_TRUE(is<ime::NoopSwitcher>(ChooseSwitcher(bus, noBus())));
}

TEST_F(DBusSwitcher, Fcitx5PreferredWhenItAnswers) {
  serve("fcitx5", "keyboard-us", "keyboard-us,chewing");
  EXPECT_TRUE(is<ime::Fcitx5Switcher>(ChooseSwitcher(bus, bus)));
}

TEST_F(DBusSwitcher, Fcitx5PanelMemorySwitchesTheControllersInputMethod) {
  serve("fcitx5", "chewing", "keyboard-us,chewing,pinyin");
  auto switcher = ChooseSwitcher(bus, noBus());
  // The plain keyboard layout is served as an entry but is not offered as an input method.
  EXPECT_EQ(switcher->InstalledNames(), (QStringList{"chewing", "pinyin"}));
  ime::PanelImeMemory panel(*switcher);

  panel.Exit();
  // The memory holds the name in upper case, yet Enter still finds the lower-case entry.
  EXPECT_EQ(ime::SavedImeFileName, QStringLiteral("CHEWING"));
  fcitxSet("keyboard-us");  // digits in the grid
  panel.Enter();
  EXPECT_EQ(fcitxCurrent(), QStringLiteral("chewing"));

  // Leaving on the plain layout: nothing is brought back.
  fcitxSet("keyboard-us");
  panel.Exit();
  EXPECT_TRUE(ime::SavedImeFileName.isEmpty());
  // A choice made while the memory is empty must survive Enter, which would otherwise overwrite
  // pinyin.
  fcitxSet("pinyin");
  panel.Enter();
  EXPECT_EQ(fcitxCurrent(), QStringLiteral("pinyin"));
}

TEST_F(DBusSwitcher, Fcitx5SelectByName) {
  serve("fcitx5", "pinyin", "keyboard-us,chewing,pinyin");
  ime::Fcitx5Switcher switcher(bus);
  // An unknown name is refused and the current method stays on.
  EXPECT_FALSE(ime::SelectImeByFileName(switcher, QStringLiteral("CANGJIE")));
  EXPECT_EQ(fcitxCurrent(), QStringLiteral("pinyin"));
  EXPECT_TRUE(ime::SelectImeByFileName(switcher, QStringLiteral("CHEWING")));
  EXPECT_EQ(fcitxCurrent(), QStringLiteral("chewing"));
  EXPECT_TRUE(ime::SelectImeByFileName(switcher, QString()));
  EXPECT_EQ(fcitxCurrent(), QStringLiteral("keyboard-us"));
  EXPECT_EQ(ime::GetImeFileName(switcher), QString());
}

TEST_F(DBusSwitcher, IbusSelectByNameAndOff) {
  serve("ibus", "chewing", "xkb:us::eng,chewing,pinyin");
  ime::IbusSwitcher switcher(bus);
  EXPECT_EQ(ime::GetImeFileName(switcher), QStringLiteral("CHEWING"));
  // The xkb engine is a plain layout and is left out, just as keyboard-us is for fcitx5.
  EXPECT_EQ(switcher.InstalledNames(), (QStringList{"chewing", "pinyin"}));
  EXPECT_FALSE(ime::SelectImeByFileName(switcher, QStringLiteral("CANGJIE")));
  EXPECT_EQ(ime::GetImeFileName(switcher), QStringLiteral("CHEWING"));
  EXPECT_TRUE(ime::SelectImeByFileName(switcher, QStringLiteral("PINYIN")));
  EXPECT_EQ(ime::GetImeFileName(switcher), QStringLiteral("PINYIN"));
  EXPECT_TRUE(ime::SelectImeByFileName(switcher, QString()));
  EXPECT_EQ(ime::GetImeFileName(switcher), QString());
}

TEST_F(DBusSwitcher, AFrameworkThatWentAwayIsNoInputMethod) {
  serve("fcitx5", "chewing", "keyboard-us,chewing");
  ime::Fcitx5Switcher switcher(bus);
  // The switcher was built while the service was alive, so these calls meet a name that has since
  // left the bus. They must answer with nothing on and a failed switch.
  fake.kill();
  fake.waitForFinished(5000);
  EXPECT_EQ(ime::GetImeFileName(switcher), QString());
  EXPECT_FALSE(ime::SelectImeByFileName(switcher, QStringLiteral("CHEWING")));
}

}  // namespace
