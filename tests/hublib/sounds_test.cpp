/*
 * Plays notes, beeps and tunes into a scripted host, which records pairs of frequency and
 * milliseconds instead of making sound. Clearing that list between calls keeps the expected pairs
 * apart.
 */
#include <gtest/gtest.h>

#include "HubTestSupport.h"
#include "hublib/Sounds.h"

using Tones = std::vector<std::pair<int, int>>;

TEST(Sounds, NotesOfTheScale) {
  hubtest::ScriptedHost host;
  // Lengths count in eighteenths of a second: 18 gives 1000 ms and 1 gives 55. Notes 0 and 93 lie
  // outside the scale and play nothing.
  hub::SOUND1(54, 18);
  hub::SOUND1(1, 18);
  hub::SOUND1(92, 1);
  hub::SOUND1(0, 5);
  hub::SOUND1(93, 5);
  EXPECT_EQ(host.tones, (Tones{{440, 1000}, {20, 1000}, {3951, 55}}));
}

TEST(Sounds, BeepsAndTunes) {
  hubtest::ScriptedHost host;
  hub::y4Beep(1);
  EXPECT_EQ(host.tones, (Tones{{1864, 55}}));
  host.tones.clear();
  hub::y4Beep(2);
  EXPECT_EQ(host.tones, (Tones{{523, 55}, {392, 55}, {329, 55}, {261, 500}}));
  host.tones.clear();
  hub::y4Beep(3);
  hub::song(0);
  hub::song(25);
  EXPECT_TRUE(host.tones.empty());
  hub::song(24);
  hub::song(13);
  EXPECT_EQ(host.tones, (Tones{{493, 1666}, {739, 1111}}));
  host.tones.clear();
  hub::note_song();
  EXPECT_EQ(host.tones, (Tones{{523, 500},
                               {392, 500},
                               {440, 500},
                               {330, 500},
                               {349, 500},
                               {330, 250},
                               {296, 250},
                               {262, 1000}}));
}

TEST(Sounds, EndlessTuneStopsWhenTheHostAsks) {
  hubtest::ScriptedHost host;
  // Two polls pass and the third asks to stop. It comes before a round begins, so no part of a
  // third round sounds.
  host.cancelAfter = 2;
  hub::sbee();
  EXPECT_EQ(host.tones.size(), 48u);  // two rounds of the 24 steps
}
