#pragma once

#include <lua.hpp>

#include <atomic>
#include <memory>
#include <thread>

namespace LuaBind {

// What references and delegates keep of a Lua state: it outlives the state, so a reference dropped
// after the state closed (or on another thread) never touches a dead or busy interpreter.
class StateLink {
  public:
    explicit StateLink(lua_State* L);
    ~StateLink();
    StateLink(const StateLink&) = delete;
    StateLink& operator=(const StateLink&) = delete;

    // The state, or nullptr once it is closed.
    lua_State* State() const noexcept { return alive_.load(std::memory_order_acquire) ? L_ : nullptr; }
    bool Alive() const noexcept { return alive_.load(std::memory_order_acquire); }
    bool OnMainThread() const noexcept { return std::this_thread::get_id() == mainThread_; }

    // Frees a registry reference: at once on the main thread, otherwise at the next ReleasePending.
    void Release(int ref) noexcept;
    // Frees the references queued by other threads. Main thread only.
    void ReleasePending() noexcept;
    // The state is going away: nothing is freed in it from now on.
    void Close() noexcept;

    // Registry reference of the protected calls' message handler.
    int TracebackRef() const noexcept { return traceback_; }
    void TracebackRef(int ref) noexcept { traceback_ = ref; }

  private:
    struct Pending {
        int ref;
        Pending* next;
    };
    static void FreeList(Pending* list) noexcept;

    lua_State* L_;
    int traceback_ = LUA_NOREF;
    std::thread::id mainThread_;
    std::atomic<bool> alive_{true};
    std::atomic<Pending*> pending_{nullptr};  // a lock-free stack; order of release does not matter
};

}  // namespace LuaBind
