// gui_gallery: one of each UI toolkit control on a scaled canvas, in a window or headless, optionally
// writing a PNG of the last frame.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/headless_backend.hpp"
#include "engine/runtime.hpp"
#include "engine/sdl_backend.hpp"
#include "gallery_scene.hpp"

namespace {

struct Arguments {
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::string screenshot;
    int width = static_cast<int>(GuiGallery::kReferenceWidth);
    int height = static_cast<int>(GuiGallery::kReferenceHeight);
};

// Headless runs stop on their own, after 0.2 simulated seconds: enough for the layout to settle and
// the colour-tint fades (0.1 s) to end.
constexpr std::int64_t kHeadlessFrames = 12;

int RunGallery(const Arguments& args) {
    Engine::RuntimeOptions options;
    options.headless = args.headless;
    options.logToFile = false;
    if (args.headless) options.fixedDeltaTime = 1.0 / 60;
    Engine::Runtime runtime(std::move(options));
    try {
        if (args.headless) {
            Engine::HeadlessBackend::Install(runtime, args.width, args.height);
        } else {
            Engine::SdlWindowOptions window;
            window.title = "Kestrune UI toolkit gallery";
            window.width = args.width;
            window.height = args.height;
            runtime.SetBackend(std::make_unique<Engine::SdlBackend>(window));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gui_gallery: %s (use --headless to run without a window)\n", e.what());
        return 1;
    }

    std::optional<std::int64_t> frames = args.frames;
    if (!frames && args.headless) frames = kHeadlessFrames;
    Engine::Renderer* renderer = runtime.Backend().GetRenderer();
    if (!args.screenshot.empty()) renderer->RequestScreenshot(args.screenshot, frames);

    GuiGallery::Build(GuiGallery::GallerySprites::Make());
    int exitCode = runtime.Run(frames);
    if (!args.screenshot.empty() &&
        renderer->GetScreenshotStatus() != Engine::Renderer::ScreenshotStatus::Written) {
        std::string reason = renderer->ScreenshotError();
        if (reason.empty()) reason = "the frame to capture was never drawn";
        std::fprintf(stderr, "gui_gallery: no screenshot written to %s: %s\n", args.screenshot.c_str(),
                     reason.c_str());
        if (exitCode == 0) exitCode = 1;
    }
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gui_gallery: one of each UI toolkit control, in a window or headless."};
    Arguments args;
    app.add_flag("--headless", args.headless, "Draw with the software renderer, without a window");
    app.add_option("--frames", args.frames, "Quit after this many frames (headless default: 12)")
        ->check(CLI::PositiveNumber);
    app.add_option("--screenshot", args.screenshot, "Write a PNG of the last frame to this file");
    app.add_option("--width", args.width, "Screen or window width in pixels")->check(CLI::Range(1, 16384));
    app.add_option("--height", args.height, "Screen or window height in pixels")->check(CLI::Range(1, 16384));
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "gui_gallery: %s\n\n", e.what());
        std::fputs(app.help().c_str(), stderr);
        return 2;
    }
    return RunGallery(args);
}
