#include "run_window.hpp"

#include "engine/headless_backend.hpp"
#include "engine/sdl_backend.hpp"
#include "engine/settings.hpp"
#include "engine/window_size.hpp"

namespace App {

std::unique_ptr<Engine::PlatformBackend> MakeRunBackend(const RunArguments& args,
                                                        const Engine::Settings& settings) {
    const int width = args.width.value_or(0), height = args.height.value_or(0);
    if (args.headless) {
        // Nobody sees a headless frame unless it is captured: the others are not drawn.
        auto backend = std::make_unique<Engine::HeadlessBackend>();
        if (width > 0 || height > 0) {
            const Engine::WindowSize size = Engine::FitWindowSize({width, height}, {});
            backend->SetScreenSize(size.width, size.height);
        }
        backend->SetDrawing(!args.screenshot.empty());
        return backend;
    }
    Engine::SdlWindowOptions window;
    window.title = settings.productName;
    window.width = width;
    window.height = height;
    return std::make_unique<Engine::SdlBackend>(window);
}

}  // namespace App
