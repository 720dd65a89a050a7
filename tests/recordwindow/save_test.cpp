// Saving in the record window's modes: add, modify, delete, copy and change
// key; the key test, the required fields and the order of the hooks.
#include <gtest/gtest.h>

#include "RitualWindow.h"

namespace {

using namespace rwtest;
using framework::TFBaseForm7;
using Rows = std::vector<std::string>;

// Enters records through the window's own actions and edits, saves them with A_WRT, and compares
// the status line, the mode and the rows that stored() reads back from the table. The tests start
// from the two rituals of kStored, which is also what a refused save must leave behind. The window
// edits its own data set, cdsMaster, so values that were refused stay in the edits and can be
// corrected and saved again.
const Rows kStored{"001 春季法會 100", "002 秋季法會 200"};

class Save : public RecordWindowTest {
 protected:
  // Call it in browse mode, as A_ADD is hidden while a record is being edited. It stops short of
  // saving, so a test can change the table or the focus before A_WRT.
  void addRitual(RitualWindow& w, const char* code, const char* name, const char* fee) {
    w.A_ADD->trigger();
    type(w.edtRIT_NO, q(code));
    type(w.edtRIT_NA, q(name));
    type(w.edtRIT_FEE, q(fee));
  }
};

TEST_F(Save, AnAddedRitualIsStoredAndTheWindowWaitsForTheNext) {
  RitualWindow& w = open();
  addRitual(w, "003", "冬季法會", "300");
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("存檔完成ＯＫ！"));
  EXPECT_EQ(lastColor(), wdg::kStatusBlue);
  EXPECT_EQ(stored(), (Rows{"001 春季法會 100", "002 秋季法會 200", "003 冬季法會 300"}));
  EXPECT_EQ(w.Mode(), TFBaseForm7::Add);
  // The save has already begun the next empty record, while cb4View stands on the one just stored.
  EXPECT_EQ(w.cdsMaster.State(), ds::DataSetState::Insert);
  EXPECT_EQ(w.edtRIT_NO->text(), QString());
  EXPECT_EQ(QApplication::focusWidget(), w.edtRIT_NO);
  EXPECT_EQ(w.cb4View.FieldByName(QStringLiteral("RIT_NO")).AsString(), QStringLiteral("003"));
}

TEST_F(Save, AnAddWithNothingTypedWritesNothing) {
  RitualWindow& w = open();
  w.A_ADD->trigger();
  w.A_WRT->trigger();
  // A record nobody touched gets this general refusal; one that is partly filled gets a message
  // naming the field.
  EXPECT_EQ(lastStatus(), q("不可空白！"));
  EXPECT_EQ(lastColor(), wdg::kStatusRed);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(w.Mode(), TFBaseForm7::Add);
  EXPECT_EQ(stored(), kStored);
}

TEST_F(Save, AKeyTakenMeanwhileKeepsTheRecordForCorrection) {
  RitualWindow& w = open();
  addRitual(w, "003", "冬季法會", "300");
  // Comes after the typing and before the save, so the key was free when it was entered and is
  // taken when it is written.
  systables::AppendRows(folder.path(), "RIT_MAST",
                        {{{{"RIT_NO", "003"}, {"RIT_NA", "別人的"}, {"RIT_FEE", "1"}}}});
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("過帳失敗,資料已存在!"));
  EXPECT_EQ(lastColor(), wdg::kStatusRed);
  EXPECT_EQ(w.Mode(), TFBaseForm7::Add);
  EXPECT_EQ(w.edtRIT_NA->text(), q("冬季法會"));
  // The two rituals from the start and the other user's 003; the refused record is not among them.
  EXPECT_EQ(stored().size(), 3u);

  type(w.edtRIT_NO, q("004"));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("存檔完成ＯＫ！"));
  EXPECT_EQ(stored().back(), "004 冬季法會 300");
}

