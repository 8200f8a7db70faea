#include "core/engine_util.hpp"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/application.hpp"
#include "engine/runtime.hpp"
#include "window/clipboard.hpp"

namespace Core {

// The first match in the runtime's scene order wins when several loaded scenes share the name.
bool EngineUtil::SetActiveScene(const std::string& sceneName) {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    for (const auto& scene : runtime.Scenes()) {
        // The keep-across-loads scene is passed over even if its name matches, so it cannot become
        // active through here. A scene that is not loaded is skipped without ending the search, so
        // a loaded namesake further on is still found.
        if (scene.get() == &runtime.KeepAcrossLoadsScene() || !scene->IsLoaded()) continue;
        if (scene->Name() == sceneName) {
            runtime.SetActiveScene(*scene);
            return true;
        }
    }
    return false;
}

bool EngineUtil::isEditor() {
    return Engine::Application::IsEditor();
}

bool EngineUtil::isDebugBuild() {
    return Engine::Application::IsDebugBuild();
}

RuntimePlatform EngineUtil::CurrentPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    // __APPLE__ is defined for iOS and macOS alike, so TARGET_OS_IPHONE has to tell them apart.
    return RuntimePlatform::IPhonePlayer;
#else
    return RuntimePlatform::OSXPlayer;
#endif
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

std::string EngineUtil::PlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::OSXEditor:
        case RuntimePlatform::OSXPlayer:
            return "OSX";
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor:
            return "Windows";
        case RuntimePlatform::IPhonePlayer:
            return "iOS";
        case RuntimePlatform::Android:
            return "Android";
        // LinuxPlayer, LinuxEditor and WebGLPlayer end up here, so GetRuntimePlatform gives
        // "Unknown" on a Linux build.
        default:
            return "Unknown";
    }
}

std::string EngineUtil::GetRuntimePlatform() {
    return PlatformName(CurrentPlatform());
}

void EngineUtil::UpdateEnvironment() {
    Engine::Runtime::Current().Backend().GetRenderSettings().UpdateEnvironment();
}

Engine::Material* EngineUtil::SkyBoxMaterial() {
    return Engine::Runtime::Current().Backend().GetRenderSettings().Skybox();
}

void EngineUtil::SkyBoxMaterial(Engine::Material* material) {
    Engine::Runtime::Current().Backend().GetRenderSettings().Skybox(material);
}

void EngineUtil::Quit() {
    Engine::Application::Quit();
}

void EngineUtil::SetCopyText(const std::string& text) {
    Engine::Clipboard::SetText(text);
}

std::string EngineUtil::GetCopyText() {
    return Engine::Clipboard::GetText();
}

std::string EngineUtil::GetProductName() {
    return Engine::Application::ProductName();
}

void EngineUtil::OpenUrl(const std::string& url) {
    if (url.empty()) return;
    Engine::Runtime::Current().Backend().OpenUrl(url);
}

std::string EngineUtil::GetIdentifier() {
    return Engine::Application::Identifier();
}

}  // namespace Core
