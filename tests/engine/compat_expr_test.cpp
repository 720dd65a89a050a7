// Expressions parsed against a table through the compatibility layer.
#include <string>

#include "CompatFixture.h"

namespace {

// Parses expressions against a one-record table and checks their type, length, value and error
// handling. SetUp rebuilds the table for each test with FLO_NO 000012, SES_NO A1, REG_FEE 1200 and
// REG_DAY 20100117, and the expected results follow from those values. An expression is tied to
// the table handle when it is parsed, read through the expr4 calls and then freed by the test.
char kNo[] = "FLO_NO";
char kSes[] = "SES_NO";
char kFee[] = "REG_FEE";
char kDay[] = "REG_DAY";

const FIELD4INFO kFields[] = {
    {kNo, 'C', 6, 0, 0},  {kSes, 'C', 4, 0, 0},  {kFee, 'N', 6, 0, 0},
    {kDay, 'D', 8, 0, 0}, {nullptr, 0, 0, 0, 0},
};

class CompatExprTest : public CompatTest {
 protected:
  // A failed ASSERT here makes gtest skip the test body, so no test runs with a null d.
  void SetUp() override {
    CompatTest::SetUp();
    d = d4create(&cb, path("fss_mast").c_str(), kFields, nullptr);
    ASSERT_NE(d, nullptr);
    d4appendStart(d, 0);
    f4assign(d4field(d, "FLO_NO"), "000012");
    f4assign(d4field(d, "SES_NO"), "A1");
    f4assignDouble(d4field(d, "REG_FEE"), 1200);
    f4assign(d4field(d, "REG_DAY"), "20100117");
    ASSERT_EQ(d4append(d), 0);
  }
  DATA4* d = nullptr;
};

TEST_F(CompatExprTest, ValuesAsTheOldCallersReadThem) {
  struct Case {
    const char* source;
    int type;
    int length;
    std::string text;
  } cases[] = {
      {"FLO_NO+SES_NO", 'C', 10, "000012A1  "},
      {"fss_mast->FLO_NO", 'C', 6, "000012"},
      {"TRIM(SES_NO)", 'C', 4, "A1  "},  // padded to the static length
      {"REG_FEE*2", 'N', 8, "    2400"},
      {"REG_DAY", 'D', 8, "20100117"},
      {"DTOS(REG_DAY)+FLO_NO", 'C', 14, "20100117000012"},
      {".NOT. DELETED()", 'L', 1, "T"},
  };
  for (const auto& c : cases) {
    EXPR4* e = expr4parse(d, c.source);
    ASSERT_NE(e, nullptr) << c.source << " " << cb.errorCode;
    EXPECT_EQ(expr4type(e), c.type) << c.source;
    EXPECT_EQ(expr4len(e), c.length) << c.source;
    char* result = nullptr;
    // The text is compared over n bytes, not up to a terminator, so padding counts: REG_FEE*2 is
    // 2400 behind four blanks, filling its length of 8.
    const int n = expr4vary(e, &result);
    ASSERT_GE(n, 0) << c.source;
    EXPECT_EQ(std::string(result, static_cast<std::size_t>(n)), c.text) << c.source;
    EXPECT_STREQ(expr4source(e), c.source);
    EXPECT_EQ(expr4data(e), d);
    expr4free(e);
  }
  EXPR4* fee = expr4parse(d, "REG_FEE/8");
  ASSERT_NE(fee, nullptr);
  EXPECT_DOUBLE_EQ(expr4double(fee), 150.0);
  EXPECT_LT(expr4true(fee), 0);  // not a logical expression
  expr4free(fee);

  // SES_NO holds A1 and two blanks, so this is true only if = compares no further than the shorter
  // right-hand text.
  EXPR4* cond = expr4parse(d, "SES_NO='A' .AND. REG_FEE>1000");
  ASSERT_NE(cond, nullptr);
  EXPECT_EQ(expr4true(cond), 1);
  // This marks the record buffer only; no d4write follows before the next expression is evaluated.
  d4delete(d);
  EXPR4* live = expr4parse(d, ".NOT. DELETED()");
  EXPECT_EQ(expr4true(live), 0);  // sees the current buffer
  expr4free(live);
  expr4free(cond);
}

TEST_F(CompatExprTest, BadExpressionsReportOrStayQuiet) {
  const std::string log = path("c4err.log");
  error4file(&cb, log.c_str(), 0);
  EXPECT_EQ(expr4parse(d, "NOSUCH+1"), nullptr);
  const int code = cb.errorCode;
  EXPECT_LT(code, 0);
  EXPECT_NE(readFile(log).find(std::to_string(code)), std::string::npos);

  // With expression errors off nothing is written, but the code is left for
  // the caller to read and reset.
  cb.errorCode = 0;
  cb.errExpr = 0;
  // The first failure has already been logged, so silence shows as unchanged text, not as an empty
  // file.
  const std::string before = readFile(log);
  EXPECT_EQ(expr4parseLow(d, "UPPER(FLO_NO"), nullptr);
  EXPECT_LT(cb.errorCode, 0);
  EXPECT_EQ(readFile(log), before);
  cb.errorCode = 0;
}

}  // namespace
