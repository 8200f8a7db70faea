#include "core/main_thread_caller.hpp"

#include <exception>
#include <string>

#include "base/log.hpp"
#include "base/profiler.hpp"
#include "core/frame_event_proxy.hpp"

namespace Core {

void MainThreadCaller::SetupTicker() {
    if (isSetupTicker) return;
    FrameEventProxy::Instance()->LateUpdateEvent().Add(&MainThreadCaller::Tick);
    isSetupTicker = true;
}

void MainThreadCaller::DetachTicker() {
    while (tasks.RunNext(false)) {
    }
    isSetupTicker = false;
}

void MainThreadCaller::Drain() {
    KESTRUNE_PROFILE_SCOPE("Dispatcher tick");
    for (;;) {
        try {
            while (tasks.RunNext()) {
            }
            return;
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("MainThread Call Exception:") + e.what());
        } catch (...) {
            Engine::Log::Error("MainThread Call Exception:a value that is not an exception was thrown");
        }
    }
}

}  // namespace Core
