/*
 * Feeds the profiler a Lua state's heap size and its number of JIT traces. Memory is queried at
 * each reading, while traces are tallied by an event handler attached at the first reading and
 * started from a count of those already alive. The handler writes through a raw pointer to a
 * member, so the destructor detaches it, and the Lua state must outlive this object.
 */
#include "luabind/lua_counters.hpp"

#include <cstring>

#include "luastack/stack_check.hpp"

namespace LuaBind {

namespace {

// jit.attach handler for "trace" events: (what, trace number, ...).
int OnTraceEvent(lua_State* L) {
    auto* traces = static_cast<std::int64_t*>(lua_touserdata(L, lua_upvalueindex(1)));
    const char* what = lua_tostring(L, 1);
    if (!traces || !what) return 0;
    // Only a finished trace reports stop; other events, such as start and abort, leave the count
    // alone. A flush discards all traces.
    if (std::strcmp(what, "stop") == 0) {
        ++*traces;
    } else if (std::strcmp(what, "flush") == 0) {
        *traces = 0;
    }
    return 0;
}

// The traces alive now: jit.util.traceinfo answers for every trace number in use.
std::int64_t CountLiveTraces(lua_State* L) {
    const int top = lua_gettop(L);
    std::int64_t count = 0;
    lua_getglobal(L, "require");
    lua_pushliteral(L, "jit.util");
    if (lua_pcall(L, 1, 1, 0) == 0 && lua_istable(L, -1)) {
        lua_getfield(L, -1, "traceinfo");
        // With traces 1, 2 and 5 in use, 3 and 4 miss, 5 resets the misses, and the loop ends
        // after 6 to 21 with a count of 3.
        const int traceinfo = lua_gettop(L);
        // Numbers are handed out lowest free first, so a run of misses means no more traces.
        for (int n = 1, misses = 0; misses < 16 && lua_isfunction(L, traceinfo); ++n) {
            lua_pushvalue(L, traceinfo);
            lua_pushinteger(L, n);
            const bool found = lua_pcall(L, 1, 1, 0) == 0 && !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (found) {
                ++count;
                misses = 0;
            } else {
                ++misses;
            }
        }
    }
    lua_settop(L, top);
    return count;
}

}  // namespace

LuaCounters::LuaCounters(lua_State* L)
    : L_(L),
      memoryCounter_(Engine::ProfileCounters::Add("Lua memory (KB)", [this] { return MemoryKilobytes(); })),
      traceCounter_(
          Engine::ProfileCounters::Add("JIT traces", [this] { return static_cast<double>(JitTraces()); })) {}

LuaCounters::~LuaCounters() {
    // Both callbacks capture this, so they go first.
    Engine::ProfileCounters::Remove(memoryCounter_);
    Engine::ProfileCounters::Remove(traceCounter_);
    // No reference means the handler was never attached, or attaching failed.
    if (handlerRef_ == LUA_NOREF) return;
    // jit.attach(handler) with no event detaches it.
    const int top = lua_gettop(L_);
    lua_getglobal(L_, "jit");
    if (lua_istable(L_, -1)) {
        lua_getfield(L_, -1, "attach");
        lua_rawgeti(L_, LUA_REGISTRYINDEX, handlerRef_);
        lua_pcall(L_, 1, 0, 0);
    }
    lua_settop(L_, top);
    luaL_unref(L_, LUA_REGISTRYINDEX, handlerRef_);
}

double LuaCounters::MemoryKilobytes() const {
    // GCCOUNT gives whole kilobytes and GCCOUNTB the remaining bytes: 2 and 512 make 2.5.
    return lua_gc(L_, LUA_GCCOUNT, 0) + lua_gc(L_, LUA_GCCOUNTB, 0) / 1024.0;
}

std::int64_t LuaCounters::JitTraces() {
    if (!attached_) AttachTraceCounter();
    return traces_;
}

void LuaCounters::AttachTraceCounter() {
    // Set before trying, so a failed attach is not repeated at every reading.
    attached_ = true;
    const int top = lua_gettop(L_);
    lua_getglobal(L_, "jit");
    if (lua_istable(L_, -1)) {
        lua_getfield(L_, -1, "attach");
        if (lua_isfunction(L_, -1)) {
            lua_pushlightuserdata(L_, &traces_);
            lua_pushcclosure(L_, LuaStack::Checked<OnTraceEvent>, 1);
            // luaL_ref pops this copy; the original stays as the argument of attach.
            lua_pushvalue(L_, -1);
            const int ref = luaL_ref(L_, LUA_REGISTRYINDEX);
            lua_pushliteral(L_, "trace");
            if (lua_pcall(L_, 2, 0, 0) == 0) {
                handlerRef_ = ref;
                // Overwrites the tally with a full count, which includes traces made before the
                // handler existed.
                traces_ = CountLiveTraces(L_);
            } else {
                luaL_unref(L_, LUA_REGISTRYINDEX, ref);
            }
        }
    }
    lua_settop(L_, top);
}

}  // namespace LuaBind
