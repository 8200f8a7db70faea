/*
 * Clears what the ended game left in the host, then builds a new runtime around the old one's
 * backend.
 */
#include "host/host_reset.hpp"

#include "console/controller/console.hpp"
#include "core/main_thread_caller.hpp"
#include "core/singleton.hpp"
#include "storage/local_storage.hpp"
#include "storage/user_local_storage.hpp"
#include "uipkg/tween.hpp"
#include "uipkg/ui_package.hpp"

namespace Core {

void ResetHostForRestart() {
    // Work queued for the ended game is dropped with it; the next start-up attaches the ticker anew.
    MainThreadCaller::DetachTicker();
    UIPkg::Tweener::KillAll();
    UIPkg::UIPackage::RemoveAllPackages();
    Singletons::DestroyAll();
    LocalStorage::ResetStorage();
    UserLocalStorage::SetUserId("");
}

void RestartInPlace(std::unique_ptr<Engine::Runtime>& runtime, const std::string& reloadLine) {
    Console::KeepLogForRestart(reloadLine);
    runtime->Shutdown();
    ResetHostForRestart();
    // Options and backend go into locals first, since the next step destroys the runtime that
    // holds them.
    Engine::RuntimeOptions options = runtime->Options();
    auto backend = runtime->ReleaseBackend();
    // Without this reset, make_unique would build the new runtime while the old one still existed.
    runtime.reset();
    runtime = std::make_unique<Engine::Runtime>(std::move(options));
    runtime->SetBackend(std::move(backend));
}

}  // namespace Core
