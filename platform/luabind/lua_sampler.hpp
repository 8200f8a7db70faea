#pragma once

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace LuaBind {

// LuaJIT's sampling profiler (luaJIT_profile_start) over one Lua state at a time, as LuaJIT allows:
// each sample counts against the innermost Lua function running then and, while the engine profiler
// records, is also an instant event "Lua sample" on the main thread's trace. Main thread only.
class LuaSampler {
  public:
    static constexpr int kIntervalMs = 1;

    struct Row {
        std::string function;  // "file:line" where the function is defined
        std::string name;      // as Lua names it at the call, "?" when it cannot
        std::uint64_t samples = 0;
        double share = 0;  // of all samples, 0 to 1
    };
    struct Report {
        std::uint64_t samples = 0;
        std::vector<Row> rows;  // most samples first
    };

    // Starts sampling `L`; false when sampling is already on.
    static bool Start(lua_State* L);
    // Starts sampling the Lua state made last that is still open (the game's); false when sampling is
    // on already or no state is open.
    static bool StartOnNewestState();
    static bool Running() noexcept;
    // Stops sampling and returns the `top` functions with the most samples since Start; the counts
    // start again from zero.
    static Report Stop(std::size_t top = 20);
    // The report as a table: a heading line, then share, samples, function and name per row.
    static std::string Format(const Report& report);

    // Every Lua state made from now on is sampled from its creation (`kestrune run --profile-lua`);
    // a state that closes while sampled stops the sampling and keeps the counts for the next one.
    static void SampleNewStates(bool on) noexcept;
    static bool SamplesNewStates() noexcept;
    // Called by LuaState as it is made and before it closes.
    static void StateOpened(lua_State* L);
    static void StateClosing(lua_State* L);
};

}  // namespace LuaBind
