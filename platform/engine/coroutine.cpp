/*
 * Keeps a list of suspended coroutines per runtime and resumes them from a service registered with
 * that runtime. StartCoroutine runs a coroutine once straight away and lists it only if it is
 * still suspended afterwards. The service's lambda owns the list, while a file-level weak pointer
 * lets later starts and the count find it.
 */
#include "engine/coroutine.hpp"

#include <memory>
#include <vector>

#include "base/log.hpp"
#include "engine/runtime.hpp"

namespace Engine {

void Coroutine::Resume() {
    if (Done()) return;
    handle_.resume();
    // An error can only be found at the end: unhandled_exception stores it, then the coroutine
    // stops at its final suspension, where the promise is still readable.
    if (handle_.done() && handle_.promise().error) {
        std::exception_ptr error = std::exchange(handle_.promise().error, nullptr);
        std::rethrow_exception(error);
    }
}

namespace {

// The coroutines of one runtime, resumed by its engine service; it lives as long as the service.
struct Scheduler {
    struct Entry {
        Coroutine routine;
        std::string where;
    };
    Runtime* runtime = nullptr;
    std::vector<Entry> running;

    static bool Run(Entry& entry) {
        try {
            entry.routine.Resume();
        } catch (const std::exception& e) {
            Log::UnhandledException(e, entry.where);
        } catch (...) {
            Log::UnhandledUnknown(entry.where);
        }
        return !entry.routine.Done();
    }

    void ResumeAll() {
        // Coroutines started while this runs wait for the next frame: they already ran once.
        const std::size_t count = running.size();
        // A resumed coroutine may call StartCoroutine, which appends to running and can reallocate
        // it, so each entry is moved to a local before it runs. With three entries, if the second
        // ends after starting another, kept becomes first, third, new.
        std::vector<Entry> kept;
        kept.reserve(running.size());
        for (std::size_t i = 0; i < count; ++i) {
            Entry entry = std::move(running[i]);
            if (Run(entry)) kept.push_back(std::move(entry));
        }
        for (std::size_t i = count; i < running.size(); ++i)
            kept.push_back(std::move(running[i]));
        running = std::move(kept);
    }
};

std::weak_ptr<Scheduler> currentScheduler;

Scheduler& ForCurrentRuntime() {
    Runtime& runtime = Runtime::Current();
    // A scheduler left from another runtime is not reused; a new one replaces it.
    if (auto scheduler = currentScheduler.lock(); scheduler && scheduler->runtime == &runtime)
        return *scheduler;
    auto scheduler = std::make_shared<Scheduler>();
    scheduler->runtime = &runtime;
    runtime.AddService([scheduler] { scheduler->ResumeAll(); });
    currentScheduler = scheduler;
    return *scheduler;
}

}  // namespace

void StartCoroutine(Coroutine routine, std::string where) {
    Scheduler& scheduler = ForCurrentRuntime();
    Scheduler::Entry entry{std::move(routine), std::move(where)};
    // The entry is not listed during its first run, so coroutines it starts meanwhile come ahead
    // of it.
    if (Scheduler::Run(entry)) scheduler.running.push_back(std::move(entry));
}

std::size_t RunningCoroutines() {
    Runtime* runtime = Runtime::CurrentOrNull();
    auto scheduler = currentScheduler.lock();
    return runtime && scheduler && scheduler->runtime == runtime ? scheduler->running.size() : 0;
}

}  // namespace Engine
