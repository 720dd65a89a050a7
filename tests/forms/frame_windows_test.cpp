// The business windows inside the main window as a clerk meets them: each
// opens at a size that shows all its controls (within a smaller frame),
// cascading keeps that size, leaving one in browse mode closes its child
// window, and the questions speak the program's language under its caption.
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "FormsTestSupport.h"
#include "forms/FormWindows.h"
#include "framework/TFMAIN.h"
#include "framework/WindowQuestion.h"

using namespace formstest;

namespace {

const char* const kWindows[] = {"SES_MAST", "SYS_MAST"};

class FrameWindows : public WindowTest {
 protected:
  FrameWindows() {
    create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "觀音法會"}}}});
    create("SYS_MAST", {{{{"SEQ_NO", "001"}, {"CUS_STR", "松濤寺"}}}});
    create("FLO_MAST", {{{{"FLO_NO", "000001"}, {"FLO_NA", "陳大文"}}}});
    for (const char* t : {"MEB_MAST", "FSS_MAST", "AUT_MAST", "CT2_MAST", "ROD_MAST"}) create(t);
    forms::RegisterWindows(frame, services);
  }
  void showFrame(const QSize& size) {
    frame.resize(size);
    frame.show();
    frame.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
    settle();
  }
  QMdiSubWindow* openWindow(const char* name) {
    frame.ShowWindow(q(name));
    settle();
    return frame.Instance(q(name));
  }
  // Every control the window shows lies inside its child window's visible part.
  static void expectAllControlsShown(QMdiSubWindow* sub) {
    auto* w = static_cast<framework::TFBaseForm7*>(sub->widget());
    QRect shown = w->rect();
    shown &= QRect(w->mapFrom(sub, sub->contentsRect().topLeft()), sub->contentsRect().size());
    std::vector<QWidget*> controls = w->EditControls;
    for (QLabel* l : w->findChildren<QLabel*>()) controls.push_back(l);
    for (QWidget* c : controls) {
      if (!c->isVisibleTo(w)) continue;
      const QRect at(c->mapTo(w, QPoint(0, 0)), c->size());
      EXPECT_TRUE(shown.contains(at))
          << w->objectName().toStdString() << " " << c->objectName().toStdString();
    }
  }

  framework::TFMAIN frame{q("松濤寺"), q("2.100"), q("A01")};
};

TEST_F(FrameWindows, AWindowOpensShowingAllItsControlsAndCascadeKeepsItsSize) {
  showFrame({1024, 768});
  std::vector<QSize> sizes;
  for (const char* name : kWindows) {
    SCOPED_TRACE(name);
    QMdiSubWindow* sub = openWindow(name);
    ASSERT_NE(sub, nullptr);
    expectAllControlsShown(sub);
    sizes.push_back(sub->size());
  }
  frame.WindowCascade1()->trigger();
  settle();
  for (std::size_t i = 0; i < std::size(kWindows); ++i) {
    QMdiSubWindow* sub = frame.Instance(q(kWindows[i]));
    EXPECT_EQ(sub->size(), sizes[i]) << kWindows[i];
    expectAllControlsShown(sub);
  }
}

TEST_F(FrameWindows, InASmallFrameAWindowOpensFittedToIt) {
  showFrame({520, 420});
  for (const char* name : kWindows) {
    SCOPED_TRACE(name);
    QMdiSubWindow* sub = openWindow(name);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(frame.MdiArea()->viewport()->rect().contains(sub->geometry()));
  }
}

TEST_F(FrameWindows, LeavingInBrowseModeClosesTheChildWindowToo) {
  showFrame({1024, 768});
  const std::function<void(framework::TFBaseForm7&)> leaves[] = {
      [](framework::TFBaseForm7&) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
      [](framework::TFBaseForm7& w) { w.A_EXIT->trigger(); },
      [](framework::TFBaseForm7& w) { w.close(); },  // the window alone
  };
  for (const auto& leave : leaves) {
    QMdiSubWindow* sub = openWindow("SES_MAST");
    ASSERT_NE(sub, nullptr);
    ASSERT_NE(sub->widget(), nullptr);  // not a frame left empty before
    auto* w = static_cast<framework::TFBaseForm7*>(sub->widget());
    w->findChild<QWidget*>(q("DBGrid1"))->setFocus();
    leave(*w);
    for (int i = 0; i < 2; ++i) {  // the window, then its child window
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      settle();
    }
    EXPECT_TRUE(frame.MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(frame.Instance(q("SES_MAST")), nullptr);
  }
  // The menu opens a fresh window, not an empty frame.
  QMdiSubWindow* again = openWindow("SES_MAST");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->widget(), nullptr);
}

// A button pressed while modifying must not keep the keys once browsing
// disables it: Esc still leaves the mode, then closes the window.
TEST_F(FrameWindows, AfterAButtonWasPressedEscStillClosesTheWindow) {
  showFrame({1024, 768});
  const std::pair<const char*, const char*> cases[] = {
      {"SYS_MAST", "edtButton1"}, {"FLO_MAST", "edtButton4"}, {"FLO_MAST", "edtColorButton3"}};
  for (const auto& [name, buttonName] : cases) {
    SCOPED_TRACE(std::string(name) + " " + buttonName);
    QMdiSubWindow* sub = openWindow(name);
    ASSERT_NE(sub, nullptr);
    auto* w = static_cast<framework::TFBaseForm7*>(sub->widget());
    w->A_MOD->trigger();
    settle();
    ASSERT_EQ(w->Mode(), framework::TFBaseForm7::Modify);
    auto* button = w->findChild<QAbstractButton*>(q(buttonName));
    ASSERT_NE(button, nullptr);
    for (QWidget* p = button; p != w; p = p->parentWidget())  // its tab page to the front
      if (auto* pages = qobject_cast<QStackedWidget*>(p->parentWidget()))
        pages->setCurrentWidget(p);
    settle();
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    // Pressed and let go beside it: the focus a click would take, no picker.
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(1, 1));
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    ASSERT_EQ(w->Mode(), framework::TFBaseForm7::Browse);
    EXPECT_FALSE(button->isEnabled());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(focus->isEnabled());
    QTest::keyClick(focus, Qt::Key_Escape);
    for (int i = 0; i < 2; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      settle();
    }
    EXPECT_EQ(frame.Instance(q(name)), nullptr);
  }
}

TEST_F(FrameWindows, AQuestionHasTheProgramsCaptionAndChineseButtons) {
  ASSERT_TRUE(fwtest::offscreenApp().UseProgramLooks(false))
      << "Qt's catalogue: Debian's qt6-translations-l10n";
  showFrame({1024, 768});
  QMdiSubWindow* sub = openWindow("SES_MAST");
  ASSERT_NE(sub, nullptr);
  QString title;
  QStringList buttons;
  // Answers the box once it is up (looked for at each turn of its event loop).
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, &frame, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    answerer.stop();
    title = box->windowTitle();
    for (QAbstractButton* b : box->buttons()) buttons << b->text();
    box->button(QMessageBox::No)->click();
  });
  answerer.start(0);
  EXPECT_FALSE(framework::askYesNo(sub->widget(), q("是否確定刪除?")));
  EXPECT_EQ(title, q("松濤寺廟管理系統"));
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{q("否(&N)"), q("是(&Y)")}));
  EXPECT_FALSE(QApplication::windowIcon().isNull());
}

}  // namespace
