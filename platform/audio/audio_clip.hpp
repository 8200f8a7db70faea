#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "audio/audio_decoder.hpp"
#include "content/asset_types.hpp"

namespace Audio {

// What a device made of a clip to play it (an OpenAL buffer); kept with the clip for its device.
class ClipBuffer {
  public:
    virtual ~ClipBuffer() = default;
};

// A playable sound: decoded samples, loaded from a bundle (the audio-clip asset type) or made in code.
// Destroying it releases the samples; sources that still hold it keep what their device uploaded.
class AudioClip final : public Engine::Asset {
  public:
    AudioClip(std::string name, PcmData pcm);
    ~AudioClip() override;

    // Decodes `bytes`; throws std::runtime_error naming the clip and the reason when they do not decode,
    // or when the decoded samples of every clip alive would exceed the budget (the setting
    // soundMemoryBudget).
    static std::shared_ptr<AudioClip> Decode(const std::string& name, std::string_view bytes);
    // Bytes of decoded samples that the clips alive hold, all together.
    static std::int64_t DecodedBytesHeld() noexcept;

    int Channels() const noexcept { return channels_; }
    int Frequency() const noexcept { return frequency_; }
    // Sample frames (samples per channel).
    std::int64_t Samples() const noexcept { return frames_; }
    // Seconds at pitch 1.
    float Length() const noexcept { return static_cast<float>(seconds_); }
    double LengthSeconds() const noexcept { return seconds_; }
    const PcmData& Pcm() const noexcept { return pcm_; }

    // The device's form of this clip, made on first use by device `owner` (a serial number that no other
    // device has) and reused while it is that device's.
    template <typename Make>
    ClipBuffer& BufferFor(std::uint64_t owner, Make&& make) {
        if (!buffer_ || bufferOwner_ != owner) {
            buffer_ = make(pcm_);
            bufferOwner_ = owner;
        }
        return *buffer_;
    }

  private:
    void Release() override;

    void Unaccount() noexcept;

    PcmData pcm_;
    std::int64_t accounted_ = 0;  // this clip's share of DecodedBytesHeld
    int channels_, frequency_;
    std::int64_t frames_;
    double seconds_;
    std::shared_ptr<ClipBuffer> buffer_;
    std::uint64_t bufferOwner_ = 0;
};

// Makes bundles hand out audio-clip entries as decoded AudioClips. Idempotent.
void RegisterClipLoader();

}  // namespace Audio
