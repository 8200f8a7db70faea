#pragma once

#include <memory>

#include "audio/audio_device.hpp"
#include "engine/component.hpp"

namespace Audio {

class AudioClip;

// A sound source on a node: plays its clip through the current audio device. Volume is clamped to
// [0, 1]; pitch to [kMinPitch, kMaxPitch]. With playOnAwake (the default), a source that has a clip
// starts when it is enabled.
class AudioSource final : public Engine::Component {
  public:
    static constexpr float kMinPitch = 1.0f / 64, kMaxPitch = 16;

    const std::shared_ptr<AudioClip>& Clip() const noexcept { return clip_; }
    // Setting another clip stops the source.
    void Clip(std::shared_ptr<AudioClip> clip);
    float Volume() const noexcept { return volume_; }
    void Volume(float volume);
    float Pitch() const noexcept { return pitch_; }
    void Pitch(float pitch);
    bool Loop() const noexcept { return loop_; }
    void Loop(bool loop);
    bool PlayOnAwake() const noexcept { return playOnAwake_; }
    void PlayOnAwake(bool play) noexcept { playOnAwake_ = play; }

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    // Playback position in seconds.
    float Time() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    Voice& GetVoice() const;

    mutable std::unique_ptr<Voice> voice_;
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1, pitch_ = 1;
    bool loop_ = false, playOnAwake_ = true, paused_ = false;
};

}  // namespace Audio
