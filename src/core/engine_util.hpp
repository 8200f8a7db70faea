#pragma once

#include <string>

namespace Engine {
class Material;
}

namespace Core {

// The platforms the engine tells apart.
enum class RuntimePlatform {
    OSXEditor,
    OSXPlayer,
    WindowsPlayer,
    WindowsEditor,
    IPhonePlayer,
    Android,
    LinuxPlayer,
    LinuxEditor,
    WebGLPlayer
};

// One-line accesses to engine and system facilities for the scripts and the console. No state; every
// member needs a running engine except the platform queries. Main thread only.
class EngineUtil {
  public:
    // Makes the loaded scene of that name active; false when no loaded scene has that name.
    static bool SetActiveScene(const std::string& sceneName);
    static bool isEditor();
    static bool isDebugBuild();
    static std::string GetRuntimePlatform();
    // "OSX", "Windows", "iOS", "Android", or "Unknown" for any other platform.
    static std::string PlatformName(RuntimePlatform platform);
    static RuntimePlatform CurrentPlatform();
    static void UpdateEnvironment();
    static Engine::Material* SkyBoxMaterial();
    static void SkyBoxMaterial(Engine::Material* material);
    static void Quit();
    static void SetCopyText(const std::string& text);
    static std::string GetCopyText();
    static std::string GetProductName();
    // Hands the url to the desktop; an empty url does nothing.
    static void OpenUrl(const std::string& url);
    static std::string GetIdentifier();
};

}  // namespace Core
