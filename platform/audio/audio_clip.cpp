/*
 * Keeps decoded sounds within a memory budget through one running total of sample bytes shared by
 * all clips. Decode works out what is left and passes it to the decoder as a limit; the
 * constructor then adds the clip's bytes, and Release or the destructor takes them off again.
 */
#include "audio/audio_clip.hpp"

#include <fmt/format.h>

#include <atomic>
#include <stdexcept>

#include "content/asset_loaders.hpp"
#include "engine/runtime.hpp"

namespace Audio {

namespace {

// Clips may be decoded on a loading thread.
std::atomic<std::int64_t>& Held() {
    static std::atomic<std::int64_t> held{0};
    return held;
}

std::int64_t Budget() {
    try {
        return static_cast<std::int64_t>(Engine::Runtime::Current().Options().settings.soundMemoryBudget);
    } catch (const std::exception&) {
        return static_cast<std::int64_t>(Engine::Settings{}.soundMemoryBudget);  // no runtime running
    }
}

std::string Mebibytes(std::int64_t bytes) {
    return fmt::format("{:.0f} MiB", static_cast<double>(bytes) / (1 << 20));
}

}  // namespace

// The initializers after pcm_ read the moved-in samples, so pcm_ must stay declared before those
// members.
AudioClip::AudioClip(std::string name, PcmData pcm)
    : Engine::Asset(std::move(name)),
      pcm_(std::move(pcm)),
      accounted_(static_cast<std::int64_t>(pcm_.samples.size() * sizeof(std::int16_t))),
      channels_(pcm_.channels),
      frequency_(pcm_.sampleRate),
      frames_(pcm_.Frames()),
      seconds_(pcm_.Seconds()) {
    Held() += accounted_;
}

AudioClip::~AudioClip() {
    Unaccount();
}

std::int64_t AudioClip::DecodedBytesHeld() noexcept {
    return Held().load();
}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& name, std::string_view bytes) {
    const std::int64_t budget = Budget();
    const std::int64_t held = Held().load();
    // The constructor adds to the total without checking the budget, so the total can exceed it;
    // the floor of zero then leaves no room.
    const std::int64_t left = std::max<std::int64_t>(budget - held, 0);
    std::string error;
    bool overBudget = false;
    // The decoder counts 16-bit samples, not bytes: 1 MiB left allows 524288 samples.
    auto pcm = DecodeAudio(bytes, error, left / static_cast<std::int64_t>(sizeof(std::int16_t)), &overBudget);
    if (overBudget) {
        throw std::runtime_error(fmt::format(
            "sound '{}' does not fit the budget for decoded sound of {} (setting soundMemoryBudget), "
            "of which other clips hold {}",
            name, Mebibytes(budget), Mebibytes(held)));
    }
    if (!pcm) throw std::runtime_error("sound '" + name + "': " + error);
    return std::make_shared<AudioClip>(name, std::move(*pcm));
}

// Zeroing the share makes a second call harmless, as when the destructor runs after Release.
void AudioClip::Unaccount() noexcept {
    Held() -= accounted_;
    accounted_ = 0;
}

void AudioClip::Release() {
    // Swapping with an empty vector frees the memory, which clear() would keep. Channel count,
    // rate and length were copied at construction and still answer.
    std::vector<std::int16_t>().swap(pcm_.samples);
    Unaccount();
}

void RegisterClipLoader() {
    Engine::AssetLoaders::Set(Engine::AssetType::AudioClip, [](const std::string& name, std::string bytes) {
        return std::static_pointer_cast<Engine::Object>(AudioClip::Decode(name, bytes));
    });
}

}  // namespace Audio
