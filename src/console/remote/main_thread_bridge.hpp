#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <semaphore>
#include <utility>

namespace Core::Log::Remote {

// How the server's threads hand work to the main thread: by default through MainThreadCaller, so that
// a task runs in the late phase of the next frame like every other hand-over. A server thread may wait
// for the answer, never the main thread for a server thread.
class MainThreadBridge {
  public:
    using Post = std::function<void(std::function<void()>)>;

    // Posting through MainThreadCaller.
    MainThreadBridge();
    // Posting another way (a test or the fuzz target runs tasks at once).
    explicit MainThreadBridge(Post post) : post_(std::move(post)) {}
    // Tasks still queued when the bridge goes do nothing when they run.
    ~MainThreadBridge() = default;
    MainThreadBridge(const MainThreadBridge&) = delete;
    MainThreadBridge& operator=(const MainThreadBridge&) = delete;

    // Queues `task` without waiting.
    void Send(std::function<void()> task) const { post_(Guarded(std::move(task))); }

    // Runs `task` on the main thread and waits up to `timeout` for its result: none when the main thread
    // did not get to it in time (it may still run later; its result is then dropped). An exception from
    // the task is thrown here.
    template <typename R>
    std::optional<R> Ask(std::function<R()> task, std::chrono::milliseconds timeout) const {
        struct State {
            std::binary_semaphore done{0};
            std::optional<R> value;
            std::exception_ptr error;
        };
        auto state = std::make_shared<State>();
        post_(Guarded([state, task = std::move(task)] {
            try {
                state->value.emplace(task());
            } catch (...) {
                state->error = std::current_exception();
            }
            state->done.release();
        }));
        if (!state->done.try_acquire_for(timeout)) return std::nullopt;
        if (state->error) std::rethrow_exception(state->error);
        return std::move(state->value);
    }

  private:
    std::function<void()> Guarded(std::function<void()> task) const {
        return [alive = std::weak_ptr<const int>(alive_), task = std::move(task)] {
            if (alive.lock()) task();
        };
    }

    Post post_;
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace Core::Log::Remote
