// What the tool puts on the clipboard and reads back from it: the comma
// text of record copies and field choices.
#include <gtest/gtest.h>

#include "CommaText.h"

using dbscope::FromCommaText;
using dbscope::ToCommaText;

namespace {

QString q(const char* s) {
  return QString::fromUtf8(s);
}

TEST(CommaText, ItemsComeBackAsTheyWent) {
  const QStringList cases[] = {
      {q("FLO_NO"), q("FLO_NA"), q("TEL_NO1")},
      {q("NAME=王 小明"), q("NOTE=a,b"), q("SAY=他說\"好\""), q("EMPTY=")},
      {q("A"), q(""), q("B")},
      {q("TAB=x\ty"), q("CRLF=x\r\ny"), q("\"")},
      {q("")},
      {q("A"), q("")},
      {},
  };
  for (const QStringList& items : cases) {
    SCOPED_TRACE(ToCommaText(items).toStdString());
    EXPECT_EQ(FromCommaText(ToCommaText(items)), items);
  }
}

TEST(CommaText, WrittenForm) {
  EXPECT_EQ(ToCommaText({q("A"), q("B C"), q("D,E"), q("F\"G"), q("大同")}),
            q("A,\"B C\",\"D,E\",\"F\"\"G\",大同"));
  EXPECT_EQ(ToCommaText({q("A"), q(""), q("B")}), q("A,,B"));
}

// Text typed or pasted by hand, not only what the tool wrote.
TEST(CommaText, ReadingLooseText) {
  struct Case {
    const char* text;
    QStringList items;
  };
  const Case cases[] = {
      {"  A , B,C  ", {q("A"), q("B"), q("C")}},
      {"A B", {q("A"), q("B")}},  // a blank ends an unquoted item
      {"A,", {q("A"), q("")}},
      {"A, ", {q("A")}},
      {"\"unclosed, item", {q("unclosed, item")}},
      {"\"ab\"cd,e", {q("ab"), q("cd"), q("e")}},
      {"", {}},
      {"\r\n", {}},
      {"NAME=\"x\"", {q("NAME=\"x\"")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FromCommaText(q(c.text)), c.items);
  }
}

}  // namespace
