// The data module: data directory, parameters from SYS_MAST, and sequence
// numbers drawn by two processes at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "PipedChild.h"
#include "TableTestSupport.h"
#include "data/TDMAIN.h"

using namespace cb4test;

namespace {

class DataModule : public testing::Test {
 protected:
  DataModule() {
    for (const char* t : {"SYS_MAST", "AUT_MAST"}) systables::CreateSystemTable(folder.path(), t);
  }
  QString dir() const { return QString::fromStdString(folder.path()); }
  TempFolder folder;
};

// A child that draws `count` numbers once it is let go (go()); the numbers
// are read by collect().
std::unique_ptr<PipedChild> startChild(const std::string& dir, const char* name, const char* day,
                                       int count, bool hold = false) {
  std::vector<std::string> args{dir, name, day, std::to_string(count)};
  if (hold) args.push_back("hold");
  auto child = std::make_unique<PipedChild>(DATAMODULE_CHILD, args);
  EXPECT_EQ(child->line(), "ready");
  return child;
}

// Lets the children draw, all at once: each has answered "ready" with its
// tables open.
void go(const std::vector<PipedChild*>& children) {
  for (PipedChild* c : children) c->send("go");
}

// Every line the child printed but its note of a lock it had to wait for.
std::vector<std::string> collect(PipedChild& child) {
  std::vector<std::string> lines;
  for (std::string& line : child.rest())
    if (line != "waiting") lines.push_back(std::move(line));
  EXPECT_EQ(child.release(), 0);
  return lines;
}

}  // namespace

TEST(DataDir, FromTheArgumentOrTheCurrentDirectoryWithoutATrailingSeparator) {
  struct Case {
    QStringList args;
    const char* current;
    const char* expected;
  };
  for (const Case& c :
       {Case{{"D:\\TEMPLE\\"}, "/x", "D:\\TEMPLE"}, Case{{"/data/temple/"}, "/x", "/data/temple"},
        Case{{}, "/home/office", "/home/office"}, Case{{}, "/", "/"}})
    EXPECT_EQ(data::dataDirFrom(c.args, QString::fromUtf8(c.current)),
              QString::fromUtf8(c.expected));
}

TEST_F(DataModule, ReadsOrganisationAndVersionFromRecord001) {
  systables::AppendRows(
      folder.path(), "SYS_MAST",
      {{{{"SEQ_NO", "002"}, {"CUS_STR", "別的"}}},
       {{{"SEQ_NO", "001"}, {"CUS_STR", "松濤寺"}, {"ELS_VER", "1.23"}, {"PRI_VER", "A01"}}}});
  data::TDMAIN dm({dir() + "/"}, {});
  EXPECT_EQ(dm.DataDir, dir());
  EXPECT_EQ(dm.CusStr, QStringLiteral("松濤寺"));
  EXPECT_EQ(dm.ElsVer + "-" + dm.PriVer, QStringLiteral("1.23-A01"));
}

TEST_F(DataModule, WithoutRecord001TheTextsStayEmpty) {
  data::TDMAIN dm({dir()}, {});
  EXPECT_TRUE(dm.CusStr.isEmpty());
  EXPECT_EQ(dm.ElsVer + "-" + dm.PriVer, QStringLiteral("-"));
}

TEST_F(DataModule, AMissingParameterTableIsAClearError) {
  std::filesystem::remove(folder.file("SYS_MAST.dbf"));
  std::filesystem::remove(folder.file("SYS_MAST.DBF"));
  EXPECT_THROW(data::TDMAIN({dir()}, {}), ds::DatabaseError);
}

TEST_F(DataModule, CountersStartAtOneAndCountEachDayApart) {
  data::TDMAIN dm({dir()}, {});
  EXPECT_EQ(dm.NextSeqNo("FLO", ""), 1);
  EXPECT_EQ(dm.NextSeqNo("FLO", ""), 2);
  EXPECT_EQ(dm.NextSeqNo("REG", "20241201"), 1);
  EXPECT_EQ(dm.NextSeqNo("REG", "20241202"), 1);
  EXPECT_EQ(dm.NextSeqNo("REG", "20241201"), 2);
  EXPECT_EQ(dm.NextSeqNo("FLO", ""), 3);
}

