// The main window offscreen: one instance per window action, the window
// menu over the open children, and the exit question.
#include <gtest/gtest.h>

#include <QAction>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QVBoxLayout>

#include "OffscreenApp.h"
#include "framework/TFBaseForm3.h"
#include "framework/TFMAIN.h"

using framework::TFMAIN;

namespace {

// A child that may refuse to close, as a record window in add mode does.
class Child : public framework::TFBaseForm3 {
 public:
  // Holds a pointer to the test's flag, not a copy, so a test can change its mind after the
  // windows are open. A null pointer means the child agrees to close.
  explicit Child(bool* refuse) : refuse_(refuse) {}

 protected:
  void closeEvent(QCloseEvent* e) override {
    if (refuse_ && *refuse_)
      e->ignore();
    else
      e->accept();
  }

 private:
  bool* refuse_;
};

class MainWindow : public testing::Test {
 protected:
  // Registers a factory for each menu item. The child's title is the item's name, so the window
  // menu's texts can be compared with those names. The name is captured by value because the loop
  // variable is gone by the time the action runs.
  MainWindow() : frame(QStringLiteral("松濤寺"), QStringLiteral("1.23 "), QStringLiteral("A01  ")) {
    for (const auto& item : TFMAIN::MenuItems()) {
      const QString name = QString::fromLatin1(item.name);
      frame.SetWindowFactory(name, [this, name](TFMAIN&) {
        auto* w = new Child(&refuse);
        w->setWindowTitle(name);
        ++created;
        return w;
      });
    }
    // Stands in for the exit dialog, which would block the test. It records the text and returns
    // the value `answer` has at that moment, so a test sets `answer` before it calls close().
    frame.question = [this](QWidget*, const QString& text) {
      asked.push_back(text);
      return answer;
    };
    frame.show();
  }
  QAction* action(const char* name) { return frame.findChild<QAction*>(QString::fromLatin1(name)); }
  // Sends the deferred deletes explicitly, because processEvents() called outside a running event
  // loop does not deliver them. Without this, closed children could still be listed.
  void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  // Fires the menu's click handler first, as opening the menu would, then reads its entries, with
  // a separator written as "-".
  QStringList windowMenu() {
    frame.N_WINDOWSClick();
    QStringList out;
    for (QAction* a : frame.N_WINDOWS()->actions()) out << (a->isSeparator() ? "-" : a->text());
    return out;
  }

  // Members are built in declaration order, so this has to stay above `frame`: a QWidget cannot be
  // created before the QApplication exists.
  QApplication& app = fwtest::offscreenApp();  // before any window
  TFMAIN frame;
  int created = 0;
  bool refuse = false;
  bool answer = true;
  QStringList asked;
};

}  // namespace

TEST_F(MainWindow, MenusAndVersionLine) {
  QStringList menus;
  for (QAction* a : frame.menuBar()->actions()) menus << a->text();
  EXPECT_EQ(menus, (QStringList{"&File", "資料建檔", "例行作業", "列印作業", "視窗"}));
  // The two version texts are joined by "-" and keep their trailing blanks: "1.23 " and "A01  "
  // give "1.23 -A01  ".
  EXPECT_EQ(frame.labVersion()->text(), QStringLiteral("1.23 -A01  "));
  EXPECT_EQ(frame.labCusStr()->text(), QStringLiteral("松濤寺"));
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("松濤寺廟管理系統"));
  TFMAIN bare{QString(), QString(), QString()};
  EXPECT_EQ(bare.labVersion()->text(), QStringLiteral("-"));
}

TEST_F(MainWindow, EachActionKeepsOneInstanceAndOpensAFreshOneAfterClosing) {
  for (const auto& item : TFMAIN::MenuItems()) {
    QAction* a = action((std::string("A_") + item.name).c_str());
    ASSERT_NE(a, nullptr) << item.name;
    a->trigger();
    QMdiSubWindow* first = frame.Instance(QString::fromLatin1(item.name));
    ASSERT_NE(first, nullptr);
    // The second trigger has to find the open window and activate it instead of calling the
    // factory again.
    a->trigger();
    EXPECT_EQ(frame.Instance(QString::fromLatin1(item.name)), first);
    EXPECT_EQ(frame.MdiArea()->activeSubWindow(), first);
  }
  // Nine items were triggered twice each, yet the factory ran once per item. The fresh FLO_MAST
  // below makes it ten.
  EXPECT_EQ(created, 9);
  frame.Instance(QStringLiteral("FLO_MAST"))->close();
  // There is deliberately no settle() before this check: a closed window must stop counting as the
  // instance at once, or the next trigger would activate a window about to be deleted.
  EXPECT_EQ(frame.Instance(QStringLiteral("FLO_MAST")), nullptr);  // before deferred deletes run
  action("A_FLO_MAST")->trigger();
  EXPECT_EQ(created, 10);
  EXPECT_NE(frame.Instance(QStringLiteral("FLO_MAST")), nullptr);
}

