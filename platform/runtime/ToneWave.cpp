#include "ToneWave.h"

#include <cstdint>

namespace {

void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string SquareWaveWav(unsigned hertz, unsigned milliseconds) {
    constexpr std::int16_t amplitude = 6000;
    const std::uint32_t samples =
        static_cast<std::uint32_t>(std::uint64_t{ToneSampleRate} * milliseconds / 1000);
    const std::uint32_t dataBytes = samples * 2;
    std::string wav;
    wav.reserve(44 + dataBytes);
    wav += "RIFF";
    put(wav, 36 + dataBytes, 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);                 // format chunk size
    put(wav, 1, 2);                  // PCM
    put(wav, 1, 2);                  // mono
    put(wav, ToneSampleRate, 4);     // samples per second
    put(wav, ToneSampleRate * 2, 4); // bytes per second
    put(wav, 2, 2);                  // bytes per sample frame
    put(wav, 16, 2);                 // bits per sample
    wav += "data";
    put(wav, dataBytes, 4);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // Which half of its period sample i falls in: high in the first, low in the second.
        const bool high = hertz != 0 && (std::uint64_t{i} * hertz * 2 / ToneSampleRate) % 2 == 0;
        const std::int16_t value = hertz == 0 ? 0 : (high ? amplitude : -amplitude);
        put(wav, static_cast<std::uint16_t>(value), 2);
    }
    return wav;
}
