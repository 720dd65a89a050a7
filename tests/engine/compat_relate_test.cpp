// Relations: slaves follow their master through a tag.
#include <string>
#include <vector>

#include "CompatFixture.h"

namespace {

// Checks where a slave table lands as its master moves, and in what order a tree of relations is
// walked. Each test starts from the same two tables, the slave records appended out of key order
// and indexed on FLO_NO+SEQ_NO. The relation supplies only the six characters of FLO_NO, so a
// lookup matches the front of the longer tag key.
char kFloNo[] = "FLO_NO";
char kSeqNo[] = "SEQ_NO";
char kTag[] = "MEB_MAST";
const FIELD4INFO kMasterFields[] = {{kFloNo, 'C', 6, 0, 0}, {nullptr, 0, 0, 0, 0}};
const FIELD4INFO kSlaveFields[] = {
    {kFloNo, 'C', 6, 0, 0}, {kSeqNo, 'C', 2, 0, 0}, {nullptr, 0, 0, 0, 0}};
const TAG4INFO kSlaveTags[] = {{kTag, "FLO_NO+SEQ_NO", nullptr, 0, 0},
                               {nullptr, nullptr, nullptr, 0, 0}};

class CompatRelateTest : public CompatTest {
 protected:
  void SetUp() override {
    CompatTest::SetUp();
    master = d4create(&cb, path("flo").c_str(), kMasterFields, nullptr);
    slave = d4create(&cb, path("meb").c_str(), kSlaveFields, kSlaveTags);
    ASSERT_NE(master, nullptr);
    ASSERT_NE(slave, nullptr);
    // The master has no SEQ_NO field, hence the nullptr. 000031 gets no slave record, which gives
    // the test a master without a match.
    for (const char* flo : {"000007", "000012", "000031"}) add(master, flo, nullptr);
    add(slave, "000012", "02");
    add(slave, "000007", "01");
    add(slave, "000012", "01");
  }
  void add(DATA4* d, const char* flo, const char* seq) {
    d4appendStart(d, 0);
    f4assign(d4field(d, "FLO_NO"), flo);
    if (seq) f4assign(d4field(d, "SEQ_NO"), seq);
    d4append(d);
  }
  std::string slaveKey() {
    return d4eof(slave)
               ? "eof"
               : std::string(f4str(d4field(slave, "FLO_NO"))) + f4str(d4field(slave, "SEQ_NO"));
  }
  DATA4* master = nullptr;
  DATA4* slave = nullptr;
};

TEST_F(CompatRelateTest, SlaveFollowsTheMaster) {
  RELATE4* root = relate4init(master);
  ASSERT_NE(root, nullptr);
  RELATE4* rel = relate4createSlave(root, slave, "FLO_NO", d4tag(slave, "MEB_MAST"));
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(expr4len(rel->masterExpr), 6);

  std::vector<std::string> seen;
  // One entry comes per master record, not per slave record. 000012 finds SEQ_NO 01 although 02
  // was appended first, because the tag order decides; 000031 finds nothing and leaves the slave
  // at eof.
  for (int rc = relate4top(root); rc == 0; rc = relate4skip(root, 1)) seen.push_back(slaveKey());
  EXPECT_EQ(seen, (std::vector<std::string>{"00000701", "00001201", "eof"}));

  // A bad master expression makes no relation.
  cb.errExpr = 0;
  EXPECT_EQ(relate4createSlave(root, slave, "NOSUCH", nullptr), nullptr);
  cb.errorCode = 0;
  EXPECT_EQ(relate4free(rel, 0), 0);  // frees the whole tree, tables stay open
  EXPECT_EQ(code4dataCount(&cb), 2);
}

TEST_F(CompatRelateTest, WalkVisitsEachRelationBeforeItsSlaves) {
  RELATE4* root = relate4init(master);
  TAG4* tag = d4tag(slave, "MEB_MAST");
  RELATE4* a = relate4createSlave(root, slave, "FLO_NO", tag);
  RELATE4* a1 = relate4createSlave(a, slave, "FLO_NO", tag);
  RELATE4* b = relate4createSlave(root, slave, "FLO_NO", tag);
  std::vector<RELATE4*> order;
  std::vector<int> answers;
  RELATE4* r = root;
  for (;;) {
    // The call replaces r in place. On relate4complete r is null, so the loop leaves before
    // storing it.
    const int rc = relate4next(&r);
    answers.push_back(rc);
    if (rc == relate4complete) break;
    order.push_back(r);
  }
  EXPECT_EQ(order, (std::vector<RELATE4*>{a, a1, b}));
  // The step from a1 climbs back to b, the sibling of a, and still answers relate4same.
  EXPECT_EQ(answers, (std::vector<int>{relate4down, relate4down, relate4same, relate4complete}));
  EXPECT_EQ(r, nullptr);
  // With 1 the tables are closed along with the tree, so the count drops to 0.
  EXPECT_EQ(relate4free(root, 1), 0);
  EXPECT_EQ(code4dataCount(&cb), 0);
}

}  // namespace
