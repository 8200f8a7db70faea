/*
 * Times calls, value conversions, module loading and state creation through LuaBind against the
 * same work done with Lua's C API. The function, method and property benchmarks go through
 * RunLoop, which creates a Fixture holding the bound classes and the Raw table, compiles a Lua
 * loop around one statement and times whole runs of it. The others work on a state from C++. main
 * pairs the results by function name and prints ratios, so a renamed benchmark has to be renamed
 * there as well.
 */
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <map>
#include <memory>
#include <string>

#include "luabind/call.hpp"
#include "luabind/class_builder.hpp"
#include "luabind/delegate_factory.hpp"
#include "luabind/native_modules.hpp"
#include "luabind/script_loader.hpp"
#include "luabind/state.hpp"
#include "support/generated_modules.hpp"
#include "support/ratio_main.hpp"

namespace {

// Repeating the statement inside Lua spreads the cost of entering Lua from the host over 1000
// calls, so the statement dominates the time.
constexpr int kCallsPerRun = 1000;

// Bound with a property as well as a method, so it shows what a method call costs on a class that
// has properties.
struct Accumulator {
    double total = 0;
    double Add(double x) { return total += x; }
    double Total() const { return total; }
    static double Sum(double a, double b) { return a + b; }
};

// A class without properties: its instances index the methods table directly.
struct Adder {
    double total = 0;
    double Add(double x) { return total += x; }
};

// The same work as bare lua_CFunctions: no checks beyond what Lua's own API does.
int RawSum(lua_State* L) {
    // lua_tonumber turns a value that is not a number into 0 instead of raising an error.
    lua_pushnumber(L, lua_tonumber(L, 1) + lua_tonumber(L, 2));
    return 1;
}
int RawAdd(lua_State* L) {
    // Assumes that argument 1 is a Box holding an Accumulator and does not test it, so the loops
    // may pass only acc here, not adder or checked.
    auto* box = static_cast<LuaBind::Box*>(lua_touserdata(L, 1));
    lua_pushnumber(L, static_cast<Accumulator*>(box->ptr)->Add(lua_tonumber(L, 2)));
    return 1;
}
int RawTotal(lua_State* L) {
    auto* box = static_cast<LuaBind::Box*>(lua_touserdata(L, 1));
    lua_pushnumber(L, static_cast<Accumulator*>(box->ptr)->Total());
    return 1;
}

// The same class bound through the classic Lua C API only, without the FFI fast path.
struct CheckedAdder {
    // Same members as Adder, but a type of its own, so that it can be registered with Method while
    // Adder uses FastMethod.
    double total = 0;
    double Add(double x) { return total += x; }
};

// Shared by Fixture and BM_StateCreate, so a class added here also adds to the measured cost of
// creating a state.
void Bind(LuaBind::LuaState& state) {
    LuaBind::ClassBuilder<Accumulator>(state, "Bench", "Accumulator")
        .Constructor<>()
        .FastMethod<&Accumulator::Add>("Add")
        .FastProperty<&Accumulator::Total>("Total")
        .Function<&Accumulator::Sum>("Sum");
    LuaBind::ClassBuilder<Adder>(state, "Bench", "Adder").Constructor<>().FastMethod<&Adder::Add>("Add");
    LuaBind::ClassBuilder<CheckedAdder>(state, "Bench", "CheckedAdder")
        .Constructor<>()
        .Method<&CheckedAdder::Add>("Add");
}

struct Fixture {
    Fixture() {
        // Binding comes first because the script at the end of this constructor creates its
        // objects from the Bench table.
        Bind(state);
        lua_State* L = state.L();
        lua_newtable(L);
        lua_pushcfunction(L, RawSum);
        // The pushed function sits at -1 and the table at -2; lua_setfield pops the function.
        // lua_setglobal finally pops the table, leaving the stack as it was.
        lua_setfield(L, -2, "Sum");
        lua_pushcfunction(L, RawAdd);
        lua_setfield(L, -2, "Add");
        lua_pushcfunction(L, RawTotal);
        lua_setfield(L, -2, "Total");
        lua_setglobal(L, "Raw");
        // The three objects are globals, which keeps them from being collected and lets Loop find
        // them by name.
        luaL_dostring(
            L, "acc = Bench.Accumulator.New() adder = Bench.Adder.New() checked = Bench.CheckedAdder.New()");
    }
    // A Lua function running `body` kCallsPerRun times.
    LuaBind::LuaFunction Loop(const std::string& body) {
        // Globals are copied to locals once per run, so the loop does not pay for global lookups.
        // With the body "x = Raw.Sum(x, 1)", x goes from 0 to 1000 and is returned.
        std::string code =
            "return function() local acc, adder, checked, Raw, Bench = acc, adder, checked, Raw, Bench local "
            "x = 0 "
            "for i = "
            "1, " +
            std::to_string(kCallsPerRun) + " do " + body + " end return x end";
        return LuaBind::LuaFunction(state.DoString(code, "=bench"));
    }
    LuaBind::LuaState state;
};

// Off stops the compiler for the whole state; OffInLoop stops it for the generated loop function
// alone.
enum class Jit { On, Off, OffInLoop };

void RunLoop(benchmark::State& bench, const std::string& body, Jit jit = Jit::On) {
    Fixture f;
    if (jit == Jit::Off) f.state.DoString("jit.off()", "=bench");
    // Declared after the fixture, so the function reference is released before the state closes.
    LuaBind::LuaFunction loop = f.Loop(body);
    if (jit == Jit::OffInLoop) {
        lua_State* L = f.state.L();
        lua_getglobal(L, "jit");
        lua_getfield(L, -1, "off");
        // Calls jit.off(loop) from C. Given a function, it affects only that one, so functions
        // called from the loop may still be compiled. The call uses up "off" and its argument; the
        // pop removes the jit table.
        loop.Push(L);
        lua_call(L, 1, 0);
        lua_pop(L, 1);
    }
    for (auto _ : bench)
        loop.Call();
    // Each iteration is 1000 executions of the body, so the item rate is per call, not per run.
    bench.SetItemsProcessed(bench.iterations() * kCallsPerRun);
}

void BM_StaticBound(benchmark::State& s) {
    RunLoop(s, "x = Bench.Accumulator.Sum(x, 1)");
}
void BM_StaticRaw(benchmark::State& s) {
    RunLoop(s, "x = Raw.Sum(x, 1)");
}
void BM_MethodBound(benchmark::State& s) {
    RunLoop(s, "x = adder:Add(1)");
}
// With the JIT off (as on a platform without it) the FFI would be slow: the checked path runs.
void BM_MethodBoundJitOff(benchmark::State& s) {
    RunLoop(s, "x = adder:Add(1)", Jit::Off);
}
void BM_MethodRawJitOff(benchmark::State& s) {
    // Uses acc because RawAdd casts to Accumulator; the bound side of this pair uses adder.
    RunLoop(s, "x = Raw.Add(acc, 1)", Jit::Off);
}
// The JIT on, but the calling loop left to the interpreter (as a loop the JIT cannot compile is).
void BM_MethodBoundInterpretedLoop(benchmark::State& s) {
    RunLoop(s, "x = adder:Add(1)", Jit::OffInLoop);
}
void BM_MethodRawInterpretedLoop(benchmark::State& s) {
    RunLoop(s, "x = Raw.Add(acc, 1)", Jit::OffInLoop);
}
void BM_MethodChecked(benchmark::State& s) {
    RunLoop(s, "x = checked:Add(1)");
}
void BM_MethodWithPropertiesBound(benchmark::State& s) {
    RunLoop(s, "x = acc:Add(1)");
}
void BM_MethodRaw(benchmark::State& s) {
    RunLoop(s, "x = Raw.Add(acc, 1)");
}
void BM_PropertyBound(benchmark::State& s) {
    RunLoop(s, "x = acc.Total");
}
void BM_PropertyBoundInterpretedLoop(benchmark::State& s) {
    RunLoop(s, "x = acc.Total", Jit::OffInLoop);
}
void BM_PropertyRawInterpretedLoop(benchmark::State& s) {
    RunLoop(s, "x = Raw.Total(acc)", Jit::OffInLoop);
}
void BM_PropertyRaw(benchmark::State& s) {
    // Passes the object to a plain function, while the bound side reads acc.Total as a field and
    // so goes through the object's indexing.
    RunLoop(s, "x = Raw.Total(acc)");
}
BENCHMARK(BM_StaticBound);
BENCHMARK(BM_StaticRaw);
BENCHMARK(BM_MethodBound);
BENCHMARK(BM_MethodRaw);
BENCHMARK(BM_MethodChecked);
BENCHMARK(BM_MethodBoundJitOff);
BENCHMARK(BM_MethodRawJitOff);
BENCHMARK(BM_MethodBoundInterpretedLoop);
BENCHMARK(BM_MethodRawInterpretedLoop);
BENCHMARK(BM_MethodWithPropertiesBound);
BENCHMARK(BM_PropertyBound);
BENCHMARK(BM_PropertyRaw);
BENCHMARK(BM_PropertyBoundInterpretedLoop);
BENCHMARK(BM_PropertyRawInterpretedLoop);

// A host-to-Lua delegate call against a bare lua_pcall of the same function.
void BM_DelegateCall(benchmark::State& s) {
    Fixture f;
    // count starts out nil, so the first call takes 0 from the "or".
    f.state.DoString("function inc(n) count = (count or 0) + n end");
    auto d = LuaBind::MakeCallback<Engine::Delegate<void(int)>>(f.state.GetGlobal("inc"));
    for (auto _ : s)
        d(1);
}
void BM_DelegateRawPcall(benchmark::State& s) {
    Fixture f;
    f.state.DoString("function inc(n) count = (count or 0) + n end");
    lua_State* L = f.state.L();
    lua_getglobal(L, "inc");
    // luaL_ref pops the function and stores it in the registry, so the loop fetches it by integer
    // key instead of by global name.
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    for (auto _ : s) {
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushnumber(L, 1);
        // A failed call leaves its error message on the stack; popping it keeps the stack level
        // over the iterations.
        if (lua_pcall(L, 1, 0, 0) != 0) lua_pop(L, 1);
    }
}
BENCHMARK(BM_DelegateCall);
BENCHMARK(BM_DelegateRawPcall);

// A Vector3 to Lua and back, against building and reading the same table with the bare API.
void BM_Vector3RoundTrip(benchmark::State& s) {
    Fixture f;
    lua_State* L = f.state.L();
    Engine::Vector3 v(1.5f, -2, 3);
    for (auto _ : s) {
        LuaBind::Push(L, v);
        // The result feeds the next push, so each round trip depends on the one before.
        v = LuaBind::Stack<Engine::Vector3>::Check(L, -1);
        lua_pop(L, 1);
    }
    benchmark::DoNotOptimize(v);
}
void BM_Vector3RoundTripRaw(benchmark::State& s) {
    Fixture f;
    lua_State* L = f.state.L();
    luaL_dostring(L, "return Engine.Vector3.metatable");
    // The script left the metatable on top of the stack; luaL_ref takes it off and keeps it
    // reachable by number.
    int meta = luaL_ref(L, LUA_REGISTRYINDEX);
    float x = 1.5f, y = -2, z = 3;
    for (auto _ : s) {
        // Room for three named fields is reserved, so the table does not have to grow while x, y
        // and z are set.
        lua_createtable(L, 0, 3);
        lua_pushnumber(L, x);
        lua_setfield(L, -2, "x");
        lua_pushnumber(L, y);
        lua_setfield(L, -2, "y");
        lua_pushnumber(L, z);
        lua_setfield(L, -2, "z");
        lua_rawgeti(L, LUA_REGISTRYINDEX, meta);
        lua_setmetatable(L, -2);
        // Each value read pushes the table one slot down, hence -1, -2, -3. Afterwards x is at -3,
        // y at -2 and z at -1, and the final pop of 4 removes them and the table.
        lua_getfield(L, -1, "x");
        lua_getfield(L, -2, "y");
        lua_getfield(L, -3, "z");
        x = static_cast<float>(lua_tonumber(L, -3));
        y = static_cast<float>(lua_tonumber(L, -2));
        z = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 4);
    }
    benchmark::DoNotOptimize(x + y + z);
}
BENCHMARK(BM_Vector3RoundTrip);
BENCHMARK(BM_Vector3RoundTripRaw);

