#pragma once
// A square-wave tone as a complete WAV file (16-bit mono PCM), for a sound player to play.

#include <string>

inline constexpr unsigned ToneSampleRate = 22050;

// hertz 0 gives silence of that length.
std::string SquareWaveWav(unsigned hertz, unsigned milliseconds);
