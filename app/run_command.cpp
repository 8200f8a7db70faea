#include "run_command.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "core/main_entry.hpp"
#include "engine/headless_backend.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"
#include "engine/sdl_backend.hpp"

namespace App {

CLI::App* AddRunCommand(CLI::App& app, RunArguments& args) {
    CLI::App* run = app.add_subcommand("run", "Start the host and run the game's main Lua module");
    run->add_option("--content", args.content, "Packed content folder (the streaming-assets folder)")
        ->check(CLI::ExistingDirectory);
    run->add_flag("--headless", args.headless, "Run without a window, sound device output or frame pacing");
    run->add_option("--frames", args.frames, "Quit after this many frames")->check(CLI::PositiveNumber);
    run->add_option("--fixed-dt", args.fixedDt, "Simulated seconds per frame, for deterministic runs")
        ->check(CLI::PositiveNumber);
    run->add_option("--settings", args.settings, "Settings file (JSON)");
    run->add_option("--resources", args.resources,
                    "Built-in resources folder (default: resources/ beside the executable)")
        ->check(CLI::ExistingDirectory);
    run->add_option("--screenshot", args.screenshot, "Write a PNG of one frame to this file");
    run->add_option("--screenshot-frame", args.screenshotFrame,
                    "The frame to capture (the first frame is 1; default: the last frame)")
        ->check(CLI::PositiveNumber)
        ->needs("--screenshot");
    return run;
}

int Run(const RunArguments& args) {
    Engine::RuntimeOptions options;
    options.headless = args.headless;
    options.fixedDeltaTime = args.fixedDt;
    options.streamingAssetsDir = args.content;
    options.resourcesDir = args.resources;

    if (!args.settings.empty()) {
        try {
            options.settings = Engine::Settings::Load(args.settings);
        } catch (const Engine::SettingsError& e) {
            std::fprintf(stderr, "kestrune: %s\n", e.what());
            return 1;
        }
    }
    options.settings.ApplyEnvironment();

    Engine::Runtime runtime(std::move(options));
    for (const auto& key : runtime.Options().settings.unknownKeys) {
        Engine::Log::Warning(fmt::format("Settings: unknown key \"{}\" in {}", key, args.settings.string()));
    }
    try {
        if (args.headless) {
            runtime.SetBackend(std::make_unique<Engine::HeadlessBackend>());
        } else {
            Engine::SdlWindowOptions window;
            window.title = runtime.Options().settings.productName;
            runtime.SetBackend(std::make_unique<Engine::SdlBackend>(window));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kestrune: %s (use --headless to run without a window)\n", e.what());
        return 1;
    }
    Engine::Renderer* renderer = nullptr;
    if (!args.screenshot.empty()) {
        renderer = runtime.Backend().GetRenderer();
        renderer->RequestScreenshot(args.screenshot,
                                    args.screenshotFrame ? args.screenshotFrame : args.frames);
    }

    Engine::Node* start = Engine::Node::Create("Main");
    start->AddComponent<Main>();
    int exitCode = runtime.Run(args.frames);
    if (renderer && renderer->GetScreenshotStatus() != Engine::Renderer::ScreenshotStatus::Written) {
        std::string reason = renderer->ScreenshotError();
        if (reason.empty()) reason = "the frame to capture was never drawn";
        std::fprintf(stderr, "kestrune: no screenshot written to %s: %s\n", args.screenshot.c_str(),
                     reason.c_str());
        if (exitCode == 0) exitCode = 1;
    }
    return exitCode;
}

}  // namespace App
