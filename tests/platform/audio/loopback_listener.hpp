#pragma once

#include <memory>
#include <vector>

#include "audio/openal/openal_device.hpp"

namespace AudioTest {

// Listens to the mix through OpenAL Soft's loopback device (stereo float frames).
class LoopbackListener {
  public:
    static constexpr int kRate = 44100;
    LoopbackListener();
    Audio::OpenAlDevice& Device() { return *device_; }
    std::shared_ptr<Audio::OpenAlDevice> Shared() { return device_; }

    // The next `seconds` of the mix, interleaved left/right.
    std::vector<float> Listen(double seconds);
    // Root mean square and peak of the next `seconds`.
    double Rms(double seconds);
    static double Rms(const std::vector<float>& mix);
    static double Peak(const std::vector<float>& mix);
    // Mixes in blocks until `playing()` turns false (at most `limit` seconds); the seconds mixed.
    template <typename Playing>
    double SecondsUntil(Playing playing, double limit = 5) {
        constexpr int kBlock = 64;
        std::vector<float> block(kBlock * 2);
        int frames = 0;
        while (playing() && frames < limit * kRate) {
            device_->Render(block.data(), kBlock);
            frames += kBlock;
        }
        return static_cast<double>(frames) / kRate;
    }

  private:
    std::shared_ptr<Audio::OpenAlDevice> device_;
};

}  // namespace AudioTest
