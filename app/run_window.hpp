#pragma once

#include <memory>

#include "engine/platform_backend.hpp"
#include "run_command.hpp"

namespace Engine {
struct Settings;
}

namespace App {

// The machine a run plays on: a window (SDL) sized by --width/--height, else by the settings' "screen"
// and "orientation", else fitted to the display,
// or, with --headless, a headless screen of that size (its default when none is given). Throws with
// SDL's reason when no window opens.
std::unique_ptr<Engine::PlatformBackend> MakeRunBackend(const RunArguments& args,
                                                        const Engine::Settings& settings);

}  // namespace App
