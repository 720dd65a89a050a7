// The staff window over a real EMP_MAST: a member added with the address
// entry, a number in use refused, a name modified, a member deleted, each
// checked in the table file itself; and the window opened from the menu.
#include <QMdiSubWindow>

#include "DemoPostal.h"
#include "FormsTestSupport.h"
#include "forms/FormWindows.h"
#include "forms/TEMP_MAST.h"

using namespace formstest;
using framework::TFBaseForm7;

namespace {

// One stored member and filled postal tables are the starting point of each test. type() enters a
// value and stores it at once, save() posts the entry, and stored() reads the rows back through a
// table opened separately. The menu test instead opens a further staff window inside a main
// window, over the same services.
class StaffWindow : public WindowTest {
 protected:
  StaffWindow() {
    create("EMP_MAST", {{{{"EMP_NO", "001"}, {"EMP_NA", "林淑芬"}, {"SEX_C", "2"}}}});
    create("CT2_MAST");
    create("ROD_MAST");
    systables::FillPostalTables(folder.path(), TEMPLE_POSTAL_SECTIONS);
    w = std::make_unique<forms::TEMP_MAST>(services, &desktop);
    show(*w);
  }

  // Empty fields keep their place in the joined text: a member without an address ends in four
  // blanks after the sex code, one for each missing address field.
  std::vector<std::string> stored() {
    auto t = open("EMP_MAST", q("EMP_MAST"));
    std::vector<std::string> out;
    for (t->First(); !t->Eof(); t->Next()) {
      QStringList parts;
      for (const char* f : {"EMP_NO", "EMP_NA", "SEX_C", "SEC_NO", "CTY_AL", "ROAD", "NO_BGN"})
        parts << t->FieldByName(q(f)).AsString().trimmed();
      out.push_back(parts.join(u' ').toStdString());
    }
    return out;
  }
  void type(const char* field, const char* text) {
    wdg::DBEdit* e = w->EditOf(q(field));
    typeInto(e, q(text));
    // Stored without waiting for the focus to leave, so whatever depends on the value, such as the
    // section number, can be checked next.
    e->StoreText();
  }
  void save() {
    w->A_WRT->trigger();
    settle();
  }

  std::unique_ptr<forms::TEMP_MAST> w;
};

TEST_F(StaffWindow, AddsAMemberWithTheAddressAndRefusesANumberInUse) {
  EXPECT_EQ(w->windowTitle(), q("工作人員資料"));
  // The table holds the code 2 and the edit shows its word; code 1 reads as 男.
  EXPECT_EQ(w->EditOf(q("SEX_C"))->text(), q("女"));
  w->A_ADD->trigger();
  settle();
  type("EMP_NO", "001");
  type("EMP_NA", "陳志明");
  type("SEX_C", "1");
  type("CTY_AL", "基正");
  // Never typed: it follows from the place entered in CTY_AL.
  EXPECT_EQ(w->EditOf(q("SEC_NO"))->text(), q("202"));
  type("NO_BGN", "8");
  type("ROAD", "中山路");
  save();
  EXPECT_EQ(lastStatus(*w), q("過帳失敗,資料已存在!"));
  EXPECT_EQ(w->Mode(), TFBaseForm7::Add);
  EXPECT_EQ(w->EditOf(q("EMP_NA"))->text(), q("陳志明"));  // kept for correction

  // Only the number changes; the other values of the refused entry are saved with it.
  type("EMP_NO", "002");
  save();
  EXPECT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(stored(),
            (std::vector<std::string>{"001 林淑芬 2    ", "002 陳志明 1 202 基正 中山路 8"}));
  w->A_EXIT->trigger();
  settle();
  w->A_TAL->trigger();
  settle();
  // The stored member 001 reads 女, so 男 shows that the window stands on the new one.
  EXPECT_EQ(w->EditOf(q("SEX_C"))->text(), q("男"));
}

TEST_F(StaffWindow, ModifiesAndDeletesAMember) {
  w->A_MOD->trigger();
  settle();
  EXPECT_FALSE(w->EditOf(q("EMP_NO"))->isEnabled());  // the key
  type("EMP_NA", "林淑華");
  // Changing the place alone brings section 100 into the row; road and house number stay empty.
  type("CTY_AL", "中正");
  save();
  EXPECT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(w->Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(stored(), std::vector<std::string>{"001 林淑華 2 100 中正  "});

  answer = true;
  w->A_DEL->trigger();
  settle();
  EXPECT_EQ(asked.back(), q("是否確定刪除?"));
  EXPECT_EQ(stored(), std::vector<std::string>{});
}

TEST_F(StaffWindow, OpensFromTheMainWindowsMenu) {
  framework::TFMAIN frame(q("松濤寺"), q("2.100"), q("A01"));
  forms::RegisterWindows(frame, services);
  frame.show();
  QAction* action = frame.findChild<QAction*>(q("A_EMP_MAST"));
  ASSERT_NE(action, nullptr);
  action->trigger();
  QMdiSubWindow* sub = frame.Instance(q("EMP_MAST"));
  ASSERT_NE(sub, nullptr);
  // The subwindow hands out a plain QWidget, so the cast also proves which window was opened.
  auto* staff = dynamic_cast<forms::TEMP_MAST*>(sub->widget());
  ASSERT_NE(staff, nullptr);
  EXPECT_EQ(staff->windowTitle(), q("工作人員資料"));
  EXPECT_EQ(staff->EditOf(q("EMP_NO"))->text(), q("001"));
  // Choosing the menu entry again must give the same subwindow, not a second one.
  action->trigger();
  EXPECT_EQ(frame.Instance(q("EMP_MAST")), sub);
}

}  // namespace
