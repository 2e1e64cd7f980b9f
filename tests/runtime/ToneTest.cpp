/*
 * Checks two things. SquareWaveWav must build a 16-bit mono PCM WAV of the requested pitch and
 * length; the test reads the 44-byte header fields and counts sign changes in the samples. Beep
 * must report each call, in order, to the observer set with SetBeepObserver, until an empty
 * observer replaces it.
 */
#include "Beep.h"
#include "ToneWave.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Reads an unsigned little-endian field of 'bytes' bytes at 'at', taking the highest byte first.
// For example, bytes 0x10 0x27 give 0x2710 = 10000.
std::uint32_t Field(const std::string& wav, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(wav[at + static_cast<std::size_t>(i)]);
    return value;
}

struct ToneCase {
    unsigned hertz;
    unsigned milliseconds;
};

class SquareWave : public ::testing::TestWithParam<ToneCase> {};

TEST_P(SquareWave, PlayableFileOfThePitchAndLength) {
    const ToneCase c = GetParam();
    const std::string wav = SquareWaveWav(c.hertz, c.milliseconds);
    // The sample count is rounded down; each sample takes two bytes after the 44-byte header.
    const std::uint32_t samples = ToneSampleRate * c.milliseconds / 1000;
    ASSERT_EQ(wav.size(), 44 + 2 * samples);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size counts everything after its own first 8 bytes.
    EXPECT_EQ(Field(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(Field(wav, 20, 2), 1u);             // PCM
    EXPECT_EQ(Field(wav, 22, 2), 1u);             // mono
    EXPECT_EQ(Field(wav, 24, 4), ToneSampleRate); // rate
    EXPECT_EQ(Field(wav, 34, 2), 16u);            // bits
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(Field(wav, 40, 4), 2 * samples);

    // A square wave changes sign twice per period.
    int changes = 0;
    bool silent = true;
    for (std::uint32_t i = 0; i < samples; ++i) {
        const auto sample = static_cast<std::int16_t>(Field(wav, 44 + 2 * i, 2));
        if (sample != 0) silent = false;
        // Compares each sample's sign with that of the sample before it, which starts two bytes
        // earlier at 42 + 2i.
        if (i > 0 && (sample < 0) != (static_cast<std::int16_t>(Field(wav, 42 + 2 * i, 2)) < 0))
            ++changes;
    }
    // There are two sign changes per period. For example, 400 Hz for 50 ms gives 2 * 400 * 50 /
    // 1000 = 40, and the tolerance of 1 covers where the first and last periods fall.
    const int expected = static_cast<int>(2 * c.hertz * c.milliseconds / 1000);
    EXPECT_NEAR(changes, expected, 1);
    if (samples > 0) {
        // Only a zero pitch may give an all-zero wave; a zero length has no samples to judge.
        EXPECT_EQ(silent, c.hertz == 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Tones, SquareWave,
                         ::testing::Values(ToneCase{400, 50}, ToneCase{200, 50}, ToneCase{600, 100},
                                           ToneCase{1000, 150}, ToneCase{0, 20}, ToneCase{440, 0}));

TEST(BeepTest, ObserverSeesEveryBeepInOrder) {
    std::vector<std::pair<unsigned, unsigned>> seen;
    SetBeepObserver([&](unsigned hertz, unsigned ms) { seen.emplace_back(hertz, ms); });
    Beep(400, 50);
    Beep(200, 50);
    Beep(1000, 150);
    // An empty function removes the observer, so the fourth beep is not seen.
    SetBeepObserver({});
    Beep(600, 100);
    EXPECT_EQ(seen,
              (std::vector<std::pair<unsigned, unsigned>>{{400, 50}, {200, 50}, {1000, 150}}));
}

} // namespace
