// gui_gallery: one of each UI toolkit control on a scaled canvas, in a window or headless, optionally
// writing a PNG of the last frame.
#include "example_runner.hpp"
#include "gallery_scene.hpp"

int main(int argc, char** argv) {
    CLI::App app{"gui_gallery: one of each UI toolkit control, in a window or headless."};
    ExampleSupport::RunOptions options;
    options.program = "gui_gallery";
    options.windowTitle = "Kestrune UI toolkit gallery";
    // Headless runs stop on their own, after 0.2 simulated seconds: enough for the layout to settle
    // and the colour-tint fades (0.1 s) to end.
    options.headlessFrames = 12;
    options.width = static_cast<int>(GuiGallery::kReferenceWidth);
    options.height = static_cast<int>(GuiGallery::kReferenceHeight);
    ExampleSupport::AddOptions(app, options);
    if (auto exit = ExampleSupport::Parse(app, options, argc, argv)) return *exit;
    return ExampleSupport::Run(options, {}, [] {
        GuiGallery::Build(GuiGallery::GallerySprites::Make());
        return std::shared_ptr<void>();
    });
}
