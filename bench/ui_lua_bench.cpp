// UI geometry from Lua: writes and reads of a package object's x, and SetPosition, from a compiled Lua
// loop, against reading the object's name (a plain bound property) in the same loop.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.hpp"
#include "luabind/engine_types.hpp"
#include "luabind/state.hpp"
#include "script_api/script_api.hpp"
#include "support/bench_runtime.hpp"
#include "support/ratio_main.hpp"
#include "uipkg/package_format.hpp"
#include "uipkg/ui_package.hpp"
#include "uipkg/ui_root.hpp"
#include "window/headless_backend.hpp"

namespace {

using namespace UIPkg;

// One iteration runs this many operations inside Lua, which spreads the cost of the call from C++
// over them. A time printed in microseconds thus reads as nanoseconds per operation: 60 us for
// 1,000 writes is 60 ns each.
constexpr int kOpsPerRun = 1000;

std::unique_ptr<Engine::Runtime> runtime;
std::unique_ptr<LuaBind::LuaState> lua;

// Package "Bench": "Screen", a panel holding a few labels, as a game screen nests them.
std::string Description() {
    // Screen takes in Panel through `src`, so the script's path "panel.label3" leads through the
    // holder named "panel" to the fourth label, the one at y = 120.
    PackageDesc p;
    p.name = "Bench";
    ComponentDesc panel{"Panel", 600, 400, {}, {}};
    for (int i = 0; i < 8; ++i) {
        ObjectDesc o;
        o.type = ObjectType::Text;
        o.name = "label" + std::to_string(i);
        o.x = 10;
        o.y = 40.0f * static_cast<float>(i);
        o.width = 200;
        o.height = 30;
        o.text = "Label";
        panel.children.push_back(o);
    }
    ComponentDesc screen{"Screen", 1000, 500, {}, {}};
    ObjectDesc holder;
    holder.type = ObjectType::Component;
    holder.name = "panel";
    holder.x = 100;
    holder.y = 50;
    holder.width = 600;
    holder.height = 400;
    holder.src = "Panel";
    screen.children.push_back(holder);
    p.components = {panel, screen};
    return WritePackage(p);
}

// The object is looked up once and shared by the four functions as an upvalue, so the loops time
// the access and not the lookup. The functions are globals because RunLoop finds them by name. The
// x written goes from 1 to 1000 and then starts at 1 again, so no write in the loop repeats the
// value before it.
constexpr const char* kScript = R"(
local view = UIPkg.UIPackage.CreateObject("Bench", "Screen")
UIPkg.UIRoot.inst:AddChild(view)
local obj = view:GetChild("panel.label3")
function WriteX(n) for i = 1, n do obj.x = i end end
function ReadX(n) local s = 0 for i = 1, n do s = s + obj.x end return s end
function SetPosition(n) for i = 1, n do obj:SetPosition(i, 20) end end
function ReadName(n) local s for i = 1, n do s = obj.name end return s end
)";

void RunLoop(benchmark::State& state, const char* function) {
    lua_State* L = lua->L();
    for (auto _ : state) {
        lua_getglobal(L, function);
        lua_pushinteger(L, kOpsPerRun);
        // Asking for zero results drops what the read functions return and keeps the Lua stack
        // level between iterations. On failure the message is passed on before it is popped, as
        // its pointer is good only while the string is on the stack.
        if (lua_pcall(L, 1, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            lua_pop(L, 1);
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kOpsPerRun);
}

void BM_LuaWriteX(benchmark::State& state) {
    RunLoop(state, "WriteX");
}
void BM_LuaReadX(benchmark::State& state) {
    RunLoop(state, "ReadX");
}
void BM_LuaSetPosition(benchmark::State& state) {
    RunLoop(state, "SetPosition");
}
void BM_LuaReadName(benchmark::State& state) {
    RunLoop(state, "ReadName");
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path folder;
    Engine::RuntimeOptions options = BenchSupport::QuietRuntimeOptions("ui-lua", folder);
    options.headless = true;
    options.fixedDeltaTime = 1.0 / 60;
    runtime = std::make_unique<Engine::Runtime>(options);
    Engine::HeadlessBackend::Install(*runtime, 1334, 750);
    UIPackage::AddPackage(Description(), "Bench",
                          [](const std::string&, const std::string&, ResourceType, DestroyMethod& method) {
                              method = DestroyMethod::None;
                              return std::shared_ptr<Engine::Object>();
                          });
    lua = std::make_unique<LuaBind::LuaState>();
    LuaBind::RegisterEngineTypes(*lua);
    Core::Lua::BindScriptApi(*lua);
    // The script creates its view while it loads, so the package and the bindings have to be in
    // place by now.
    lua->DoString(kScript, "=bench");

    benchmark::RegisterBenchmark("LuaWriteX", BM_LuaWriteX)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LuaReadX", BM_LuaReadX)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LuaSetPosition", BM_LuaSetPosition)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("LuaReadName", BM_LuaReadName)->Unit(benchmark::kMicrosecond);
    // The names must match the registered ones. A name read of 20 ns against a write of 50 ns
    // prints 0.4, so the goals in nanoseconds are checked against the benchmark times and not the
    // ratios.
    int rc = BenchSupport::RunWithRatios(
        argc, argv,
        {{"obj.x = v from a compiled loop vs a name read (name / write; goal: a write <= 60 ns)", "LuaWriteX",
          "LuaReadName"},
         {"obj.x read vs a name read (name / read; goal: a read <= 30 ns)", "LuaReadX", "LuaReadName"},
         {"obj:SetPosition(x, y) vs a name read (name / call)", "LuaSetPosition", "LuaReadName"}});
    // The Lua state goes first because its values refer to package objects; the packages then go
    // while the runtime still exists.
    lua.reset();
    UIPackage::RemoveAllPackages();
    runtime.reset();
    std::filesystem::remove_all(folder);
    return rc;
}