// Requiring 200 generated modules through the script source, against loading the same chunks directly.
using BenchSupport::GeneratedModules;

void BM_Require200(benchmark::State& s) {
    GeneratedModules loader;
    for (auto _ : s) {
        // require keeps what it has loaded, so only a fresh state makes every iteration load the
        // modules again. The raw version creates one too, so both times include it.
        LuaBind::LuaState state;
        for (int i = 0; i < 200; ++i)
            state.Require("Gen.M" + std::to_string(i));
    }
}
void BM_Require200Raw(benchmark::State& s) {
    GeneratedModules loader;
    for (auto _ : s) {
        LuaBind::LuaState state;
        lua_State* L = state.L();
        // Skips name resolution and the table of loaded modules: each chunk is compiled and run,
        // and its one result dropped.
        for (auto& [name, bytes] : loader.modules) {
            luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(), name.c_str());
            lua_call(L, 0, 1);
            lua_pop(L, 1);
        }
    }
}
BENCHMARK(BM_Require200);
BENCHMARK(BM_Require200Raw);

// State creation with the native modules and a bound class, against a bare LuaJIT state.
void BM_StateCreate(benchmark::State& s) {
    for (auto _ : s) {
        // The state is also destroyed inside the loop, matching the explicit lua_close of the raw
        // version.
        LuaBind::LuaState state;
        LuaBind::OpenNativeModules(state);
        Bind(state);
    }
}
void BM_StateCreateRaw(benchmark::State& s) {
    for (auto _ : s) {
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        lua_close(L);
    }
}
BENCHMARK(BM_StateCreate);
BENCHMARK(BM_StateCreateRaw);

}  // namespace