TEST_F(Save, ARequiredFieldLeftEmptyOrZeroRefusesThePostAtItsEdit) {
  RitualWindow& w = open();
  struct Case {
    const char* name;
    const char* fee;
    const char* message;
    wdg::DBEdit* RitualWindow::*focus;
  } cases[] = {
      {"", "100", "【名稱】 不得空白!", &RitualWindow::edtRIT_NA},
      {"冬季法會", "0", "【費用】 不得零!", &RitualWindow::edtRIT_FEE},
  };
  for (const Case& c : cases) {
    addRitual(w, "003", c.name, c.fee);
    // The focus is moved away first, so finding it in the refused edit shows that the save put it
    // there.
    w.edtNOTE->setFocus();
    w.A_WRT->trigger();
    EXPECT_EQ(lastStatus(), q(c.message));
    EXPECT_EQ(lastColor(), wdg::kStatusRed);
    EXPECT_EQ(QApplication::focusWidget(), w.*c.focus) << c.message;
    EXPECT_EQ(w.cdsMaster.State(), ds::DataSetState::Insert);  // still being entered
    EXPECT_EQ(stored(), kStored);
    // Answering yes drops the refused record and returns to Browse, where the next case can add
    // again.
    answer = true;
    w.A_EXIT->trigger();
  }
}

TEST_F(Save, AModifiedRecordIsWrittenAndTheWindowReturnsToBrowsing) {
  RitualWindow& w = open();
  w.A_MOD->trigger();
  type(w.edtRIT_NA, q("春節法會"));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("存檔完成ＯＫ！"));
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(stored(), (Rows{"001 春節法會 100", "002 秋季法會 200"}));
  EXPECT_EQ(w.edtRIT_NA->text(), q("春節法會"));
}

TEST_F(Save, CopyModeSavesNothingAndChangeKeyRenumbersOnlyToAFreeKey) {
  // The option is needed because A_CPY and A_CHG are not shown by default, and trigger() does
  // nothing on a disabled action.
  RitualWindow& w = open({.showCopyAndChangeKey = true});
  w.A_CPY->trigger();
  w.A_WRT->trigger();
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(stored(), kStored);

  w.A_CHG->trigger();
  type(w.edtRIT_NO, q("002"));  // the key of another ritual
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("過帳失敗,資料已存在!"));
  EXPECT_EQ(w.Mode(), TFBaseForm7::ChangeKey);
  EXPECT_EQ(stored(), kStored);

  type(w.edtRIT_NO, q("009"));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("存檔完成ＯＫ！"));
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  // Still two rows: 001 itself became 009, no second record was made.
  EXPECT_EQ(stored(), (Rows{"002 秋季法會 200", "009 春季法會 100"}));
}

