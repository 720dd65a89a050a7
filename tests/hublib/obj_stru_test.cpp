/*
 * Saves the state of the open tables, disturbs it, and checks what ObjStru puts back: record
 * positions, selected tags, the set of open tables and the caller's current table and tag. The
 * caller hands over the addresses of its two slots, so openNew, closeNew and restoreData can
 * change them directly. A save must come before the other calls, and the destructor restores
 * whatever is still saved.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "hublib/ObjStru.h"
#include "hublib/TableOpen.h"

class ObjStruTest : public hubtest::TableFolder {
 protected:
  void SetUp() override {
    std::vector<std::vector<std::string>> rows;
    for (int i = 1; i <= 9; ++i) rows.push_back({"00000" + std::to_string(i)});
    // All three tables exist on disk, but only the first two are opened below; MEB_MAST is left
    // for openNew.
    for (const char* name : {"AUT_MAST", "FLO_MAST", "MEB_MAST"})
      makeTable(name, {{"NO", 'C', 6, 0}}, rows);
    TAG4* t = nullptr;
    ASSERT_EQ(hub::net_use1(&cb, aut, t, "AUT_MAST", "t", 1), 0);
    ASSERT_EQ(hub::net_use1(&cb, flo, t, "FLO_MAST", "t", 1), 0);
  }
  DATA4* aut = nullptr;
  DATA4* flo = nullptr;
  // The slots whose addresses go to saveData. They belong to the fixture and so outlive each
  // ObjStru, whose destructor may still write to them.
  DATA4* current = nullptr;
  TAG4* tag = nullptr;
};

TEST_F(ObjStruTest, RestorePutsTablesBackOnTheirRecords) {
  d4go(aut, 7);
  // The end of file is a state and not a record, so it has to be restored differently from record
  // 7.
  d4goEof(flo);
  current = aut;
  hub::ObjStru s;
  s.saveData(&cb, &current, &tag);
  d4go(aut, 2);
  d4top(flo);
  s.openNew("MEB_MAST");
  ASSERT_NE(current, nullptr);
  EXPECT_STREQ(d4alias(current), "MEB_MAST");
  EXPECT_EQ(cb.dataList.size(), 3u);
  s.restoreData(1);
  EXPECT_EQ(cb.dataList.size(), 2u);  // MEB_MAST closed
  EXPECT_EQ(d4recNo(aut), 7);
  EXPECT_TRUE(d4eof(flo));
  EXPECT_EQ(current, aut);
}

TEST_F(ObjStruTest, ARecordBeyondTheEndLeavesTheTableWhereItIs) {
  d4go(aut, 7);
  current = aut;
  hub::ObjStru s;
  s.saveData(&cb, &current, &tag);
  // Removes records 6 to 9. Five remain, so the saved record 7 no longer exists and the table has
  // to stay on record 3.
  d4zap(aut, 6, 9);
  d4go(aut, 3);
  s.restoreData(1);
  EXPECT_EQ(d4recNo(aut), 3);
}

TEST_F(ObjStruTest, WithoutRepositioningTablesStay) {
  d4go(aut, 7);
  hub::ObjStru s;
  s.saveData(&cb, &current, &tag);
  d4go(aut, 2);
  // Zero leaves the tables on their present records, while the calls with 1 move them back.
  s.restoreData(0);
  EXPECT_EQ(d4recNo(aut), 2);
}

TEST_F(ObjStruTest, CloseNewClosesOnlyTablesOpenedAfterTheSave) {
  current = aut;
  hub::ObjStru s;
  s.saveData(&cb, &current, &tag);
  s.closeNew("FLO_MAST");  // opened before the save: stays
  EXPECT_EQ(cb.dataList.size(), 2u);
  s.openNew("MEB_MAST");
  s.openNew("FLO_MAST");  // already open: only selected
  EXPECT_EQ(current, flo);
  EXPECT_EQ(cb.dataList.size(), 3u);
  s.closeNew("MEB_MAST");
  EXPECT_EQ(cb.dataList.size(), 2u);
  EXPECT_EQ(current, aut);  // the saved table is back in the slot
  s.freeOrder();
}

TEST_F(ObjStruTest, TheSaverPutsEverythingBackWhenItGoes) {
  d4go(aut, 5);
  {
    hub::ObjStru s;
    s.saveData(&cb, &current, &tag);
    s.openNew("MEB_MAST");
    d4go(aut, 1);
  }
  EXPECT_EQ(cb.dataList.size(), 2u);
  EXPECT_EQ(d4recNo(aut), 5);
}

TEST_F(ObjStruTest, ATableClosedByTheCallerIsPassedOver) {
  d4go(flo, 4);
  current = flo;
  hub::ObjStru s;
  s.saveData(&cb, &current, &tag);
  // The saved pointer to this table is now dead. Restoring must not use it, and it clears the slot
  // instead of putting the old pointer back.
  d4close(flo);
  s.restoreData(1);
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(cb.dataList.size(), 1u);
}

TEST_F(ObjStruTest, ResOrderOutsideASaveIsReported) {
  hubtest::ScriptedHost host;
  hub::ObjStru s;
  s.resOrder();
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("has_save != 1"), std::string::npos);
}

TEST_F(ObjStruTest, SavedTagAndRecordSurviveAReindex) {
  // The numbers fall as the records rise, so record 7 comes first by REG_NO. Mixing up the
  // position in the tag with the record number would show.
  ASSERT_TRUE(makeIndexedTable("REG_MAST", {{"REG_NO", 'C', 4, 0}, {"NAME", 'C', 4, 0}},
                               {{"0009", "a"},
                                {"0008", "b"},
                                {"0007", "c"},
                                {"0006", "d"},
                                {"0005", "e"},
                                {"0004", "f"},
                                {"0003", "g"}},
                               {{"REG_NO", "REG_NO"}, {"NAME", "NAME"}}));
  TAG4* t = nullptr;
  DATA4* reg = nullptr;
  ASSERT_EQ(hub::net_use1(&cb, reg, t, "REG_MAST", "t", 1), 0);
  // With a null name the engine opens the index file named after the table.
  ASSERT_NE(i4open(reg, nullptr), nullptr);
  TAG4* regTag = d4tag(reg, "REG_NO");
  d4tagSelect(reg, regTag);
  d4go(reg, 7);
  current = reg;
  tag = regTag;
  hub::ObjStru s;
  s.saveData(&cb, &current, &tag);
  d4tagSelect(reg, d4tag(reg, "NAME"));
  // Selects the saved tag again without ending the save, which restoreData still needs further
  // down.
  s.resOrder();
  EXPECT_EQ(d4tagSelected(reg), regTag);
  d4tagSelect(reg, nullptr);
  d4top(reg);
  ASSERT_EQ(d4reindex(reg), 0);
  s.restoreData(1);
  EXPECT_EQ(d4recNo(reg), 7);
  ASSERT_NE(d4tagSelected(reg), nullptr);
  // Compared by name, because the tag pointer taken before the reindex may no longer be valid. The
  // slot is then checked against the tag now selected.
  EXPECT_STREQ(t4alias(d4tagSelected(reg)), "REG_NO");
  EXPECT_EQ(current, reg);
  EXPECT_EQ(tag, d4tagSelected(reg));
}

TEST_F(ObjStruTest, OpenNewSelectsTheTagNamedLikeTheTable) {
  // Table and tag share one name, which is how openNew finds the tag to select.
  ASSERT_TRUE(makeIndexedTable("SES_MAST", {{"SES_NO", 'C', 4, 0}}, {{"0002"}, {"0001"}},
                               {{"SES_MAST", "SES_NO"}}));
  hubtest::ScriptedHost host;
  hub::ObjStru s;
  s.saveData(&cb, &current, &tag);
  s.openNew("SES_MAST");
  ASSERT_NE(current, nullptr);
  ASSERT_NE(tag, nullptr);
  EXPECT_STREQ(t4alias(tag), "SES_MAST");
  EXPECT_EQ(d4tagSelected(current), tag);
  // Finding the tag must not raise a report on the way.
  EXPECT_TRUE(host.boxes.empty());
}
