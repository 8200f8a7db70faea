/*
 * Carries an example from its command line to an exit code. The caller puts its defaults in a
 * RunOptions, registers them with AddOptions, lets Parse fill in the user's choices, and passes
 * the result to Run unless Parse returned an exit code. Run creates the runtime, installs a window
 * or headless backend, builds the scene and runs the frames.
 */
#include "example_runner.hpp"

#include <cstdio>

#include "window/sdl_backend.hpp"

namespace ExampleSupport {

// The help texts copy the defaults as they stand now, so the caller must set them first. Parsing
// writes straight into o, which has to live until then.
void AddOptions(CLI::App& app, RunOptions& o) {
    app.add_flag("--headless", o.headless, "Draw with the software renderer, without a window");
    app.add_option("--frames", o.frames,
                   "Quit after this many frames (headless default: " + std::to_string(o.headlessFrames) + ")")
        ->check(CLI::PositiveNumber);
    app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame to this file");
    app.add_option("--width", o.width,
                   "Screen or window width in pixels (default " + std::to_string(o.width) + ")")
        ->check(CLI::Range(1, 16384));
    app.add_option("--height", o.height,
                   "Screen or window height in pixels (default " + std::to_string(o.height) + ")")
        ->check(CLI::Range(1, 16384));
}

std::optional<int> Parse(CLI::App& app, const RunOptions& o, int argc, char** argv,
                         const std::function<void()>& validate) {
    // CallForHelp is itself a ParseError, so it is caught first; otherwise --help would end as a
    // usage error with code 2. A ParseError thrown by validate is reported like any bad argument.
    try {
        app.parse(argc, argv);
        if (validate) validate();
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "%s: %s\n\n", o.program.c_str(), e.what());
        std::fputs(app.help().c_str(), stderr);
        return 2;
    }
    return std::nullopt;
}

int Run(const RunOptions& o, const std::function<void(Engine::HeadlessBackend&)>& prepareHeadless,
        const std::function<std::shared_ptr<void>()>& build) {
    Engine::RuntimeOptions options;
    options.headless = o.headless;
    options.logToFile = false;
    if (o.headless) options.fixedDeltaTime = 1.0 / 60;
    Engine::Runtime runtime(std::move(options));
    try {
        if (o.headless) {
            auto& backend = Engine::HeadlessBackend::Install(runtime, o.width, o.height);
            if (prepareHeadless) prepareHeadless(backend);
        } else {
            Engine::SdlWindowOptions window;
            window.title = o.windowTitle;
            window.width = o.width;
            window.height = o.height;
            runtime.SetBackend(std::make_unique<Engine::SdlBackend>(window));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s (use --headless to run without a window)\n", o.program.c_str(),
                     e.what());
        return 1;
    }

    // Stays empty for a window without --frames, which then has no frame limit.
    std::optional<std::int64_t> frames = o.frames;
    if (!frames && o.headless) frames = o.headlessFrames;
    Engine::Renderer* renderer = runtime.Backend().GetRenderer();
    if (!o.screenshot.empty()) renderer->RequestScreenshot(o.screenshot, frames);

    int exitCode = 0;
    {
        // The inner block releases the scene while the runtime still exists, because its
        // destructor may use the engine, as that of ConsolePreview::Preview does.
        std::shared_ptr<void> scene = build();
        exitCode = runtime.Run(frames);
    }
    if (!o.screenshot.empty() &&
        renderer->GetScreenshotStatus() != Engine::Renderer::ScreenshotStatus::Written) {
        std::string reason = renderer->ScreenshotError();
        if (reason.empty()) reason = "the frame to capture was never drawn";
        std::fprintf(stderr, "%s: no screenshot written to %s: %s\n", o.program.c_str(), o.screenshot.c_str(),
                     reason.c_str());
        // A missing screenshot turns success into 1, but a nonzero code from the loop is kept.
        if (exitCode == 0) exitCode = 1;
    }
    return exitCode;
}

}  // namespace ExampleSupport
