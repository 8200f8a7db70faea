#include "host/main_entry.hpp"

#include "assets/resources_manager.hpp"
#include "assets/sound_manager.hpp"
#include "assets/uipackage_manager.hpp"
#include "base/profiler.hpp"
#include "console/controller/console.hpp"
#include "core/main_thread_caller.hpp"
#include "engine/application.hpp"
#include "engine/runtime.hpp"
#include "host/profile_command.hpp"
#include "lua/lua_manager.hpp"
#include "net/remote_manager.hpp"
#include "script_api/script_api.hpp"
#include "sdk/ad_manager.hpp"
#include "sdk/sdk_manager.hpp"
#include "uipkg/ui_root.hpp"

void Main::Start() {
    KESTRUNE_PROFILE_SCOPE("Start-up");
    try {
        Startup();
    } catch (const std::exception& e) {
        startupFailed_ = true;
        startupError_ = e.what();
        Engine::Runtime::Current().Quit(1);
        throw;
    } catch (...) {
        startupFailed_ = true;
        startupError_ = "a value that is not an exception was thrown";
        Engine::Runtime::Current().Quit(1);
        throw;
    }
}

void Main::Startup() {
    // 1. The dispatcher's tick on the late event; this creates the frame-event proxy.
    Core::MainThreadCaller::SetupTicker();
    // 2. 65 frames per second, not 60.
    Engine::Application::TargetFrameRate(65);
    // 3. The screen never dims while the game runs.
    Engine::Screen::SleepTimeout(Engine::Screen::NeverSleep);
    // 4. The developer console, in a debug build (or when its configuration says "startup").
    Core::Console::Startup();
    Core::AddProfileCommand();  // development builds: the Lua sampler from the console
    // 5. The content groups' managers, created as the subsystems ask for their groups.
    Core::FS::ResourcesManager::GetInstance();
    // 6. UI packages from the "UI" content group.
    Core::UIPackage::UIPackageManager::GetInstance();
    // 7. The Lua state with the native modules and the script API; no game script runs yet.
    Core::Lua::LuaManager::SetApiBinder(&Core::Lua::BindApi);
    Core::Lua::LuaManager::GetInstance();
    // 8. The registry of named remotes.
    Core::Net::RemoteManager::GetInstance();
    // 9. The login SDK's manager, which creates the SDK message proxy.
    Core::SDK::SDKManager::GetInstance();
    // 10. Reward-video ads.
    Core::SDK::ADManager::GetInstance();
    // 11. Sound effects by asset path, from the "Sound" group.
    Core::Sound::SoundManager::GetInstance();
    // 12. The game's main Lua module: from here on the game is driven by Lua.
    Core::Lua::LuaManager::Instance()->StartLua();
    // 13. The UI root takes touches exactly while the console is hidden.
    TieUIRootTouchToConsole();
}

void Main::OnConsoleSwitch(bool visible) {
    UIPkg::UIRoot::SetTouchable(!visible);
}

void Main::TieUIRootTouchToConsole() {
    // With no console running (a release build) the handler is dropped: the UI root keeps its touches.
    Core::Console::SwitchEvent().Add(&Main::OnConsoleSwitch);
}

void Main::OnApplicationQuit() {
    Core::SDK::SDKManager::Instance()->StopAnti();
}
