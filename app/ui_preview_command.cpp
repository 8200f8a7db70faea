/*
 * Registers the ui-preview command and carries it out. The package folder is found, compiled in
 * memory and searched for the component before a runtime exists, so wrong input is reported
 * without opening a window. A headless or SDL backend is then installed, the compiled atlases are
 * served to the UI package through a loader callback, and the component's object is added to the
 * UI root and run. Parsed options reach the run through UIPreviewArguments. An error caught on the
 * way prints one line and gives exit code 1.
 */
#include "ui_preview_command.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "content/asset_types.hpp"
#include "engine/runtime.hpp"
#include "uipkg/compiler/package_source.hpp"
#include "uipkg/ui_package.hpp"
#include "uipkg/ui_root.hpp"
#include "window/headless_backend.hpp"
#include "window/sdl_backend.hpp"

namespace App {

namespace {

namespace fs = std::filesystem;

// Frames of a headless preview: enough for layout and the buttons' fades to settle.
constexpr std::int64_t kHeadlessFrames = 12;

// The package source folder for `package` under `source`: the folder itself, a child folder of that
// name, or the UI group's folder of a content source.
std::optional<fs::path> FindPackage(const fs::path& source, const std::string& package) {
    // The first match wins, so a source that is itself the package goes before anything below it.
    // The name test matters for that first entry, which may be a package source of another name;
    // the other two already end in `package`.
    const fs::path candidates[] = {source, source / package,
                                   source / "Assets/MainGame/RawResources/UIPanels" / package};
    for (const auto& c : candidates) {
        if (UIPkg::IsPackageSource(c) && c.filename() == package) return c;
    }
    return std::nullopt;
}

}  // namespace

// The parser writes into `args` when the command line is parsed, after this function has returned,
// so `args` must outlive the parse. Numbers outside a Range are refused there and don't reach
// UIPreview.
CLI::App* AddUIPreviewCommand(CLI::App& app, UIPreviewArguments& args) {
    CLI::App* preview = app.add_subcommand(
        "ui-preview", "Show one component of a UI package source, in a window or as a headless screenshot");
    preview
        ->add_option("source", args.source,
                     "A package source folder, a folder holding it, or a content source (its UI folder)")
        ->required();
    preview->add_option("package", args.package, "Package name (the package source folder's name)")
        ->required();
    preview->add_option("component", args.component, "Component to show")->required();
    preview->add_option("--screenshot", args.screenshot,
                        "Write a PNG of the last frame (implies --headless)");
    preview->add_flag("--headless", args.headless, "Draw without a window");
    // The 12 in the help text repeats kHeadlessFrames; change both together.
    preview->add_option("--frames", args.frames, "Quit after this many frames (headless default: 12)")
        ->check(CLI::Range(std::int64_t{1}, std::int64_t{1000000}));
    preview->add_option("--width", args.width, "Screen width in pixels (default: the component's width)")
        ->check(CLI::Range(1, 16384));
    preview->add_option("--height", args.height, "Screen height in pixels (default: the component's height)")
        ->check(CLI::Range(1, 16384));
    return preview;
}

int UIPreview(const UIPreviewArguments& args) {
    const auto fail = [](const std::string& what) {
        std::fprintf(stderr, "kestrune ui-preview: error: %s\n", what.c_str());
        return 1;
    };
    const auto folder = FindPackage(args.source, args.package);
    if (!folder) {
        return fail(
            fmt::format("no UI package source \"{}\" (a folder of that name with package.json) in {}, "
                        "{}/{} or {}/Assets/MainGame/RawResources/UIPanels/{}",
                        args.package, args.source.string(), args.source.string(), args.package,
                        args.source.string(), args.package));
    }
    UIPkg::CompiledPackage compiled;
    try {
        compiled = UIPkg::CompilePackageSource(*folder, args.source);
    } catch (const UIPkg::PackageSourceError& e) {
        return fail(e.what());
    }
    // Points into `compiled`, which must stay alive and unchanged while the component's size is
    // still read below.
    const UIPkg::ComponentDesc* component = compiled.desc.FindComponent(args.component);
    if (!component) {
        std::string names;
        for (const auto& c : compiled.desc.components)
            names += (names.empty() ? "" : ", ") + c.name;
        return fail(fmt::format("package \"{}\" has no component \"{}\" (it has {})", args.package,
                                args.component, names));
    }

    const bool headless = args.headless || !args.screenshot.empty();
    // Bounds the default size only: a component 30.4 wide gives 30, raised to 64, and one 5000
    // wide gives 4096. A size given on the command line is used as it is.
    const auto fit = [](float v) { return std::clamp(static_cast<int>(std::lround(v)), 64, 4096); };
    const int width = args.width.value_or(fit(component->width));
    const int height = args.height.value_or(fit(component->height));

    Engine::RuntimeOptions options;
    options.headless = headless;
    options.logToFile = false;
    // With a fixed step, the default 12 frames cover 12/60 = 0.2 seconds of animation time however
    // fast the machine draws.
    if (headless) options.fixedDeltaTime = 1.0 / 60;
    Engine::Runtime runtime(std::move(options));
    try {
        if (headless) {
            Engine::HeadlessBackend::Install(runtime, width, height);
        } else {
            Engine::SdlWindowOptions window;
            window.title = fmt::format("{} / {} - kestrune ui-preview", args.package, args.component);
            window.width = width;
            window.height = height;
            runtime.SetBackend(std::make_unique<Engine::SdlBackend>(window));
        }
    } catch (const std::exception& e) {
        return fail(fmt::format("{} (use --headless or --screenshot to preview without a window)", e.what()));
    }
    // Fetched in a try of its own, because the advice above to use --headless is no help when the
    // headless renderer is what failed.
    Engine::Renderer* renderer = nullptr;
    try {
        renderer = runtime.Backend().GetRenderer();  // a headless preview's first SDL call
    } catch (const std::exception& e) {
        return fail(e.what());
    }

    // The atlases straight from the build, as the content group would serve them.
    auto textures = std::make_shared<std::vector<std::shared_ptr<Engine::Texture2D>>>();
    for (const auto& atlas : compiled.atlases)
        textures->push_back(
            std::make_shared<Engine::Texture2D>(atlas.fileName, atlas.width, atlas.height, atlas.rgba));
    // The lambda holds a share of the texture list, so the textures live as long as any copy of
    // the loader. A request for "icons" with ".png" finds the texture named "icons.png"; an
    // unknown name gives a null pointer.
    UIPkg::LoadResource loader = [textures](const std::string& name, const std::string& extension,
                                            UIPkg::ResourceType, UIPkg::DestroyMethod& method) {
        // The list owns the textures, so the package is told not to destroy them.
        method = UIPkg::DestroyMethod::None;
        for (const auto& t : *textures) {
            if (t->Name() == name + extension) return std::static_pointer_cast<Engine::Object>(t);
        }
        return std::shared_ptr<Engine::Object>();
    };

    // The design size follows the component even when --width or --height sets another screen
    // size. The floor of 1 keeps it from being zero for an empty component.
    UIPkg::UIConfig::designWidth = std::max(1.0f, component->width);
    UIPkg::UIConfig::designHeight = std::max(1.0f, component->height);
    UIPkg::UIPackage::AddPackage(compiled.description, args.package, loader);
    UIPkg::UIObject* object = UIPkg::UIPackage::CreateObject(args.package, args.component);
    UIPkg::UIRoot::Inst()->AddChild(object);

    // Without --frames a window gets no frame limit, while a headless run gets kHeadlessFrames,
    // since it has no window to close.
    std::optional<std::int64_t> frames = args.frames;
    if (!frames && headless) frames = kHeadlessFrames;
    // Must come before Run, which draws the frames. Both get the same count, so the picture is of
    // the last frame.
    if (!args.screenshot.empty()) renderer->RequestScreenshot(args.screenshot, frames);
    int exitCode = runtime.Run(frames);
    UIPkg::UIPackage::RemoveAllPackages();
    // The result of fail is ignored here, so that a non-zero code from Run is kept; only a 0
    // becomes 1.
    if (!args.screenshot.empty() &&
        renderer->GetScreenshotStatus() != Engine::Renderer::ScreenshotStatus::Written) {
        std::string reason = renderer->ScreenshotError();
        if (reason.empty()) reason = "the frame to capture was never drawn";
        fail(fmt::format("no screenshot written to {}: {}", args.screenshot, reason));
        if (exitCode == 0) exitCode = 1;
    }
    if (exitCode == 0) {
        // The joined screenshot text is a temporary that lives until the end of this whole call,
        // so its c_str() is still valid while printing.
        std::fprintf(stdout, "Previewed %s / %s (%d x %d)%s\n", args.package.c_str(), args.component.c_str(),
                     width, height,
                     args.screenshot.empty() ? "" : (", screenshot " + args.screenshot).c_str());
    }
    return exitCode;
}

}  // namespace App
