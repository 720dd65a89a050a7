/*
 * Covers text in which one character may take two bytes: telling what kind of byte stands at a
 * position, moving a character off a split, and fitting or centring text in a fixed width.
 * Expected values are built with cp(), so they hold the code page's bytes, not UTF-8.
 */
#include <gtest/gtest.h>

#include "HubTestSupport.h"
#include "hublib/Dbcs.h"
#include "hublib/TextFit.h"

using hubtest::cp;

TEST(Dbcs, ByteKindsWalkByCharacter) {
  const std::string two = cp("許功");  // B3 5C A5 5C: both second bytes look like "\"
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hub::chkDBCSstr(two, i), i % 2 ? 2 : 1) << i;
  // The leading A shifts the pairs by one, so index 2 is now a second byte; the kind follows from
  // walking from the start, not from the index being odd or even.
  EXPECT_EQ(hub::chkDBCSstr("A" + two, 2), 2);
  EXPECT_EQ(hub::chkDBCSstr("A" + two, 0), 0);
  // An empty text gives 1, the same value as a first byte.
  EXPECT_EQ(hub::chkDBCSstr("", 0), 1);
  // 0x80 and 0xFF are single bytes; a lead byte takes any next byte.
  EXPECT_EQ(hub::chkDBCSstr("\x80\x41", 1), 0);
  EXPECT_EQ(hub::chkDBCSstr("\x81\x20", 1), 2);
}

TEST(Dbcs, SingleByteCheck) {
  EXPECT_EQ(hub::chkSBCS(cp("許 功")), 0);
  EXPECT_EQ(hub::chkSBCS("  "), 0);
  EXPECT_EQ(hub::chkSBCS(cp("許") + "A"), 1);
  EXPECT_EQ(hub::chkSBCS(cp("許") + "\xB3"), 1);  // unpaired first byte
}

// Positions count from 1 and the length stays the same. In the first case position 3 is the second
// byte of 許, so a blank goes in before the character and the final B drops off.
TEST(Dbcs, FixSpilChiMovesASplitCharacter) {
  const std::string xu = cp("許"), gong = cp("功");
  struct Case {
    std::string in;
    int n;
    std::string out;
  } cases[] = {
      {"A" + xu + "B", 3, "A " + xu},
      {"A" + xu + gong, 3, "A " + xu + " "},  // 功 lost its second byte: blank
      {"AB" + xu, 3, "AB" + xu},              // position 3 starts a character
      {"A " + xu, 2, "A " + xu},              // position 2 is a blank
      {"", 1, ""},
  };
  for (const auto& c : cases) {
    std::string s = c.in;
    hub::fixSpilChi(s, c.n);
    EXPECT_EQ(s, c.out) << hubtest::utf8(c.in) << " " << c.n;
  }
}

TEST(TextFit, MixStrFitsWithoutSplitting) {
  hub::mixStr00 m;
  m.addStr("A" + cp("許") + "   ");
  m.setLen(3);
  m.process();
  EXPECT_EQ(m.getStr(), "A" + cp("許"));
  // process() keeps the added text, so another length can be tried on it. Two bytes would cut 許 in
  // half, so a blank fills its place.
  m.setLen(2);
  m.process();
  EXPECT_EQ(m.getStr(), "A ");
  m.setLen(6);
  m.process();
  EXPECT_EQ(m.getStr(), "A" + cp("許") + "   ");

  m.resStr();
  m.addSpc("A ");
  m.addStr("B  ");
  m.setLen(4);
  m.process();
  EXPECT_EQ(m.getStr(), "A B ");
}

TEST(TextFit, MixStrReportsOversizeAndGoesOn) {
  hubtest::ScriptedHost host;
  // A second internal error in one run ends the program, so the count has to start at zero for
  // this one to return.
  hubtest::FreshRun run;
  hub::mixStr00 m;
  m.addSpc(std::string(90, 'x'));
  m.setLen(5);
  m.process();
  EXPECT_EQ(m.getStr(), "xxxxx");
  ASSERT_EQ(host.boxes.size(), 1u);
  EXPECT_NE(host.boxes[0].text.find("len1 > 80"), std::string::npos);
}

TEST(TextFit, CenterStr) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"AB    ", "  AB  "}, {"  AB", " AB "}, {"ABC  ", " ABC "}, {"    ", "    "}};
  // Blanks from both sides are pooled and shared out: the two before AB become one on each side.
  for (const auto& c : cases) {
    hub::CenterStr s;
    s.assign(c.in);
    s.process();
    EXPECT_EQ(s.getStr(), c.out) << "[" << c.in << "]";
  }
}
