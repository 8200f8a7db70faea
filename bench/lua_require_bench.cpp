// Requiring 200 generated modules through the host's script source (the "Lua" content group, one
// bundle per script), against serving the same texts from memory. Both create a fresh state per
// iteration, so the difference is the loader: a script is not kept once its state has it, so every
// iteration reads each bundle again (from the page cache, as a second start of the game does). The
// first pass of the process is timed once and printed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "assets/content_packer.hpp"
#include "engine/runtime.hpp"
#include "lua/lua_file_loader.hpp"
#include "lua/lua_manager.hpp"
#include "luabind/state.hpp"
#include "support/generated_modules.hpp"
#include "support/ratio_main.hpp"

namespace {

namespace fs = std::filesystem;

using BenchSupport::GeneratedModuleText;
using MemoryModules = BenchSupport::GeneratedModules;
constexpr int kModules = BenchSupport::kGeneratedModules;

// Packed content with the generated modules, and a runtime reading it.
struct Content {
    Content() {
        root = fs::temp_directory_path() / ("kestrune-bench-lua-" + std::to_string(::getpid()));
        fs::path source = root / "source";
        fs::create_directories(source / "Assets/MainGame/Scripts/Lua/Gen");
        for (int i = 0; i < kModules; ++i) {
            std::ofstream(source / "Assets/MainGame/Scripts/Lua/Gen" / ("M" + std::to_string(i) + ".lua"))
                << GeneratedModuleText(i);
        }
        std::ofstream(source / "content.json") << R"({"groups": {"Lua": ["Assets/MainGame/Scripts/Lua"]}})";
        Core::FS::PackContent({source, root / "out"});
        Engine::RuntimeOptions options;
        options.streamingAssetsDir = root / "out";
        options.persistentDataDir = root / "data";
        options.logToStderr = false;
        options.logToFile = false;
        runtime = std::make_unique<Engine::Runtime>(options);
    }
    ~Content() {
        runtime.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
    std::unique_ptr<Engine::Runtime> runtime;
};

Content& SharedContent() {
    static Content content;
    return content;
}

void RequireAll(LuaBind::LuaState& state) {
    for (int i = 0; i < kModules; ++i)
        state.Require("Gen.M" + std::to_string(i));
}

void BM_Require200FromBundles(benchmark::State& s) {
    SharedContent();
    Core::Lua::LuaFileLoader loader({Core::Lua::LuaManager::GAME_SCRIPT_ROOT});
    static bool coldTimed = false;
    if (!coldTimed) {
        coldTimed = true;
        LuaBind::LuaState state;
        auto start = std::chrono::steady_clock::now();
        RequireAll(state);
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("cold: first require of %d modules from their bundles: %.2f ms\n", kModules, ms);
    }
    for (auto _ : s) {
        LuaBind::LuaState state;
        RequireAll(state);
    }
}

void BM_Require200FromMemory(benchmark::State& s) {
    MemoryModules loader;
    for (auto _ : s) {
        LuaBind::LuaState state;
        RequireAll(state);
    }
}

BENCHMARK(BM_Require200FromBundles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Require200FromMemory)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchSupport::RunWithRatios(
        argc, argv,
        {{"require 200 modules, memory/bundles", "BM_Require200FromBundles", "BM_Require200FromMemory"}});
}
