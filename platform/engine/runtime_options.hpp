#pragma once

#include <filesystem>
#include <optional>

#include "base/settings.hpp"

namespace Engine {

struct RuntimeOptions {
    bool headless = true;
    // Simulated seconds per frame; makes time deterministic (frame delta and unscaled time).
    std::optional<double> fixedDeltaTime;
    // Pace to the target frame rate even when headless.
    bool paceHeadless = false;
    // Overrides of the folders; empty means the default place.
    std::filesystem::path resourcesDir;        // default: resources/ beside the executable
    std::filesystem::path streamingAssetsDir;  // default: content/ beside the executable
    std::filesystem::path persistentDataDir;   // default: $XDG_DATA_HOME/<identifier>
    std::filesystem::path temporaryCacheDir;   // default: $XDG_CACHE_HOME/<identifier>
    Settings settings;
    std::optional<bool> debugBuild;  // default: the build's KESTRUNE_DEVELOPMENT option
    bool logToStderr = true;
    bool logToFile = true;
};

}  // namespace Engine
