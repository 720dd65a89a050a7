// The data module: data directory, parameters from SYS_MAST, and sequence
// numbers drawn by two processes at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>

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

// Starts the child drawing `count` numbers; its output is read by collect().
FILE* startChild(const std::string& dir, const char* name, const char* day, int count) {
  const std::string cmd = std::string(DATAMODULE_CHILD) + " '" + dir + "' " + name + " '" + day +
                          "' " + std::to_string(count);
  return popen(cmd.c_str(), "r");
}

// Lets the started children draw, all at once.
void go(const TempFolder& folder) {
  usleep(100000);  // time for both to open their tables
  std::ofstream(folder.file("go")) << "go";
}

std::vector<std::string> collect(FILE* f) {
  std::vector<std::string> lines;
  char buf[256];
  while (std::fgets(buf, sizeof buf, f)) lines.emplace_back(buf, std::strcspn(buf, "\n"));
  pclose(f);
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
    FILE* a = startChild(folder.path(), "REG", day, count);
    FILE* b = startChild(folder.path(), "REG", day, count);
    go(folder);
    std::vector<std::string> all = collect(a);
    const std::vector<std::string> other = collect(b);
    all.insert(all.end(), other.begin(), other.end());
    std::set<int> seen;
    for (const std::string& line : all) {
      ASSERT_EQ(line.find("error"), std::string::npos) << line;
      EXPECT_TRUE(seen.insert(std::stoi(line)).second) << "drawn twice: " << line;
    }
    EXPECT_EQ(seen.size(), 2u * count);
    EXPECT_EQ(*seen.rbegin(), 2 * count);
    std::filesystem::remove(folder.file("go"));
  }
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
  FILE* a = startChild(folder.path(), "REG", "*", days);
  FILE* b = startChild(folder.path(), "REG", "*", days);
  go(folder);
  std::vector<std::string> all = collect(a);
  const std::vector<std::string> other = collect(b);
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
