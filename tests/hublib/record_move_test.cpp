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
