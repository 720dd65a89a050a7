#include <gtest/gtest.h>

#include "TableFixture.h"
#include "hublib/Globals.h"
#include "hublib/RecordMove.h"
#include "hublib/TableOpen.h"

class RecordMove : public hubtest::TableFolder {
 protected:
  // Rows: "*" marks a deleted one.
  DATA4* table(const std::vector<std::string>& keys) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& k : keys) rows.push_back({k});
    makeTable("FLO_MAST", {{"FLO_NO", 'C', 6, 0}}, rows);
    DATA4* d = nullptr;
    TAG4* t = nullptr;
    EXPECT_EQ(hub::net_use1(&cb, d, t, "FLO_MAST", "t", 1), 0);
    return d;
  }
};

TEST_F(RecordMove, TopAndBottomPassOverDeletedRecords) {
  DATA4* d = table({"*A", "*B", "C", "D", "*E"});
  hub::top1(d, "QOR.cpp", 5);
  EXPECT_EQ(d4recNo(d), 3);
  EXPECT_EQ(hub::cur_line, 5u);
  hub::bottom1(d, "QOR.cpp", 6);
  EXPECT_EQ(d4recNo(d), 4);
}

TEST_F(RecordMove, AllDeleted) {
  DATA4* d = table({"*A", "*B", "*C"});
  hub::top1(d, "t", 1);
  EXPECT_FALSE(d4eof(d));
  EXPECT_EQ(d4recNo(d), 3);  // the last record, deleted
  hub::bottom1(d, "t", 1);
  EXPECT_TRUE(d4bof(d));
}

TEST_F(RecordMove, EmptyTable) {
  DATA4* d = table({});
  hub::top1(d, "t", 1);
  EXPECT_TRUE(d4eof(d));
  hub::bottom1(d, "t", 1);
  EXPECT_TRUE(d4eof(d) || d4bof(d));
}

TEST_F(RecordMove, SkipPassesOverDeletedRecordsInItsDirection) {
  DATA4* d = table({"A", "*B", "*C", "D", "*E"});
  hub::go1(d, 1, "t", 1);
  hub::skip1(&cb, d, 1, "t", 1);
  EXPECT_EQ(d4recNo(d), 4);
  hub::skip1(&cb, d, 0, "t", 1);
  EXPECT_EQ(d4recNo(d), 4);
  hub::skip1(&cb, d, -1, "t", 1);
  EXPECT_EQ(d4recNo(d), 1);
  hub::go1(d, 4, "t", 1);
  hub::skip1(&cb, d, 1, "t", 1);
  EXPECT_TRUE(d4eof(d));
  hub::go1(d, 2, "t", 1);
  EXPECT_EQ(d4recNo(d), 2);  // go does not pass over deleted records
  EXPECT_STREQ(hub::debug_info, " ");
}

TEST_F(RecordMove, SeekWithoutATagIsReportedAndPassesTheEngineErrorOn) {
  hubtest::ScriptedHost host;
  DATA4* d = table({"A"});
  EXPECT_LT(hub::seek1(d, "A", "QOR.cpp", 3), 0);
  EXPECT_STREQ(hub::debug_info, " ");
  cb.errorCode = 0;
  EXPECT_EQ(hub::seek1(d, "", "QOR.cpp", 3), 0);  // an empty key goes to the top
  EXPECT_EQ(d4recNo(d), 1);
  EXPECT_NE(hub::rel_seek1(d, "A", "QOR.cpp", 3), 0);
  EXPECT_TRUE(d4eof(d));
  cb.errorCode = 0;
}

TEST(Do1, StoresThePositionAlone) {
  hub::do1("QOR.cpp", 4321);
  EXPECT_STREQ(hub::cur_file, "QOR.cpp");
  EXPECT_EQ(hub::cur_line, 4321u);
}

// With an engine error pending every move is refused: the walks over deleted
// records must stop instead of asking again for ever, and a failed seek still
// leaves the table at the end of file, the error still pending.
TEST_F(RecordMove, PendingEngineErrorNeverHangsTheWalks) {
  hubtest::ScriptedHost host;
  DATA4* d = table({"*A", "B", "*C"});
  hub::go1(d, 1, "t", 1);
  cb.errorCode = xb::e4read;
  hub::top1(d, "t", 1);
  hub::bottom1(d, "t", 1);
  EXPECT_NE(hub::rel_seek1(d, "A", "t", 1), 0);
  EXPECT_TRUE(d4eof(d));
  EXPECT_EQ(static_cast<int>(cb.errorCode), xb::e4read);
  cb.errorCode = 0;
}