int main(int argc, char** argv) {
    // Each pair names our side first and the bare side second, and the titles give the ratio as
    // bare over ours: 0.5 means ours takes twice as long. BM_MethodRaw is the baseline of three
    // pairs.
    return BenchSupport::RunWithRatios(
        argc, argv,
        {
            {"static function, bare/bound", "BM_StaticBound", "BM_StaticRaw"},
            {"instance method, bare/bound", "BM_MethodBound", "BM_MethodRaw"},
            {"instance method without the FFI, bare/bound", "BM_MethodChecked", "BM_MethodRaw"},
            {"instance method with the JIT off, bare/bound", "BM_MethodBoundJitOff", "BM_MethodRawJitOff"},
            {"instance method from an interpreted loop, bare/bound", "BM_MethodBoundInterpretedLoop",
             "BM_MethodRawInterpretedLoop"},
            {"instance method of a class with properties, bare/bound", "BM_MethodWithPropertiesBound",
             "BM_MethodRaw"},
            {"property get, bare/bound", "BM_PropertyBound", "BM_PropertyRaw"},
            {"property get from an interpreted loop, bare/bound", "BM_PropertyBoundInterpretedLoop",
             "BM_PropertyRawInterpretedLoop"},
            {"delegate call, bare/bound", "BM_DelegateCall", "BM_DelegateRawPcall"},
            {"Vector3 round trip, bare/bound", "BM_Vector3RoundTrip", "BM_Vector3RoundTripRaw"},
            {"require 200 modules, direct loading/require", "BM_Require200", "BM_Require200Raw"},
            {"state creation, bare/ours", "BM_StateCreate", "BM_StateCreateRaw"},
        });
}
