// The registration window's fields as a clerk types them: dates and codes
// refused with their messages (the value stays), a member's birth data
// copied with the birth hour while a typed birthday recomputes everything
// but the birth hour, and the household edit showing the number only while
// it is typed in.
#include "RegistrationTestSupport.h"

using namespace formstest;

namespace {

class RegistrationFields : public RegistrationTest {};

TEST_F(RegistrationFields, TypedDatesAndCodesAreCheckedAndBirthDataFollowsTheName) {
  start();
  w->A_ADD->trigger();
  settle();
  typeInto(w->DBEdit4, q("000001"));
  appendPerson();
  ASSERT_TRUE(typeCell("MEB_NA", q("陳大文")));
  EXPECT_EQ(person("LUN_TIM").AsString(), q("C"));

  struct Case {
    const char* field;
    const char* typed;
    const char* message;  // empty: taken
    const char* stored;
  };
  const Case cases[] = {
      {"AN_C", "D", "輸入有誤。", "6"},
      {"AN_C", "A.雞", "", "A"},
      {"LUN_TIM", "Z", "輸入有誤。", "C"},
      {"BIR_DAY", "0651332", "日期有誤!", "19650312"},
      {"LUN_MON", "13", "請輸入1-12!", "02"},
      // A new birthday: the lunar data anew, the birth hour kept.
      {"BIR_DAY", "089/06/15", "", "20000615"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " " + c.typed);
    w->StatusLines.Clear();
    const bool taken = typeCell(c.field, q(c.typed));
    EXPECT_EQ(taken, !*c.message);
    if (*c.message) {
      settle();
      EXPECT_EQ(lastMessage(*w), q(c.message));
    }
    EXPECT_EQ(person(c.field).AsString().trimmed(), q(c.stored));
  }
  EXPECT_EQ(person("LUN_YEAR").AsString(), q("庚辰"));
  EXPECT_EQ(person("AN_C").AsString(), q("5"));
  EXPECT_EQ(person("LUN_TIM").AsString(), q("C"));

  // The household reads as its name, and as its number while typed in.
  EXPECT_EQ(w->DBEdit4->text(), q("陳大文"));
  w->DBEdit4->setFocus(Qt::TabFocusReason);
  settle();
  EXPECT_EQ(w->DBEdit4->text(), q("000001"));
  w->DBEdit6->setFocus(Qt::TabFocusReason);
  settle();
  EXPECT_EQ(w->DBEdit4->text(), q("陳大文"));
}

}  // namespace
