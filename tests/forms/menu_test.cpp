// The windows opened from the main window's menus "資料建檔" and "例行作業".
#include <QMdiSubWindow>

#include "FormsTestSupport.h"
#include "forms/FormWindows.h"
#include "forms/TREG_MAST.h"
#include "forms/TSES_MAST.h"
#include "forms/TSYS_MAST.h"

using namespace formstest;

namespace {

// Triggers the menu actions of a main window twice each and expects the second trigger to give
// back the subwindow the first one opened. The tables come first, then the frame, then
// RegisterWindows, after which each action is found as "A_" plus its window's name.
class FromTheMenu : public WindowTest {};

TEST_F(FromTheMenu, EachActionOpensItsWindowOnce) {
  create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "觀音法會"}}}});
  create("SYS_MAST", {{{{"SEQ_NO", "001"}, {"CUS_STR", "松濤寺"}}}});
  for (const char* t : {"REG_MAST", "RE1_MAST", "FLO_MAST", "MEB_MAST", "EMP_MAST"}) create(t);
  framework::TFMAIN frame(q("松濤寺"), q("2.100"), q("A01"));
  forms::RegisterWindows(frame, services);
  frame.show();
  struct Case {
    const char* name;
    const char* caption;
    // A plain function pointer is enough because the lambdas below capture nothing; each
    // dynamic_cast pins the concrete class behind a name.
    bool (*isItsClass)(QWidget*);
  };
  const Case cases[] = {
      {"SES_MAST", "法會設定作業",
       [](QWidget* w) { return dynamic_cast<forms::TSES_MAST*>(w) != nullptr; }},
      {"SYS_MAST", "系統參數設定",
       [](QWidget* w) { return dynamic_cast<forms::TSYS_MAST*>(w) != nullptr; }},
      {"REG_MAST", "法會報名登錄",
       [](QWidget* w) { return dynamic_cast<forms::TREG_MAST*>(w) != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QAction* action = frame.findChild<QAction*>(q("A_") + q(c.name));
    ASSERT_NE(action, nullptr);
    action->trigger();
    QMdiSubWindow* sub = frame.Instance(q(c.name));
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(c.isItsClass(sub->widget()));
    EXPECT_EQ(sub->widget()->windowTitle(), q(c.caption));
    action->trigger();
    EXPECT_EQ(frame.Instance(q(c.name)), sub);
  }
  // Six triggers for three windows: a second instance of one of them would raise the count above
  // 3.
  EXPECT_EQ(frame.MdiArea()->subWindowList().size(), 3);
  auto* rituals = static_cast<forms::TSES_MAST*>(frame.Instance(q("SES_MAST"))->widget());
  EXPECT_EQ(rituals->DBEdit1->text(), q("001"));
}

}  // namespace
