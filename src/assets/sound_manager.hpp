#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "audio/audio_clip.hpp"
#include "audio/audio_source.hpp"
#include "core/component_singleton.hpp"
#include "engine/object.hpp"

namespace Core::FS {
class AssetManager;
}

namespace Core::Sound {

// Plays one-shot sound effects of the "Sound" content group by asset path: clips cached by path,
// played on a pool of "SoundPlayer" sources under this node that grows to the most sounds ever heard at
// once, under a master volume and a mute switch. Main thread only.
class SoundManager : public ComponentSingleton<SoundManager> {
  public:
    // The source playing the clip at `soundName` once, or nullptr (muted, master volume 0, or no such
    // sound: then "音效资源不存在: <soundName>" is logged). `volume` is this sound's share of the master
    // volume, not clamped here.
    Audio::AudioSource* PlaySound(const std::string& soundName, float volume, float pitch);
    // Pitch 1; volume 1 too.
    Audio::AudioSource* PlaySound(const std::string& soundName, float volume) {
        return PlaySound(soundName, volume, 1);
    }
    Audio::AudioSource* PlaySound(const std::string& soundName) { return PlaySound(soundName, 1, 1); }
    // The cached clip, loaded on first request; nullptr when the group has no audio at the path.
    std::shared_ptr<Audio::AudioClip> LoadSound(const std::string& soundPath);
    // Clamps to [0, 1] and rescales every playing source, keeping its own share.
    void SetSoundVolume(float volume);
    // Turning mute on stops every sound; turning it off resumes nothing.
    void SetMute(bool muted);
    void StopAllSounds();
    // Forgets the cached clips that no playing source uses.
    void ClearUnusedSounds();

    float SoundVolume() const noexcept { return soundVolume; }
    bool IsMuted() const noexcept { return isMuted; }
    // Every source made so far, in creation order.
    const std::vector<Engine::Handle<Audio::AudioSource>>& AudioSourcePool() const noexcept {
        return audioSourcePool;
    }
    bool IsCached(const std::string& soundPath) const { return soundCache.count(soundPath) != 0; }

  protected:
    void OnInitial() override;

  private:
    Audio::AudioSource* GetAudioSource();

    std::unordered_map<std::string, std::shared_ptr<Audio::AudioClip>> soundCache;
    std::vector<Engine::Handle<Audio::AudioSource>> audioSourcePool;
    float soundVolume = 1;
    bool isMuted = false;
    FS::AssetManager* assetManager = nullptr;
};

}  // namespace Core::Sound
