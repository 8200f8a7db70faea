#include "run_window.hpp"

#include <utility>

#include "base/settings.hpp"
#include "window/headless_backend.hpp"
#include "window/sdl_backend.hpp"
#include "window/window_size.hpp"

namespace App {

namespace {

// The size a run asks for, a side at a time from the command line, else from the settings' "screen".
// The settings' "orientation" turns the default size, and a size the command line did not give in
// full, to stand that way.
struct ScreenRequest {
    Engine::WindowSize wanted;
    Engine::WindowSize design = Engine::kDesignWindowSize;
    bool portrait = false;
};

ScreenRequest RequestedScreen(const RunArguments& args, const Engine::Settings& settings) {
    ScreenRequest r;
    r.wanted = {args.width.value_or(settings.screenWidth), args.height.value_or(settings.screenHeight)};
    const bool givenInFull = args.width && args.height;
    if (settings.orientation.empty() || givenInFull) {
        r.portrait = r.wanted.width > 0 && r.wanted.height > r.wanted.width;
        return r;
    }
    r.portrait = settings.orientation == "portrait";
    if (r.portrait) std::swap(r.design.width, r.design.height);
    Engine::WindowSize& w = r.wanted;
    if (w.width > 0 && w.height > 0 && w.width != w.height && (w.height > w.width) != r.portrait)
        std::swap(w.width, w.height);
    return r;
}

}  // namespace

std::unique_ptr<Engine::PlatformBackend> MakeRunBackend(const RunArguments& args,
                                                        const Engine::Settings& settings) {
    const ScreenRequest screen = RequestedScreen(args, settings);
    if (args.headless) {
        // Nobody sees a headless frame unless it is captured: the others are not drawn.
        auto backend = std::make_unique<Engine::HeadlessBackend>();
        Engine::WindowSize size{backend->Screen().width, backend->Screen().height};
        if (screen.wanted.width > 0 || screen.wanted.height > 0) {
            size = Engine::FitWindowSize(screen.wanted, {}, screen.design);
        } else if (screen.portrait && size.width > size.height) {
            std::swap(size.width, size.height);
        }
        backend->SetScreenSize(size.width, size.height);
        if (size.height > size.width) backend->SetOrientation(Engine::ScreenOrientation::Portrait);
        backend->SetDrawing(!args.screenshot.empty());
        return backend;
    }
    Engine::SdlWindowOptions window;
    window.title = settings.productName;
    window.width = screen.wanted.width;
    window.height = screen.wanted.height;
    window.portrait = screen.portrait;
    return std::make_unique<Engine::SdlBackend>(window);
}

}  // namespace App
