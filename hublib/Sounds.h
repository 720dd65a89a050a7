#pragma once

namespace hub {

// Beeps and short tunes, sounded through the host.

// Note 1 to 92 of the equal-tempered scale (54 is 440 Hz) for ticks of 1/18
// second; another note sounds nothing.
void SOUND1(int note, int ticks);
// 1: a short high beep; 2: a falling four-note warning.
void y4Beep(int kind);
// One note of the library's tune, steps 1 to 24.
void song(int step);
// The tune over and over until the host asks to stop.
void sbee();
// A short fixed tune of eight notes.
void note_song();

}  // namespace hub
