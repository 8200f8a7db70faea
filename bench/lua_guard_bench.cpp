// The library functions the host guards against C stack overflow (string.gsub, table.sort,
// coroutine.resume, coroutine.wrap's functions, load) against the same calls in a plain LuaJIT state.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <stdexcept>
#include <string>

#include "luabind/state.hpp"
#include "support/ratio_main.hpp"

namespace {

constexpr const char* kLoops[] = {
    // gsub
    "local gsub = string.gsub return function() for i = 1, 1000 do gsub('abc', 'b', 'x') end end",
    // sort
    "local sort, t = table.sort, {3, 1, 2} return function() for i = 1, 1000 do sort(t) end end",
    // resume
    "local resume, yield = coroutine.resume, coroutine.yield\n"
    "local co = coroutine.create(function() while true do yield() end end)\n"
    "return function() for i = 1, 1000 do resume(co) end end",
    // wrap
    "local yield = coroutine.yield local f = coroutine.wrap(function() while true do yield() end end)\n"
    "return function() for i = 1, 1000 do f() end end",
};

// Runs the loop function that kLoops[which] returns, once per iteration.
void RunLoop(benchmark::State& s, lua_State* L, int which) {
    if (luaL_dostring(L, kLoops[which]) != 0) throw std::runtime_error(lua_tostring(L, -1));
    const int loop = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : s) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, loop);
        lua_call(L, 0, 0);
    }
    s.SetItemsProcessed(s.iterations() * 1000);
}

void BM_Host(benchmark::State& s) {
    LuaBind::LuaState state;
    RunLoop(s, state.L(), static_cast<int>(s.range(0)));
}
void BM_Plain(benchmark::State& s) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    RunLoop(s, L, static_cast<int>(s.range(0)));
    lua_close(L);
}
BENCHMARK(BM_Host)->DenseRange(0, 3);
BENCHMARK(BM_Plain)->DenseRange(0, 3);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(
        argc, argv,
        {
            {"string.gsub, plain/host", "BM_Host/0", "BM_Plain/0"},
            {"table.sort, plain/host", "BM_Host/1", "BM_Plain/1"},
            {"coroutine.resume, plain/host", "BM_Host/2", "BM_Plain/2"},
            {"coroutine.wrap's function, plain/host", "BM_Host/3", "BM_Plain/3"},
        });
}
