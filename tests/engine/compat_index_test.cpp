// Index files and tags through the compatibility layer.
#include <filesystem>
#include <string>
#include <vector>

#include "CompatFixture.h"

namespace {

char kFloNo[] = "FLO_NO";
char kSeqNo[] = "SEQ_NO";
char kName[] = "MEB_NA";
char kFee[] = "FEE";
const FIELD4INFO kFields[] = {
    {kFloNo, 'C', 6, 0, 0}, {kSeqNo, 'C', 2, 0, 0}, {kName, 'C', 8, 0, 0},
    {kFee, 'N', 6, 0, 0},   {nullptr, 0, 0, 0, 0},
};

char kTagMast[] = "MEB_MAST";
char kTagName[] = "MEB_NAME";
char kTagFee[] = "MEB_FEE";
char kTagOnce[] = "MEB_ONCE";
// Order matters: the first tag is the one selected when the table opens, and the tag information
// read back is compared entry by entry until the null name.
const TAG4INFO kTags[] = {
    {kTagMast, "FLO_NO+SEQ_NO", ".NOT. DELETED()", 0, 0},
    {kTagName, "MEB_NA", nullptr, 0, r4descending},
    {kTagFee, "FEE", nullptr, 0, 0},
    {kTagOnce, "FLO_NO", ".NOT. DELETED()", r4uniqueContinue, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

struct Row {
  const char *flo, *seq, *name;
  int fee;
};
// Entered out of key order, so that natural order differs from the tags' orders. By FLO_NO+SEQ_NO
// the names run LIN, LEE, CHEN, WANG, HUANG; by FEE they run LIN, WANG, CHEN, LEE, HUANG.
const Row kRows[] = {
    {"000012", "01", "CHEN", 300},  {"000007", "01", "LIN", 100}, {"000012", "02", "WANG", 200},
    {"000031", "01", "HUANG", 500}, {"000007", "02", "LEE", 400},
};

class CompatIndexTest : public CompatTest {
 protected:
  // The tags exist before the first row is appended, so their keys have to be maintained by each
  // append. A null return means creation failed, and callers must check it.
  DATA4* makeTable() {
    DATA4* d = d4create(&cb, path("MEB_MAST.DBF").c_str(), kFields, kTags);
    if (d == nullptr) return nullptr;
    for (const Row& r : kRows) {
      d4appendStart(d, 0);
      f4assign(d4field(d, "FLO_NO"), r.flo);
      f4assign(d4field(d, "SEQ_NO"), r.seq);
      f4assign(d4field(d, "MEB_NA"), r.name);
      f4assignLong(d4field(d, "FEE"), r.fee);
      d4append(d);
    }
    return d;
  }
  // Collects one field from top to end in the selected order, or in record order with no tag.
  // Values keep their trailing blanks, so a name is always eight characters. Any nonzero code ends
  // the loop, so an error shows up as a short list. It moves the current record.
  static std::vector<std::string> walk(DATA4* d, const char* field) {
    std::vector<std::string> out;
    for (int rc = d4top(d); rc == 0; rc = d4skip(d, 1)) out.push_back(f4str(d4field(d, field)));
    return out;
  }
};

TEST_F(CompatIndexTest, CreatedTagsComeBackWithTheTable) {
  ASSERT_NE(makeTable(), nullptr) << cb.errorCode;
  EXPECT_TRUE(std::filesystem::exists(path("MEB_MAST.CDX")));
  // Closing first means that the tags checked below come from the reopened files, not from the
  // handles d4create made.
  code4close(&cb);

  DATA4* d = d4open(&cb, path("meb_mast").c_str());
  ASSERT_NE(d, nullptr);
  // The production index opens with the table, its first tag selected.
  TAG4* selected = d4tagSelected(d);
  ASSERT_NE(selected, nullptr);
  EXPECT_STREQ(t4alias(selected), "MEB_MAST");
  EXPECT_EQ(d4tagDefault(d), selected);

  std::vector<std::string> names;
  // A null tag starts the iteration at the first tag, and null comes back after the last.
  // d4tagPrev mirrors this: null gives the last tag.
  for (TAG4* t = d4tagNext(d, nullptr); t; t = d4tagNext(d, t)) names.push_back(t4alias(t));
  EXPECT_EQ(names, (std::vector<std::string>{"MEB_MAST", "MEB_NAME", "MEB_FEE", "MEB_ONCE"}));
  EXPECT_STREQ(t4alias(d4tagPrev(d, nullptr)), "MEB_ONCE");

  TAG4INFO* info = i4tagInfo(d4index(d, nullptr));
  ASSERT_NE(info, nullptr);
  for (int i = 0; kTags[i].name; ++i) {
    EXPECT_STREQ(info[i].name, kTags[i].name);
    EXPECT_STREQ(info[i].expression, kTags[i].expression);
    if (kTags[i].filter)
      EXPECT_STREQ(info[i].filter, kTags[i].filter);
    else
      EXPECT_EQ(info[i].filter, nullptr);
    EXPECT_EQ(info[i].unique, kTags[i].unique);
    EXPECT_EQ(info[i].descending, kTags[i].descending);
  }
  EXPECT_EQ(info[4].name, nullptr);
  // The array belongs to the caller, so it is released here, after the last look at its entries.
  u4free(info);

  TAG4* name = d4tag(d, "meb_name");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(t4expr(name), "MEB_NA");
  EXPECT_EQ(t4filter(name), nullptr);
  EXPECT_EQ(t4descending(name), r4descending);
  EXPECT_EQ(t4unique(d4tag(d, "MEB_ONCE")), r4uniqueContinue);
  EXPECT_EQ(d4tag(d, "NONE"), nullptr);
  EXPECT_EQ(cb.errorCode, e4tagName);
  cb.errorCode = 0;
}

TEST_F(CompatIndexTest, OrdersAndSeeks) {
  DATA4* d = makeTable();
  ASSERT_NE(d, nullptr);
  d4tagSelect(d, d4tag(d, "MEB_MAST"));
  EXPECT_EQ(walk(d, "MEB_NA"),
            (std::vector<std::string>{"LIN     ", "LEE     ", "CHEN    ", "WANG    ", "HUANG   "}));
  d4tagSelect(d, d4tag(d, "MEB_NAME"));  // descending
  EXPECT_EQ(walk(d, "MEB_NA"),
            (std::vector<std::string>{"WANG    ", "LIN     ", "LEE     ", "HUANG   ", "CHEN    "}));
  // Five rows hold three different numbers. With r4uniqueContinue the repeated ones are still
  // appended to the table but get no key in this tag.
  d4tagSelect(d, d4tag(d, "MEB_ONCE"));  // one record per household
  EXPECT_EQ(walk(d, "FLO_NO"), (std::vector<std::string>{"000007", "000012", "000031"}));
  d4tagSelect(d, nullptr);  // natural order again
  EXPECT_EQ(walk(d, "SEQ_NO"), (std::vector<std::string>{"01", "01", "02", "01", "02"}));

  d4tagSelect(d, d4tag(d, "MEB_MAST"));
  // Against the keys 00000701, 00000702, 00001201, 00001202 and 00003101: "00" stops at the first,
  // "000013" falls between the 12s and 00003101 and so lands on HUANG, and "9" lies above them
  // all.
  struct Seek {
    const char* key;
    int code;
    const char* name;  // where the table then stands
  } seeks[] = {
      {"00001202", 0, "WANG    "},
      {"00", 0, "LIN     "},            // a partial key finds the first that starts with it
      {"000013", r4after, "HUANG   "},  // the next key after it
      {"9", r4eof, nullptr},
  };
  for (const auto& s : seeks) {
    EXPECT_EQ(d4seek(d, s.key), s.code) << s.key;
    if (s.name)
      EXPECT_STREQ(f4str(d4field(d, "MEB_NA")), s.name) << s.key;
    else
      EXPECT_EQ(d4eof(d), 1) << s.key;
  }
  // Only the first six characters count; with the XX included there would be no matching key.
  EXPECT_EQ(d4seekN(d, "000031XX", 6), 0);
  EXPECT_STREQ(f4str(d4field(d, "MEB_NA")), "HUANG   ");

  d4tagSelect(d, d4tag(d, "MEB_FEE"));
  EXPECT_EQ(d4seekDouble(d, 400), 0);
  EXPECT_STREQ(f4str(d4field(d, "MEB_NA")), "LEE     ");
  // The fees around 250 are 200 and 300, so the seek stops on CHEN's 300.
  EXPECT_EQ(d4seekDouble(d, 250), r4after);
  EXPECT_STREQ(f4str(d4field(d, "MEB_NA")), "CHEN    ");
  ASSERT_EQ(d4bottom(d), 0);
  EXPECT_DOUBLE_EQ(d4position(d), 1.0);
  EXPECT_EQ(d4skip(d, 1), r4eof);

  // Seeking needs a tag.
  d4tagSelect(d, nullptr);
  EXPECT_LT(d4seek(d, "000012"), 0);
  cb.errorCode = 0;
}

TEST_F(CompatIndexTest, KeysFollowEditsDeletionsAndPack) {
  DATA4* d = makeTable();
  ASSERT_NE(d, nullptr);
  d4tagSelect(d, d4tag(d, "MEB_MAST"));
  ASSERT_EQ(d4seek(d, "00001201"), 0);
  d4delete(d);  // the tag's filter drops deleted records
  ASSERT_EQ(d4write(d, -1), 0);
  // With 00001201 filtered out, the partial key now finds 00001202, WANG's record.
  ASSERT_EQ(d4seek(d, "000012"), 0);
  EXPECT_STREQ(f4str(d4field(d, "SEQ_NO")), "02");
  f4assign(d4field(d, "FLO_NO"), "000001");  // the key moves when the record is written
  ASSERT_EQ(d4write(d, -1), 0);
  // No 000012 key is left: CHEN's went with the deletion and WANG's became 00000102. The seek
  // therefore stops on 00003101.
  EXPECT_EQ(d4seek(d, "000012"), r4after);
  EXPECT_EQ(d4seek(d, "000001"), 0);

  // Pack removes CHEN's deleted row, leaving four of five. WANG now comes first in the walk
  // because of its new key.
  ASSERT_EQ(d4pack(d), 0);
  EXPECT_EQ(d4recCount(d), 4);
  EXPECT_EQ(walk(d, "MEB_NA"),
            (std::vector<std::string>{"WANG    ", "LIN     ", "LEE     ", "HUANG   "}));
  EXPECT_EQ(d4reindex(d), 0);
  EXPECT_EQ(d4seek(d, "000031"), 0);
}

TEST_F(CompatIndexTest, IndexFilesOpenAndCloseByHand) {
  ASSERT_NE(makeTable(), nullptr);
  code4close(&cb);
  // With autoOpen off, d4open leaves the production index closed, so no tags exist until i4open. A
  // null name there means the table's own index file.
  cb.autoOpen = 0;
  DATA4* d = d4open(&cb, path("MEB_MAST").c_str());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d4tagSelected(d), nullptr);
  EXPECT_EQ(d4tagNext(d, nullptr), nullptr);

  INDEX4* production = i4open(d, nullptr);
  ASSERT_NE(production, nullptr);
  EXPECT_EQ(d4index(d, nullptr), production);
  EXPECT_NE(std::string(i4fileName(production)).find("MEB_MAST.CDX"), std::string::npos);
  TAG4* mast = i4tag(production, "MEB_MAST");
  ASSERT_NE(mast, nullptr);
  EXPECT_EQ(d4tagSelected(d), nullptr);  // opening by hand selects nothing

  // A single-tag file of its own, as the database tool makes them.
  char tagName[] = "TEST";
  const TAG4INFO one[] = {{tagName, "MEB_NA", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  INDEX4* test = i4create(d, path("TEST.IDX").c_str(), one);
  ASSERT_NE(test, nullptr) << cb.errorCode;
  EXPECT_TRUE(std::filesystem::exists(path("TEST.IDX")));
  d4tagSelect(d, i4tag(test, "TEST"));
  EXPECT_EQ(walk(d, "MEB_NA"),
            (std::vector<std::string>{"CHEN    ", "HUANG   ", "LEE     ", "LIN     ", "WANG    "}));
  EXPECT_EQ(i4reindex(test), 0);
  // Closing this index while its tag is selected must clear the selection without disturbing the
  // production index.
  ASSERT_EQ(i4close(test), 0);
  EXPECT_EQ(d4tagSelected(d), nullptr);   // its tag went with it
  EXPECT_EQ(d4tag(d, "MEB_MAST"), mast);  // the other file's handles stay
  ASSERT_EQ(i4close(production), 0);
  EXPECT_EQ(d4tagNext(d, nullptr), nullptr);
}

TEST_F(CompatIndexTest, ClassInterfaceWalksTags) {
  ASSERT_NE(makeTable(), nullptr);
  // The table is looked up by its alias in cb, so the handle makeTable returned need not be kept.
  Data4 data(code4data(&cb, "MEB_MAST"));
  std::vector<std::string> names;
  Tag4 tag;
  for (tag.initFirst(data); tag.isValid(); tag.initNext()) names.push_back(tag.alias());
  EXPECT_EQ(names.size(), 4u);
  Tag4 fee(data, "MEB_FEE");
  data.select(fee);
  EXPECT_EQ(data.seek(500.0), 0);
  Field4 name(data, "MEB_NA");
  EXPECT_STREQ(name.str(), "HUANG   ");
}

}  // namespace
