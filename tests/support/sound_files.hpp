#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// A sine tone, interleaved 16-bit samples (the same in every channel), `amplitude` of full scale.
std::vector<std::int16_t> Tone(int channels, int sampleRate, double seconds, double frequency = 440,
                               double amplitude = 0.5);
// The bytes of a 16-bit PCM WAV file holding `samples`.
std::string MakeWav(int channels, int sampleRate, const std::vector<std::int16_t>& samples);
// A WAV of a tone, for tests that only need some sound of a length.
inline std::string ToneWav(double seconds, int channels = 1, int sampleRate = 22050) {
    return MakeWav(channels, sampleRate, Tone(channels, sampleRate, seconds));
}

}  // namespace TestSupport
