#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/runtime.hpp"
#include "engine/trace_recorder.hpp"

namespace App {

struct ProfileArguments {
    std::filesystem::path file;                // --profile: the Chrome trace to write
    Engine::TraceRecorder::FrameRange frames;  // --profile-frames A:B
    bool lua = false;                          // --profile-lua: LuaJIT's sampling profiler
};

// The run's --profile, --profile-frames and --profile-lua options.
void AddProfileOptions(CLI::App& run, ProfileArguments& args);

// What a run profiles: the trace recorder on the engine's frames and the Lua sampler, from before the
// first frame to Finish. It belongs to the run, so a game restarted in place keeps its trace.
class RunProfile {
  public:
    // Nothing when nothing is asked for, else the started profile; throws std::runtime_error when the
    // trace cannot be written (a one-line reason).
    static std::unique_ptr<RunProfile> Start(const ProfileArguments& args, Engine::Runtime& runtime,
                                             const std::string& processName);
    ~RunProfile();
    RunProfile(const RunProfile&) = delete;
    RunProfile& operator=(const RunProfile&) = delete;

    // Closes the trace and prints the Lua sampler's table. Returns false after a write error (reported).
    bool Finish();
    // For a game restarted in place: Leave before the runtime goes, then Follow the one that replaces
    // it; the trace goes on with its frames.
    void Leave();
    void Follow(Engine::Runtime& runtime);

  private:
    RunProfile(const ProfileArguments& args, Engine::Runtime& runtime);

    ProfileArguments args_;
    Engine::Runtime* runtime_;  // none between Leave and Follow
    std::unique_ptr<Engine::TraceRecorder> recorder_;
};

}  // namespace App
