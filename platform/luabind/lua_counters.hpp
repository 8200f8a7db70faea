#pragma once

#include <lua.hpp>

#include <cstdint>

#include "base/profiler.hpp"

namespace LuaBind {

// A Lua state's numbers in the profiler's per-frame counters while this lives: "Lua memory (KB)"
// (collectgarbage("count")) and "JIT traces" (traces compiled and not flushed). Traces are counted
// from the first read on, through a jit.attach handler detached again with this. Main thread; the
// state must outlive it.
class LuaCounters {
  public:
    explicit LuaCounters(lua_State* L);
    ~LuaCounters();
    LuaCounters(const LuaCounters&) = delete;
    LuaCounters& operator=(const LuaCounters&) = delete;

    double MemoryKilobytes() const;
    std::int64_t JitTraces();

  private:
    void AttachTraceCounter();

    lua_State* L_;
    bool attached_ = false;
    int handlerRef_ = LUA_NOREF;  // the jit.attach handler
    std::int64_t traces_ = 0;
    Engine::ProfileCounters::Id memoryCounter_;
    Engine::ProfileCounters::Id traceCounter_;
};

}  // namespace LuaBind
