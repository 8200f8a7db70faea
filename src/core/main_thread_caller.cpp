#include "core/main_thread_caller.hpp"

#include <memory>

#include "core/frame_event_proxy.hpp"
#include "engine/log.hpp"

namespace Core {

void MainThreadCaller::SetupTicker() {
    if (isSetupTicker) return;
    FrameEventProxy::Instance()->LateUpdateEvent().Add(&MainThreadCaller::Tick);
    isSetupTicker = true;
}

void MainThreadCaller::Drain() {
    BoxPool::ReleaseBatch released;
    while (MpscQueue::Link* link = tasks.Pop()) {
        Box* task = static_cast<Box*>(link);
        // The block is given back however the task ends.
        struct Free {
            Box* box;
            BoxPool::ReleaseBatch& released;
            ~Free() {
                bool pooled = box->pooled;
                box->~Box();
                pooled ? released.Add(box) : ::operator delete(box);
            }
        } free{task, released};
        try {
            task->Invoke();
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("MainThread Call Exception:") + e.what());
        } catch (...) {
            Engine::Log::Error("MainThread Call Exception:a value that is not an exception was thrown");
        }
    }
}

}  // namespace Core
