// The action list, the key dispatcher and the error router: a window's
// actions get their keys before its controls and before Qt's own
// shortcuts, and errors reach the window the user works in.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include "WidgetTestSupport.h"
#include "clientdataset/ClientDataSetError.h"
#include "dataset/DatabaseError.h"
#include "widgets/ActionList.h"
#include "widgets/ErrorRouter.h"

namespace {

QString q(const char* s) {
  return QString::fromUtf8(s);
}

// A window that hands each key to its action list first, and keeps the
// errors it is shown.
class HandlerWindow : public QWidget, public wdg::KeyHandler, public wdg::ErrorTarget {
 public:
  HandlerWindow() : actions(this) {
    auto* layout = new QVBoxLayout(this);
    edit = new QLineEdit(QStringLiteral("abc"), this);
    layout->addWidget(edit);
    save = actions.Add(QStringLiteral("A_WRT"), q("存檔"), 1, QKeySequence(Qt::CTRL | Qt::Key_W));
    add = actions.Add(QStringLiteral("A_ADD"), q("新增"), 0, QKeySequence(Qt::CTRL | Qt::Key_A));
    connect(save, &QAction::triggered, this, [this] { ++saves; });
    connect(add, &QAction::triggered, this, [this] { ++adds; });
  }
  // With execute false this only tells whether the key belongs to an action. With true it also
  // triggers that action. The answer is the same in both cases, and false leaves the key to the
  // control that has the focus.
  bool HandleKey(const QKeyEvent& key, bool execute) override {
    wdg::Action* a = actions.ForKey(key);
    if (a && execute) a->trigger();
    return a != nullptr;
  }
  void ShowError(const QString& text) override { errors << text; }

  wdg::ActionList actions;
  QLineEdit* edit;
  wdg::Action* save;
  wdg::Action* add;
  int saves = 0, adds = 0;
  QStringList errors;
};

class Dispatch : public testing::Test {
 protected:
  Dispatch() {
    child = new HandlerWindow;
    // The window was made without a parent; the MDI area's subwindow takes it over and deletes it.
    sub = mdi.addSubWindow(child);
    wdgtest::activate(mdi);
    sub->show();
    mdi.setActiveSubWindow(sub);
    // The focus comes last, once the area and its subwindow are active, so that keys and errors
    // find this window as the one in use.
    child->edit->setFocus();
  }

  QApplication& app = wdgtest::offscreenApp();
  QMdiArea mdi;
  HandlerWindow* child;
  QMdiSubWindow* sub;
};

TEST_F(Dispatch, TheWindowsActionsTakeTheirKeysBeforeTheEditAndTheMdiChild) {
  QTest::keyClick(child->edit, Qt::Key_W, Qt::ControlModifier);  // Qt's "close child"
  EXPECT_EQ(child->saves, 1);
  // Qt's own shortcut would have closed the subwindow, so its being visible shows that the key
  // went no further than the action.
  EXPECT_TRUE(sub->isVisible());

  // Starts without a selection, so one found afterwards could only come from the edit's own
  // handling of the key.
  child->edit->deselect();
  QTest::keyClick(child->edit, Qt::Key_A, Qt::ControlModifier);  // the edit's "select all"
  EXPECT_EQ(child->adds, 1);
  EXPECT_FALSE(child->edit->hasSelectedText());

  child->add->SetShown(false);  // a hidden action leaves the key to the edit
  QTest::keyClick(child->edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(child->adds, 1);
  EXPECT_EQ(child->edit->selectedText(), QStringLiteral("abc"));
  // Hiding the action also disables it, so it can be neither seen nor triggered.
  EXPECT_FALSE(child->add->isVisible());
  EXPECT_FALSE(child->add->isEnabled());
}

TEST_F(Dispatch, UpdateRequestsRunTheHookOnceWhenIdle) {
  int runs = 0;
  child->actions.OnUpdate = [&] { ++runs; };
  for (int i = 0; i < 3; ++i) child->actions.RequestUpdate();
  // A request only notes that an update is due. The hook waits for the event loop, where the three
  // requests become one run.
  EXPECT_EQ(runs, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);
  auto* other = new QLineEdit(child);
  other->show();
  other->setFocus();  // a focus change asks for an update
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 2);
}

TEST_F(Dispatch, AnErrorGoesToTheWindowInUseElseTheFallbackElseAMessageBox) {
  QStringList fallback, boxes;
  bool fallbackShows = true;
  wdg::ErrorRouter router;
  // The return value tells whether the fallback showed the text. False passes it on to the message
  // box.
  router.fallback = [&](const QString& t) {
    if (fallbackShows) fallback << t;
    return fallbackShows;
  };
  router.messageBox = [&](const QString& t) { boxes << t; };

  router.Route(ds::DatabaseError("disk full"));
  EXPECT_EQ(child->errors, QStringList{QStringLiteral("disk full")});

  router.Route(ds::AbortError());  // the silent stop says nothing anywhere
  EXPECT_EQ(child->errors.size(), 1);

  // Focus, active subwindow and active window are all taken away. With one left, the router might
  // still find the child and the fallback would not be asked.
  child->edit->clearFocus();
  mdi.setActiveSubWindow(nullptr);
  QApplication::setActiveWindow(nullptr);
  router.Route(ds::DatabaseError("one"));
  // The lambda holds this flag by reference, so the change takes effect in the router already set
  // up.
  fallbackShows = false;
  router.Route(ds::DatabaseError("two"));
  // The text the fallback took did not reach the message box as well, and the one it declined
  // appears there alone.
  EXPECT_EQ(fallback, QStringList{QStringLiteral("one")});
  EXPECT_EQ(boxes, QStringList{QStringLiteral("two")});
  EXPECT_EQ(child->errors.size(), 1);
}

// The same words with code 1 stay in English, so the code decides about key violations. Texts
// about missing values are recognised by their wording, with the field's quoted name kept. The
// lower-case text shows that similar words alone do not match.
TEST(ErrorText, KeyViolationsAndTheDatasetsEnglishWordsReadAsTheUsersKnowThem) {
  struct Case {
    const char* what;
    int code;  // 0: a plain database error
    const char* shown;
  } cases[] = {
      {"Key violation.", cds::kKeyViolation, "鍵值重覆！"},
      {"Key violation.", 1, "Key violation."},
      {"Field 'SES_NA' must have a value", 0, "欄位 'SES_NA' 不可空白"},
      {"Field value required", 0, "欄位 不可空白"},
      {"field lower case stays", 0, "field lower case stays"},
  };
  for (const Case& c : cases) {
    // The code also picks the exception type: 0 makes a plain database error, anything else a
    // client dataset error carrying that code.
    const QString text = c.code ? wdg::ErrorText(cds::ClientDataSetError(c.code, c.what))
                                : wdg::ErrorText(ds::DatabaseError(c.what));
    EXPECT_EQ(text, q(c.shown)) << c.what;
  }
}

}  // namespace
