#pragma once

#include <functional>

#include "audio/audio_device.hpp"

namespace Audio {

// A device without output: voices keep their play state and position on a clock, so a clip that does
// not loop stops after its length divided by the pitch, exactly as it would be heard.
class NullDevice final : public AudioDevice {
  public:
    // `clock` gives seconds; the default is the engine's unscaled time (simulated under a fixed delta).
    explicit NullDevice(std::function<double()> clock = {});
    std::unique_ptr<Voice> CreateVoice() override;
    void SetListenerGain(float gain) override { listenerGain_ = gain; }
    float ListenerGain() const noexcept { return listenerGain_; }
    const char* BackendName() const override { return "null"; }
    std::string DeviceName() const override { return "no output"; }

  private:
    std::function<double()> clock_;
    float listenerGain_ = 1;
};

}  // namespace Audio
