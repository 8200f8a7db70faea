/*
 * Turns encoded sound bytes into AudioClip assets and registers that conversion as the loader for
 * the audio-clip asset type. A failed decode is thrown with the clip's name.
 */
#include "audio/audio_clip.hpp"

#include <stdexcept>

#include "engine/asset_loaders.hpp"

namespace Audio {

// Channel count, rate and length are copied out of pcm_, so they stay correct after Release has
// emptied the samples.
AudioClip::AudioClip(std::string name, PcmData pcm)
    : Engine::Asset(std::move(name)),
      pcm_(std::move(pcm)),
      channels_(pcm_.channels),
      frequency_(pcm_.sampleRate),
      frames_(pcm_.Frames()),
      seconds_(pcm_.Seconds()) {}

std::shared_ptr<AudioClip> AudioClip::Decode(const std::string& name, std::string_view bytes) {
    std::string error;
    auto pcm = DecodeAudio(bytes, error);
    if (!pcm) throw std::runtime_error("sound '" + name + "': " + error);
    return std::make_shared<AudioClip>(name, std::move(*pcm));
}

void AudioClip::Release() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<std::int16_t>().swap(pcm_.samples);
}

void RegisterClipLoader() {
    Engine::AssetLoaders::Set(Engine::AssetType::AudioClip, [](const std::string& name, std::string bytes) {
        return std::static_pointer_cast<Engine::Object>(AudioClip::Decode(name, bytes));
    });
}

}  // namespace Audio
