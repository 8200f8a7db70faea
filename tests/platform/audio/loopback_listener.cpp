#include "loopback_listener.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace AudioTest {

namespace {

// The loopback device needs no output driver. Without this, OpenAL Soft's first call probes every
// driver it knows (PulseAudio among them), whose client threads may still hold memory when the test
// program exits.
std::shared_ptr<Audio::OpenAlDevice> OpenLoopback(int rate) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    return Audio::OpenAlDevice::OpenLoopback(rate);
}

}  // namespace

LoopbackListener::LoopbackListener() : device_(OpenLoopback(kRate)) {}

std::vector<float> LoopbackListener::Listen(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * kRate));
    std::vector<float> mix(static_cast<std::size_t>(frames) * 2);
    device_->Render(mix.data(), frames);
    return mix;
}

double LoopbackListener::Rms(double seconds) {
    return Rms(Listen(seconds));
}

double LoopbackListener::Rms(const std::vector<float>& mix) {
    double sum = 0;
    for (float v : mix)
        sum += static_cast<double>(v) * v;
    return mix.empty() ? 0 : std::sqrt(sum / mix.size());
}

double LoopbackListener::Peak(const std::vector<float>& mix) {
    double peak = 0;
    for (float v : mix)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

}  // namespace AudioTest
