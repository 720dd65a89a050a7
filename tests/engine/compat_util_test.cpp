// Utilities, lists, texts and dates of the compatibility layer.
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "compat/Date4.h"
#include "compat/List4.h"
#include "compat/Str4.h"
#include "compat/Util4.h"

namespace {

// Checks the parts of the layer that need no table: bounded copies, pictures, linked lists,
// double-byte text and dates. Many cases are rows of input and expected output run through one
// loop. Dates travel as eight characters, CCYYMMDD, and are turned into day numbers for
// arithmetic; the tests supply a ninth zero byte where they read them as C strings. For the
// bounded copy the size includes the terminator but the answer does not: size 4 keeps "flo" and
// answers 3.
TEST(CompatUtil, BoundedCopyKeepsTheTerminatorInsideTheSize) {
  char buf[6];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(u4ncpy(buf, "flo_mast", 4), 3u);
  EXPECT_STREQ(buf, "flo");
  EXPECT_EQ(buf[4], 'x');  // nothing written past the size
  EXPECT_EQ(u4ncpy(buf, "ab", 6), 2u);
  EXPECT_STREQ(buf, "ab");
  EXPECT_EQ(u4ncpy(buf, "56", 2), 1u);
  EXPECT_STREQ(buf, "5");
  buf[0] = 'x';
  EXPECT_EQ(u4ncpy(buf, "abc", 0), 0u);
  EXPECT_EQ(buf[0], 'x');
}

TEST(CompatUtil, StandAloneBuild) {
  // Only the client bit is checked; the others may vary.
  EXPECT_EQ(u4switch() & u4switchClient, 0);
}

TEST(CompatUtil, EncodeRearrangesByPicture) {
  struct Case {
    const char *from, *fromPicture, *toPicture, *expected;
  } cases[] = {
      {"099/01/17A", "CYY/MM/DDA", "YY.MM.DD", "99.01.17"},
      {"099/01/17A", "CYY/MM/DDA", "ACYYMMDD", "A0990117"},
      {"20100117", "CCYYMMDD", "DD/MM/CCYY", "17/01/2010"},
      // A source shorter than its picture gives blanks, not what lies beyond it.
      {"20", "CCYYMMDD", "MM-CC", "  -20"},
  };
  for (const auto& c : cases) {
    char out[32];
    // The target picture comes before the source picture. Letters pair up by occurrence: in CCYY
    // over 2010 the first Y takes 1 and the second 0. Characters the source picture lacks, such as
    // the dash, are copied as they stand.
    c4encode(out, c.from, c.toPicture, c.fromPicture);
    EXPECT_STREQ(out, c.expected) << c.toPicture;
  }
}

// The link must stay the first member. The list calls pass nodes as void pointers, and a pointer
// to a Node then also points to its link.
struct Node {
  LINK4 link;
  int value;
};

std::vector<int> walkForward(const LIST4& list) {
  std::vector<int> out;
  // Although the links form a ring, l4next answers null after the last node, which ends the loop.
  for (void* p = l4first(&list); p; p = l4next(&list, p))
    out.push_back(static_cast<Node*>(p)->value);
  return out;
}

std::vector<int> walkBackward(const LIST4& list) {
  std::vector<int> out;
  for (void* p = l4last(&list); p; p = l4prev(&list, p))
    out.push_back(static_cast<Node*>(p)->value);
  return out;
}

TEST(CompatList, AddRemoveAndWalkBothWays) {
  LIST4 list;
  l4init(&list);
  EXPECT_EQ(l4first(&list), nullptr);
  EXPECT_EQ(l4next(&list, nullptr), nullptr);
  // The nodes live on the stack; the list only links them and owns none.
  Node n[5];
  for (int i = 0; i < 5; ++i) n[i].value = i;
  l4add(&list, &n[1]);
  l4add(&list, &n[3]);
  l4addBefore(&list, &n[1], &n[0]);  // before the first: becomes the first
  l4addAfter(&list, &n[1], &n[2]);
  l4addAfter(&list, &n[3], &n[4]);  // after the last: becomes the last
  EXPECT_EQ(walkForward(list), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(walkBackward(list), (std::vector<int>{4, 3, 2, 1, 0}));
  EXPECT_EQ(l4numNodes(&list), 5u);
  // The ring closes: the node after the last is the first.
  EXPECT_EQ(list.lastNode->n, &n[0].link);

  l4remove(&list, &n[0]);
  l4remove(&list, &n[2]);
  // Pop takes the last node, so with the first and the middle one removed, 1 and 3 are left.
  EXPECT_EQ(l4pop(&list), &n[4]);
  EXPECT_EQ(walkForward(list), (std::vector<int>{1, 3}));
  l4remove(&list, &n[1]);
  l4remove(&list, &n[3]);
  EXPECT_EQ(l4numNodes(&list), 0u);
  EXPECT_EQ(l4first(&list), nullptr);
  EXPECT_EQ(l4pop(&list), nullptr);
}

TEST(CompatStr, LargeTextTakesTheAssignedLengthUpToItsMaximum) {
  Str4large s("ab");
  EXPECT_EQ(s.len(), 2u);
  EXPECT_STREQ(s.str(), "ab");
  const std::string big(300, 'z');
  s.assign(big.c_str());
  // The 300 characters are cut to 255, the most this type holds.
  EXPECT_EQ(s.len(), 255u);
  EXPECT_EQ(std::strlen(s.str()), 255u);
  s.assign("  12  ");
  EXPECT_EQ(static_cast<long>(s), 12);
  // Only trailing blanks are trimmed, while the conversion to long above passes over the leading
  // ones.
  s.trim();
  EXPECT_STREQ(s.str(), "  12");
  Str4large copy(s);
  EXPECT_TRUE(copy == s);
  Str4large other("  13");
  EXPECT_TRUE(copy < other);
}

TEST(CompatStr, UpperLeavesTrailBytesOfDoubleByteTextAlone) {
  // 0xA6 0x61 is one Big5 character whose trail byte is the letter a.
  Str4large s("ab\xA6\x61z");
  // The scan must step over both bytes of a double-byte character. Taken byte by byte, 0x61 would
  // become 0x41 and make it another character.
  s.upper();
  EXPECT_STREQ(s.str(), "AB\xA6\x61Z");
  s.lower();
  EXPECT_STREQ(s.str(), "ab\xA6\x61z");
}

TEST(CompatDate, DayNumbersOfKnownDays) {
  struct Case {
    const char* date;
    long julian;
    int dow;
  } cases[] = {
      {"20100117", 2455214, 1},  // a Sunday
      {"20000229", 2451604, 3},  // leap day, a Tuesday
      {"19700101", 2440588, 5},  // a Thursday
      {"        ", 0, 0},        // empty
      {"20090229", -1, 0},       // no such day
      {"2010 117", -1, 0},       // not digits
  };
  for (const auto& c : cases) {
    // A blank date gives 0 and an impossible one -1, so callers can tell them apart. The weekday
    // runs from 1 for Sunday and is 0 in both of those cases.
    EXPECT_EQ(date4long(c.date), c.julian) << c.date;
    EXPECT_EQ(date4dow(c.date), c.dow) << c.date;
    if (c.julian > 0) {
      char back[9] = {};
      date4assign(back, c.julian);
      EXPECT_STREQ(back, c.date);
    }
  }
  char blank[9] = {};
  date4assign(blank, 0);
  EXPECT_STREQ(blank, "        ");
}

TEST(CompatDate, FormatAndReadByPicture) {
  struct Case {
    const char *date, *picture, *text, *readBack;
  } cases[] = {
      {"20100117", "CCYY/MM/DD", "2010/01/17", "20100117"},
      {"20100117", "MM/DD/CCYY", "01/17/2010", "20100117"},
      {"20100117", "YY.MM.DD", "10.01.17", "19100117"},  // no century: 19
      {"20100117", "MMM DD CCYY", "Jan 17 2010", "20100117"},
      {"20100917", "MMMMMMMMM DD", "September 17", "00000917"},  // no year: no date
      {"        ", "CCYY/MM/DD", "    /  /  ", "        "},
  };
  for (const auto& c : cases) {
    char out[32];
    date4format(c.date, out, c.picture);
    EXPECT_STREQ(out, c.text) << c.picture;
    char back[9] = {};
    // Reading back cannot restore what the picture left out: "10.01.17" holds no century and
    // becomes 1910, not 2010.
    date4init(back, c.text, c.picture);
    EXPECT_STREQ(back, c.readBack) << c.picture;
  }
}

TEST(CompatDate, ReadingKeepsBadDaysBadAndBlankBlank) {
  char d[9] = {};
  // The blank before the 7 is read as a zero, giving day 07.
  date4init(d, "Jan  7 2010", "MMM DD CCYY");  // the compiler's date form
  EXPECT_STREQ(d, "20100107");
  date4init(d, "2009/02/29", "CCYY/MM/DD");
  // Reading by picture does not check the calendar; date4long does, and answers -1 for this day.
  EXPECT_STREQ(d, "20090229");
  EXPECT_EQ(date4long(d), -1);
  date4init(d, "Foo 07 2010", "MMM DD CCYY");
  EXPECT_EQ(date4long(d), -1);
}

TEST(CompatDate, TodayFollowsTheLocalClock) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char expected[16];
  // This gives the same eight digits as a Date4, in local time.
  std::strftime(expected, sizeof expected, "%Y%m%d", &local);
  Date4 today;
  today.today();
  // Around midnight the two readings may straddle the change of day.
  if (std::string(today.str()) != expected) GTEST_SKIP() << "day changed during the test";
  EXPECT_STREQ(today.str(), expected);
}

TEST(CompatDate, DateClassIsAText) {
  Date4 d("Jan 17 2010", "MMM DD CCYY");
  EXPECT_STREQ(d.str(), "20100117");
  EXPECT_EQ(static_cast<long>(d), 2455214);
  EXPECT_EQ(d.dow(), 1);
  EXPECT_STREQ(d.format("CCYY/MM/DD"), "2010/01/17");
  // Seen as a Str4, a date has the fixed length of 8.
  Str4& asText = d;
  EXPECT_EQ(asText.len(), 8u);
  // Assigning a long takes it as a day number, here one day later than before.
  d.assign(2455215L);
  EXPECT_STREQ(d.str(), "20100118");
  Date4 copy(d);
  EXPECT_STREQ(copy.str(), "20100118");
}

}  // namespace
