#include "run_command.hpp"

#include <fmt/format.h>

#include <cstdio>

#include "core/main_entry.hpp"
#include "engine/log.hpp"
#include "engine/node.hpp"
#include "engine/runtime.hpp"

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
    run->add_option("--resources", args.resources, "Built-in resources folder (default: resources/ beside the executable)")
        ->check(CLI::ExistingDirectory);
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
    if (!args.headless) {
        Engine::Log::Warning("No window backend in this build yet; running headless.");
    }

    Engine::Node* start = Engine::Node::Create("Main");
    start->AddComponent<Main>();
    return runtime.Run(args.frames);
}

}  // namespace App
