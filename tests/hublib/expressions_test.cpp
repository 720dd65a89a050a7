/*
 * Evaluates expressions over a two-record table by three routes: e0eval2 in one call, FdEval,
 * which also keeps its last result, and the library-wide pair e0parse2 and e0string. SetUp leaves
 * the table on record 1, and the tests move it with d4go to show that values follow the current
 * record.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "hublib/Expressions.h"
#include "hublib/TableOpen.h"

class Expressions : public hubtest::TableFolder {
 protected:
  void SetUp() override {
    makeTable("FSS_MAST", {{"FLO_NO", 'C', 6, 0}, {"SES_NO", 'C', 4, 0}, {"NOTE", 'C', 90, 0}},
              {{"000012", "0003", std::string(85, 'n')}, {"000013", "0004", "x"}});
    TAG4* t = nullptr;
    ASSERT_EQ(hub::net_use1(&cb, data, t, "FSS_MAST", "t", 1), 0);
  }
  DATA4* data = nullptr;
};

TEST_F(Expressions, EvaluatesAgainstTheCurrentRecord) {
  EXPECT_EQ(hub::e0eval2(data, "FLO_NO+SES_NO"), "0000120003");
  d4go(data, 2);
  EXPECT_EQ(hub::e0eval2(data, "FLO_NO+SES_NO"), "0000130004");
  hub::FdEval e;
  EXPECT_STREQ(e.eval(data, "SES_NO+FLO_NO"), "0004000013");
  EXPECT_STREQ(e.getStr(), "0004000013");
}

TEST_F(Expressions, LongValuesAreReportedAndCut) {
  hubtest::ScriptedHost host;
  const std::string v = hub::e0eval2(data, "NOTE");
  // NOTE is 90 bytes wide, over the limit of 80, so 79 bytes come back and one box appears.
  EXPECT_EQ(v, std::string(79, 'n'));
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("lens >= 80"), std::string::npos);
  hub::FdEval e;
  // Three 90-byte fields make 270 bytes, of which FdEval keeps 254.
  EXPECT_EQ(std::string(e.eval(data, "NOTE+NOTE+NOTE")).size(), 254u);
}

TEST_F(Expressions, TheLibrarysCurrentExpression) {
  hub::e0parse2(data, "FLO_NO");
  ASSERT_NE(hub::expr, nullptr);
  EXPECT_STREQ(hub::e0string(), "000012");
  EXPECT_EQ(hub::result, std::string("000012"));
  d4go(data, 2);
  EXPECT_STREQ(hub::e0string(), "000013");
  hub::e0parse2(data, "SES_NO");
  EXPECT_STREQ(hub::e0string(), "0004");
  // A failed parse drops the earlier expression, so e0string cannot go on answering with SES_NO.
  hub::e0parse2(data, "((");
  EXPECT_EQ(hub::expr, nullptr);
  EXPECT_STREQ(hub::e0string(), "");
  cb.errorCode = 0;
}