TEST_F(DataModule, ALockHeldElsewhereEndsTheBoundedWaitWithAnError) {
  data::TDMAIN dm({dir()}, {});
  EXPECT_EQ(dm.NextSeqNo("FLO", ""), 1);
  data::TCB4Database other;  // another program on the same data directory
  other.SetDatabaseName(uniqueName());
  other.SetTablePath(dir());
  data::TCB4Table holder;
  holder.SetDatabaseName(other.DatabaseName());
  holder.SetTableName(QStringLiteral("AUT_MAST.dbf"));
  holder.Open();
  holder.Edit();  // holds the counter row's lock
  int slept = 0;
  dm.lockWait.attempts = 5;
  dm.lockWait.sleep = [&](int) { ++slept; };
  EXPECT_THROW(dm.NextSeqNo("FLO", ""), ds::DatabaseError);
  EXPECT_EQ(slept, 4);
  int asked = 0;
  dm.lockWait.attempts = 1000000;
  dm.lockWait.cancelled = [&] { return ++asked == 3; };
  EXPECT_THROW(dm.NextSeqNo("FLO", ""), ds::DatabaseError);
  holder.Cancel();
  EXPECT_EQ(dm.NextSeqNo("FLO", ""), 2);
}

TEST_F(DataModule, TwoProcessesNeverDrawTheSameNumber) {
  // New counters on each round: the first draw (the append) races too.
  const int count = 400;
  for (const char* day : {"", "20241201", "20241202"}) {
    auto a = startChild(folder.path(), "REG", day, count);
    auto b = startChild(folder.path(), "REG", day, count);
    go({a.get(), b.get()});
    std::vector<std::string> all = collect(*a);
    const std::vector<std::string> other = collect(*b);
    all.insert(all.end(), other.begin(), other.end());
    std::set<int> seen;
    for (const std::string& line : all) {
      ASSERT_EQ(line.find("error"), std::string::npos) << line;
      EXPECT_TRUE(seen.insert(std::stoi(line)).second) << "drawn twice: " << line;
    }
    EXPECT_EQ(seen.size(), 2u * count);
    EXPECT_EQ(*seen.rbegin(), 2 * count);
  }
}

// The race of the first row of a counter made certain: one process is held
// after its last look for the row, just before it appends it, while the
// other draws. The other must wait for that append and then count on from it.
TEST_F(DataModule, ANewCounterRowIsAppendedOnceWhileAnotherProcessDraws) {
  auto held = startChild(folder.path(), "REG", "20241203", 1, true);
  auto other = startChild(folder.path(), "REG", "20241203", 1);
  go({held.get()});
  ASSERT_EQ(held->line(), "held");
  go({other.get()});
  // Either it waits for the held append, or it has drawn past it (the fault).
  const std::string first = other->line();
  held->send("on");
  std::vector<std::string> all = collect(*held);
  std::vector<std::string> rest = collect(*other);
  if (first != "waiting") all.push_back(first);
  all.insert(all.end(), rest.begin(), rest.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(first, "waiting");
  EXPECT_EQ(all, (std::vector<std::string>{"1", "2"}));
}

TEST_F(DataModule, AFullCounterRaisesAndKeepsItsLastNumber) {
  systables::AppendRows(folder.path(), "AUT_MAST",
                        {{{{"AUT_NO", "FLO"}, {"AUT_DAY", ""}, {"SEQ_NO", "99999"}}}});
  data::TDMAIN dm({dir()}, {});
  EXPECT_THROW(dm.NextSeqNo("FLO", ""), ds::DatabaseError);
  EXPECT_EQ(dm.cb4AUT_MAST.State(), ds::DataSetState::Browse);
  EXPECT_EQ(dm.cb4AUT_MAST.FieldByName(QStringLiteral("SEQ_NO")).AsInteger(), 99999);
  data::TCB4Database other;  // the row's lock was let go
  other.SetDatabaseName(uniqueName());
  other.SetTablePath(dir());
  other.SetLockAttempts(1);
  data::TCB4Table row;
  row.SetDatabaseName(other.DatabaseName());
  row.SetTableName(QStringLiteral("AUT_MAST.dbf"));
  row.Open();
  EXPECT_NO_THROW(row.Edit());
  row.Cancel();
}

TEST_F(DataModule, TwoProcessesStartingManyNewCountersAtOnceGetOneAndTwo) {
  const int days = 1000;
  auto a = startChild(folder.path(), "REG", "*", days);
  auto b = startChild(folder.path(), "REG", "*", days);
  go({a.get(), b.get()});
  std::vector<std::string> all = collect(*a);
  const std::vector<std::string> other = collect(*b);
  all.insert(all.end(), other.begin(), other.end());
  std::map<std::string, std::set<int>> byDay;
  for (const std::string& line : all) {
    ASSERT_EQ(line.find("error"), std::string::npos) << line;
    const auto space = line.find(' ');
    byDay[line.substr(0, space)].insert(std::stoi(line.substr(space + 1)));
  }
  ASSERT_EQ(byDay.size(), static_cast<std::size_t>(days));
  for (const auto& [day, numbers] : byDay) EXPECT_EQ(numbers, (std::set<int>{1, 2})) << day;
}
