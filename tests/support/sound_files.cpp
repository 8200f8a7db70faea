/*
 * Synthesises sine samples and wraps 16-bit samples in an in-memory WAV. Tone's interleaved output
 * can go straight to MakeWav if both get the same channel count and sample rate.
 */
#include "support/sound_files.hpp"

#include <cmath>
#include <numbers>

namespace TestSupport {

std::vector<std::int16_t> Tone(int channels, int sampleRate, double seconds, double frequency,
                               double amplitude) {
    // Rounds to the nearest whole frame: 0.5 s at 22050 Hz gives 11025 frames, so 22050 samples in
    // stereo.
    const auto frames = static_cast<std::size_t>(std::lround(seconds * sampleRate));
    std::vector<std::int16_t> samples;
    samples.reserve(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v =
            amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / sampleRate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<std::int16_t>(std::lround(v * 32767)));
    }
    return samples;
}

std::string MakeWav(int channels, int sampleRate, const std::vector<std::int16_t>& samples) {
    std::string out;
    // Writes the least significant byte first, as RIFF requires, whatever the host's byte order.
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out += "RIFF";
    // The RIFF size excludes its own 8-byte prefix: 44 header bytes minus 8, plus the samples.
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(sampleRate), 4);
    put(static_cast<std::uint32_t>(sampleRate * channels * 2), 4);
    put(static_cast<std::uint32_t>(channels * 2), 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    for (std::int16_t s : samples)
        put(static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace TestSupport
