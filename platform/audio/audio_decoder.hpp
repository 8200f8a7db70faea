#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Audio {

// Decoded sound: 16-bit signed samples, interleaved by channel.
struct PcmData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;

    std::int64_t Frames() const noexcept {
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
    double Seconds() const noexcept {
        return sampleRate > 0 ? static_cast<double>(Frames()) / sampleRate : 0;
    }
};

// Longer sounds are refused: effects are short, and a forged header must not ask for gigabytes.
inline constexpr std::int64_t kMaxDecodedSamples = std::int64_t{1} << 26;  // 128 MiB of samples

// Decodes an encoded sound held in memory (WAV, OGG/Vorbis, FLAC and the other containers libsndfile
// reads), mono or stereo at any sample rate. Nothing, with `error` saying what was wrong, when the
// bytes are no readable sound, hold no samples, have another channel count or decode to more than
// kMaxDecodedSamples, or than `maxSamples` (then `overBudget` is set, when given).
std::optional<PcmData> DecodeAudio(std::string_view bytes, std::string& error,
                                   std::int64_t maxSamples = kMaxDecodedSamples, bool* overBudget = nullptr);

}  // namespace Audio
