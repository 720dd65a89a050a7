// The registration window over real tables: a household registered for a
// ritual with three of its members chosen in the member picker, a fee and
// a staff member from the picker; numbered from its day; shown again after
// a restart; modified (a person added, one removed) and deleted; and the
// ritual and staff member carried to the next registration.
#include "RegistrationTestSupport.h"

using namespace formstest;
using framework::TFBaseForm7;
using Rows = std::vector<std::string>;

namespace {

class RegistrationWindow : public RegistrationTest {};

TEST_F(RegistrationWindow, ARegistrationLivesThroughAddRestartModifyAndDelete) {
  start();
  EXPECT_EQ(w->windowTitle(), q("法會報名登錄"));
  w->A_ADD->trigger();
  settle();
  // Today in the ROC form, and the placeholder until the save numbers it.
  EXPECT_EQ(w->DBEdit2->text(), q("114/06/01"));
  EXPECT_EQ(w->DBEdit1->text(), q("自動給號"));
  dialog = pickTyped(q("000001"));
  w->edtButton1->click();
  settle();
  EXPECT_EQ(registration("FLO_NO").AsString().trimmed(), q("000001"));
  // Not focused, the household reads as its name.
  EXPECT_EQ(w->DBEdit4->text(), q("陳大文"));
  typeInto(w->DBEdit5, q("0002"));
  typeInto(w->DBEdit6, q("1200"));
  dialog = pickTyped(q("002"));
  w->edtButton4->click();
  settle();
  EXPECT_EQ(w->DBEdit7->text(), q("黃志明"));
  EXPECT_EQ(w->DBEdit5->text(), q("中元普渡"));

  dialog = chooseMembers({q("陳大文"), q("陳小明"), q("陳美玲")});
  w->edtButton3->click();
  settle();
  ASSERT_EQ(w->cdsDetail.RecordCount(), 3);
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));

  // Numbered from the day: its ROC date and the day's first number.
  EXPECT_EQ(
      rows("REG_MAST", "REG_MAST", {"REG_NO", "REG_DAY", "FLO_NO", "SES_NO", "REG_FEE", "EMP_NO"}),
      Rows{"11406010001 20250601 000001 0002 1200 002"});
  // The first member's stored lunar data comes whole, its birth hour too.
  // Numbered in the chosen list's order (the dual list moves a selection
  // last first); the member's stored lunar data comes whole, its birth
  // hour too.
  EXPECT_EQ(persons(), (Rows{"11406010001 01 陳美玲      ", "11406010001 02 陳小明      ",
                             "11406010001 03 陳大文 19650312 乙巳 02 10 6 C"}));
  EXPECT_EQ(counters(), Rows{"REG 20250601 1"});

  // The next registration starts with the ritual and staff member of this one.
  EXPECT_EQ(w->Mode(), TFBaseForm7::Add);
  EXPECT_EQ(registration("SES_NO").AsString().trimmed(), q("0002"));
  EXPECT_EQ(registration("EMP_NO").AsString().trimmed(), q("002"));
  EXPECT_EQ(w->DBEdit1->text(), q("自動給號"));
  typeInto(w->DBEdit4, q("000002"));
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(rows("REG_MAST", "REG_MAST", {"REG_NO", "FLO_NO", "SES_NO", "EMP_NO"}),
            (Rows{"11406010001 000001 0002 002", "11406010002 000002 0002 002"}));
  w->A_EXIT->trigger();
  settle();

  // After a restart the first registration shows with its persons.
  stop();
  start();
  EXPECT_EQ(w->DBEdit1->text(), q("11406010001"));
  EXPECT_EQ(w->DBEdit2->text(), q("114/06/01"));
  EXPECT_EQ(w->DBEdit4->text(), q("陳大文"));
  EXPECT_EQ(w->DBEdit6->text(), q("1,200"));
  EXPECT_EQ(w->cdsDetail.RecordCount(), 3);
  EXPECT_EQ(w->DBGrid1->Model().data(w->DBGrid1->Model().index(0, 1)).toString(), q("114/06/01"));
  // A new window remembers nothing of the last.
  EXPECT_TRUE(w->LastSesNo.isEmpty());

  // Modified: 陳小明 goes back to the household's list, 陳阿嬤 comes, and a
  // person who is no member is typed with a birthday.
  w->A_MOD->trigger();
  settle();
  dialog = chooseMembers({q("陳阿嬤")}, {q("陳小明")});
  w->edtButton3->click();
  settle();
  appendPerson();
  EXPECT_EQ(person("SEQ_NO").AsString(), q("05"));
  ASSERT_TRUE(typeCell("MEB_NA", q("王小華")));
  ASSERT_TRUE(typeCell("BIR_DAY", q("0890615")));
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(w->Mode(), TFBaseForm7::Browse);
  EXPECT_EQ(persons(),
            (Rows{"11406010001 01 陳美玲      ", "11406010001 03 陳大文 19650312 乙巳 02 10 6 C",
                  "11406010001 04 陳阿嬤      ", "11406010001 05 王小華 20000615 庚辰 05 14 5 "}));

  // Deleted with its persons; the other registration stays.
  w->A_DEL->trigger();
  settle();
  EXPECT_EQ(rows("REG_MAST", "REG_MAST", {"REG_NO"}), Rows{"11406010002"});
  EXPECT_TRUE(rows("RE1_MAST", "RE1_MAST", {"REG_NO"}).empty());
}

}  // namespace
