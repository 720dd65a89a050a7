/*
 * Exercises finding open tables by alias or by position, counting open files, and choosing index
 * tags by number or name. The fixture writes three one-record tables without indexes, and open()
 * puts one into use at a time, so a test sets the opening order that positions count from. Tests
 * about tags or reports also hold a ScriptedHost, whose boxes show whether a call stayed silent or
 * raised exactly one message.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "hublib/Globals.h"
#include "hublib/TableOpen.h"
#include "hublib/TableSelect.h"

class TableSelect : public hubtest::TableFolder {
 protected:
  void SetUp() override {
    for (const char* name : {"AUT_MAST", "FLO_MAST", "SYS_MAST"})
      makeTable(name, {{"NO", 'C', 6, 0}}, {{"000001"}});
  }
  DATA4* open(const char* name) {
    DATA4* d = nullptr;
    TAG4* t = nullptr;
    // A failed open is recorded without stopping, since the fatal ASSERT forms cannot be used in a
    // function that returns a value.
    EXPECT_EQ(hub::net_use1(&cb, d, t, name, "t", 1), 0);
    return d;
  }
};

TEST_F(TableSelect, ByAliasInAnyCase) {
  DATA4* aut = open("AUT_MAST");
  open("FLO_MAST");
  DATA4* d = nullptr;
  // The tag starts as a non-null junk address, so the null expected below proves that select1
  // wrote it.
  TAG4* t = reinterpret_cast<TAG4*>(0x1);
  hub::select1(&cb, d, t, "aut_mast", "QOR.cpp", 9);
  EXPECT_EQ(d, aut);
  EXPECT_EQ(t, nullptr);
  EXPECT_EQ(hub::cur_line, 9u);
  hub::select1(&cb, d, t, "NONE", "QOR.cpp", 10);
  EXPECT_EQ(d, nullptr);
}

TEST_F(TableSelect, ByPositionInOpeningOrder) {
  hubtest::ScriptedHost host;
  DATA4* d = reinterpret_cast<DATA4*>(0x1);
  TAG4* t = nullptr;
  hub::select1(&cb, d, t, 1, "QOR.cpp", 1);
  EXPECT_EQ(d, reinterpret_cast<DATA4*>(0x1));  // nothing open: untouched
  DATA4* sys = open("SYS_MAST");
  DATA4* aut = open("AUT_MAST");
  // Positions start at 1 and follow the order of opening, not of creation: SYS_MAST was opened
  // first here, although the fixture created it last.
  hub::select1(&cb, d, t, 1, "QOR.cpp", 1);
  EXPECT_EQ(d, sys);
  hub::select1(&cb, d, t, 2, "QOR.cpp", 1);
  EXPECT_EQ(d, aut);
  EXPECT_TRUE(host.boxes.empty());
  // With two tables open, position 3 clears the pointer and raises one box, unlike the call with
  // nothing open, which left the pointer alone.
  hub::select1(&cb, d, t, 3, "QOR.cpp", 1);
  EXPECT_EQ(d, nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("l!=k"), std::string::npos);
  EXPECT_NE(host.boxes[0].text.find("p0order"), std::string::npos);
}

TEST_F(TableSelect, PositionsAndOpenFiles) {
  EXPECT_EQ(hub::get_are1(&cb, "AUT_MAST"), -1);
  EXPECT_EQ(hub::cal_open2(&cb), 0);
  open("FLO_MAST");
  open("AUT_MAST");
  EXPECT_EQ(hub::get_are1(&cb, "aut_mast"), 2);
  EXPECT_EQ(hub::get_are1(&cb, "FLO_MAST"), 1);
  EXPECT_EQ(hub::get_are1(&cb, "SYS_MAST"), -1);
  EXPECT_EQ(hub::cal_open2(&cb), 2);  // no index open
}

TEST_F(TableSelect, OrderWithoutAnIndex) {
  hubtest::ScriptedHost host;
  DATA4* aut = open("AUT_MAST");
  EXPECT_EQ(hub::order1(aut, 0), nullptr);
  EXPECT_EQ(hub::order1(aut, 1), nullptr);  // no index: nothing selected, no report
  EXPECT_TRUE(host.boxes.empty());
  EXPECT_EQ(hub::order1(aut, "AUT_MAST"), nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("tag == NULL"), std::string::npos);
  EXPECT_EQ(static_cast<int>(cb.errorCode), 0);  // the engine is not left blocked
  EXPECT_EQ(hub::order1(nullptr, 1), nullptr);
}

TEST_F(TableSelect, TagsByNumberAndName) {
  ASSERT_TRUE(makeIndexedTable("MEB_MAST", {{"FLO_NO", 'C', 6, 0}, {"MEB_NO", 'C', 2, 0}},
                               {{"000002", "01"}, {"000001", "02"}},
                               {{"MEB_MAST", "FLO_NO+MEB_NO"}, {"MEB_NO", "MEB_NO"}}));
  hubtest::ScriptedHost host;
  DATA4* meb = open("MEB_MAST");
  ASSERT_NE(i4open(meb, nullptr), nullptr);
  open("AUT_MAST");
  // Two tables and one open index make three, so index files count as well.
  EXPECT_EQ(hub::cal_open2(&cb), 3);
  d4tagSelect(meb, d4tag(meb, "MEB_NO"));
  TAG4* first = hub::order1(meb, 1);  // the first tag, though another is selected
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(t4alias(first), "MEB_MAST");
  EXPECT_EQ(d4tagSelected(meb), first);
  TAG4* second = hub::order1(meb, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(t4alias(second), "MEB_NO");
  // Number 0 deselects whatever tag was in force, and does so without a report.
  EXPECT_EQ(hub::order1(meb, 0), nullptr);
  EXPECT_EQ(d4tagSelected(meb), nullptr);
  EXPECT_TRUE(host.boxes.empty());
  // The index holds two tags, so 3 is one past the end and is reported.
  EXPECT_EQ(hub::order1(meb, 3), nullptr);
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("beg_tag==NULL"), std::string::npos);
  TAG4* named = hub::order1(meb, "MEB_NO");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(d4tagSelected(meb), named);
}
