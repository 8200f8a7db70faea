#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>

#include "base/delegate.hpp"
#include "core/task_queue.hpp"

namespace Core {

// Hands work from any thread to the main thread: queued tasks run in the late phase of the next frame,
// first in first out across all producers, through FrameEventProxy's LateUpdateEvent.
class MainThreadCaller {
  public:
    struct IInvokeable {
        virtual ~IInvokeable() = default;
        virtual void Invoke() = 0;
    };

    struct ActionTask {
        Engine::Delegate<void()> action;
        void Invoke() const { action(); }
        friend bool operator==(const ActionTask& a, const ActionTask& b) { return a.action == b.action; }
        std::size_t Hash() const { return action ? action.Hash() * 397 : 0; }
    };

    template <typename T>
    struct ActionTaskOf {
        Engine::Delegate<void(T)> action;
        T param{};
        void Invoke() const { action(param); }
        friend bool operator==(const ActionTaskOf& a, const ActionTaskOf& b) {
            return a.action == b.action && a.param == b.param;
        }
        std::size_t Hash() const { return (action ? action.Hash() * 397 : 0) ^ HashOf(param); }
    };

    // Attaches Tick to FrameEventProxy's late event, once; later calls do nothing. Main thread.
    static void SetupTicker();
    static bool IsSetupTicker() { return isSetupTicker; }
    // Drops every waiting task without running it and forgets the ticker, so that the next SetupTicker
    // attaches it to a new frame-event proxy: for a game restarted in place. Main thread.
    static void DetachTicker();

    // Any thread; returns at once. An empty delegate is queued too and fails when it runs. A task too
    // large to keep inline that cannot be copied to the heap throws, and is not queued; while over four
    // million tasks wait, or no memory is left for the queue itself, a call waits for Tick to run some.
    static void Call(Engine::Delegate<void()> action) { Enqueue(ActionTask{std::move(action)}); }
    template <typename T>
    static void Call(Engine::Delegate<void(T)> action, T param) {
        Enqueue(ActionTaskOf<T>{std::move(action), std::move(param)});
    }

    // Main thread: whether any task waits to run.
    static bool HasPending() { return !tasks.Empty(); }

    // The late-phase drain; public so that tests and benchmarks can drive it without a frame.
    static void Tick() {
        if (tasks.Empty()) return;  // the idle frame's whole cost, inlined
        Drain();
    }

  private:
    static void Drain();

    template <typename Task>
    static void Enqueue(Task task) {
        tasks.Push(std::move(task));
    }

    template <typename T>
    static std::size_t HashOf(const T& value) {
        if constexpr (std::is_pointer_v<T>) {
            return value ? std::hash<T>()(value) : 0;
        } else {
            return std::hash<T>()(value);
        }
    }

    static inline TaskQueue tasks;
    static inline bool isSetupTicker = false;
};

template <typename T>
using ActionTask = MainThreadCaller::ActionTaskOf<T>;

}  // namespace Core
