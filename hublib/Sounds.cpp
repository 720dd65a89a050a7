/*
 * Turns note numbers into tones and plays beeps and tunes through the host. y4Beep and song go
 * through SOUND1, which works out pitch and length, while note_song gives the host hertz and
 * milliseconds directly. sbee repeats song's tune until a cancel request.
 */
#include "hublib/Sounds.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "hublib/Host.h"

namespace hub {

void SOUND1(int note, int ticks) {
  if (note < 1 || note > 92) return;
  // The frequency is written with two decimals and sounded in whole hertz.
  char text[32];
  // Twelve notes double the frequency: 54 gives 440, 66 gives 880, and 57 gives 523.25, sounded as
  // 523.
  std::snprintf(text, sizeof text, "%.2f", 440.0 * std::pow(2.0, (note - 54) / 12.0));
  const int hertz = static_cast<int>(std::strtod(text, nullptr));
  // Whole milliseconds, rounded down: 1 tick is 55, 9 ticks are 500.
  host().tone(hertz, ticks * 1000 / 18);
}

void y4Beep(int kind) {
  if (kind == 1) {
    SOUND1(79, 1);
  } else if (kind == 2) {
    SOUND1(57, 1);
    SOUND1(52, 1);
    SOUND1(49, 1);
    SOUND1(45, 9);
  }
}

void song(int step) {
  struct Note {
    int note, ticks;
  };
  static const Note kSteps[24] = {{63, 10}, {60, 10}, {60, 20}, {61, 10}, {58, 10}, {58, 20},
                                  {56, 10}, {58, 10}, {60, 10}, {61, 10}, {63, 10}, {63, 10},
                                  {63, 20}, {63, 10}, {60, 10}, {60, 20}, {61, 10}, {58, 10},
                                  {58, 20}, {56, 10}, {60, 10}, {63, 10}, {63, 10}, {56, 30}};
  if (step < 1 || step > 24) return;
  SOUND1(kSteps[step - 1].note, kSteps[step - 1].ticks);
}

void sbee() {
  while (!host().cancelRequested()) {
    // Steps 25 to 30 sound nothing, and a cancel request is noticed only between rounds.
    for (int step = 1; step <= 30; ++step) song(step);
  }
}

void note_song() {
  static const int kTune[][2] = {{523, 500}, {392, 500}, {440, 500}, {330, 500},
                                 {349, 500}, {330, 250}, {296, 250}, {262, 1000}};
  for (const auto& [hertz, ms] : kTune) host().tone(hertz, ms);
}

}  // namespace hub