TEST_F(Save, ADeleteAsksFirstAndShowsTheNextRecord) {
  RitualWindow& w = open();
  answer = false;
  w.A_DEL->trigger();
  EXPECT_EQ(asked, QStringList{q("是否確定刪除?")});
  EXPECT_EQ(stored(), kStored);
  answer = true;
  w.A_DEL->trigger();
  EXPECT_EQ(stored(), (Rows{"002 秋季法會 200"}));
  EXPECT_EQ(w.Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(w.edtRIT_NO->text(), QStringLiteral("002"));
}

TEST_F(Save, DeletingARitualTakesItsItemsInTheSameApply) {
  RitualWindow& w = open({.withItems = true});
  EXPECT_EQ(w.cdsDetail.RecordCount(), 2);
  w.A_DEL->trigger();
  EXPECT_EQ(stored(), (Rows{"002 秋季法會 200"}));
  EXPECT_EQ(stored("RIT_ITEM"), (Rows{"002 01 花"}));
  // One logged call for the master record: the ritual and its two items go in a single apply, not
  // one each.
  EXPECT_EQ(std::count(log.begin(), log.end(), "SaveHook(true) master 001"), 1);
  EXPECT_EQ(w.cdsDetail.RecordCount(), 1);  // the items of 002 shown now
}

TEST_F(Save, TheHooksRunInTheOrderDerivedWindowsRelyOn) {
  // The logs are compared whole, so an extra, missing or swapped hook fails. In both modify cases
  // SaveHook(true) runs before AfterSaveHook and SaveHook(false) after it; an add logs only the
  // false call and a delete only the true one.
  struct Case {
    const char* name;
    std::function<void(RitualWindow&)> run;
    Rows log;
    const char* status = "存檔完成ＯＫ！";
  } cases[] = {
      {"add",
       [this](RitualWindow& w) {
         // The last AfterInsert belongs to the empty record for the next ritual. The window stays
         // in Add mode, so no ModeChanged follows it.
         addRitual(w, "003", "冬季法會", "300");
         w.A_WRT->trigger();
       },
       {"ModeChanged(1)", "AfterInsert", "BeforePost", "AssignNewKey", "AfterSaveHook",
        "SaveHook(false) master 003", "AfterInsert"}},
      {"modify without a change",
       [](RitualWindow& w) {
         // With nothing typed there is nothing to post: BeforePost is missing, yet both SaveHook
         // calls run and the save is reported as done.
         w.A_MOD->trigger();
         w.A_WRT->trigger();
       },
       {"ModeChanged(1)", "SaveHook(true) master 001", "AfterSaveHook",
        "SaveHook(false) master 001", "ModeChanged(4)"}},
      {"modify",
       [](RitualWindow& w) {
         w.A_MOD->trigger();
         type(w.edtRIT_NA, q("春節法會"));
         w.A_WRT->trigger();
       },
       {"ModeChanged(1)", "BeforePost", "SaveHook(true) master 001", "AfterSaveHook",
        "SaveHook(false) master 001", "ModeChanged(4)"}},
      {"delete",
       [](RitualWindow& w) { w.A_DEL->trigger(); },
       {"ModeChanged(1)", "BeforeDelete", "SaveHook(true) master 001", "ModeChanged(5)"},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The window of the last case goes before its table is made anew, and the pointer is cleared
    // so that nothing refers to the deleted window.
    delete window;
    window = nullptr;
    systables::CreateTable(folder.path(), ritualTable());
    systables::AppendRows(folder.path(), "RIT_MAST",
                          {{{{"RIT_NO", "001"}, {"RIT_NA", "春季法會"}, {"RIT_FEE", "100"}}}});
    RitualWindow& w = open();
    // Drops what opening the window logged; the expected lists start with the first action.
    log.clear();
    c.run(w);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(lastStatus(), q(c.status));
  }
}

TEST_F(Save, UnderCodePage936TheTextsAreInSimplifiedCharacters) {
  services.codePage936 = true;
  RitualWindow& w = open();
  // Both questions are answered no: 001 is not deleted, and A_EXIT leaves the typed record in Add
  // mode for the saves below.
  answer = false;
  w.A_DEL->trigger();
  w.A_ADD->trigger();
  type(w.edtRIT_NO, QStringLiteral("002"));
  type(w.edtRIT_NA, q("冬季法會"));
  type(w.edtRIT_FEE, QStringLiteral("300"));
  w.A_EXIT->trigger();
  // Only the program's own words change. The window's title inside the brackets keeps its
  // traditional characters.
  EXPECT_EQ(asked, (QStringList{q("是否确定删除?"), q("是否放弃增修？【法會設定作業】")}));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("过帐失败,资料已存在!"));
  type(w.edtRIT_NO, QStringLiteral("003"));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("存档完成ＯＫ！"));
  // Now yes, because the add has to be abandoned before a query can start.
  answer = true;
  w.A_EXIT->trigger();
  w.A_INQ->trigger();
  type(w.edtRIT_NO, QStringLiteral("9"));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("找不到符合条件资料"));
  type(w.edtRIT_NO, QStringLiteral("0"));
  w.A_WRT->trigger();
  EXPECT_EQ(lastStatus(), q("查询ＯＫ！"));
}

TEST_F(Save, ZeroNumericFieldsPutsZeroIntoTheNumberFieldsOnly) {
  RitualWindow& w = open();
  w.A_ADD->trigger();
  w.ZeroNumericFields(w.cdsMaster);
  // Null and zero are checked apart: the fee must hold a real zero, while the name, a text field,
  // stays null.
  EXPECT_FALSE(w.cdsMaster.FieldByName(QStringLiteral("RIT_FEE")).IsNull());
  EXPECT_EQ(w.cdsMaster.FieldByName(QStringLiteral("RIT_FEE")).AsFloat(), 0.0);
  EXPECT_TRUE(w.cdsMaster.FieldByName(QStringLiteral("RIT_NA")).IsNull());
  EXPECT_EQ(w.edtRIT_FEE->text(), QStringLiteral("0"));
}

}  // namespace
