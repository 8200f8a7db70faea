/*
 * Returns Lua registry references from whichever thread drops them. The main thread frees at once;
 * other threads push onto an atomic stack that ReleasePending later takes whole. After Close,
 * references are discarded without touching the interpreter.
 */
#include "luabind/state_link.hpp"

#include <new>

namespace LuaBind {

StateLink::StateLink(lua_State* L) : L_(L), mainThread_(std::this_thread::get_id()) {}

StateLink::~StateLink() {
    FreeList(pending_.exchange(nullptr, std::memory_order_acquire));
}

void StateLink::FreeList(Pending* list) noexcept {
    while (list) {
        Pending* next = list->next;
        delete list;
        list = next;
    }
}

void StateLink::Release(int ref) noexcept {
    if (ref == LUA_NOREF || ref == LUA_REFNIL || !Alive()) return;
    if (OnMainThread()) {
        luaL_unref(L_, LUA_REGISTRYINDEX, ref);
        return;
    }
    auto* node = new (std::nothrow) Pending{ref, nullptr};
    if (!node) return;  // the reference stays taken; nothing worse than a small leak
    node->next = pending_.load(std::memory_order_relaxed);
    // A failed exchange writes the current head into node->next, so the empty loop retries with
    // the right link. Release order publishes the node's contents to the thread that takes the
    // list with acquire.
    while (!pending_.compare_exchange_weak(node->next, node, std::memory_order_release,
                                           std::memory_order_relaxed)) {
    }
}

void StateLink::ReleasePending() noexcept {
    if (pending_.load(std::memory_order_relaxed) == nullptr) return;
    Pending* list = pending_.exchange(nullptr, std::memory_order_acquire);
    for (Pending* p = list; p; p = p->next) {
        if (Alive()) luaL_unref(L_, LUA_REGISTRYINDEX, p->ref);
    }
    FreeList(list);
}

void StateLink::Close() noexcept {
    alive_.store(false, std::memory_order_release);
}

}  // namespace LuaBind
