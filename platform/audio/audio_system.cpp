/*
 * Holds the one audio device and the listener gain that outlasts it. Open only creates a device,
 * falling back to a silent one for Auto; the caller then hands it to Install, which makes it
 * current.
 */
#include "audio/audio_system.hpp"

#include <algorithm>
#include <cmath>

#include "audio/audio_clip.hpp"
#include "audio/null/null_device.hpp"
#include "audio/openal/openal_device.hpp"

namespace Audio {

namespace {

struct SystemState {
    std::shared_ptr<AudioDevice> device;
    float listenerGain = 1;
};

SystemState& State() {
    // Built on first use, so it does not depend on the order in which other static objects are
    // initialised.
    static SystemState state;
    return state;
}

}  // namespace

std::optional<Backend> ParseBackend(std::string_view text) {
    if (text == "auto") return Backend::Auto;
    if (text == "openal") return Backend::OpenAL;
    if (text == "null") return Backend::Null;
    return std::nullopt;
}

const char* BackendText(Backend backend) {
    switch (backend) {
        case Backend::OpenAL:
            return "openal";
        case Backend::Null:
            return "null";
        default:
            return "auto";
    }
}

AudioDevice& AudioSystem::Device() {
    auto& state = State();
    // Sources can therefore be used before anything was installed. The returned reference holds
    // only until the next Install, unless someone else shares the device.
    if (!state.device) Install(std::make_shared<NullDevice>());
    return *state.device;
}

void AudioSystem::Install(std::shared_ptr<AudioDevice> device) {
    RegisterClipLoader();
    auto& state = State();
    state.device = std::move(device);
    // A new device knows nothing of the gain set earlier, so it is passed on here.
    if (state.device) state.device->SetListenerGain(state.listenerGain);
}

bool AudioSystem::HasDevice() noexcept {
    return State().device != nullptr;
}

AudioSystem::Opened AudioSystem::Open(Backend backend) {
    Opened opened;
    if (backend == Backend::Null) {
        opened.device = std::make_shared<NullDevice>();
        return opened;
    }
    try {
        opened.device = OpenAlDevice::OpenOutput();
    } catch (const std::exception& e) {
        // An explicit request for OpenAL rethrows the original exception; only Auto goes on to the
        // null device and a warning.
        if (backend == Backend::OpenAL) throw;
        opened.device = std::make_shared<NullDevice>();
        opened.warning = std::string("Audio: ") + e.what() + "; sounds are silent (null audio backend)";
    }
    return opened;
}

float AudioSystem::ListenerGain() noexcept {
    return State().listenerGain;
}

void AudioSystem::ListenerGain(float gain) {
    auto& state = State();
    // Negative gains and NaN become 0, but there is no upper limit. The value is stored even
    // without a device, for Install to apply later.
    state.listenerGain = std::isnan(gain) ? 0.0f : std::max(gain, 0.0f);
    if (state.device) state.device->SetListenerGain(state.listenerGain);
}

}  // namespace Audio
