/*
 * Walks a master table through a relation and checks what the slave shows when its matching
 * records are deleted. The slave needs an open index, since the relation finds members by the
 * FLO_NO tag.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "hublib/Relations.h"
#include "hublib/TableOpen.h"

class Relations : public hubtest::TableFolder {
 protected:
  void SetUp() override {
    makeTable("FLO_MAST", {{"FLO_NO", 'C', 6, 0}}, {{"000001"}, {"000002"}, {"000003"}});
    // 000003 has a deleted row before its live one, while 000002 has no live row at all.
    ASSERT_TRUE(makeIndexedTable(
        "MEB_MAST", {{"FLO_NO", 'C', 6, 0}, {"NAME", 'C', 8, 0}},
        {{"000001", "Lin"}, {"*000002", "Chen"}, {"*000003", "Wang"}, {"000003", "Huang"}},
        {{"FLO_NO", "FLO_NO"}}));
    TAG4* t = nullptr;
    ASSERT_EQ(hub::net_use1(&cb, flo, t, "FLO_MAST", "t", 1), 0);
    ASSERT_EQ(hub::net_use1(&cb, meb, t, "MEB_MAST", "t", 1), 0);
    ASSERT_NE(i4open(meb, nullptr), nullptr);
  }
  DATA4* flo = nullptr;
  DATA4* meb = nullptr;
};

TEST_F(Relations, SlavesOnDeletedRecordsMoveOnOrShowBlank) {
  RELATE4* r = nullptr;
  ASSERT_EQ(hub::x0relate(flo, "FLO_NO", meb, d4tag(meb, "FLO_NO"), 0, r), 0);
  ASSERT_NE(r, nullptr);
  std::vector<std::string> names;
  for (int rc = relate4top(r); rc == 0 && !d4eof(flo); rc = relate4skip(r, 1)) {
    // Runs after the top and after each skip, before NAME is read, because every move positions
    // the slave anew.
    hub::p0relate(r);
    names.push_back(text(meb, "NAME"));
  }
  // 000002 has only a deleted member: blank; 000003 moves on to the live one.
  EXPECT_EQ(names, (std::vector<std::string>{"Lin", "", "Huang"}));
  // The 0 leaves the tables open, so the count below can still be read.
  relate4free(r, 0);
  EXPECT_EQ(d4recCount(meb), 4);  // nothing was appended
}
