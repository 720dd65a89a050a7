// Expressions over real tables: values as the table gives them from its
// record buffer and from the file after reopening.
#include <gtest/gtest.h>

#include <string>

#include "ExprCases.h"
#include "FakeRecord.h"
#include "TempDir.h"
#include "xbase/Codes.h"
#include "xbase/Date.h"
#include "xbase/Engine.h"
#include "xbase/Expression.h"
#include "xbase/Table.h"

using namespace xb;

namespace {

class ExprTable : public ::testing::Test {
 protected:
  // The table supplies the code page and its alias, and the alias lets a source name a field as
  // FSS_MAST->SES_NO. As a failed parse returns null, the result needs a check before use.
  std::unique_ptr<Expression> parse(const Table& t, std::string_view source) {
    std::string error;
    int code = 0;
    auto e = Expression::parse(source, t, t.codePage(), error, code, nullptr, t.alias());
    EXPECT_NE(e, nullptr) << source << ": " << error;
    return e;
  }

  // Members are destroyed in reverse order, so the engine goes while the directory object still
  // exists. Keep this order.
  TempDir dir;
  Engine engine;
};

// 許 = B3 5C, 功 = A5 5C: trail bytes equal to '\'.
const std::string kXu = "\xB3\x5C";
const std::string kGong = "\xA5\x5C";

}  // namespace

TEST_F(ExprTable, KeysAndFilterWalkingATable) {
  Table* t =
      Table::create(engine, dir.file("FSS_MAST.DBF"), {{"FLO_NO", 'C', 6}, {"SES_NO", 'C', 4}});
  ASSERT_NE(t, nullptr);
  const char* flo[] = {"A001", "B002", "C003"};
  const std::string ses[] = {"1", kXu + "a", kGong};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(t->appendStart(), 0);
    ASSERT_EQ(t->field(0).assign(flo[i]), 0);
    ASSERT_EQ(t->field(1).assign(ses[i]), 0);
    ASSERT_EQ(t->append(), 0);
  }
  // Record 2 is only marked as deleted, and the walk below still visits it. That is why three keys
  // are expected although the filter keeps two records.
  ASSERT_EQ(t->go(2), 0);
  ASSERT_EQ(t->deleteRecord(), 0);
  ASSERT_EQ(t->write(), 0);

  // The expressions are parsed once and evaluated at each position, so they must take their values
  // from the table's current record and hold nothing over from the record before.
  auto key = parse(*t, "FLO_NO+SES_NO");
  auto filter = parse(*t, ".NOT. DELETED()");
  auto upper = parse(*t, "UPPER(FSS_MAST->SES_NO)");
  auto recno = parse(*t, "RECNO()");
  ASSERT_TRUE(key && filter && upper && recno);
  EXPECT_EQ(key->length(), 10);

  std::vector<std::string> keys, uppers;
  std::vector<bool> kept;
  // An error code ends the loop as well as the end of the table. A walk cut short is then caught
  // by the comparison of the whole lists.
  for (int rc = t->top(); rc == 0 && !t->eof(); rc = t->skip()) {
    keys.push_back(key->evaluate(*t).text);
    kept.push_back(filter->evaluate(*t).truth);
    uppers.push_back(upper->evaluate(*t).text);
    EXPECT_EQ(recno->evaluate(*t).number, t->recordNumber());
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"A001  1   ", "B002  " + kXu + "a ",
                                            "C003  " + kGong + "  "}));
  EXPECT_EQ(kept, (std::vector<bool>{true, false, true}));
  // The trail bytes stay as they are; only the single-byte 'a' changes.
  EXPECT_EQ(uppers[1], kXu + "A ");
  EXPECT_EQ(uppers[2], kGong + "  ");
}

TEST_F(ExprTable, EveryFieldKindAfterReopening) {
  {
    // The inner pointer ends with this block, after close(), so the checks below can use only the
    // table opened anew from the file.
    Table* t = Table::create(engine, dir.file("KINDS.DBF"),
                             {{"NAME", 'C', 10},
                              {"AMOUNT", 'N', 10, 2},
                              {"BIRTH", 'D', 8},
                              {"PAID", 'L', 1},
                              {"STAMP", 'T', 8},
                              {"WNAME", 'W', 8},
                              {"COUNT", 'I', 4},
                              {"PRICE", 'Y', 8},
                              {"RATIO", 'B', 8, 3},
                              {"NOTE", 'M', 4}});
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->appendStart(), 0);
    ASSERT_EQ(t->field(0).assign("O'Neil"), 0);
    ASSERT_EQ(t->field(1).assignNumber(-1234.5), 0);
    ASSERT_EQ(t->field(2).assignDate(date::julianFromYmd(2024, 1, 5)), 0);
    ASSERT_EQ(t->field(3).assignLogical(true), 0);
    // 49507250 milliseconds are 13:45:07.250, which lies inside the one-second window tested
    // below.
    ASSERT_EQ(t->field(4).assignDateTime(date::julianFromYmd(2024, 1, 5), 49507250), 0);
    // The two characters become four bytes in the table's code page, and STR pads them with blanks
    // to the field's width of 8.
    ASSERT_EQ(t->field(5).assignWide(u"林\uF6E9"), 0);
    ASSERT_EQ(t->field(6).assignNumber(42), 0);
    ASSERT_EQ(t->field(7).assignNumber(12.3456), 0);
    ASSERT_EQ(t->field(8).assignNumber(0.125), 0);
    ASSERT_EQ(t->field(9).assignMemo("the memo text"), 0);
    ASSERT_EQ(t->append(), 0);
    ASSERT_EQ(t->close(), 0);
  }
  // The file was created as KINDS.DBF, so opening it must not depend on the case of the name.
  Table* t = Table::open(engine, dir.file("kinds.dbf"));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->top(), 0);
  const ExprCase cases[] = {
      {"NAME=\"O'Neil\"", 'L', 1, ".T."},
      {"NAME==PADR(\"O'Neil\",10)", 'L', 1, ".T."},
      {"STR(AMOUNT,10,2)", 'C', 10, "  -1234.50"},
      {"AMOUNT<0", 'L', 1, ".T."},
      {"DTOS(BIRTH)+'|'+DTOC(BIRTH)", 'C', 17, "20240105|01/05/24"},
      {"BIRTH+1>{^2024-01-05}", 'L', 1, ".T."},
      {"IIF(PAID,'T','F')", 'C', 1, "T"},
      {"STAMP>=DATETIME(2024,1,5,13,45,7) .AND. STAMP<DATETIME(2024,1,5,13,45,8)", 'L', 1, ".T."},
      {"STR(WNAME)", 'C', 8, "\xAA\x4C\xC6\xD9    "},
      {"COUNT+1", 'N', 8, "43"},
      {"PRICE", 'N', 8, "12.3456"},
      {"RATIO*8", 'N', 8, "1"},
      {"'memo'$NOTE", 'L', 1, ".T."},
      {"LEN(NOTE)", 'N', 8, "13"},
      {"KINDS->NAME='O'", 'L', 1, ".T."},
  };
  // The alias is passed on for the case that writes KINDS->NAME. Among the lengths, 17 is 8 for
  // DTOS, 1 for the bar and 8 for DTOC with its two-digit year. LEN(NOTE) gives 13, the length of
  // the memo text, although the field itself is 4 bytes wide.
  expectExprCases(*t, cases, nullptr, t->alias());
}
