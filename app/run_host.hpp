#pragma once

#include <memory>
#include <optional>
#include <string>

#include "audio/audio_system.hpp"
#include "engine/runtime.hpp"
#include "remote_console_start.hpp"
#include "render/renderer.hpp"
#include "run_profile.hpp"

namespace App {

// What a run keeps from one game session to the next: the runtime's options, the runtime with its
// window (or headless machine), the audio device and the screenshot request. A game restarted in
// place gets a fresh runtime on the same window and audio device.
struct RunHost {
    Engine::RuntimeOptions options;
    std::unique_ptr<Engine::Runtime> runtime;
    Engine::Renderer* renderer = nullptr;  // set when a screenshot is asked for
    bool audioInstalled = false;
    std::optional<std::string> packError;  // the first pack failed (--watch waits for a fix)
    std::unique_ptr<RunProfile> profile;   // --profile, --profile-lua: the whole run, every session
    RemoteConsoleHandle remoteConsole;     // --remote-console: the whole run, every session

    RunHost() = default;
    RunHost(const RunHost&) = delete;
    RunHost& operator=(const RunHost&) = delete;
    ~RunHost() {
        remoteConsole.reset();
        profile.reset();
        runtime.reset();
        if (audioInstalled) Audio::AudioSystem::Install(nullptr);
    }
};

}  // namespace App
