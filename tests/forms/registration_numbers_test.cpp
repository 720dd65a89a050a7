// Registration numbers: the ROC registration day and the day's counter in
// four digits, never one number twice, also from two programs at once; a
// save refused before its number draws none, a save that fails after it
// leaves that number unused (and writes nothing), and a day past 9999
// registrations is refused with a message instead of a search without end.
// A save takes the append locks of its tables before it writes: a failed
// one keeps none of them.
#include <algorithm>
#include <set>

#include "PipedChild.h"
#include "RegistrationTestSupport.h"
#include "compat/Data4.h"
#include "forms/CounterNumbers.h"

using namespace formstest;
using Rows = std::vector<std::string>;

namespace {

class RegistrationNumbers : public RegistrationTest {
 protected:
  // A new registration of household 000001 with three members.
  void enterRegistration() {
    w->A_ADD->trigger();
    settle();
    typeInto(w->DBEdit4, q("000001"));
    dialog = chooseMembers({q("陳大文"), q("陳小明"), q("陳美玲")});
    w->edtButton3->click();
    settle();
  }
  // Whether another program can take the table's append lock now.
  bool appendableElsewhere(const char* table) {
    data::TCB4Database other;
    other.SetDatabaseName(cb4test::uniqueName());
    other.SetTablePath(QString::fromStdString(folder.path()));
    other.SetLockAttempts(1);
    data::TCB4Table t;
    t.SetDatabaseName(other.DatabaseName());
    t.SetTableName(q(table));
    t.Open();
    const int rc = d4lockAppend(t.Handle());
    d4unlock(t.Handle());
    return rc == 0;
  }
};

TEST(RegistrationNumber, IsTheDayAndTheCounterInFourDigitsAndEndsAt9999) {
  struct Case {
    const char* what;
    QString day;
    std::vector<int> counter;  // what the counter answers, in turn
    std::set<QString> taken;
    QString number;  // empty: refused with `error`
    std::string error;
  };
  const std::string full = "本日報名單號已滿(9999)，無法再新增報名！";
  const Case cases[] = {
      {"first of the day", q("1140601"), {1}, {}, q("11406010001"), ""},
      {"past numbers taken",
       q("1140601"),
       {1, 2, 3},
       {q("11406010001"), q("11406010002")},
       q("11406010003"),
       ""},
      {"the last a day holds", q("0991231"), {9999}, {}, q("09912319999"), ""},
      {"one past it", q("1140601"), {10000}, {}, QString(), full},
      {"taken up to the end",
       q("1140601"),
       {9998, 9999, 10000},
       {q("11406019998"), q("11406019999")},
       QString(),
       full},
      {"no day", QString(), {1}, {}, QString(), "日期有誤!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::size_t draws = 0;
    const auto next = [&] { return c.counter.at(draws++); };
    const auto taken = [&](const QString& n) { return c.taken.count(n) != 0; };
    if (c.number.isEmpty()) {
      EXPECT_EQ(cb4test::errorOf([&] { forms::NextRegistrationNumber(c.day, next, taken); }),
                c.error);
    } else {
      EXPECT_EQ(forms::NextRegistrationNumber(c.day, next, taken), c.number);
      EXPECT_EQ(draws, c.counter.size());
    }
  }
}

TEST_F(RegistrationNumbers, ACounterBehindTheTableGivesTheNextFreeNumber) {
  create("REG_MAST", {{{{"REG_NO", "11406010001"}, {"REG_DAY", "20250601"}}},
                      {{{"REG_NO", "11406010002"}, {"REG_DAY", "20250601"}}}});
  start();
  enterRegistration();
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(rows("REG_MAST", "REG_MAST", {"REG_NO"}).back(), "11406010003");
  EXPECT_EQ(counters(), Rows{"REG 20250601 3"});
}

// The key shown until the save is numbered then: a stored record of that
// text (written by some other program) stops no save.
TEST_F(RegistrationNumbers, TheKeyShownUntilNumberedIsNotLookedUp) {
  create("REG_MAST", {{{{"REG_NO", "自動給號"}, {"REG_DAY", "20250601"}}}});
  start();
  enterRegistration();
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  const Rows numbers = rows("REG_MAST", "REG_MAST", {"REG_NO"});
  EXPECT_EQ(numbers.size(), 2u);
  EXPECT_NE(std::find(numbers.begin(), numbers.end(), "11406010001"), numbers.end());
}

TEST_F(RegistrationNumbers, ASaveRefusedBeforeNumberingDrawsNoNumber) {
  create("REG_MAST", {{{{"REG_NO", "11406010001"}, {"REG_DAY", "20250601"}}}});
  start();
  // Only the defaults: the household is missing.
  w->A_ADD->trigger();
  settle();
  save();
  EXPECT_EQ(lastStatus(*w), q("【戶籍編號】 不得空白!"));
  EXPECT_EQ(QApplication::focusWidget(), w->DBEdit4);
  // A number typed into the key takes part in the duplicate test only.
  typeInto(w->DBEdit1, q("11406010001"));
  typeInto(w->DBEdit4, q("000001"));
  save();
  EXPECT_EQ(lastStatus(*w), q("過帳失敗,資料已存在!"));
  EXPECT_EQ(counterDraws, 0);
  EXPECT_TRUE(counters().empty());

  typeInto(w->DBEdit1, q("99999999999"));
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(rows("REG_MAST", "REG_MAST", {"REG_NO"}), (Rows{"11406010001", "11406010002"}));
}

TEST_F(RegistrationNumbers, PastTheDaysLastNumberTheSaveIsRefusedAndWritesNothing) {
  create("AUT_MAST", {{{{"AUT_NO", "REG"}, {"AUT_DAY", "20250601"}, {"SEQ_NO", "9999"}}}});
  start();
  enterRegistration();
  save();
  EXPECT_EQ(lastStatus(*w), q("過帳失敗,本日報名單號已滿(9999)，無法再新增報名！"));
  EXPECT_EQ(lastStatusColor(*w), wdg::kStatusRed);
  EXPECT_EQ(w->Mode(), framework::TFBaseForm7::Add);
  EXPECT_TRUE(rows("REG_MAST", "REG_MAST", {"REG_NO"}).empty());
  EXPECT_TRUE(persons().empty());
  // Another day still has numbers.
  typeInto(w->DBEdit2, q("1140602"));
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(rows("REG_MAST", "REG_MAST", {"REG_NO"}), Rows{"11406020001"});
}

TEST_F(RegistrationNumbers, ASaveRefusedByAHeldTableWritesNothingAndItsRetryWritesItOnce) {
  int sleeps = 0;
  services.lockWait.attempts = 3;
  services.lockWait.sleep = [&](int) { ++sleeps; };
  start();
  enterRegistration();
  // Another program holds the persons' table for appending: the save is
  // refused before it writes anything.
  data::TCB4Database other;
  other.SetDatabaseName(cb4test::uniqueName());
  other.SetTablePath(QString::fromStdString(folder.path()));
  other.SetLockAttempts(1);
  data::TCB4Table holder;
  holder.SetDatabaseName(other.DatabaseName());
  holder.SetTableName(q("RE1_MAST.dbf"));
  holder.Open();
  ASSERT_EQ(d4lockAppend(holder.Handle()), 0);
  save();
  EXPECT_TRUE(lastStatus(*w).startsWith(q("過帳失敗,"))) << lastStatus(*w).toStdString();
  EXPECT_EQ(sleeps, 2);
  EXPECT_TRUE(rows("REG_MAST", "REG_MAST", {"REG_NO"}).empty());
  EXPECT_TRUE(persons().empty());
  // The registrations' append lock, taken before the persons' was refused,
  // is not kept.
  EXPECT_TRUE(appendableElsewhere("REG_MAST.dbf"));

  d4unlock(holder.Handle());
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  // Nor by the save that went through.
  EXPECT_TRUE(appendableElsewhere("REG_MAST.dbf"));
  EXPECT_TRUE(appendableElsewhere("RE1_MAST.dbf"));
  // The number drawn for the failed save is not given again.
  EXPECT_EQ(rows("REG_MAST", "REG_MAST", {"REG_NO"}), Rows{"11406010002"});
  EXPECT_EQ(rows("RE1_MAST", "RE1_MAST", {"REG_NO", "SEQ_NO"}),
            (Rows{"11406010002 01", "11406010002 02", "11406010002 03"}));
}

TEST_F(RegistrationNumbers, ASaveFailingAfterItsFirstRowsTakesThemOutAndLetsGoOfItsLocks) {
  start();
  enterRegistration();
  // The registration and its first person are written (gathered under
  // the append locks), then the save fails.
  int writes = 0;
  w->proMaster.AfterUpdateRecord = [&](ds::DataSet&, const cds::ClientRow&, cds::UpdateKind) {
    if (++writes == 2) throw ds::DatabaseError("disk full");
  };
  save();
  EXPECT_EQ(lastStatus(*w), q("過帳失敗,disk full"));
  EXPECT_TRUE(rows("REG_MAST", "REG_MAST", {"REG_NO"}).empty());
  EXPECT_TRUE(persons().empty());
  EXPECT_TRUE(appendableElsewhere("REG_MAST.dbf"));
  EXPECT_TRUE(appendableElsewhere("RE1_MAST.dbf"));

  w->proMaster.AfterUpdateRecord = nullptr;
  save();
  ASSERT_EQ(lastStatus(*w), q("存檔完成ＯＫ！"));
  EXPECT_EQ(rows("REG_MAST", "REG_MAST", {"REG_NO"}), Rows{"11406010002"});
  EXPECT_EQ(rows("RE1_MAST", "RE1_MAST", {"REG_NO", "SEQ_NO"}),
            (Rows{"11406010002 01", "11406010002 02", "11406010002 03"}));
}

TEST_F(RegistrationNumbers, TwoProgramsRegisteringAtOnceNeverShareANumber) {
  constexpr int kEach = 150;
  PipedChild a(REGISTRATION_CHILD, {folder.path(), std::to_string(kEach)});
  PipedChild b(REGISTRATION_CHILD, {folder.path(), std::to_string(kEach)});
  ASSERT_EQ(a.line(), "ready");
  ASSERT_EQ(b.line(), "ready");
  a.send("go");
  b.send("go");
  EXPECT_EQ(a.line(), "done " + std::to_string(kEach));
  EXPECT_EQ(b.line(), "done " + std::to_string(kEach));
  // Every number of the day from 1 on, each once, each with its person.
  const Rows stored = rows("REG_MAST", "REG_MAST", {"REG_NO"});
  Rows expected;
  for (int n = 1; n <= 2 * kEach; ++n)
    expected.push_back(QStringLiteral("1140601%1").arg(n, 4, 10, QLatin1Char('0')).toStdString());
  EXPECT_EQ(stored, expected);
  const Rows people = rows("RE1_MAST", "RE1_MAST", {"REG_NO", "SEQ_NO"});
  ASSERT_EQ(people.size(), expected.size());
  for (std::size_t i = 0; i < people.size(); ++i) EXPECT_EQ(people[i], expected[i] + " 01");
  EXPECT_EQ(counters(), Rows{"REG 20250601 " + std::to_string(2 * kEach)});
}

}  // namespace
