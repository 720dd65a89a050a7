// The rituals window over a real SES_MAST: codes added (a code in use
// refused, an empty one too), a name modified, a ritual deleted, each
// checked in the table file itself.
#include "FormsTestSupport.h"
#include "forms/TSES_MAST.h"

using namespace formstest;
using framework::TFBaseForm7;

namespace {

// Each test gets a window shown over a table holding two rituals, drives it through its actions
// and edits, and checks the outcome on both sides: in the window's mode, status and edits, and
// through stored(), which opens the table separately. save() stands for whatever the write action
// does in the current mode, so it posts an entry in Add and runs the search in Query.
class RitualsWindow : public WindowTest {
 protected:
  RitualsWindow() {
    create("SES_MAST", {{{{"SES_NO", "001"}, {"SES_NA", "觀音法會"}}},
                        {{{"SES_NO", "002"}, {"SES_NA", "中元普渡"}}}});
    w = std::make_unique<forms::TSES_MAST>(services, &desktop);
    show(*w);
  }

  // The codes and names in the table, in code order.
  std::vector<std::string> stored() {
    auto t = open("SES_MAST", q("SES_MAST"));
    std::vector<std::string> out;
    // Trimmed, so padding to the field width cannot upset a comparison with text such as "001
    // 觀音法會".
    for (t->First(); !t->Eof(); t->Next())
      out.push_back((t->FieldByName(q("SES_NO")).AsString().trimmed() + q(" ") +
                     t->FieldByName(q("SES_NA")).AsString().trimmed())
                        .toStdString());
    return out;
  }
  void save() {
    w->A_WRT->trigger();
    settle();
  }

  std::unique_ptr<forms::TSES_MAST> w;
};

// One entry goes through three saves: each refusal leaves it open, so the next attempt only has to
// give another code.
TEST_F(RitualsWindow, AddsCodesAndRefusesOneInUseOrEmpty) {
  EXPECT_EQ(w->windowTitle(), q("法會設定作業"));
  w->A_ADD->trigger();
  // Only the name is typed, which leaves the code empty for the first refusal.
  typeInto(w->DBEdit2, q("藥師法會"));
  save();
  EXPECT_EQ(lastStatus(*w), q("【法會代號】 不得空白!"));
  EXPECT_EQ(QApplication::focusWidget(), w->DBEdit1);

  typeInto(w->DBEdit1, q("001"));
  save();
  EXPECT_EQ(lastStatus(*w), q("過帳失敗,資料已存在!"));
  EXPECT_EQ(lastStatusColor(*w), QColor(255, 0, 0));
  EXPECT_EQ(w->Mode(), TFBaseForm7::Add);
  EXPECT_EQ(w->DBEdit2->text(), q("藥師法會"));  // kept for correction

  // The refused 001 is still in the edit; selecting it lets 003 take its place.
  w->DBEdit1->selectAll();
  typeInto(w->DBEdit1, q("003"));
  save();
  EXPECT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(w->Mode(), TFBaseForm7::Add);  // ready for the next code
  EXPECT_EQ(w->DBEdit1->text(), QString());
  EXPECT_EQ(stored(), (std::vector<std::string>{"001 觀音法會", "002 中元普渡", "003 藥師法會"}));
}

TEST_F(RitualsWindow, ModifiesTheNameButNotTheCode) {
  w->A_DNK->trigger();
  settle();
  // Everything below relies on standing on the second ritual, so the test stops here if the move
  // failed.
  ASSERT_EQ(w->DBEdit1->text(), q("002"));
  w->A_MOD->trigger();
  EXPECT_FALSE(w->DBEdit1->isEnabled());  // the key
  EXPECT_EQ(QApplication::focusWidget(), w->DBEdit2);
  w->DBEdit2->selectAll();
  typeInto(w->DBEdit2, q("盂蘭盆會"));
  save();
  EXPECT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(w->Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(w->DBEdit2->text(), q("盂蘭盆會"));
  EXPECT_EQ(stored(), (std::vector<std::string>{"001 觀音法會", "002 盂蘭盆會"}));
}

TEST_F(RitualsWindow, TheBrowseGridShowsTheRowAsStoredAfterASaveAndAfterRereading) {
  // Column 1 of the grid holds the name; rows count from 0.
  const auto gridName = [this](int row) {
    return w->DBGrid1->Model().index(row, 1).data().toString().trimmed();
  };
  ASSERT_EQ(gridName(0), q("觀音法會"));
  w->A_MOD->trigger();
  typeInto(w->DBEdit2, q("觀音佛誕"));
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(gridName(0), q("觀音佛誕"));

  // Another user renames it; 重新讀入資料 shows it in the edits and the grid.
  auto other = open("SES_MAST", q("SES_MAST"));
  // The first row is 001, the one the window is showing.
  other->First();
  other->Edit();
  other->FieldByName(q("SES_NA")).SetAsString(q("觀音成道"));
  other->Post();
  w->A_REFRESH->trigger();
  settle();
  EXPECT_EQ(w->DBEdit2->text(), q("觀音成道"));
  EXPECT_EQ(gridName(0), q("觀音成道"));
}

TEST_F(RitualsWindow, DeletesTheRitualShownAfterTheQuestion) {
  answer = false;
  w->A_DEL->trigger();
  // Exactly one question so far, and answering no must leave both rows in the table.
  EXPECT_EQ(asked, QStringList{q("是否確定刪除?")});
  EXPECT_EQ(stored().size(), 2u);

  answer = true;
  w->A_DEL->trigger();
  settle();
  EXPECT_EQ(stored(), std::vector<std::string>{"002 中元普渡"});
  EXPECT_EQ(w->Mode(), TFBaseForm7::Browse);
  // With 001 gone the window moves on to the remaining ritual.
  EXPECT_EQ(w->DBEdit1->text(), q("002"));
  EXPECT_EQ(w->DBGrid1->Model().rowCount(), 1);
}

TEST_F(RitualsWindow, TheQueryFindsTheFirstCodeBeginningWithTheTypedText) {
  struct Case {
    const char* typed;
    const char* status;
    int mode;
    const char* shown;
  };
  // "0" begins both 001 and 002, and the first is shown; "9" begins neither, so the window stays
  // in Query with the typed text.
  const Case cases[] = {
      {"0", "查詢ＯＫ！", TFBaseForm7::Browse, "001"},
      {"002", "查詢ＯＫ！", TFBaseForm7::Browse, "002"},
      {"9", "找不到符合條件資料", TFBaseForm7::Query, "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    w->A_INQ->trigger();
    ASSERT_EQ(w->Mode(), TFBaseForm7::Query);
    EXPECT_TRUE(w->DBEdit1->isEnabled());
    typeInto(w->DBEdit1, q(c.typed));
    save();
    EXPECT_EQ(lastMessage(*w), q(c.status));
    EXPECT_EQ(w->Mode(), c.mode);
    EXPECT_EQ(w->DBEdit1->text(), q(c.shown));
    // A failed search leaves the window in Query; leaving it lets a following case start afresh.
    if (w->Mode() != TFBaseForm7::Browse) w->A_EXIT->trigger();
  }
}

}  // namespace
