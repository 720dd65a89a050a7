// Two programs add a member to one household at the same moment: each
// showed the same next number (its own max + 1), yet the stored members get
// different numbers, because a stored household's members are numbered
// from its counter under the counter's lock. Real child processes, held at
// a line of their input until both are ready.
#include <set>

#include "HouseholdTestSupport.h"
#include "PipedChild.h"
#include "forms/MemberCodes.h"

using namespace formstest;

namespace {

class MemberNumbers : public HouseholdTest {};

TEST_F(MemberNumbers, TwoProgramsAddingAtOnceNeverShareANumber) {
  PipedChild a(HOUSEHOLD_CHILD, {folder.path(), "王一"});
  PipedChild b(HOUSEHOLD_CHILD, {folder.path(), "王二"});
  // Both show "03", the max + 1 of what they read.
  EXPECT_EQ(a.line(), "ready 03");
  EXPECT_EQ(b.line(), "ready 03");
  a.send("go");
  b.send("go");
  EXPECT_EQ(a.line(), "存檔完成ＯＫ！");
  EXPECT_EQ(b.line(), "存檔完成ＯＫ！");
  const auto stored = rows("MEB_MAST", "MEB_MAST", {"FLO_NO", "SEQ_NO"});
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), 4u) << stored[2];
  const auto names = rows("MEB_MAST", "MEB_MAST", {"MEB_NA"});
  EXPECT_EQ(std::set<std::string>(names.begin() + 2, names.end()),
            (std::set<std::string>{"王一", "王二"}));
}

TEST_F(MemberNumbers, TheCounterSkipsNumbersTakenAndStopsAtNinetyNine) {
  std::set<QString> taken{q("01"), q("02"), q("04")};
  int counter = 0;
  const auto next = [&] { return ++counter; };
  const auto isTaken = [&](const QString& n) { return taken.count(n) != 0; };
  EXPECT_EQ(forms::NextMemberNumber(next, isTaken), q("03"));
  EXPECT_EQ(forms::NextMemberNumber(next, isTaken), q("05"));
  counter = 99;
  EXPECT_EQ(cb4test::errorOf([&] { forms::NextMemberNumber(next, isTaken); }),
            "親人序號已滿(99)，無法再新增親人！");
}

}  // namespace
