// The program-wide input-method memory of the edit panels and the routines
// it uses, over a switcher that keeps its state in memory.
#include <gtest/gtest.h>

#include "inputmethod/ImeSelect.h"
#include "inputmethod/NoopSwitcher.h"
#include "inputmethod/PanelImeMemory.h"

namespace {

using ime::PanelImeMemory;
using ime::SavedImeFileName;

// The user's desktop: what is installed, what is on, and what was asked.
class FakeSwitcher : public ime::InputMethodSwitcher {
 public:
  QString ActiveName() override { return active; }
  QStringList InstalledNames() override { return installed; }
  // Accepts any name, installed or not, and logs the request, so a test can tell a switch that was
  // never asked for from one that changed nothing.
  bool Activate(const QString& name) override {
    asked << name;
    active = name;
    return true;
  }
  bool Deactivate() override {
    // Turning off is logged with a marker of its own, which keeps it apart from a request for a
    // named method.
    asked << QStringLiteral("(off)");
    active.clear();
    return true;
  }

  // The mixed-case entry shows whether a switch uses the installed spelling or the text that was
  // asked for.
  QStringList installed{QStringLiteral("chewing"), QStringLiteral("pinyin"),
                        QStringLiteral("Boshiamy")};
  QString active;
  QStringList asked;
};

class ImeMemory : public testing::Test {
 protected:
  ImeMemory() { SavedImeFileName.clear(); }
  ~ImeMemory() override { SavedImeFileName.clear(); }

  FakeSwitcher desktop;
  // The panel works on desktop, so desktop has to be declared, and thus built, before it.
  PanelImeMemory panel{desktop};
};

TEST_F(ImeMemory, ReturningToThePanelBringsBackItsInputMethod) {
  desktop.active = QStringLiteral("chewing");
  panel.Exit();
  EXPECT_EQ(SavedImeFileName, QStringLiteral("CHEWING"));
  desktop.active.clear();  // digits typed in the grid
  panel.Enter();
  EXPECT_EQ(desktop.active, QStringLiteral("chewing"));
  // Exactly one request is expected: Exit only reads the active name, and Enter switches once.
  EXPECT_EQ(desktop.asked, QStringList{QStringLiteral("chewing")});
}

TEST_F(ImeMemory, LeavingWithNoInputMethodChangesNothingOnReturn) {
  desktop.active.clear();
  panel.Exit();
  EXPECT_TRUE(SavedImeFileName.isEmpty());
  desktop.active = QStringLiteral("pinyin");  // chosen by hand in the grid
  panel.Enter();
  EXPECT_EQ(desktop.active, QStringLiteral("pinyin"));
  EXPECT_TRUE(desktop.asked.isEmpty());
}

TEST_F(ImeMemory, AnInputMethodNoLongerInstalledIsNotFoundAndNothingChanges) {
  // This name is not in the installed list. Exit saves it without checking, and it is Enter that
  // fails to find it, leaving the memory as it was.
  desktop.active = QStringLiteral("cangjie");
  panel.Exit();
  desktop.active.clear();
  panel.Enter();
  EXPECT_TRUE(desktop.active.isEmpty());
  EXPECT_TRUE(desktop.asked.isEmpty());
  EXPECT_EQ(SavedImeFileName, QStringLiteral("CANGJIE"));
}

TEST_F(ImeMemory, OneMemoryForTheWholeProgram) {
  // A second panel object restores what the first one saved, since the name is kept in the global
  // and not in the panel.
  PanelImeMemory otherWindow{desktop};
  desktop.active = QStringLiteral("Boshiamy");
  panel.Exit();
  desktop.active.clear();
  otherWindow.Enter();
  EXPECT_EQ(desktop.active, QStringLiteral("Boshiamy"));
}

TEST(SelectImeByFileName, MatchesInstalledNamesWithoutRegardToCase) {
  struct Case {
    const char* wanted;
    bool answer;
    const char* asked;  // nullptr: nothing asked of the desktop
    const char* active;
  };
  // PINYI is the start of an installed name and must still fail, so the whole name has to match.
  // The empty text is a request to turn off and succeeds.
  for (const Case& c :
       {Case{"CHEWING", true, "chewing", "chewing"}, Case{"boshiamy", true, "Boshiamy", "Boshiamy"},
        Case{"PINYI", false, nullptr, "pinyin"}, Case{"CANGJIE", false, nullptr, "pinyin"},
        Case{"", true, "(off)", ""}}) {
    FakeSwitcher desktop;
    desktop.active = QStringLiteral("pinyin");
    EXPECT_EQ(ime::SelectImeByFileName(desktop, QString::fromLatin1(c.wanted)), c.answer)
        << c.wanted;
    EXPECT_EQ(desktop.asked, c.asked ? QStringList{QString::fromLatin1(c.asked)} : QStringList{})
        << c.wanted;
    EXPECT_EQ(desktop.active, QString::fromLatin1(c.active)) << c.wanted;
  }
}

TEST(SelectImeByFileName, AFailedSwitchIsReportedAsSuch) {
  // CHEWING is installed here, so the false answer can only come from the refused activation and
  // not from the lookup.
  struct Refusing : FakeSwitcher {
    bool Activate(const QString&) override { return false; }
  } desktop;
  EXPECT_FALSE(ime::SelectImeByFileName(desktop, QStringLiteral("CHEWING")));
}

TEST(NoopSwitcher, NothingIsOnAndNothingCanBeChosen) {
  ime::NoopSwitcher none;
  EXPECT_EQ(ime::GetImeFileName(none), QString());
  EXPECT_FALSE(ime::SelectImeByFileName(none, QStringLiteral("CHEWING")));
  // Asking for no input method succeeds even here, because nothing is on to begin with.
  EXPECT_TRUE(ime::SelectImeByFileName(none, QString()));
}

}  // namespace
