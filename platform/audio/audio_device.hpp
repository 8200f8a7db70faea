#pragma once

#include <memory>
#include <string>

namespace Audio {

class AudioClip;

// One playing channel of a device: what an AudioSource drives. Values are taken as given (the source
// clamps them); a voice without a clip plays nothing.
class Voice {
  public:
    virtual ~Voice() = default;
    virtual void SetClip(std::shared_ptr<AudioClip> clip) = 0;
    virtual void SetGain(float gain) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual void SetLoop(bool loop) = 0;
    // From where it was when paused, else from the start (a playing voice starts again).
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // False once a clip that does not loop has played to its end.
    virtual bool IsPlaying() = 0;
    // Playback position in seconds of the clip.
    virtual double Time() = 0;
};

// The sound output: makes voices and holds the listener gain. Main thread only.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual std::unique_ptr<Voice> CreateVoice() = 0;
    virtual void SetListenerGain(float gain) = 0;
    // "openal" or "null".
    virtual const char* BackendName() const = 0;
    // The output device's name, for the log.
    virtual std::string DeviceName() const = 0;
};

}  // namespace Audio
