#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/runtime.hpp"
#include "window/headless_backend.hpp"

namespace ExampleSupport {

// The options every example takes: --headless, --frames, --screenshot, --width, --height.
struct RunOptions {
    std::string program;  // for messages: "<program>: ..."
    std::string windowTitle;
    std::int64_t headlessFrames = 12;  // frames of a headless run without --frames
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::string screenshot;
    int width = 960;
    int height = 540;
};

void AddOptions(CLI::App& app, RunOptions& options);

// Parses the command line; an exit code when the program should stop (0 after --help, 2 with the
// usage on stderr for bad arguments), else nothing.
std::optional<int> Parse(CLI::App& app, const RunOptions& options, int argc, char** argv,
                         const std::function<void()>& validate = {});

// Makes the runtime with a window or a headless screen (`prepareHeadless` may set the screen's
// facts), builds the scene with `build` (whatever it returns lives until the loop ends), runs the
// frames and writes the screenshot. Exit 0, or 1 when there is no window or no screenshot.
int Run(const RunOptions& options, const std::function<void(Engine::HeadlessBackend&)>& prepareHeadless,
        const std::function<std::shared_ptr<void>()>& build);

}  // namespace ExampleSupport
