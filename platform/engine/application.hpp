#pragma once

#include <filesystem>
#include <string>

#include "base/settings.hpp"
#include "engine/screen.hpp"

namespace Engine {

// Facts about the running application and the folders it uses.
struct Application {
    static const std::string& ProductName();
    static const std::string& Identifier();
    static const std::string& Version();
    // Name of this platform in content paths.
    static const char* PlatformName() { return "Linux"; }
    static bool IsEditor() { return false; }
    static bool IsDebugBuild();
    static bool IsHeadless();

    static std::filesystem::path DataPath();            // the folder of the executable
    static std::filesystem::path PersistentDataPath();  // created on first use
    // The runtime's folder while it has one, else "content" beside the executable. Content loading asks
    // for it once per bundle, so it is handed out by reference, not copied.
    static const std::filesystem::path& StreamingAssetsPath();
    static std::filesystem::path TemporaryCachePath();  // created on first use
    static std::filesystem::path ExecutableDir();

    static int TargetFrameRate();
    static void TargetFrameRate(int fps);
    static void Quit(int exitCode = 0);

    static const Settings& GetSettings();
};

}  // namespace Engine
