#pragma once

#include <memory>
#include <string>

#include "audio/audio_device.hpp"

namespace Audio {

struct OpenAlContext;

// OpenAL Soft: the system's output device, or the loopback device (ALC_SOFT_loopback), which renders
// the mix into memory on request and needs no hardware. One OpenAL device at a time per process: its
// context is the current one.
class OpenAlDevice final : public AudioDevice {
  public:
    // Opens the default output device (or the one named); throws std::runtime_error saying why not.
    static std::unique_ptr<OpenAlDevice> OpenOutput(const std::string& deviceName = {});
    // A loopback device mixing to interleaved 32-bit float stereo at `sampleRate`; throws when the
    // extension is missing.
    static std::unique_ptr<OpenAlDevice> OpenLoopback(int sampleRate = 44100);
    static bool LoopbackAvailable();
    ~OpenAlDevice() override;

    std::unique_ptr<Voice> CreateVoice() override;
    void SetListenerGain(float gain) override;
    const char* BackendName() const override { return "openal"; }
    std::string DeviceName() const override;

    // Loopback only: mixes the next `frames` stereo frames into `out` (2 floats a frame).
    void Render(float* out, int frames);
    bool IsLoopback() const noexcept;
    int SampleRate() const noexcept;

  private:
    explicit OpenAlDevice(std::shared_ptr<OpenAlContext> context);
    std::shared_ptr<OpenAlContext> context_;
};

}  // namespace Audio
