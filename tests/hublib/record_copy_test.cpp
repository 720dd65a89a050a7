/*
 * Copies records and single fields between two small tables, SRC and TAR, which the table tests
 * build and open through one shared engine handle. The copy functions work on the current records,
 * so a test positions the tables first and then reads the target's fields back as text. The last
 * test leaves tables aside and checks the length limit of a plain string copy.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "hublib/RecordCopy.h"
#include "hublib/TableOpen.h"

class RecordCopy : public hubtest::TableFolder {
 protected:
  DATA4* open(const char* name) {
    DATA4* d = nullptr;
    TAG4* t = nullptr;
    // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns a pointer. A failed open therefore lets the test go on with null.
    EXPECT_EQ(hub::net_use1(&cb, d, t, name, "t", 1), 0);
    return d;
  }
};

TEST_F(RecordCopy, AppendCopiesTheFieldsBothTablesHave) {
  makeTable("SRC", {{"A", 'C', 4, 0}, {"B", 'C', 4, 0}, {"C", 'N', 6, 2}}, {{"a1", "b1", "12.50"}});
  makeTable("TAR", {{"B", 'C', 4, 0}, {"C", 'C', 8, 0}, {"D", 'C', 4, 0}}, {});
  DATA4* src = open("SRC");
  DATA4* tar = open("TAR");
  // Field A is missing from TAR. Starting at 1 shows that the copy puts the setting back after
  // looking for it.
  cb.errFieldName = 1;
  EXPECT_EQ(hub::apd_rec2(&cb, tar, src), 0);
  EXPECT_EQ(cb.errFieldName, 1);
  EXPECT_EQ(static_cast<int>(cb.errorCode), 0);  // the missing A raised nothing
  ASSERT_EQ(d4recCount(tar), 1);
  d4top(tar);
  EXPECT_EQ(text(tar, "B"), "b1");
  EXPECT_EQ(text(tar, "C"), "12.50");  // converted to text
  EXPECT_EQ(text(tar, "D"), "");
}

TEST_F(RecordCopy, ReplaceKeepsTheExcludedFields) {
  makeTable("SRC",
            {{"FLO_NO", 'C', 6, 0},
             {"MOD_TIME", 'C', 8, 0},
             {"HAD_TRA", 'C', 1, 0},
             {"NOTE", 'M', 10, 0}},
            {{"000123", "20240101", "Y", "long memo text"}});
  makeTable("TAR",
            {{"FLO_NO", 'C', 6, 0},
             {"MOD_TIME", 'C', 8, 0},
             {"HAD_TRA", 'C', 1, 0},
             {"NOTE", 'M', 10, 0}},
            {{"000001", "19990101", "N", "old"}, {"000002", "19990202", "N", "old"}});
  DATA4* src = open("SRC");
  DATA4* tar = open("TAR");
  d4go(tar, 2);
  hub::rep_rec2(&cb, tar, src, {"MOD_TIME", "HAD_TRA"});
  d4flush(tar);
  // Moving away and back loads record 2 again, so the checks see what was stored and not the
  // buffer the copy filled.
  d4go(tar, 1);
  d4go(tar, 2);
  EXPECT_EQ(text(tar, "FLO_NO"), "000123");
  EXPECT_EQ(text(tar, "NOTE"), "long memo text");
  EXPECT_EQ(text(tar, "MOD_TIME"), "19990202");
  EXPECT_EQ(text(tar, "HAD_TRA"), "N");
  d4go(tar, 1);
  EXPECT_EQ(text(tar, "FLO_NO"), "000001");  // only the current record

  // Record 1 is current now. Without a list of exclusions MOD_TIME is overwritten too.
  hub::rep_rec2(&cb, tar, src);
  d4flush(tar);
  EXPECT_EQ(text(tar, "MOD_TIME"), "20240101");
}

TEST_F(RecordCopy, OneField) {
  makeTable("SRC", {{"FLO_NO", 'C', 6, 0}, {"NAME", 'C', 10, 0}}, {{"000123", "Chen"}});
  makeTable("TAR", {{"FLO_NO", 'C', 6, 0}, {"OLD_NO", 'C', 6, 0}}, {{"", ""}});
  DATA4* src = open("SRC");
  DATA4* tar = open("TAR");
  // A null target name means the field of the same name.
  hub::rep_fid2(tar, src, "FLO_NO", nullptr);
  hub::rep_fid2(tar, src, "FLO_NO", "OLD_NO");
  EXPECT_EQ(text(tar, "FLO_NO"), "000123");
  EXPECT_EQ(text(tar, "OLD_NO"), "000123");
}

TEST(P0cpy, CopiesNoLongerThanTheTarget) {
  char target[] = "ABCDE";
  hub::p0cpy(target, "1234567");
  EXPECT_STREQ(target, "12345");
  char shorter[] = "ABCDE";
  hub::p0cpy(shorter, "12");
  EXPECT_STREQ(shorter, "12");
  // Room for four bytes: 12 and the first two-byte character fill it, and the second character is
  // dropped whole.
  char big5[] = "ABCD";
  hub::p0cpy(big5, ("12" + hubtest::cp("許功")).c_str());
  EXPECT_EQ(std::string(big5), "12" + hubtest::cp("許"));
}
