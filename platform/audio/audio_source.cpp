/*
 * Keeps a source's settings and passes them on to a Voice of the current audio device. The voice
 * is made on first need and dropped in OnDestroy. The flag paused_ records that Pause stopped a
 * playing voice, so UnPause resumes only then.
 */
#include "audio/audio_source.hpp"

#include <algorithm>
#include <cmath>

#include "audio/audio_clip.hpp"
#include "audio/audio_system.hpp"

namespace Audio {

void AudioSource::Awake() {
    GetVoice();
}

// Later calls return the same voice, even if another device has been installed since.
Voice& AudioSource::GetVoice() const {
    if (!voice_) voice_ = AudioSystem::Device().CreateVoice();
    return *voice_;
}

void AudioSource::Clip(std::shared_ptr<AudioClip> clip) {
    if (clip && clip->IsDestroyed()) clip = nullptr;
    // Setting the same clip again leaves playback alone.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    paused_ = false;
    GetVoice().SetClip(clip_);
}

void AudioSource::Volume(float volume) {
    // NaN is tested first because std::clamp would let it through.
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    GetVoice().SetGain(volume_);
}

void AudioSource::Pitch(float pitch) {
    pitch_ = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
    GetVoice().SetPitch(pitch_);
}

void AudioSource::Loop(bool loop) {
    loop_ = loop;
    GetVoice().SetLoop(loop);
}

void AudioSource::Play() {
    // Stops a destroyed source from creating a new voice.
    if (IsDestroyed()) return;
    paused_ = false;
    GetVoice().Play();
}

void AudioSource::Stop() {
    paused_ = false;
    GetVoice().Stop();
}

void AudioSource::Pause() {
    if (!GetVoice().IsPlaying()) return;
    paused_ = true;
    GetVoice().Pause();
}

void AudioSource::UnPause() {
    if (!paused_) return;
    paused_ = false;
    GetVoice().Play();
}

bool AudioSource::IsPlaying() const {
    // Asks without GetVoice, so a mere query creates no voice.
    return voice_ && voice_->IsPlaying();
}

float AudioSource::Time() const {
    return voice_ ? static_cast<float>(voice_->Time()) : 0.0f;
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    if (voice_) voice_->Stop();
    paused_ = false;
}

void AudioSource::OnDestroy() {
    voice_.reset();
}

}  // namespace Audio