TEST_F(MainWindow, AnActionWithoutItsWindowOpensNothing) {
  // A frame without any SetWindowFactory call, so its actions exist but have nothing to create.
  TFMAIN bare{QString(), QString(), QString()};
  bare.findChild<QAction*>(QStringLiteral("A_REG_MAST"))->trigger();
  EXPECT_TRUE(bare.MdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindow, TheWindowMenuListsTheOpenChildrenOnce) {
  EXPECT_EQ(windowMenu(), QStringList{"(&C)梯形排列"});
  EXPECT_FALSE(frame.WindowCascade1()->isEnabled());
  for (const char* a : {"A_FLO_MAST", "A_SES_MAST", "A_REG_PRNT"}) action(a)->trigger();
  const QStringList expected{"(&C)梯形排列", "-", "FLO_MAST", "SES_MAST", "REG_PRNT"};
  EXPECT_EQ(windowMenu(), expected);
  // Asked twice because the click handler has to rebuild the list: appending to it would show the
  // three children double.
  EXPECT_EQ(windowMenu(), expected);
  EXPECT_TRUE(frame.WindowCascade1()->isEnabled());
  // Choosing an item brings its window to the front.
  frame.N_WINDOWS()->actions()[2]->trigger();
  // Entry 0 is the cascade command and entry 1 the separator, so entry 2 is FLO_MAST, the first
  // window opened. REG_PRNT was opened last, so the change of active window is the menu's doing.
  EXPECT_EQ(frame.MdiArea()->activeSubWindow(), frame.Instance(QStringLiteral("FLO_MAST")));
}

TEST_F(MainWindow, NoQuestionWithoutChildrenUnlessCodePage936) {
  EXPECT_TRUE(frame.close());
  EXPECT_TRUE(asked.isEmpty());
  TFMAIN gbk{QString(), QString(), QString()};
  gbk.codePage936 = true;
  // The copied callback still refers to the fixture, so this second frame also writes to `asked`
  // and obeys `answer`.
  gbk.question = frame.question;
  answer = false;
  gbk.show();
  // With codePage936 set the question comes even without children, in simplified characters, and a
  // No keeps the window open.
  EXPECT_FALSE(gbk.close());
  EXPECT_EQ(asked, QStringList{"是否确定脱离？【松濤寺廟管理系統】"});
}

TEST_F(MainWindow, TheExitQuestionClosesTheChildrenOrKeepsEverythingOpen) {
  action("A_FLO_MAST")->trigger();
  action("A_EMP_MAST")->trigger();
  answer = false;
  EXPECT_FALSE(frame.close());
  EXPECT_EQ(asked, QStringList{"是否確定脫離？【松濤寺廟管理系統】"});
  // No at the question leaves both children untouched.
  EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 2);
  answer = true;
  refuse = true;  // a record window that answers No to its own question
  // Yes alone is not enough: a child that ignores its close event keeps the main window open too.
  EXPECT_FALSE(frame.close());
  settle();
  EXPECT_FALSE(frame.MdiArea()->subWindowList().isEmpty());
  refuse = false;
  EXPECT_TRUE(frame.close());
  settle();
  EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindow, ErrorsShowOnTheStatusLine) {
  frame.ShowError(QStringLiteral("CodeBase Error: Locked by another user (50)"));
  EXPECT_EQ(frame.StatusText(), QStringLiteral("CodeBase Error: Locked by another user (50)"));
}

TEST_F(MainWindow, TheOrganisationAndVersionLabelsNeverCoverAMaximizedChild) {
  frame.resize(800, 600);
  // Replaces the fixture's factory for this name with a child whose tool bar touches the top and
  // side edges, because the layout has no margins. Anything the frame drew over a maximized
  // child's top would land on it.
  frame.SetWindowFactory(QStringLiteral("FLO_MAST"), [](TFMAIN&) {
    auto* w = new framework::TFBaseForm3;
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toolbar = new QWidget(w);
    toolbar->setObjectName(QStringLiteral("MasterToolbar"));
    toolbar->setFixedHeight(25);
    toolbar->setAutoFillBackground(true);
    toolbar->setPalette(QPalette(QColor(0, 128, 128)));
    layout->addWidget(toolbar);
    layout->addStretch(1);
    return w;
  });
  action("A_FLO_MAST")->trigger();
  QMdiSubWindow* child = frame.Instance(QStringLiteral("FLO_MAST"));
  ASSERT_NE(child, nullptr);
  child->showMaximized();
  settle();
  // The picture is an optional aid for looking at the layout; the checks below do not depend on
  // it.
  if (qEnvironmentVariableIsSet("TEMPLE_SCREENSHOT_DIR"))
    frame.grab().save(qEnvironmentVariable("TEMPLE_SCREENSHOT_DIR") + "/main-maximized.png");

  const auto* toolbar = child->findChild<QWidget*>(QStringLiteral("MasterToolbar"));
  ASSERT_NE(toolbar, nullptr);
  // Every point of the tool bar shows the tool bar, nothing drawn over it.
  for (int x = 0; x < toolbar->width(); x += 4)
    for (int y = 0; y < toolbar->height(); y += 4) {
      // Goes through global coordinates because the tool bar and the frame have different origins.
      // childAt() then names the topmost widget there, sampled every 4 pixels.
      const QPoint at = frame.mapFromGlobal(toolbar->mapToGlobal(QPoint(x, y)));
      const QWidget* top = frame.childAt(at);
      ASSERT_TRUE(top == toolbar || toolbar->isAncestorOf(top))
          << x << "," << y << " " << (top ? top->objectName().toStdString() : "none");
    }
  // Nor over any other child: the labels lie outside the children's area.
  const QRect mdi(frame.MdiArea()->mapToGlobal(QPoint(0, 0)), frame.MdiArea()->size());
  for (const QLabel* label : {frame.labCusStr(), frame.labVersion(),
                              frame.findChild<QLabel*>(QStringLiteral("Label1"))}) {
    ASSERT_NE(label, nullptr);
    SCOPED_TRACE(label->objectName().toStdString());
    // A hidden label would pass the overlap check below without proving anything.
    EXPECT_TRUE(label->isVisible());
    EXPECT_FALSE(QRect(label->mapToGlobal(QPoint(0, 0)), label->size()).intersects(mdi));
  }
  EXPECT_EQ(frame.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("版次"));
}