class IndexedSeek : public hubtest::TableFolder {
 protected:
  void SetUp() override {
    ASSERT_TRUE(makeIndexedTable("FLO_MAST", {{"FLO_NO", 'C', 6, 0}, {"SES_NO", 'C', 4, 0}},
                                 {{"000012", "1"},
                                  {"*000020", "2"},
                                  {"000030", "3"},
                                  {"*000040", "4"},
                                  {"000040", "5"},
                                  {"B1", "6"},
                                  {"*C1", "7"}},
                                 {{"FLO_NO", "FLO_NO"}}));
    TAG4* t = nullptr;
    ASSERT_EQ(hub::net_use1(&cb, data, t, "FLO_MAST", "t", 1), 0);
    ASSERT_NE(i4open(data, nullptr), nullptr);
    d4tagSelect(data, d4tag(data, "FLO_NO"));
  }
  std::string ses() { return text(data, "SES_NO"); }
  DATA4* data = nullptr;
};

TEST_F(IndexedSeek, HitsAfterAndEnd) {
  EXPECT_EQ(hub::seek1(data, "00", "t", 1), 0);  // the first two characters match
  EXPECT_EQ(text(data, "FLO_NO"), "000012");
  EXPECT_EQ(hub::seek1(data, "A", "t", 1), 2);  // stands on B1
  EXPECT_EQ(text(data, "FLO_NO"), "B1");
  EXPECT_EQ(hub::seek1(data, "Z", "t", 1), 3);
  EXPECT_EQ(hub::seek1(data, "C1", "t", 1), 3);  // the only C1 is deleted
}

TEST_F(IndexedSeek, DeletedHitsAreSkipped) {
  EXPECT_EQ(hub::seek1(data, "000020", "t", 1), 2);  // deleted; the next key differs
  EXPECT_EQ(ses(), "3");
  EXPECT_EQ(hub::seek1(data, "000040", "t", 1), 0);  // deleted, then a live one
  EXPECT_EQ(ses(), "5");
}

TEST_F(IndexedSeek, LoopOverTheRecordsOfAKey) {
  std::vector<std::string> seen;
  for (int rc = hub::rel_seek1(data, "0000", "t", 1); rc == 0 && !d4eof(data);) {
    seen.push_back(ses());
    if (hub::rel_skip2(&cb, data, "0000") != 1) break;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "3", "5"}));
  EXPECT_TRUE(d4eof(data));
  EXPECT_EQ(hub::rel_seek1(data, "X", "t", 1), 3);
  EXPECT_TRUE(d4eof(data));
}

// A skip that fails while passing over deleted records asks whether to stop
// the program: No goes on where it stands, Yes closes the tables and ends.
TEST_F(RecordMove, FailedSkipAsksWhetherToStop) {
  hubtest::ScriptedHost host;
  DATA4* d = table({"A", "*B", "*C", "D"});
  hub::go1(d, 2, "t", 1);
  cb.errorCode = xb::e4index;
  host.answers = {hub::kIdNo};
  hub::skip1(&cb, d, 1, "t", 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "skip 錯誤,索引檔有問題,中止程式?(y/n)");
  EXPECT_EQ(host.boxes[0].buttons, hub::BoxButtons::YesNo);
  EXPECT_EQ(d4recNo(d), 2);
  EXPECT_EQ(cb.dataList.size(), 1u);

  host.answers = {hub::kIdYes};
  EXPECT_THROW(hub::skip1(&cb, d, 1, "t", 1), hubtest::ProgramEnded);
  EXPECT_TRUE(cb.dataList.empty());
  cb.errorCode = 0;
}

TEST_F(RecordMove, FailedSkipAsksInGbkUnderCodePage936) {
  hubtest::ScriptedHost host;
  hubtest::CodePageScope gbk(xb::CodePageId::Cp936);
  DATA4* d = table({"*A", "B"});
  hub::go1(d, 1, "t", 1);
  cb.errorCode = xb::e4index;
  host.answers = {hub::kIdNo};
  hub::skip1(&cb, d, 1, "t", 1);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_EQ(host.boxes[0].text, "skip 错误,索引档有问题,中止程式?(y/n)");
  cb.errorCode = 0;
}
