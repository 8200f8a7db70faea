// console_view: the developer console's screen filled with sample content (10,000 log rows of every
// level, a few device sections), in a window or headless, optionally writing a PNG of the last frame.
#include "example_runner.hpp"
#include "preview.hpp"

int main(int argc, char** argv) {
    CLI::App app{
        "console_view: the developer console's view with sample log rows and device sections, in a window or "
        "headless. Drag the handle at the bottom right to resize the panel; the device button switches "
        "pages; "
        "the close button quits."};
    ExampleSupport::RunOptions options;
    options.program = "console_view";
    options.windowTitle = "Kestrune developer console (preview)";
    // Headless runs stop on their own after 0.6 simulated seconds: the layout settles within a few
    // frames and the frame-rate label shows its first sample.
    options.headlessFrames = 36;
    options.width = 1334;
    options.height = 750;
    ExampleSupport::AddOptions(app, options);
    int rows = 10000, insetTop = 0, insetBottom = 0;
    std::string page = "log";
    app.add_option("--rows", rows, "Sample log rows (default 10000)")->check(CLI::Range(0, 1000000));
    app.add_option("--page", page, "The page shown first: log or device (default log)")
        ->check(CLI::IsMember({"log", "device"}));
    auto* top =
        app.add_option("--inset-top", insetTop, "Headless: pixels at the screen's top outside the safe area")
            ->check(CLI::NonNegativeNumber);
    auto* bottom = app.add_option("--inset-bottom", insetBottom,
                                  "Headless: pixels at the screen's bottom outside the safe area")
                       ->check(CLI::NonNegativeNumber);
    auto validate = [&] {
        if ((top->count() || bottom->count()) && !options.headless)
            throw CLI::ValidationError("--inset-top/--inset-bottom",
                                       "the safe area can only be set with --headless");
        if (insetTop + insetBottom >= options.height)
            throw CLI::ValidationError("--inset-top/--inset-bottom",
                                       "the insets leave no safe area on the screen");
    };
    if (auto exit = ExampleSupport::Parse(app, options, argc, argv, validate)) return *exit;

    auto prepare = [&](Engine::HeadlessBackend& backend) {
        if (options.height > options.width) backend.SetOrientation(Engine::ScreenOrientation::Portrait);
        float w = float(options.width), h = float(options.height);
        backend.SetSafeArea({0, float(insetBottom), w, h - float(insetTop) - float(insetBottom)});
    };
    return ExampleSupport::Run(options, prepare, [&] {
        auto shown = page == "device" ? ConsolePreview::Page::Device : ConsolePreview::Page::Log;
        return std::static_pointer_cast<void>(std::make_shared<ConsolePreview::Preview>(rows, shown));
    });
}
