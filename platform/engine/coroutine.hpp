#pragma once

#include <coroutine>
#include <exception>
#include <string>
#include <utility>

namespace Engine {

// A frame-yielding task: a C++ coroutine returning Coroutine that suspends with `co_await NextFrame()`.
// StartCoroutine runs it at once up to its first suspension; after that it resumes once a frame, in the
// engine-services phase, until it returns. Parameters are copied into the coroutine, so pass values
// (a lambda's captures are not kept: use a function with parameters).
class Coroutine {
  public:
    struct promise_type {
        Coroutine get_return_object() noexcept {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        std::exception_ptr error;
    };

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    bool Done() const noexcept { return !handle_ || handle_.done(); }
    // Runs it up to its next suspension or its end; an exception that left it is thrown here, once.
    void Resume();

  private:
    explicit Coroutine(std::coroutine_handle<promise_type> handle) noexcept : handle_(handle) {}
    void Reset() noexcept {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

// `co_await NextFrame()`: suspends until the engine-services phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

// Starts `routine` on the running engine runtime (main thread). An exception leaving it is logged as an
// unhandled exception naming `where`, and ends it. Coroutines still suspended when the runtime goes are
// destroyed with it, their locals released.
void StartCoroutine(Coroutine routine, std::string where = "coroutine");

// Coroutines of the running runtime that have not ended.
std::size_t RunningCoroutines();

}  // namespace Engine
